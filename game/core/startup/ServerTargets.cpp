#include "game/core/startup/ServerTargets.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Application.h"

#include <string>

namespace Game
{
using ReravUveruv::PlayerPrefs;
using ScriptRuntime::String;
namespace Startup = Protocol::Startup;

bool ServerTargets::ChooseTarget()
{
    const String target = KorvoDeeplinks::GetParameter(String(Protocol::ConfigKey::kGameServer));
    const std::u16string_view value = target.Units();
    for (const char* name : Startup::kTargetNames)
    {
        const String candidate(name);
        if (value != candidate.Units())
            continue;
        AccessToken::SetServerTarget(target);
        Config::Init(String(std::string(Startup::kTargetResourcePrefix) + name));
        return true;
    }
    return false;
}

bool ServerOverride::get_HasServerForAssets() { return PlayerPrefs::HasKey(String(Startup::kAssetServerKey)); }

String ServerOverride::get_ServerForAssets() { return PlayerPrefs::GetString(String(Startup::kAssetServerKey)); }

void ServerOverride::ResetOverride()
{
    Config::Reset(String(Protocol::ConfigKey::kGameServer));
    PlayerPrefs::DeleteKey(String(Startup::kAssetServerKey));
}

void ServerOverride::OverrideServerWithoutAssets(String server)
{
    ResetOverride();
    PlayerPrefs::SetString(String(Startup::kAssetServerKey), Config::GetString(String(Protocol::ConfigKey::kGameServer)));
    Config::SetString(String(Protocol::ConfigKey::kGameServer), server);
}

String ServerOverride::Description()
{
    return String(std::string(Startup::kOverrideTitle) + Startup::kOverrideServerLabel +
                  Config::GetString(String(Protocol::ConfigKey::kGameServer)).ToUTF8() + "\n" +
                  Startup::kOverrideAssetsLabel + get_ServerForAssets().ToUTF8());
}
}
