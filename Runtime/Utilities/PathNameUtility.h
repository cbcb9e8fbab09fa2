#pragma once
// Path-name rules of the engine's virtual file system: "/" is the only separator. An extension is
// the text after the last "." of the last path component.

#include <cstddef>
#include <string>
#include <vector>

// b if a is empty, a if b is empty; exactly one "/" between them otherwise.
std::string AppendPathName(const std::string& a, const std::string& b);
// path if ext is empty, else path + "." + ext.
std::string AppendPathNameExtension(const std::string& path, const std::string& ext);
// a/b.c.d gives d; a.b/c gives "".
std::string GetPathNameExtension(const std::string& path);
// path without its extension and the "." before it (unchanged when there is none).
std::string DeletePathNameExtension(const std::string& path);
// The text after the last "/" (all of path without one; "" when path ends with "/").
std::string GetLastPathNameComponent(const std::string& path);
// The text after the first "/"; "" when there is none.
std::string DeleteFirstPathNameComponent(const std::string& path);
// a/b/c gives a/b; a/b/ gives a; a//b gives a; /a gives "/"; a gives "".
std::string DeleteLastPathNameComponent(const std::string& path);
// Drops one leading "/" from a path longer than one character; "//x" and "/" stay as they are.
std::string StandardizePathName(const std::string& path);
// The non-empty runs between separators.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);
// Skips prefix (at the start only when mustBeAtStart, else through its first occurrence), then
// every "/" after it, so the result never begins with "/". Returns a position inside path.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool mustBeAtStart);
// Every "\" becomes "/", in place; for foreign paths entering the engine.
void ConvertSeparatorsToKorvo(char* path);
void ConvertSeparatorsToKorvo(std::string& path);
