// File names are UTF-8 inside the player. Windows opens files by UTF-16
// names, so names are converted there rather than squeezed through the
// local code page (which cannot hold most of the world's titles).
#pragma once
#include <cstdio>
#include <string>

// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// fopen by a UTF-8 name.
std::FILE* OpenUtf8File(const std::string& path, const char* mode);
