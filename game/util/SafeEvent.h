#pragma once
// Raising a record's change event: every handler runs, one by one, in subscription order; an
// exception of one handler is logged (Debug.LogException) and the next one still runs, so a load
// that raises events always reaches its end. Raising an event without handlers does nothing.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
namespace Detail
{
// Runs one entry, catching and logging what it throws.
void RunEventEntry(const ScriptRuntime::DelegateEntry& entry, void* const* slots);
}

template <class... Args>
void RaiseEvent(const ScriptRuntime::Delegate<void(Args...)>& event, Args... args)
{
    const ScriptRuntime::MulticastDelegate* list = event.Get();
    if (!list)
        return;
    // A copy: a handler may subscribe or unsubscribe while the event runs.
    const ScriptRuntime::DelegateEntries entries = list->entries;
    void* slots[sizeof...(Args) + 1] = {ScriptRuntime::Detail::ArgumentSlot(args)...};
    for (const ScriptRuntime::DelegateEntry& entry : entries)
        Detail::RunEventEntry(entry, slots);
}
}
