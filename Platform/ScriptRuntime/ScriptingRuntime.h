#pragma once
// The runtime's process-wide state, its safe points and its test reset.
//
// All mutable state of the runtime (objects waiting at safe points, GC handles, internal calls,
// attached threads, weak references, System.Type objects, live counts) sits in one context.
// ResetForTests returns it to the state of a fresh start, keeping only the class registry, which
// is immutable metadata; engine and game singletons that hold script objects register reset hooks
// so they drop them first.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <string>

namespace ScriptRuntime
{
// Makes the calling thread the main thread: objects of classes finalized on the main thread are
// freed at its safe points. The thread that first uses the runtime is the main thread until then.
void SetMainThread();
bool IsMainThread();

// Frees the objects the calling thread released to count zero whose count is still zero (and,
// on the main thread, those handed over from other threads and from threads that ended).
// Returns how many were freed.
size_t SafePoint();

// Frees the objects that only their own references keep, among those reachable from the wrappers
// the engine let go of since the last call (a destroyed component whose event calls back into it).
// The main thread's safe point runs it; elsewhere it does nothing. Returns how many were released.
size_t CollectReleasedCycles();

// Script objects alive now, in all and of one class (its subclasses not included).
int64_t LiveObjectCount();
int64_t LiveObjectCount(const ScriptingClass* klass);
// The bytes the live script objects hold, as their allocations count them.
int64_t LiveObjectBytes();

// Hooks run first by ResetForTests, in registration order; registering a name again replaces it.
void RegisterResetHook(const char* name, void (*hook)());

// Drops every GC handle, clears the registered static reference fields, the internal calls, the
// attached threads and System.Type objects, frees every object whose count reaches zero, and makes
// the caller the main thread. No other thread may use the runtime meanwhile. Returns the objects
// still alive (cycles, references held elsewhere).
int64_t ResetForTests();
}
