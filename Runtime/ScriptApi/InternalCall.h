#pragma once
// A call site of an internal call: resolved once by its full name and cached. An unresolved name
// throws MissingMethodException carrying the name when called, and the cell stays empty, so a call
// registered later still resolves.

#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ReravUveruv
{
template <class Fn>
class InternalCall : private ScriptRuntime::InternalCallCell
{
public:
    explicit constexpr InternalCall(const char* name) : InternalCallCell(name) {}

    Fn Get() { return reinterpret_cast<Fn>(const_cast<void*>(ScriptRuntime::GetInternalCall(*this))); }
    template <class... A>
    decltype(auto) operator()(A&&... args)
    {
        return Get()(static_cast<A&&>(args)...);
    }
    const char* GetName() const { return name; }
    // The function once resolved, else null (nothing is resolved here).
    Fn Resolved() const { return reinterpret_cast<Fn>(const_cast<void*>(cached.load(kAtomicAcquire))); }
};
}
