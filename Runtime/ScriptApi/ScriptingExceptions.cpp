#include "Runtime/ScriptApi/ScriptingExceptions.h"

namespace ReravUveruv
{
static thread_local ScriptingExceptionRecord t_Pending;

void RaiseScriptingException(ScriptingExceptionType type, const char* message)
{
    if (t_Pending.type != kNoScriptingException)
        return;
    t_Pending.type = type;
    t_Pending.message = message ? message : "";
}

bool HasPendingScriptingException()
{
    return t_Pending.type != kNoScriptingException;
}

ScriptingExceptionRecord TakePendingScriptingException()
{
    ScriptingExceptionRecord record = std::move(t_Pending);
    t_Pending = ScriptingExceptionRecord();
    return record;
}
}
