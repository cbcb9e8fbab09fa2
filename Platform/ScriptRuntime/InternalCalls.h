#pragma once
// The internal-call table: engine functions that script code reaches by full name
// ("ReravUveruv.Object::get_name"). Calls are registered without their parameter list and asked for
// with it: a lookup tries the exact name, then the name before "(".

#include "Runtime/Threads/AtomicWord.h"

// Registers fn under name; a second registration of the same name replaces the first.
void scripting_add_internal_call(const char* name, const void* fn);
// The function for the name (exact, then without the parameter list), or null.
const void* scripting_resolve_internal_call(const char* name);
int scripting_internal_call_count();

namespace ScriptRuntime
{
// A call site's cell: resolved once and cached. The runtime links resolved cells so a reset empties
// them again.
struct InternalCallCell
{
    explicit constexpr InternalCallCell(const char* callName) : name(callName) {}

    const char* const name;
    AtomicWord<const void*> cached{nullptr};
    InternalCallCell* next = nullptr;
    bool linked = false;
};

// The cell's function, resolving and caching it on first use; throws MissingMethodException with
// the requested name (leaving the cell empty) when nothing is registered under it.
const void* ResolveInternalCall(InternalCallCell& cell);
inline const void* GetInternalCall(InternalCallCell& cell)
{
    const void* fn = cell.cached.load(kAtomicAcquire);
    return fn ? fn : ResolveInternalCall(cell);
}
}
