#pragma once
// What the HUD's tests share: a feature's unlock level in the server configuration, and the
// entered panel of a class.

#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/ui/framework/UIMgr.h"

namespace GameTests
{
inline void SetUnlockLevel(const char* feature, int32_t level)
{
    using namespace Game;
    const ScriptRuntime::Ref<ConfigFromServer> config = TestServerConfig();
    if (!config->featuresUnlock)
        config->featuresUnlock = ScriptRuntime::New<FeaturesUnlockConfig>();
    const ScriptRuntime::Ref<GameFeature> entry = ScriptRuntime::New<GameFeature>();
    entry->symbol = ScriptRuntime::String(feature);
    entry->unlockLevel = level;
    config->featuresUnlock->features->set_Item(ScriptRuntime::String(feature), entry);
}

template <class T>
bool Entered()
{
    const ScriptRuntime::Ref<T> panel = Game::UIMgr::get_Instance()->FindPanel<T>();
    return panel && panel->get_Entered();
}
}
