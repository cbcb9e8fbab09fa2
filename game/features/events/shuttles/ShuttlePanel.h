#pragma once
// The shuttle mission screen: seats crew for an open mission, takes one consumable, shows the
// predicted chance stepping toward its target, launches, and for a launched mission shows the
// crew, the time left and the two ways to finish early; it also shows the free bays and buys one.
//
//   panel->SetShuttle(shuttle);   // fills the screen, the chance jumps instead of animating
//   UIMgr::get_Instance()->GotoPanel<ShuttlePanel>();

#include "game/features/crew/CrewSlot.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <array>
#include <memory>
#include <vector>

namespace Tween
{
class Sequence;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class AnimatedSlider;
class BuyButton;
class ItemSlotControl;
class RewardScrollView;
class TopHudBar;
class WebSprite;

// A seat widget of the mission screen: its seat, the crew member on its card, the consumable last
// handed to it (for the picker's order) and the borrowable crew its picker offers.
class ShuttleCrewSlot final : public CrewSlot
{
    KORVO_SCRIPT_CLASS(ShuttleCrewSlot, CrewSlot)
public:
    ScriptRuntime::Ref<ShuttleSlot> slot;
    ScriptRuntime::Ref<Crew> crew;  // the card's crew
    ScriptRuntime::Ref<Item> item;  // the consumable handed since the crew last changed
    std::vector<ScriptRuntime::Ref<Crew>> extraCrew;
    ScriptRuntime::Ref<Text::LumitextUI> levelLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> traitGroup;
    ScriptRuntime::Ref<Text::LumitextUI> traitLabel;

    void Set(const ScriptRuntime::Ref<ShuttleSlot>& seat);
    void SetCrew(const ScriptRuntime::Ref<Crew>& member) override;
    SelectCrewPanel::Builder SelectCrewBuilder() override;
    bool HasValidCrewForSendingShuttle() const;
    // Whether this seat's picker is open.
    bool PickerOpen() const;

    // 0 without a seat or crew; else the seat value of the crew with the item.
    float SkillValue(const ScriptRuntime::Ref<Item>& consumable) const;
    // The picker's order (negative: a first): the seat value with the item, higher first, then
    // max rarity, rarity and level, higher first, then the lower archetype id.
    int32_t CrewSortingFunction(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b) const;
    // Sorts by CrewSortingFunction, each seat value computed once (stable).
    void SortCrew(std::vector<ScriptRuntime::Ref<Crew>>& candidates) const;
    // The order of two crew members whose seat values are known.
    static int32_t CompareCrew(float valueA, const Crew& a, float valueB, const Crew& b);
};

class ShuttlePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShuttlePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kChanceStepSeconds = 0.01f;
    using GraphicArray = std::array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>, 4>;
    using ColorSet = std::array<ReravUveruv::Color, 4>;

    // Run-time state.
    ScriptRuntime::Ref<Shuttle> shuttle;
    bool snap = false;
    int32_t displayedPercent = 0;
    int32_t targetPercent = 0;
    float chanceTimer = 0.0f;
    int32_t lastInProgress = -1, lastBays = -1;
    ScriptRuntime::Ref<Item> chosenItem; // none: no consumable (follows the item slot when there is one)

    // Scene references; every one but the seats may be absent.
    std::vector<ScriptRuntime::Ref<ShuttleCrewSlot>> crewSlots;
    ScriptRuntime::Ref<ItemSlotControl> itemSlot;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, buyBayButton, watchVideoButton;
    ScriptRuntime::Ref<BuyButton> launchButton, speedUpButton, secondSpeedUpButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hiddenAtStart;
    ScriptRuntime::Ref<WebSprite> factionIcon;
    ScriptRuntime::Ref<Text::LumitextUI> nameLabel, descriptionLabel, captionLabel, eventLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> eventGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> eventObject;
    GraphicArray tinted;
    ColorSet eventColors{}, normalColors{};
    ScriptRuntime::Ref<Text::LumitextUI> timeLabel, chanceLabel;
    ScriptRuntime::Ref<AnimatedSlider> chanceSlider;
    ScriptRuntime::Ref<ReravUveruv::Transform> chanceSliderTransform;
    ScriptRuntime::Ref<ReravUveruv::GameObject> chancePulse; // active while the pulse plays
    ScriptRuntime::Ref<RewardScrollView> rewardView;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> consumableParticles;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> rewardBonusGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> rewardBonusObject;
    ScriptRuntime::Ref<ReravUveruv::GameObject> notReadyNotice;
    ScriptRuntime::Ref<ReravUveruv::GameObject> openGroup, launchedGroup;
    std::array<ScriptRuntime::Ref<ReravUveruv::GameObject>, 3> openOnlyGroups;
    ScriptRuntime::Ref<Text::LumitextUI> stateCaptionLabel, freeBaysLabel, activeBaysLabel;
    ScriptRuntime::Ref<ReravUveruv::Component> topBar;

    int32_t get_Layer() override { return kLayer; }

    void Init();
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void Update();
    void OnEscapePressed() override;

    void SetShuttle(const ScriptRuntime::Ref<Shuttle>& shown);
    void OnShuttleBaysChanged();
    void OnShuttlesChanged();
    // Recomputes the chance and moves the slider: the percentage while snapping, else the change.
    int32_t RecalculateSuccessChance();
    // The chance of the shuttle with the seated crew and the consumable; keeps its percentage.
    float CalculateSuccessChance();
    bool AllowCrewBorrowing() const;

    void OnClick();
    void OnShuttlePurchaseClick();
    void OnSpeedupPressed();
    void OnWatchVideoPressed();
    void HandleVideoResult(bool watched);
    void OnItemChanged(const ScriptRuntime::Ref<Item>& item);
    void OnCrewSlotChanged(const ScriptRuntime::Ref<ShuttleCrewSlot>& seat, const ScriptRuntime::Ref<Crew>& crew);
    void OnBorrowableCrewSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);

    void UpdateShuttleStateDisplay();
    void UpdateCompletionTime();
    void UpdateActiveShuttleText();
    void UpdateStartButton();
    void UpdateChanceText();

    // days.hh:mm:ss, the days only when there are any; negative counts as 0.
    static ScriptRuntime::String FormatTimeSpan(int64_t seconds);
    // How often each effect played since the screen was filled (the tweens run on the kit).
    int32_t get_ChanceBonusPlays() const { return m_ChanceBonusPlays; }
    int32_t get_RewardBonusPlays() const { return m_RewardBonusPlays; }
    int32_t get_TimeEffectPlays() const { return m_TimeEffectPlays; }

private:
    int32_t SeatCount() const;
    void ClearAllSeats();
    void AssignCrewInProgress();
    void SetupSpeedUpButton();
    void ConsumableEffectsOff();
    void PlayChanceBonus();
    void PlayRewardBonus();
    void PlayTimeEffect(int32_t modifier);
    void RequestBorrowableCrew();
    void SetInteractable(const ScriptRuntime::Ref<BuyButton>& button, bool value);

    bool m_Started = false;
    bool m_Subscribed = false;
    int32_t m_ChanceBonusPlays = 0, m_RewardBonusPlays = 0, m_TimeEffectPlays = 0;
    std::shared_ptr<Tween::Sequence> m_RewardBonusTween;
};

void RegisterShuttlePanelClasses(ScriptRuntime::ImageBuilder& image);
}
