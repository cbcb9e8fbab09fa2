#pragma once
// The account service's client, as far as the game server requests use it: the authorization
// header value of a token. A stand-in until the platform service brings the client.

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class OAuth2Client
{
public:
    // Base64 of the text's UTF-8 bytes, put into the protocol's authorization pattern.
    static ScriptRuntime::String GenerateAuthorizationHeader(ScriptRuntime::String text);
};

void RegisterAccountClasses(ScriptRuntime::ImageBuilder& image);
}
