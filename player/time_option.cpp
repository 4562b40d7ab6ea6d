#include "time_option.h"

#include <cstdlib>

bool ParseSeconds(const std::string& text, int64_t& ms) {
    // Up to three fields: [[h:]m:]s, the last with up to three decimals.
    int64_t total = 0;
    size_t pos = 0;
    int fields = 0;
    while (true) {
        size_t end = pos;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == pos || end - pos > 9) return false;
        const int64_t value = std::strtoll(text.substr(pos, end - pos).c_str(), nullptr, 10);
        ++fields;
        if (fields > 1 && value >= 60) return false;
        total = total * 60 + value;
        pos = end;
        if (pos < text.size() && text[pos] == ':') {
            if (fields == 3) return false;
            ++pos;
            continue;
        }
        break;
    }
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (digits < 3) fraction = fraction * 10 + (text[pos] - '0'), ++digits;
            ++pos;
        }
        if (digits == 0) return false;
        while (digits++ < 3) fraction *= 10;
    }
    if (pos != text.size()) return false;
    ms = total * 1000 + fraction;
    return true;
}
