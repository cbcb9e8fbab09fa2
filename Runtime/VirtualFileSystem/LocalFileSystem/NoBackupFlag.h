#pragma once
// The device's do-not-back-up mark of a file: the one-byte extended attribute
// "com.apple.MobileBackup" (value 1), kept in the user namespace on Linux.

#include <cstdint>

extern const char* const kNoBackupAttributeName;

// Sets (flag true) or removes the attribute; false when the system call fails. Removing an
// attribute that is not there succeeds.
bool KorvoUpdateNoBackupFlag(const char* path, bool flag);
// Whether the attribute is set (for callers and tests that ask).
bool KorvoHasNoBackupFlag(const char* path);

namespace iphone
{
// Mask bits 0x1 and 0x8 control the attribute: with neither in the mask nothing is done (true);
// when the mask has 0x8 or the values have 0x1 or 0x8, the attribute is set when (values & 9) is
// not 0 and removed otherwise, answering whether that worked; otherwise true.
bool SetFileFlags(const char* path, uint32_t mask, uint32_t values);
}
