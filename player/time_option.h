// Times on the command line, read the same way by every program:
// "12", "1.5", "2:30", "1:02:03.25".
#pragma once
#include <cstdint>
#include <string>

// The time in milliseconds (decimals past the third are dropped); false
// when the text is not [[h:]m:]s[.fff] with minutes and seconds below 60.
bool ParseSeconds(const std::string& text, int64_t& ms);
