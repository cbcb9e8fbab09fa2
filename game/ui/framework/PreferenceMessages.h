#pragma once
// The server request that stores the player's chosen language (it takes effect at a restart).

#include "game/core/net/NetMsg.h"

namespace Game
{
class PreferenceMessages
{
public:
    // Posts the language and the request's one constant pair.
    static void ChangeLanguage(ScriptRuntime::String language, CallbackDelegate success, CallbackDelegate failure);
};
}
