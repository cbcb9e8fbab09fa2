#pragma once
// Path text helpers of the file layer. Paths use "/"; these never touch the disk.

#include <cstddef>
#include <string>

namespace vfs
{
// base + "/" + name with exactly one "/" between them; an empty part gives the other unchanged.
std::string AppendPathName(const std::string& base, const std::string& name);
// path + "." + extension; an empty extension gives the path unchanged.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// The path without its last "/"-separated component ("" when it has no "/").
std::string DeleteLastPathNameComponent(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
// The text after the last "/", else after the last "\", else the whole text.
const char* FilenameOfPath(const char* path);
// Every "\" becomes "/", in place.
void ConvertSeparatorsToKorvo(char* path);
// Backslashes become slashes and trailing slashes go.
std::string StandardizePathName(const std::string& path);
// The text after the first occurrence of `prefix` and the slashes that follow it; the whole
// text when the prefix does not occur.
const char* SkipPathPrefix(const char* path, const char* prefix);

std::string ToLower(std::string text);
int StrICmp(const char* a, const char* b);
bool EndsWithCaseInsensitive(const char* text, const char* suffix);
}
