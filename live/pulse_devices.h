// The sound server's sources, asked through PulseAudio's introspection API.
#pragma once
#include <string>
#include <vector>

struct PulseSource {
    std::string name;
    std::string description;
    bool isMonitor = false;  // records what a sink plays
};

struct PulseServerView {
    std::vector<PulseSource> sources;
    std::string defaultMonitor;  // the monitor of the default output; may be empty
};

// Connects to the server the environment names (never starting one) and
// reads its sources. False with a message when there is no server.
bool QueryPulseServer(PulseServerView& view, std::string& error);

// What --list-devices prints: one source a line, name then description,
// the default output's monitor marked.
std::string FormatPulseSources(const PulseServerView& view);
