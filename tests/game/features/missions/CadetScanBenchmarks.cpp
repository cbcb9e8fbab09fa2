// One frame of a second with the cadet challenge screen open (seven entries, the challenge and
// ticket-wait countdowns) and the HUD's cadet marker on the one-second tick, and one frame of
// 0.6 s refreshing the scan buttons' cooldown, each against a second's frame of the same harness with
// neither shown (a regression guard: neither is heavy).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/Streams.h"
#include "game/features/map/Scanning.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/HudScreens.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

class TickWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    TickWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        const Ref<Account> account = GameTests::FileAccount();
        account->character = New<Character>();
        account->character->Init();
        captain = account->character;
        captain->level = 30;
        captain->cadetTickets = New<Character::Tickets>();
        captain->cadetTickets->count = 2;
        captain->cadetTickets->refillAmount = 5;
        captain->cadetTickets->spentAt = Timestamp::FromOffset(1e7f);
        std::string entries, missions;
        for (int day = 0; day < 7; ++day)
        {
            entries += std::string(day ? "," : "") + R"({"day":)" + std::to_string(day) + R"(,"mission_id":)" + std::to_string(10 + day) + "}";
            missions += std::string(day ? "," : "") + R"({"id":)" + std::to_string(10 + day) + R"(,"name":"M","details":"D"})";
        }
        captain->cadetSchedule = New<Schedule>();
        LoadStream stream(Json::Read(R"({"day":2,"entries":[)" + entries + R"(],"missions":[)" + missions +
                                     R"(],"current_mission_id":12,"ends_in":10000000,"next_mission_id":13,"next_starts_in":10000000})"),
                          0);
        captain->cadetSchedule->Serialize(stream);
        captain->scanCooldown = Timestamp::FromOffset(1e7f);
        Notification::get_instance();
        const Ref<GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        cadet = Screens::BuildCadetChallengePanel(Screens::ScreenStyle(), canvas);
        hud = Screens::BuildHUD(Screens::ScreenStyle());
        hud.root->get_transform()->SetParent(canvas->get_transform(), false);
        scan = Screens::BuildScanButtonPanel(Screens::ScreenStyle(), canvas);
        RunFrames(2);
        UIMgr::get_Instance()->GotoPanel<CadetChallengePanel>();
        RunFrames(2);
    }
    void Show(bool cadetShown, bool scanShown)
    {
        const Ref<CadetChallengePanel> panel = cadet.root->GetComponent<CadetChallengePanel>();
        if (cadetShown && !panel->get_Entered())
            UIMgr::get_Instance()->GotoPanel<CadetChallengePanel>();
        if (!cadetShown && panel->get_Entered())
            panel->Close();
        hud.Find("CadetMarker")->SetActive(cadetShown);
        scan.root->SetActive(scanShown);
        RunFrames(1);
    }

    void Frame(double seconds) { RunFrames(1, seconds); }

    Ref<Character> captain;
    Screens::BuiltScreen cadet, hud, scan;
};

TickWorld& World()
{
    static TickWorld* s_World = new TickWorld(); // kept to the end of the process
    return *s_World;
}

void BM_CadetScreenSecondTick(benchmark::State& state)
{
    TickWorld& world = World();
    world.Show(true, false);
    for (auto _ : state)
        world.Frame(1.0);
    state.counters["ticking"] = double(world.cadet.root->GetComponent<CadetChallengePanel>()->get_Ticking());
}
BENCHMARK(BM_CadetScreenSecondTick)->Unit(benchmark::kMicrosecond);

void BM_ScanButtonsCooldownRefresh(benchmark::State& state)
{
    TickWorld& world = World();
    world.Show(false, true);
    for (auto _ : state)
        world.Frame(0.6);
    state.counters["coolingDown"] = double(world.scan.root->GetComponent<ScanButtonPanel>()->coolingDown);
}
BENCHMARK(BM_ScanButtonsCooldownRefresh)->Unit(benchmark::kMicrosecond);

void BM_EmptyHarnessSecondTick(benchmark::State& state)
{
    TickWorld& world = World();
    world.Show(false, false);
    for (auto _ : state)
        world.Frame(1.0);
}
BENCHMARK(BM_EmptyHarnessSecondTick)->Unit(benchmark::kMicrosecond);
}
