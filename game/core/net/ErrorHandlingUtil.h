#pragma once
// The text of the error lists a failed response carries: a JSON object whose member under the
// caller's key holds one list of message texts per error member.

#include "game/core/json/ArrayDict.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class NetMsgResponse;

class ErrorHandlingUtil
{
public:
    // The lists under the key of the response's body (read with the general reader), or the generic
    // error text for a missing or malformed body, a missing member or a member that is no object.
    static ScriptRuntime::String ParseResponseErrors(const ScriptRuntime::Ref<NetMsgResponse>& response,
                                                     ScriptRuntime::String key);
    static ScriptRuntime::String ParseResponseErrors(const ScriptRuntime::String& body, std::string_view key);
    // The heading and separator, then every element of every list member in order, each in the item
    // format (a text as it stands, any other value as its JSON). Members that are no list add nothing.
    static ScriptRuntime::String ParseResponseErrors(const Json::ArrayDict& errors);
};
}
