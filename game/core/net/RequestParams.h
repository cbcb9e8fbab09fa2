#pragma once
// A request's flat parameter list (key, value, key, value...) from key/value pairs, in order.

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
using RequestPair = std::pair<const char*, std::string>;

inline ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> RequestParams(std::initializer_list<RequestPair> pairs)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> kvp = ScriptRuntime::NewArray<ScriptRuntime::String>(pairs.size() * 2);
    size_t i = 0;
    for (const RequestPair& pair : pairs)
    {
        (*kvp)[i++] = ScriptRuntime::String(pair.first);
        (*kvp)[i++] = ScriptRuntime::String(pair.second.c_str());
    }
    return kvp;
}
}
