#pragma once
// ItemDisplay: the square tile that shows an owned item, an archetype, a reward, a store grid entry,
// a crew description or free values: name, image, rarity frame and colour, stars, count, claimed
// overlay, the two crew badges and the selection highlight. Every Set variant removes the button's
// click listeners first, fills the look and then wires the caller's handler, else (when asked) the
// matching view of the item info popup, else nothing. A null object ends the variant right after
// the listeners are removed, so the tile keeps its last look and ignores taps. Every reference but
// the button is optional and skipped when the prefab lacks it.
//
//   tile->Set(reward, /*showInfo*/ true, nullptr);
//   tile->AnimateIn(0.33f * index, 0.33f);

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <vector>

namespace Game
{
class CrewInfo;
class EquipmentArchetype;
class IncrementProgressControl;
class Item;
class RarityDisplay;
class Reward;
class StoreLayoutGridContent;
class UIPulse;

class ItemDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ItemDisplay, ReravUveruv::ViroZizuvadez)
public:
    using String = ScriptRuntime::String;
    using ClickAction = ReravUveruv::KorvoAction<>;
    using Color = ReravUveruv::Color;
    using SpriteArray = ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>;
    using RewardList = std::vector<ScriptRuntime::Ref<Reward>>;

    // The delay between the tiles of a reward row and each tile's entrance time.
    static constexpr float kRewardStep = 0.33f;
    // Where the training progress widget stands above the hold helper's rect.
    static constexpr float kTrainingProgressOffsetY = 165.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<IncrementProgressControl> trainingProgressPrefab;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> fadeGroup;
    ScriptRuntime::Ref<Text::LumitextUI> nameLabel;
    ScriptRuntime::Ref<Text::LumitextUI> secondNameLabel;
    ScriptRuntime::Ref<Text::LumitextUI> quantityLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> quantityGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> claimedGroup;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> frame;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> rarityTint;
    ScriptRuntime::Ref<ReravUveruv::GameObject> neededBadge;
    ScriptRuntime::Ref<ReravUveruv::GameObject> craftBadge;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<SpriteArray> frameSprites;
    ScriptRuntime::Ref<ReravUveruv::Sprite> emptyFrameSprite;
    ScriptRuntime::Ref<UIPulse> selectionPulse;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selectionHighlight;
    // The object of the last Set variant, held weakly: a deleted item leaves the tile detached.
    ScriptRuntime::WeakRef<ScriptingObject> content;
    int32_t quantityThreshold = 1;
    int32_t rarity = 0;
    // The progress widget SetForCrewTrainingUse made; none before.
    ScriptRuntime::Ref<IncrementProgressControl> trainingProgress;

    int32_t get_amount() const { return m_Amount; }
    void set_amount(int32_t value);
    bool get_claimed() const;
    void set_claimed(bool value);
    ScriptRuntime::Ref<ScriptingObject> get_content() const { return content.Lock(); }

    void Set(const ScriptRuntime::Ref<StoreLayoutGridContent>& gridContent, bool showInfo, ClickAction onClick);
    void Set(const ScriptRuntime::Ref<Reward>& reward, bool showInfo, ClickAction onClick);
    void Set(const ScriptRuntime::Ref<Item>& item, bool showInfo, ClickAction onClick, int32_t threshold = 1);
    // Requires an experience-training item (type 7): any other raises InvalidOperationException
    // before the tile changes.
    void SetForCrewTrainingUse(const ScriptRuntime::Ref<Item>& item, bool showInfo, ClickAction onClick, int32_t threshold = 1);
    void Set(const ScriptRuntime::Ref<CrewInfo>& crew, bool showInfo, ClickAction onClick);
    // The one variant that works on a tile without a button (it then only sets the look).
    void Set(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, bool showInfo, ClickAction onClick);
    // The count: the text when not null, else the quantity; either in the colour.
    void Set(const ScriptRuntime::Ref<Item>& item, int32_t quantity, Color color, String quantityText, bool showInfo,
             ClickAction onClick);
    void Set(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, int32_t quantity, Color color, String quantityText,
             bool showInfo, ClickAction onClick);
    // "have/need" through the craft count format, always shown; onClick is always added.
    void SetForCraft(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, int32_t have, int32_t need, Color color,
                     ClickAction onClick);
    // Free values; the content becomes none.
    void Set(String name, ScriptRuntime::Ref<ImageRef> image, int32_t filledRarity, int32_t maxRarity, int32_t quantity,
             String quantityText, ClickAction onClick, int32_t threshold = 1);

    void SetUI(String name, ScriptRuntime::Ref<ImageRef> image, int32_t filledRarity, int32_t maxRarity, int32_t quantity,
               String quantityText, int32_t threshold);
    // Shown whatever the threshold.
    void SetQuantity(String text);
    // Shown (and the amount written) only above the threshold; at or below it the label keeps its
    // last text, hidden.
    void SetQuantity(int32_t quantity);
    void SetRarity(int32_t filledRarity, int32_t maxRarity);
    // Only for an equipment or component reward, with both badges present.
    void EnableBadge(const ScriptRuntime::Ref<Reward>& reward, bool unmetSlotsOnly);
    void TriggerSelect(bool on);

    std::shared_ptr<Tween::Tweener<float>> AnimateAmount(int32_t target, float delay);
    // None without a fade group.
    std::shared_ptr<Tween::Tweener<float>> AnimateFade(float delay, float duration);
    // The time at which the tile stands.
    float AnimateIn(float delay, float duration);
    float AnimatePunchIn(float delay, float duration);
    std::shared_ptr<Tween::Tweener<float>> AnimateClaimed(float duration);

    // Clears the container, then one tile per reward, each popping in kRewardStep after the last.
    static void AddRewardsToRect(const RewardList& rewards, const ScriptRuntime::Ref<ReravUveruv::Transform>& container,
                                 const ScriptRuntime::Ref<ItemDisplay>& prefab);
    static ScriptRuntime::Ref<ItemDisplay> AddAnimatedReward(const ScriptRuntime::Ref<ReravUveruv::Transform>& container,
                                                             const ScriptRuntime::Ref<Reward>& reward,
                                                             const ScriptRuntime::Ref<ItemDisplay>& prefab, int32_t index);

private:
    // Removes every click listener; false (nothing more to do) without a button.
    bool ClearClicks();
    // The caller's handler, else the info view when asked, else nothing.
    void WireClick(ClickAction onClick, bool showInfo, ClickAction info);
    void SetCountColor(Color color);

    int32_t m_Amount = 0;
};

void RegisterItemDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
