// A frame of the HUD at rest with every badge subscribed against a frame of the same loop without
// it, and a burst of 100 change events of the kinds a full player response raises, which the HUD
// follows, against 100 calls of an empty handler.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<NotificationIcon> Badge()
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Badge"));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    return host->AddComponent<NotificationIcon>();
}

struct HudFixture
{
    Ref<HUD> hud;
    Ref<Character> captain;
    Ref<Account> account;
    HudFixture()
    {
        // The HUD's requests go to a closed local port and fail; the figures do not wait for them.
        namespace Key = Protocol::ConfigKey;
        World().AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Key::kGameServer + "\":\"http://127.0.0.1:9\",\"" +
                                                                       Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile + "\":\"\"}");
        Config::Init();
        account = GameTests::FileAccount();
        account->environment = PlayerEnvironment::New();
        account->environment->Init();
        captain = account->character;
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("HUD"));
        host->AddComponent<ReravUveruv::CanvasGroup>();
        hud = host->AddComponent<HUD>();
        hud->CoversScreen = false;
        for (auto field : {&HUD::mapNotification, &HUD::menuNotification, &HUD::entitlementsNotification, &HUD::chatNotification,
                           &HUD::dailyActivitiesNotification, &HUD::crewNotification, &HUD::fleetNotification})
            (*hud).*field = Badge();
        World().Loop().Frame();
        World().Loop().Frame();
    }
};

HudFixture& Hud()
{
    static HudFixture s_Fixture;
    return s_Fixture;
}

// Registered first: it runs before the HUD exists.
void BM_EmptyFrame(benchmark::State& state)
{
    World();
    for (auto _ : state)
        World().Loop().Frame();
}
BENCHMARK(BM_EmptyFrame);

// Whether the HUD ran its whole start (else the figures measure nothing).
bool Started() { return HUD::StartSteps().size() == 17; }

void BM_HUDFrameAtRest(benchmark::State& state)
{
    Hud();
    if (!Started())
        state.SkipWithError("the HUD did not start");
    for (auto _ : state)
        World().Loop().Frame();
}
BENCHMARK(BM_HUDFrameAtRest);

// 100 events: the captain's daily-activity, level, fleet-activity, item, shuttle and event changes
// and the mailbox's count change, in turn.
void BM_HUDChangeBurst(benchmark::State& state)
{
    HudFixture& fixture = Hud();
    if (!Started() || !fixture.captain)
    {
        state.SkipWithError("the HUD did not start");
        return;
    }
    Character& captain = *fixture.captain;
    Counts& mail = *fixture.account->mailCounts;
    for (auto _ : state)
        for (int i = 0; i < 100; i += 7)
        {
            captain.DailyActivitiesChanged();
            captain.LevelChanged();
            captain.FleetActivitiesChanged();
            captain.ItemsChanged();
            captain.ShuttlesChanged();
            captain.EventsChanged();
            mail.OnCountChanges();
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 105);
}
BENCHMARK(BM_HUDChangeBurst);

void BM_EmptyHandlerBurst(benchmark::State& state)
{
    int calls = 0;
    const ScriptRuntime::Delegate<void()> handler = ScriptRuntime::Delegate<void()>::From([&calls] { ++calls; });
    for (auto _ : state)
    {
        for (int i = 0; i < 105; ++i)
            handler();
        benchmark::DoNotOptimize(calls);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 105);
}
BENCHMARK(BM_EmptyHandlerBurst);
} // namespace
