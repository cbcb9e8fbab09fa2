#pragma once
// The reward rows and the tally. RewardRows fills a RewardScrollView (the framework's row: its
// content and item tile prefab) from a reward list: flattened, equal stackable rewards stacked into
// one tile, in the coolness order, influence rewards left out, each tile optionally popping in
// 0.33 s after the one before with its currency count-up. RewardsTally shows three totals of a
// bundle: credits, equipment count and crew experience.
//
//   RewardRows::Set(*row, rewards, /*animate*/ true, /*hideAmounts*/ false);

#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ItemDisplay;
class Reward;
class Rewards;

namespace RewardRows
{
inline constexpr float kStep = 0.33f;          // between two tiles
inline constexpr float kCountUpDelay = 0.5f;   // a currency's count-up after its tile's delay
inline constexpr float kTileDuration = 0.33f;

// Removes every tile, then (for a list that is not null) one tile per stack. The tiles made, in
// order.
std::vector<ScriptRuntime::Ref<ItemDisplay>> Set(RewardScrollView& view, const std::vector<ScriptRuntime::Ref<Reward>>* rewards,
                                                 bool animate, bool hideAmounts);
// Removes every tile, then one per fuel component of the list (a list or array of them), in order:
// the component's item with the quantity placed in the tank, counted in the standard colour. The
// tiles made.
std::vector<ScriptRuntime::Ref<ItemDisplay>> SetForFuelTank(RewardScrollView& view, const ScriptRuntime::Ref<ScriptingObject>& components);
// The rewards of a list object (a reward list or array); null for anything else.
bool ReadList(const ScriptRuntime::Ref<ScriptingObject>& list, std::vector<ScriptRuntime::Ref<Reward>>& into);
// The list's rewards in order (none for no list).
std::vector<ScriptRuntime::Ref<Reward>> ToVector(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>>& list);
// Makes every RewardScrollView fill itself through Set and SetForFuelTank.
void Install();
}

class RewardsTally final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RewardsTally, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> currencyText;
    ScriptRuntime::Ref<Text::LumitextUI> itemText;
    ScriptRuntime::Ref<Text::LumitextUI> crewXpText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    bool visible = true;

    void Start();
    void SetRewards(const ScriptRuntime::Ref<Rewards>& rewards);
    void Reset();
};

void RegisterRewardRowClasses(ScriptRuntime::ImageBuilder& image);
}
