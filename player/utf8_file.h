// File names are UTF-8 inside the player. Windows opens files by UTF-16
// names, so names are converted there rather than squeezed through the
// local code page (which cannot hold most of the world's titles).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// fopen by a UTF-8 name.
std::FILE* OpenUtf8File(const std::string& path, const char* mode);

// Something other than a folder is there by this name.
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

// The name without its folders: on Windows either slash ends a folder.
std::string BaseName(const std::string& path);

#if defined(_WIN32)
// The same conversions for the system's wide-character calls.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, size_t length);
std::string Utf8(const wchar_t* wide);  // up to its NUL
#endif
