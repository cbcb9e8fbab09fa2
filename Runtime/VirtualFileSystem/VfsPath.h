#pragma once
// The file-name rule shared by the handlers; the other path helpers live in
// Runtime/Utilities/PathNameUtility.h.

namespace vfs
{
// The text after the last "/", else after the last "\", else the whole text.
const char* FilenameOfPath(const char* path);
}
