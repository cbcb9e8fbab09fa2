#pragma once
// The device's current access token, as the requests read it. A stand-in: the platform service
// brings the token's storage, expiry and refresh under these names.

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class AccessToken : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AccessToken, ScriptingObject)
public:
    ScriptRuntime::String Token;

    static ScriptRuntime::Ref<AccessToken> New(ScriptRuntime::String token);
    // The current token, or null before one is loaded.
    static inline ScriptRuntime::Ref<AccessToken> TokenInstance;
};
}
