#pragma once
// The script exception a call raised, by its type name ("System.FormatException"), or "" when it
// raised none; the message too when asked.

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <functional>
#include <string>

namespace GameTests
{
inline std::string Raised(const std::function<void()>& call, std::string* message = nullptr)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        if (message != nullptr)
            *message = thrown.what();
        return thrown.GetTypeName();
    }
    return "";
}
}
