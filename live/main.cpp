// pelm-live: the Pelm look for whatever the desktop plays, in a window.
#include <cstdio>
#include <string>

#include "live_options.h"
#include "live_run.h"

int main(int argc, char** argv) {
    LiveOptions options;
    std::string error;
    switch (ParseLiveOptions(argc, argv, options, error)) {
    case LIVE_PARSE_HELP:
        std::fputs(kLiveUsage, stdout);
        return 0;
    case LIVE_PARSE_ERROR:
        std::fprintf(stderr, "pelm-live: %s\n", error.c_str());
        return 2;
    case LIVE_PARSE_OK:
        break;
    }
    return RunLive(options, argv[0]);
}
