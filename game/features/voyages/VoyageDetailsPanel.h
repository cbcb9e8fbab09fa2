#pragma once
// The running-voyage screen (layer 6): the voyage's log, ship, crew, HP, duration, the progress to
// the next dilemma and the next log entry, the loot so far and, by state, the one action the player
// can take (recall, abandon, revive, speed up, complete). It asks the voyage service for the active
// voyage whenever it needs it, and plays each polled batch through its narrative playback, which
// holds the command queue, the timer to the next entry and the HP and state it last showed.

#include "game/features/voyages/VoyageNarrative.h"
#include "game/features/voyages/VoyagesRecords.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Kits/Tween/Tween.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <memory>

namespace ReravUveruv::UI
{
class Button;
class Graphic;
class Image;
class Slider;
class Text;
}

namespace Game
{
class AbstractVirtualList;
class BuyButton;
class CrewCard;
class RewardScrollView;
class WebSprite;

namespace Text
{
class LumitextUI;
}

class VoyageDetailsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageDetailsPanel, UIPanel)
public:
    using Color = ReravUveruv::Color;
    using State = Voyage::State;
    static constexpr int32_t kLayer = 6;
    // The HP bar's fixed scale, in HP points.
    static constexpr float kHpScale = 1000.0f;
    // The ambient shake of the screen.
    static constexpr float kShakeSeconds = 3.0f, kShakeStrength = 15.0f, kShakeRandomness = 30.0f;
    static constexpr int32_t kShakeVibrato = 0;
    // A log interval below this (none configured) is taken as this, so a poll never runs every frame.
    static constexpr float kMinLogRefreshSeconds = 1.0f;
    static const Color kRecallUnderWay, kRecallArrived, kTintUnderWay, kTintFailed, kTintRecalled;

    // Widgets, set in the layout.
    ScriptRuntime::Ref<AbstractVirtualList> LogList;
    ScriptRuntime::Ref<ReravUveruv::GameObject> TopBar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> CloseButton, InfoButton, TabButton, RecallButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> TabButtonLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> RecallButtonImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> RecallButtonLabel;
    ScriptRuntime::Ref<BuyButton> PurchaseButton;
    ScriptRuntime::Ref<RewardScrollView> RewardRow;
    ScriptRuntime::Ref<VoyageInfoPrefab> VoyageInfo;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> LogTab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> StatusTab;
    ScriptRuntime::Ref<ReravUveruv::Transform> CrewList;
    ScriptRuntime::Ref<CrewCard> CrewCardPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ReturningGroup, FailedGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> RecallTimerText, DurationText;
    ScriptRuntime::Ref<Text::LumitextUI> HpText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> HpBar, DilemmaSlider, CountdownBar;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> StateTint;
    ScriptRuntime::Ref<WebSprite> ShipImage, BackdropImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> CrewSlideA, CrewSlideB, RestFrameA, RestFrameB;
    ScriptRuntime::Ref<WebSprite> CrewPortraitA, CrewPortraitB;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> PassOverlay;
    ScriptRuntime::Ref<ReravUveruv::Transform> ShakeTarget;
    ScriptRuntime::Ref<ReravUveruv::GameObject> FailEffectPrefab;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> SlideInClip, SlideOutClip;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ContentRoot;

    bool CrewListPopulated = false;

    // The playback: made on start, with the queue, NextEventTimer, LastHp, LastState, EntryLog and
    // ReturnAction.
    const std::shared_ptr<VoyageNarrativePlayback>& Playback() const { return m_Playback; }

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void OnEnter() override;
    void OnExit() override;

    // Buttons.
    void TempClose();
    void Recall();
    void Buy();
    void OpenInfo();
    void ShowLogGrp();
    void ShowStatusGrp();

    void SetupUIForState();
    void PopulateCrewList();
    void ShowRecallConfirmationPopup(const ScriptRuntime::Ref<Voyage>& voyage);
    void ShowAbandonConfirmationPopup(const ScriptRuntime::Ref<Voyage>& voyage);
    void ShowRevivePurchasePopup(const ScriptRuntime::Ref<Voyage>& voyage);
    void ShowSpeedupPurchasePopup(const ScriptRuntime::Ref<Voyage>& voyage);

    // The HP text and bar, through the playback.
    void UpdateHP(int32_t hp);
    // The polling interval given to the voyage service: the configured one, bounded below.
    static float PollSeconds();

    // The one voyage screen of the layer the dilemma panel shares.
    static ScriptRuntime::Ref<VoyageDetailsPanel> Find();

private:
    // The playback's widgets from the screen's.
    void BindPlayback();
    // Fills the log list from the whole log, centred on its last entry.
    void ShowLog(const ScriptRuntime::Ref<NarrativeEvents>& events);
    void OpenSummary();
    // On success: the summary, then (when asked) the dilemma, dying and recalled reminders cancelled.
    static SuccessCallback SummaryOnSuccess(ScriptRuntime::WeakRef<VoyageDetailsPanel> weak, bool cancelNotifications);
    void CancelVoyageNotifications(bool recalledToo);
    void DestroyCrewCards();
    // The refresh before a purchase, then the popup on success.
    void RefreshThenPurchase(const ScriptRuntime::Ref<Voyage>& voyage, bool revive);
    // Whether this panel is still the entered one for the visit the callback was made in.
    bool SameVisit(uint32_t visit) const;

    uint32_t m_Visit = 0;
    std::shared_ptr<VoyageNarrativePlayback> m_Playback;
    Tween::TweenRef m_Shake;
    NarrativeEventHandler m_NarrativeHandler;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewCard>>> m_CrewCards;
};

void RegisterVoyageDetailsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
