#pragma once
// PurchaseResultsPanel (layer 7): reveals what a purchase or an unopened pack yielded, ten cards to a
// page. A holder card flies from its start point to each slot; crew and ships get the special reward
// reveal; a pack choice stops the reveal until one of up to three offered crew is picked. The end
// offers buying again (through the spending confirmation) and continuing.
//
//   panel->rewards = list; panel->purchaseId = id; panel->purchaseKind = kind;
//   panel->remainingBuys = n; panel->repurchaseCost = cost; UIMgr::get_Instance()->GotoPanel<PurchaseResultsPanel>();
//
// Every step is a coroutine of the panel, chained through tween completions; a generation count
// ends the steps of an earlier reveal when a new one starts or the panel exits.

#include "game/features/store/Packs.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class MouseEventRelay;
class FastForwardButton;
class EphemeralResponse;
class ItemDisplay;
class NetMsgResponse;
class Portava;
class RarityDisplay;
class Reward;
class ShipBattleAbilityItem;
class ShipBattleActionDisplay;
class SkillDisplay;
class SkillValue;
class TopHudBar;
class WebSprite;

using RewardList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<RewardWrapper>>>;

// One offered crew member of a pack choice.
class CrewChoice final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrewChoice, ScriptingObject)
public:
    static constexpr float kShowSeconds = 0.3f;
    static constexpr int32_t kSkillCount = 3;
    using SkillWidgets = ScriptRuntime::Array<ScriptRuntime::Ref<SkillDisplay>>;

    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<MouseEventRelay> pressTrigger; // press shows the tooltip, release hides it
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<WebSprite> secondImage;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<RarityDisplay> newRarity;
    ScriptRuntime::Ref<RarityDisplay> ownedRarity;
    ScriptRuntime::Ref<ReravUveruv::GameObject> particles;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> selectButton;
    ScriptRuntime::Ref<SkillWidgets> skillWidgets;
    // Filled from the offered crew.
    ScriptRuntime::Ref<Reward> choice;
    // The offered crew's first skills (core, minimum and maximum), made with the widget.
    std::array<ScriptRuntime::Ref<SkillValue>, kSkillCount> skillEntries;
    std::array<int32_t, kSkillCount> skillKinds{};
    int32_t skillCount = 0;

    CrewChoice();
    // Widget j shows entry j while j is below the offered crew's skill count, and hides otherwise.
    void SetSkills(const ScriptRuntime::Ref<Reward>& offered);

    // After the delay the widget fades and scales in; the particles then play.
    void Show(float delay);
    void HideUnselected();
    // Whether the widget takes presses: while it is offered, from Show until a pick or a refill.
    void SetPressable(bool on);
    void SetParticles(bool on);
    // Both images let go of what they show (on the panel's exit).
    void ClearImages();
};

// The crew tooltip shown while a choice is pressed.
class ToolTipInfo final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ToolTipInfo, ScriptingObject)
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kFadeDelay = 0.1f;

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ReravUveruv::Vector3 positionOffset;
    ScriptRuntime::Ref<ShipBattleActionDisplay> actionDisplay;
    ScriptRuntime::Ref<ShipBattleAbilityItem> abilityItem;
    ScriptRuntime::Ref<Text::LumitextUI> traitsText;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<SkillDisplay>>> skillDisplays;

    void ToggleCanvas(bool visible);
    // The choice's ship-battle action (with its ability by the icon of its stat type), skills and
    // traits by their display names, placed at the choice with the offset, fading in.
    void Show(const ScriptRuntime::Ref<CrewChoice>& choice);
};

class PurchaseResultsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PurchaseResultsPanel, UIPanel)
public:
    using Vector3 = ReravUveruv::Vector3;
    using CanvasGroup = ReravUveruv::CanvasGroup;
    using Slots = ScriptRuntime::List<ScriptRuntime::Ref<ItemDisplay>>;

    static constexpr int32_t kLayer = 7;
    static constexpr int32_t kPageSize = 10;
    static constexpr int32_t kChoiceCount = OpenPack::kMaxChoices;
    static constexpr float kConstructionDelay = 0.3f;
    static constexpr float kEntryDelay = 1.3f;
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kCardGap = 0.3f;
    static constexpr float kSpecialRevealWait = 2.2f;
    static constexpr float kChoiceSettleWait = 0.3f;
    static constexpr float kAfterChoiceWait = 1.8f;
    static constexpr float kButtonsFadeSeconds = 0.3f;

    // [SECTION] Inputs, set by the opener
    ScriptRuntime::String productSymbol;
    RewardList rewards;
    ScriptRuntime::String purchaseId;
    ScriptRuntime::String purchaseKind;
    int32_t remainingBuys = 1;
    ScriptRuntime::Ref<Cost> repurchaseCost;
    std::function<void()> closeAction;  // run by continue instead of returning to the store
    bool purchaseButtonsEnabled = true; // the buy-again switch; back on at every exit

    // [SECTION] Layout
    ScriptRuntime::Ref<CanvasGroup> resultsArea;
    ScriptRuntime::Ref<CanvasGroup> choiceContainer;
    ScriptRuntime::Ref<CanvasGroup> purchaseButtonsGroup;
    ScriptRuntime::Ref<CanvasGroup> nextPageGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextPageButton;
    ScriptRuntime::Ref<ItemDisplay> holderCard;
    ScriptRuntime::Ref<CanvasGroup> holderGroup;
    ScriptRuntime::Ref<BuyButton> buyAgainButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> continueButton;
    ScriptRuntime::Ref<Slots> slots;
    std::array<ScriptRuntime::Ref<CrewChoice>, kChoiceCount> crewChoices;
    ScriptRuntime::Ref<ToolTipInfo> toolTip;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    ScriptRuntime::Ref<FastForwardButton> fastForwardButton;
    ScriptRuntime::Ref<ReravUveruv::Sprite> cardBack;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> cardRevealSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> choiceOpenSound;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::AudioClip>>> choiceRevealSounds;
    ScriptRuntime::Ref<Portava> portal; // opens on enter, flares for a choice and a repeat, resets on exit

    // [SECTION] Run-time state
    bool purchaseInProgress = false;
    Vector3 holderStart;
    ScriptRuntime::Ref<OpenPack> currentOpenPack;
    int32_t pendingChoiceIndex = -1;
    float revealDelay = kConstructionDelay;
    bool choicePending = false;
    bool itemAnimating = true;
    bool pageBusy = true;
    int32_t pageStart = 0;
    int32_t bestStandardCrewRarity = 0;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnHide() override;
    void OnDeactivate() override;

    void StartPurchaseDisplay();
    void OnSelected(int32_t index);
    void PurchaseItemAgain();
    void OnContinue();
    void OnNextPage();
    bool IsStandardPack() const;
    // Whether the buy-again button is offered once the cards are shown.
    bool OffersBuyAgain() const;

    // The reward list of a purchase's transient payload, one entry a reward (empty without one).
    static RewardList RewardsOf(const EphemeralResponse& paid);
    static void FadeInCanvas(const ScriptRuntime::Ref<CanvasGroup>& group, float duration);
    static void FadeOutCanvas(const ScriptRuntime::Ref<CanvasGroup>& group, float duration);

private:
    int32_t RewardCount() const;
    ScriptRuntime::Ref<Reward> RewardAt(int32_t index) const;
    ScriptRuntime::Ref<ItemDisplay> SlotAt(int32_t index) const;
    void SetFastForward(bool shown);
    void StopFastForward();
    void ShowPurchaseButtons();
    void ShowNextPageButton();
    // Choices 1, 2 and 0 come in, with the first choice-reveal sound.
    void ShowChoiceWidgets();
    void ShowChoice(int32_t slot, int32_t rewardIndex, const ScriptRuntime::Ref<OpenPack>& pack);
    void FillChoice(const ScriptRuntime::Ref<CrewChoice>& widget, const ScriptRuntime::Ref<Reward>& choice);
    void HolderToStart(float moveSeconds);
    void OnRepeatSucceeded(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnRepeatFailed(const ScriptRuntime::Ref<NetMsgResponse>& response);
    // Whether a step of that reveal may go on: no later reveal began and the panel lives.
    bool Current(uint32_t generation) const;

    ScriptRuntime::IEnumeratorRef PageLoop(uint32_t generation);
    ScriptRuntime::IEnumeratorRef PageReveal(uint32_t generation);
    ScriptRuntime::IEnumeratorRef ItemReveal(uint32_t generation, int32_t slot, int32_t rewardIndex);
    ScriptRuntime::IEnumeratorRef Wait(uint32_t generation, float seconds);

    uint32_t m_Generation = 0;
    bool m_ChoicesBound = false;
    bool m_Started = false;
};

void RegisterPurchaseResultsClasses(ScriptRuntime::ImageBuilder& image);
}
