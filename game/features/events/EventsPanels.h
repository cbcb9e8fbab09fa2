#pragma once
// The ways into a running event: the HUD's event button, the intro panel shown before the event
// begins, the events panel with its three pages, the header every event screen shares and the
// rules popup.
//
//     hudButton->SetEvent(event);   // countdown, ended, rewards to claim or the next rewards
//     EventsPanel::Open(event);     // main page, modules and footer; the results once it is over
//     EventsIntroPanel::Open(event);

#include "game/features/events/EventsRecords.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv
{
class ParticleSystem;
class RectTransform;
}

namespace Game
{
class EventLeaderboardPage;
class EventModule;
class EventRewardsPage;
class EventThresholdRewardsProgress;
class LayoutInsert;
class RarityDisplay;
class WebSprite;

// The images of the HUD button's fixed looks.
enum class EventHUDIcon : int32_t
{
    Ended = 0,
    NothingToShow = 1,
    Default = 2,
};

class EventHUDBtn final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventHUDBtn, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> label;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> unclaimedMarker;
    ScriptRuntime::Ref<GameEvent> shownEvent;
    // The running timer.
    ScriptRuntime::String timerFormatKey;
    Timestamp timerEnd;
    ScriptRuntime::Delegate<void()> timerComplete;

    static ScriptRuntime::Ref<ImageRef> FixedIcon(EventHUDIcon which);

    void Start();
    void OnDestroy();
    void SetEvent(ScriptRuntime::Ref<GameEvent> gameEvent);
    void EnableTimer(Timestamp timestamp, ScriptRuntime::String formatKey);
    void EnableTimer(Timestamp timestamp, ScriptRuntime::String formatKey, ScriptRuntime::Delegate<void()> onComplete);
    void UpdateTimer();
    void OnClick();
    // The tick subscriptions held (EnableTimer adds one on every call).
    int32_t get_TickSubscriptions() const { return m_Ticks; }

private:
    ScriptRuntime::Delegate<void()> TickDelegate();
    void LeaveTick();
    int32_t m_Ticks = 0;
};

class EventsPanelHeader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventsPanelHeader, ReravUveruv::ViroZizuvadez)
public:
    static ReravUveruv::Color BackOnTint() { return ReravUveruv::Color(236.0f / 255.0f, 165.0f / 255.0f, 11.0f / 255.0f, 1.0f); }

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> backButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> timeLabelText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> timeValueText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> iconGraphic;
    ScriptRuntime::Ref<WebSprite> contentIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rulesButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> refreshButton;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    void Start();
    void OnDestroy();
    void Set(ScriptRuntime::Ref<GameEvent> event);
    void OverrideTitle(ScriptRuntime::String key);
    void OverrideTitleDirect(ScriptRuntime::String text);
    void ToggleBackButton(bool on);
    void ToggleIcon(bool on);
    void UpdateDurationTime();
    void ShowRefreshButton(ScriptRuntime::Delegate<void()> action);
    void HideRefreshButton();
    void Cleanup();
    void OnRulesOpen();
    int32_t get_TickSubscriptions() const { return m_Ticks; }

private:
    ScriptRuntime::Delegate<void()> TickDelegate();
    void LeaveTick();
    int32_t m_Ticks = 0;
};

class EventRulesPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventRulesPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 9;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> rulesText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<EventRulesPopup> Open(const ScriptRuntime::Ref<GameEvent>& event);
    void SetEvent(const ScriptRuntime::Ref<GameEvent>& event) { gameEvent = event; }
    void OnEnter() override;
};

class EventsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::GameObject> mainEventScreen;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> scrollContent;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rankingButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rewardsButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> continueButton;
    ScriptRuntime::Ref<EventThresholdRewardsProgress> thresholdProgress;
    ScriptRuntime::Ref<EventLeaderboardPage> leaderboardPage;
    ScriptRuntime::Ref<EventRewardsPage> rewardsPage;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<EventModule>>> modules;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    int32_t get_Layer() override { return kLayer; }
    // The registered panel given the event and entered; none without one.
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<GameEvent> event);
    void SetEvent(const ScriptRuntime::Ref<GameEvent>& event);
    // Sets the event held now and opens the panel.
    ScriptRuntime::Delegate<void()> Resumer() override;
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OpenMainEventsPage();
    void OpenRankingPage();
    void OpenRewardsPage();
    void OnContinueEvent();
    ScriptRuntime::Ref<EventsPanelHeader> get_Header();
};

class EventsIntroPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventsIntroPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<ReravUveruv::GameObject> splashGroup;
    ScriptRuntime::Ref<WebSprite> phaseImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> descriptionText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> introText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rewardsButton;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particles;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> firstRewardName;
    ScriptRuntime::Ref<RarityDisplay> firstRewardRarity;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> secondRewardName;
    ScriptRuntime::Ref<RarityDisplay> secondRewardRarity;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> factionWinnerButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> factionWinnerView;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> factionWinnerHideButton;
    ScriptRuntime::Ref<EventRewardsPage> rewardsPage;
    ScriptRuntime::Ref<LayoutInsert> storeRoot;
    ScriptRuntime::String storeLayoutName;
    float storeCellWidth = 0.0f;
    float storeCellHeight = 0.0f;
    int32_t storeSpacing = 0;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    EventsIntroPanel();
    int32_t get_Layer() override { return kLayer; }
    // The registered panel given the event and entered; none without one.
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<GameEvent> event);
    // Header Set, store.
    void SetEvent(const ScriptRuntime::Ref<GameEvent>& event);
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnRewardsOpen();
    void OpenSplash();
    ScriptRuntime::Ref<EventsPanelHeader> get_Header();
};

void RegisterEventHUDButtonClasses(ScriptRuntime::ImageBuilder& image);
void RegisterEventsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
