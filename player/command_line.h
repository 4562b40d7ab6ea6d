// A Windows command line from a vector of arguments, quoted so that the
// program's own parser (CommandLineToArgvW, the C runtime's) gets back
// exactly those arguments: spaces, quotes and backslashes included.
#pragma once
#include <string>
#include <vector>

std::string QuoteArgument(const std::string& argument);

// The program path first (quoted plainly: a Windows path holds no quotes),
// then each argument quoted as needed, joined by spaces.
std::string JoinCommandLine(const std::string& program, const std::vector<std::string>& arguments);
