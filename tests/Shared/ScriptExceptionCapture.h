#pragma once
// What a script call raises: the type name and message of the script exception the body throws,
// or {"nothing", ""} when it returns.

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>
#include <utility>

namespace scripttest
{
template <class F>
std::pair<std::string, std::string> Raised(F&& body)
{
    try
    {
        body();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return {thrown.GetTypeName(), thrown.GetException()->message.ToUTF8()};
    }
    return {"nothing", ""};
}
} // namespace scripttest
