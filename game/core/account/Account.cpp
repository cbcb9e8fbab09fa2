#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace
{
[[maybe_unused]] const bool s_TokenReset =
    (ScriptRuntime::RegisterResetHook("AccessToken.TokenInstance", [] { AccessToken::TokenInstance = nullptr; }), true);

std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size())
    {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
}

ScriptRuntime::Ref<AccessToken> AccessToken::New(ScriptRuntime::String token)
{
    ScriptRuntime::Ref<AccessToken> result = ScriptRuntime::New<AccessToken>();
    result->Token = token;
    return result;
}

ScriptRuntime::String OAuth2Client::GenerateAuthorizationHeader(ScriptRuntime::String text)
{
    std::string header = Protocol::Request::kAuthorizationPattern;
    header.replace(header.find("{0}"), 3, Base64(text.ToUTF8()));
    return ScriptRuntime::String(header);
}

void RegisterAccountClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AccessToken>("", "AccessToken").Field("Token", &AccessToken::Token);
}
}
