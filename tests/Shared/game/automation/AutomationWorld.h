#pragma once
// A game world whose configuration enables the automation: Launch makes the framework's host object
// and lets it add its components. Every pair the server link sends is kept in `sent`. The canvas
// classes are registered, for canvas groups.

#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
inline const bool s_AutomationCanvasClasses = (AddCanvasClasses(), true);

class AutomationWorld : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        Game::Arbiter::SetSendObserver([this](const Game::LinkPairs& pairs) { sent.insert(sent.end(), pairs.begin(), pairs.end()); });
    }
    void TearDown() override
    {
        Game::Arbiter::SetSendObserver({});
        GameWorld::TearDown();
    }
    // A new object, under the parent when one is given.
    static ScriptRuntime::Ref<ReravUveruv::GameObject> Make(const char* name,
                                                            const ScriptRuntime::Ref<ReravUveruv::GameObject>& parent = nullptr)
    {
        ScriptRuntime::Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
        if (parent)
            object->get_transform()->SetParent(parent->get_transform());
        return object;
    }
    void Configure(const std::string& members)
    {
        AddTextResource(Game::Protocol::ConfigResource::kDefault, "{" + members + "}");
        Game::Config::Init();
    }
    // Enabled, with the host object made and started.
    ScriptRuntime::Ref<ReravUveruv::GameObject> Launch()
    {
        Configure(R"("automation_enabled":"true","environment":"qa")");
        Game::AutomationMaster::Initialize();
        loop->Frame();
        ScriptRuntime::Ref<ReravUveruv::GameObject> host = Game::AutomationMaster::get_StaticSelf();
        EXPECT_TRUE(host);
        return host;
    }

    Game::LinkPairs sent;
};
}
