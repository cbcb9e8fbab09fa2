#pragma once
// The HTTP helpers beside NetMsg: the query text of a parameter collection, the status code of a
// finished engine request and the class of a code.

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <cstdint>

namespace Game
{
enum class HttpStatusClass : int32_t
{
    Other = 0,
    Informational = 1,
    Success = 2,
    Redirection = 3,
    ClientError = 4,
    ServerError = 5,
};

using QueryParameters = ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::String>;

class WebRequestUtil
{
public:
    // Each name and value escaped, in the collection's order, joined; "" for none.
    static ScriptRuntime::String ToQueryString(const ScriptRuntime::Ref<QueryParameters>& parameters);
    // The code of the status line when it is a code HTTP defines; else 200 without an error text, 503
    // with one (a transfer that failed without a response).
    static int32_t GetStatusCode(const ScriptRuntime::Ref<ReravUveruv::WWW>& www);
    static HttpStatusClass GetStatus(int32_t code);
    static HttpStatusClass GetStatus(const ScriptRuntime::Ref<ReravUveruv::WWW>& www) { return GetStatus(GetStatusCode(www)); }
    // 100, 101, 200-206, 300-307, 400-417, 500-505.
    static bool IsDefinedStatusCode(int32_t code);
};
}
