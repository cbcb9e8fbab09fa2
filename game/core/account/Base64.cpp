#include "game/core/account/Base64.h"

#include "Platform/ScriptRuntime/ScriptingConvert.h"

namespace Game::Base64
{
std::string Encode(std::string_view bytes) { return ScriptRuntime::Base64Encode(bytes); }
bool Decode(std::string_view text, std::string& bytes) { return ScriptRuntime::Base64Decode(text, bytes); }
}
