#pragma once
// Resolution of GL entry points by name.

namespace gles
{
// The process's own symbol of that name; when it has none, what EGL answers for it. Null when
// neither knows it. EGL may answer for any name, so a non-null result from it does not prove the
// driver implements the function: callers check the extension first.
void* GetProcAddress(const char* name);
void* GetProcAddress_core(const char* name);
// Only the process's own symbol table (no EGL fallback).
void* GetProcAddressProcess(const char* name);
}
