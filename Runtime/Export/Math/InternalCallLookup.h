#pragma once
// The script side's view of an internal call: resolved once by its full registered name and cached;
// an unresolved name raises MissingMethodException carrying the name (and is looked up again on the
// next call, so a call registered later still resolves).

#include "Runtime/Export/Math/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <atomic>

namespace ReravUveruv
{
template <class Fn>
class InternalCall
{
public:
    explicit constexpr InternalCall(const char* name) : m_Name(name), m_Cached(nullptr) {}

    // The function, or null after raising MissingMethodException.
    Fn Get()
    {
        const void* fn = m_Cached.load(std::memory_order_acquire);
        if (fn == nullptr)
        {
            fn = scripting_resolve_internal_call(m_Name);
            if (fn == nullptr)
            {
                RaiseScriptingException(kMissingMethodException, m_Name);
                return nullptr;
            }
            m_Cached.store(fn, std::memory_order_release);
        }
        return reinterpret_cast<Fn>(const_cast<void*>(fn));
    }
    const char* GetName() const { return m_Name; }

private:
    const char* m_Name;
    std::atomic<const void*> m_Cached;
};
}
