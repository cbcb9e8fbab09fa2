#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game::Detail
{
void RunEventEntry(const ScriptRuntime::DelegateEntry& entry, void* const* slots)
{
    try
    {
        const ScriptRuntime::Ref<ScriptRuntime::MulticastDelegate> single(ScriptRuntime::MulticastDelegate::Single(entry));
        ScriptRuntime::MulticastDelegate::InvokeEntries(single.Get(), slots);
    }
    catch (...)
    {
        ReravUveruv::Debug::LogException(ScriptRuntime::Ref<ScriptingException>(ScriptRuntime::ExceptionFromCurrent()));
    }
}
}
