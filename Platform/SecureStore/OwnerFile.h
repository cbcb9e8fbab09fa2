#pragma once
// Files that hold a user's private state (credentials, preferences, cloud values), and the line
// escaping of their keyed text formats. Self-contained: POSIX calls only.
//
// A write goes to a fresh temporary file of an unpredictable name beside the target, made readable
// by the owner only from its creation, flushed to the device and renamed over the target (the folder
// flushed too), so the target is always the old content or the new, never a torn one, and nothing
// planted at a predictable name is followed or reused.

#include <cstddef>
#include <string>

namespace SecureStore
{
// "\\", "\t", "\n" and "\r" for a backslash, tab, line feed and carriage return.
void AppendEscaped(std::string& out, const std::string& text);
// False for a backslash before any other character or at the end.
bool Unescape(const char* begin, const char* end, std::string& out);

enum class ReadOutcome
{
    Read,
    Missing,    // no such file (nothing stored yet)
    TooLarge,   // more than the limit (read in bounded steps, whatever the file claims to be)
    Unreadable, // opening or reading failed; *error holds the errno
};
ReadOutcome ReadWholeFile(const std::string& path, size_t limit, std::string& bytes, int* error = nullptr);

enum class WriteOutcome
{
    Written,
    NotCreated, // the temporary file could not be made; nothing changed
    NotWritten, // writing, flushing or renaming failed; the target is as it was
};
// Missing folders above the file are made with the folder mode. *temporary names the temporary
// file and *error holds the errno on failure.
WriteOutcome WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned folderMode,
                                std::string* temporary = nullptr, int* error = nullptr);
}
