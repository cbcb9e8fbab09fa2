#pragma once
// The automation world with its link out: the automation-server double, the realm the server
// configuration names, the account's player, the game configuration's server key, and the
// runner's Arbiter, and the shipped framework configuration. The world has no game panels, so the
// game hooks read the null pages (no panel open). Frames wait for the posts in flight where the
// virtual clock would hold.

#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/game/GamePages.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreTypes.h"

#include "Classes/WebConnection/KorvoWWWConnectionDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace GameTests
{
inline KORVO_COROUTINE ReravUveruv::IEnumeratorRef WaitUntilSet(const bool* done)
{
    while (!*done)
        co_yield nullptr;
}

class AutomationLinkWorld : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        Game::GamePages::Install(std::make_unique<Game::GamePages>());
        server = std::make_unique<AutomationServerDouble>("77", "Alpha");
        const ScriptRuntime::Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Game::Store::Config>();
        config->gameConfig->realm = ScriptRuntime::New<Game::Realm>();
        config->gameConfig->realm->id = 77;
        config->gameConfig->realm->name = ScriptRuntime::String("Alpha");
        FileAccount()->playerId = 4200000000123LL;
        // The framework configuration the game ships (the launch reads its display switch).
        AddTextResource(Game::FrameworkConfigNames::kResource, Game::FrameworkConfigNames::kShipped);
        host = Launch();
        Configure(R"("automation_enabled":"true","environment":"qa","automation_server":")" + server->BaseUrl() + "\"");
        arbiter = Game::Arbiter::Instance();
        ASSERT_TRUE(arbiter);
    }
    void TearDown() override
    {
        arbiter = nullptr;
        host = nullptr;
        server.reset();
        Game::GamePages::Install(nullptr);
        AutomationWorld::TearDown();
    }
    // Frames with a little wall time for the server's thread, until the condition holds.
    template <class F>
    bool Until(F done)
    {
        bool met = done();
        for (int i = 0; i < 5000 && !met; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            met = done();
        }
        return met;
    }
    // Virtual seconds of 20 ms frames; each frame waits for the posts in flight first, since the
    // virtual clock holds while there are any.
    void Seconds(double seconds)
    {
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i)
        {
            Settle();
            loop->Frame();
        }
    }
    // Wall time, no frame, until no post is in flight (the double records a post before it answers).
    static void Settle()
    {
        for (int wait = 0; wait < 2000 && KorvoWWWConnectionDelegate::TransfersInFlight(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A server message for this device: its identity and source, the pairs, then the terminator.
    std::string ForMe(const std::string& pairs) const
    {
        return "{\"identity\":\"" + arbiter->get_GridIdentity() + "\",\"source\":\"server\"," + pairs + "\"end\":\"end\"}";
    }
    // Both framework checks pass whatever the catalogue holds.
    static void PassFrameworkChecks()
    {
        Game::AutomationMaster::SetFrameworkChecks([] { Game::AutomationState().Validated_Phase1 = true; },
                                                   [] { Game::AutomationState().Validated_Phase2 = true; });
    }
    // Takes a message and lets the receiving coroutine run its first step.
    void Take(const std::string& message, bool trusted = false)
    {
        arbiter->ReceiveMessage(message, trusted);
        loop->Frame();
    }

    std::unique_ptr<AutomationServerDouble> server;
    ScriptRuntime::Ref<ReravUveruv::GameObject> host;
    ScriptRuntime::Ref<Game::Arbiter> arbiter;
};

}
