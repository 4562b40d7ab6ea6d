// Whole files in and out, for every test program. A missing file reads as
// empty; a failed write says so.
#pragma once
#include <string>

std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
