// The rewards panel from Show to its last animation for 30 rewards in four rows (crew experience
// skipped, currencies counting up, every tile popping in), timed frame by frame on the headless
// loop, against as many empty frames of the same loop in the same run: the ratio of the worst
// frames ("ratio"), with both worst frames in milliseconds.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/util/ImageRef.h"

#include "Kits/Tween/Tween.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kRewards = 30;

GameTests::GameBenchmarkWorld& World()
{
    GameTests::AddCanvasClasses();
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<Reward> MakeReward(Reward::Type type, int32_t id, int32_t quantity)
{
    Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = type;
    reward->id = id;
    reward->name = String(("reward" + std::to_string(id)).c_str());
    reward->icon = ImageRef::New(String("icons/reward"));
    reward->rarity = 1 + id % 5;
    reward->quantity = quantity;
    return reward;
}

Ref<Reward::List> List(int32_t first, int32_t count)
{
    Ref<Reward::List> list = ScriptRuntime::New<Reward::List>();
    for (int32_t i = 0; i < count; ++i)
        list->Add(MakeReward(Reward::Type::Equipment, first + i, 1 + i));
    return list;
}

struct PanelFixture
{
    Screens::BuiltScreen screen;
    Ref<RewardsPanel> panel;
    Ref<Rewards> rewards;
    PanelFixture()
    {
        World();
        const Ref<Account> account = GameTests::FileAccount();
        if (!account->character)
        {
            account->character = ScriptRuntime::New<Character>();
            account->character->Init();
        }
        screen = Screens::BuildRewardsPanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        panel = screen.root->GetComponent<RewardsPanel>();
        rewards = ScriptRuntime::New<Rewards>();
        rewards->xp = 250;
        rewards->loot = List(0, 12);
        for (const Currency currency : {Currency::Credits, Currency::Veltrium, Currency::Merits})
        {
            Ref<Reward> money = MakeReward(Reward::Type::Currency, 900 + int32_t(currency), 500);
            money->symbol = String(CurrencyUtils::ServerName(currency));
            rewards->loot->Add(money);
        }
        rewards->secondaryLoot = List(100, 8);
        rewards->tertiaryLoot = List(200, kRewards - 12 - 3 - 8 - 1); // the XP tile is the 30th
        World().Loop().Frames(2);
    }
};

PanelFixture& Panel()
{
    static PanelFixture s_Fixture;
    return s_Fixture;
}

double FrameMs()
{
    const auto start = std::chrono::steady_clock::now();
    World().Loop().Frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_RewardsPanelWorstFrameAgainstEmpty(benchmark::State& state)
{
    PanelFixture& fixture = Panel();
    double panelWorst = 0, emptyWorst = 0;
    int frames = 0;
    for (auto _ : state)
    {
        int count = 0;
        double worst = 0;
        RewardsPanel::Build().Rewards(fixture.rewards).Show();
        while ((fixture.panel->get_Phase() != RewardsPanel::Phase::Done || Tween::Tweens::ActiveCount() > 0) && count < 2000)
        {
            worst = std::max(worst, FrameMs());
            ++count;
        }
        fixture.panel->Close();
        World().Loop().Frames(2);
        double empty = 0;
        for (int i = 0; i < count; ++i)
            empty = std::max(empty, FrameMs());
        panelWorst += worst;
        emptyWorst += empty;
        frames = count;
    }
    const double n = double(state.iterations());
    state.counters["panel_worst_ms"] = panelWorst / n;
    state.counters["empty_worst_ms"] = emptyWorst / n;
    state.counters["ratio"] = emptyWorst > 0 ? panelWorst / emptyWorst : 0;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_RewardsPanelWorstFrameAgainstEmpty)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

