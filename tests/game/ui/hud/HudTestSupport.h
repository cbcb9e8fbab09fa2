#pragma once
// What the HUD's tests share: a feature's unlock level in the server configuration, and the
// entered panel of a class.

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/ui/framework/UIMgr.h"

namespace GameTests
{
inline void SetUnlockLevel(const char* feature, int32_t level)
{
    using namespace Game;
    if (!ConfigFromServer::get_Instance())
    {
        const ScriptRuntime::Ref<RootObject> made = NetMsg::NewObject(ScriptRuntime::String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
    }
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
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
