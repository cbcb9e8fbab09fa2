#pragma once
// Counted attachment of short-lived threads (audio callbacks, completion handlers) to the script
// runtime. The main thread and the loading thread are attached for their whole life and do not use
// this table.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

// Attaches the calling thread, or counts one more attachment of it. Returns the native thread ID
// (non-null) on success, null when four other threads hold the slots (nothing is attached then).
void* AttachScriptingThread(ScriptingDomain* domain);
// Undoes one attachment of the calling thread (the argument is not consulted); the last one detaches
// it from the runtime. False when the calling thread holds no slot.
bool DetachScriptingThread(void* nativeThread);
