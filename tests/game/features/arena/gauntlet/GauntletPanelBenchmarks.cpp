// Filling a 100-row gauntlet leaderboard page (each row's loot box looked up among the contest's
// rank brackets, its image, count, rank, name, score and background), against a bare loop setting
// the same texts, pictures and colours on the same widgets (ratio: the cost of the row logic).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Image.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kRows = 100;
constexpr int kBrackets = 8;

struct Page
{
    std::vector<Ref<EventRankListitem>> rows;
    std::vector<Ref<LeaderboardEntry>> entries;
    std::vector<Ref<ImageRef>> boxes; // the bare loop's picture of each row
};

Ref<ReravUveruv::UI::Text> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
{
    return Screens::NewPanel(name, parent)->AddComponent<ReravUveruv::UI::Text>();
}

Page& HundredRows()
{
    static Page* s_Page = [] {
        GameTests::AddCanvasClasses();
        static GameTests::GameBenchmarkWorld s_World;
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        const Ref<Gauntlet> gauntlet = ScriptRuntime::New<Gauntlet>();
        gauntlet->contest = ScriptRuntime::New<ContestData>();
        gauntlet->contest->rankRewards = ScriptRuntime::NewArray<Ref<RankReward>>(kBrackets);
        for (int b = 0; b < kBrackets; ++b)
        {
            const Ref<RankReward> bracket = ScriptRuntime::New<RankReward>();
            bracket->firstRank = b * 15 + 1;
            bracket->lastRank = b * 15 + 15;
            bracket->quantity = kBrackets - b;
            bracket->lootBoxKind = b % 5 + 1;
            (*gauntlet->contest->rankRewards)[b] = bracket;
        }
        account->character->gauntlets = ScriptRuntime::New<ScriptRuntime::List<Ref<Gauntlet>>>();
        account->character->gauntlets->Add(gauntlet);

        auto* page = new Page();
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        for (int i = 0; i < kRows; ++i)
        {
            const Ref<ReravUveruv::GameObject> object = Screens::NewPanel("row", canvas);
            const Ref<EventRankListitem> row = object->AddComponent<EventRankListitem>();
            row->rankText = Label("rank", object);
            row->nameText = Label("name", object);
            row->scoreText = Label("score", object);
            row->rewardIconCount = Label("count", object);
            row->background = object->AddComponent<ReravUveruv::UI::Image>();
            const Ref<ReravUveruv::GameObject> icon = Screens::NewPanel("icon", object);
            icon->AddComponent<ReravUveruv::UI::Image>();
            row->rewardIconImage = icon->AddComponent<WebSprite>();
            page->rows.push_back(row);
            const Ref<LeaderboardEntry> entry = ScriptRuntime::New<LeaderboardEntry>();
            entry->id = 1000 + i;
            entry->rank = i + 1;
            entry->score = 5000 - i * 7;
            entry->displayName = String("Captain " + std::to_string(i));
            page->entries.push_back(entry);
            const Ref<RankReward> bracket = gauntlet->contest->GetRewardDescriptionForRank(entry->rank);
            page->boxes.push_back(bracket ? bracket->LootBoxImageRef() : nullptr);
        }
        return page;
    }();
    return *s_Page;
}

void BM_FillHundredEventRankListitems(benchmark::State& state)
{
    Page& page = HundredRows();
    for (auto _ : state)
        for (int i = 0; i < kRows; ++i)
            GauntletPanel::FillRow(page.rows[size_t(i)], page.entries[size_t(i)], 1050, nullptr);
}
BENCHMARK(BM_FillHundredEventRankListitems)->Unit(benchmark::kMicrosecond);

void BM_FillHundredBareRows(benchmark::State& state)
{
    Page& page = HundredRows();
    for (auto _ : state)
        for (int i = 0; i < kRows; ++i)
        {
            const Ref<EventRankListitem>& row = page.rows[size_t(i)];
            const Ref<LeaderboardEntry>& entry = page.entries[size_t(i)];
            row->rankText->set_text(String(std::to_string(entry->rank)));
            row->nameText->set_text(entry->displayName);
            row->scoreText->set_text(String(std::to_string(entry->score)));
            row->rewardIconCount->set_text(String(std::to_string(i % kBrackets)));
            row->rewardIconImage->set_ImageRef(page.boxes[size_t(i)]);
            row->background->set_color(ReravUveruv::Color(1, 1, 1, entry->id == 1050 ? 0.5f : 0.2f));
        }
}
BENCHMARK(BM_FillHundredBareRows)->Unit(benchmark::kMicrosecond);
} // namespace
