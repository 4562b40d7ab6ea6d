// pelm-render: the Pelm look rendered offline to video.
#include <cstdio>
#include <string>

#include "run_render.h"
#include "options.h"

// Help goes to stdout with status 0, a bad command line to stderr with status 2; otherwise
// RunRender's result becomes the exit status.
int main(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    switch (ParseOptions(argc, argv, options, error)) {
    case PARSE_HELP:
        std::fputs(kUsage, stdout);
        return 0;
    case PARSE_ERROR:
        std::fprintf(stderr, "pelm-render: %s\n", error.c_str());
        return 2;
    case PARSE_OK:
        break;
    }
    return RunRender(options);
}
