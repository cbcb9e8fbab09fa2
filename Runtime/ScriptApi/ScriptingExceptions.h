#pragma once
// How the script API's value types raise script exceptions while they run as plain C++.
//
// Raising records the exception for the calling thread and returns to the caller, which then
// returns a neutral value (0, zero vector) without touching anything out of range. The script bridge
// takes the pending record after the call and throws the managed exception of that type with that
// message. Only the first exception of a call is kept: the managed code would not have run on.

#include <string>

namespace ReravUveruv
{
enum ScriptingExceptionType
{
    kNoScriptingException = 0,
    kIndexOutOfRangeException,
    kMissingMethodException,
    kNullReferenceException,
};

struct ScriptingExceptionRecord
{
    ScriptingExceptionType type = kNoScriptingException;
    std::string message;
};

void RaiseScriptingException(ScriptingExceptionType type, const char* message);
inline void RaiseIndexOutOfRangeException(const char* message)
{
    RaiseScriptingException(kIndexOutOfRangeException, message);
}

bool HasPendingScriptingException();
// The pending exception of this thread, cleared; type kNoScriptingException when there is none.
ScriptingExceptionRecord TakePendingScriptingException();
}
