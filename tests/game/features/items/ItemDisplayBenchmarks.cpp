// Binding 200 pooled item tiles to 200 rewards (one scroll's worth: the Set variant with its
// listener removal and wiring, the count, the rarity frame, colour and stars), against setting the
// same 200 names and pictures on bare labels and web sprites (ratio: the cost of the tile logic).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/ImageRef.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kTiles = 200;

struct Row
{
    std::vector<Ref<ItemDisplay>> tiles;
    std::vector<Ref<Text::LumitextUI>> labels;
    std::vector<Ref<WebSprite>> pictures;
    std::vector<Ref<Reward>> rewards[2]; // two sets, so every bind changes every tile
    int pass = 0;
};

Row& TwoHundred()
{
    static Row* s_Row = [] {
        GameTests::AddCanvasClasses();
        static GameTests::GameBenchmarkWorld s_World;
        auto* row = new Row();
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        for (int i = 0; i < kTiles; ++i)
        {
            const Screens::BuiltScreen tile = Screens::BuildItemDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
            row->tiles.push_back(tile.root->GetComponent<ItemDisplay>());
            row->labels.push_back(Screens::NewLabel("bare", canvas, "", Screens::ScreenStyle())->GetComponent<Text::LumitextUI>());
            const Ref<ReravUveruv::GameObject> picture = Screens::NewPanel("picture", canvas);
            picture->AddComponent<ReravUveruv::UI::Image>();
            row->pictures.push_back(picture->AddComponent<WebSprite>());
            for (int set = 0; set < 2; ++set)
            {
                Ref<Reward> reward = ScriptRuntime::New<Reward>();
                reward->type = Reward::Type::Currency;
                reward->name = String("reward " + std::to_string(i) + "." + std::to_string(set));
                reward->icon = ImageRef::New(String("icons/reward_" + std::to_string(i % 17 + set)));
                reward->rarity = 1 + (i + set) % 5;
                reward->quantity = 1 + (i + set) % 7;
                row->rewards[set].push_back(reward);
            }
        }
        return row;
    }();
    return *s_Row;
}

void BM_BindTwoHundredTiles(benchmark::State& state)
{
    Row& row = TwoHundred();
    for (auto _ : state)
    {
        const std::vector<Ref<Reward>>& rewards = row.rewards[row.pass++ % 2];
        for (int i = 0; i < kTiles; ++i)
            row.tiles[size_t(i)]->Set(rewards[size_t(i)], true, nullptr);
    }
}
BENCHMARK(BM_BindTwoHundredTiles)->Unit(benchmark::kMicrosecond);

void BM_SetTwoHundredBareLabelsAndPictures(benchmark::State& state)
{
    Row& row = TwoHundred();
    for (auto _ : state)
    {
        const std::vector<Ref<Reward>>& rewards = row.rewards[row.pass++ % 2];
        for (int i = 0; i < kTiles; ++i)
        {
            row.labels[size_t(i)]->set_text(rewards[size_t(i)]->name);
            row.pictures[size_t(i)]->set_ImageRef(rewards[size_t(i)]->icon);
        }
    }
}
BENCHMARK(BM_SetTwoHundredBareLabelsAndPictures)->Unit(benchmark::kMicrosecond);
} // namespace
