#include "game/features/events/EventsPanels.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventModule.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Color;
using ReravUveruv::GameObject;

using namespace EventScreens;
namespace Keys = Protocol::EventScreen;

namespace
{
std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int32_t PhasesOf(const Ref<GameEvent>& event) { return event && event->phases ? event->phases->Count() : 0; }

void ShowImage(const Ref<WebSprite>& sprite, const Ref<ImageRef>& image)
{
    if (Alive(sprite))
        sprite->set_ImageRef(image);
}

void Tint(const Ref<ReravUveruv::UI::Graphic>& graphic, const Color& color)
{
    if (Alive(graphic))
        graphic->set_color(color);
}

template <class T>
void WireHeader(const Ref<EventsPanelHeader>& header, Ref<ReravUveruv::UI::Button> EventsPanelHeader::* button, T* self, void (T::*method)())
{
    if (Alive(header))
        Wire((header.Get()->*button), self, method);
}
}

// [SECTION] The HUD button

Ref<ImageRef> EventHUDBtn::FixedIcon(EventHUDIcon which)
{
    const int32_t index = std::clamp(int32_t(which), 0, 2);
    return ImageRef::New(String(Keys::kHudIconNames[index]), String(Keys::kHudIconBundle));
}

ScriptRuntime::Delegate<void()> EventHUDBtn::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&EventHUDBtn::UpdateTimer>(Ref<EventHUDBtn>(this));
}

void EventHUDBtn::LeaveTick()
{
    for (; m_Ticks > 0; --m_Ticks)
        Notification::remove_EverySecond(TickDelegate());
}

void EventHUDBtn::Start() { Wire(button, this, &EventHUDBtn::OnClick); }

void EventHUDBtn::OnDestroy() { LeaveTick(); }

void EventHUDBtn::SetEvent(Ref<GameEvent> gameEvent)
{
    shownEvent = gameEvent;
    if (!gameEvent)
        return;
    SetText(label, gameEvent->name);
    ShowImage(icon, FixedIcon(EventHUDIcon::Default));
    if (!gameEvent->IsRunning() && !gameEvent->HasEnded())
    {
        EnableTimer(gameEvent->start, String(Keys::kBeginsInKey));
        if (const Ref<Reward> best = gameEvent->BestReward())
            ShowImage(icon, best->icon);
    }
    else if (gameEvent->HasEnded())
    {
        SetText(label, Localized(Keys::kEndedKey));
        ShowImage(icon, FixedIcon(EventHUDIcon::Ended));
    }
    else
    {
        std::vector<Ref<Reward>> shown = RewardVector(gameEvent->AllUnclaimedRewards());
        const bool unclaimed = !shown.empty();
        if (!unclaimed)
            shown = RewardVector(gameEvent->nextRewards);
        Show(unclaimedMarker, unclaimed);
        SetText(label, Localized(unclaimed ? Keys::kClaimRewardsKey : Keys::kNextRewardKey));
        const Ref<Reward> coolest = shown.empty() ? nullptr : Reward::FindCoolest(shown);
        ShowImage(icon, coolest ? coolest->icon : FixedIcon(EventHUDIcon::NothingToShow));
    }
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        if (const Ref<FeatureUnlockDisplay> unlock = get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>(); Alive(unlock))
            unlock->SetFeatureUnlock(String(Protocol::AccountMember::kEventsFeature));
}

void EventHUDBtn::EnableTimer(Timestamp timestamp, String formatKey) { EnableTimer(timestamp, formatKey, {}); }

void EventHUDBtn::EnableTimer(Timestamp timestamp, String formatKey, ScriptRuntime::Delegate<void()> onComplete)
{
    timerEnd = timestamp;
    timerFormatKey = formatKey;
    timerComplete = std::move(onComplete);
    if (Alive(label))
        label->get_gameObject()->SetActive(true);
    UpdateTimer();
    // On every call, as the running timer's own handler leaves the tick once it completes.
    Notification::add_EverySecond(TickDelegate());
    ++m_Ticks;
}

void EventHUDBtn::UpdateTimer()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const String remaining = timerEnd.FormatSecondsFromNow();
    SetText(label, timerFormatKey.IsNull() ? remaining : LanguageManager::Get(timerFormatKey, remaining));
    if (!timerEnd.get_IsComplete() && timerEnd.get_IsDefined())
        return;
    if (m_Ticks > 0)
    {
        Notification::remove_EverySecond(TickDelegate());
        --m_Ticks;
    }
    const ScriptRuntime::Delegate<void()> complete = timerComplete;
    timerComplete = nullptr;
    if (complete)
        complete();
}

void EventHUDBtn::OnClick()
{
    if (!PassFeatureGate(String(Protocol::AccountMember::kEventsFeature), String(Keys::kLockedMessageKey)))
        return;
    if (const Ref<GameEvent> event = shownEvent)
        event->OpenUI();
}

// [SECTION] The header

ScriptRuntime::Delegate<void()> EventsPanelHeader::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&EventsPanelHeader::UpdateDurationTime>(Ref<EventsPanelHeader>(this));
}

void EventsPanelHeader::LeaveTick()
{
    for (; m_Ticks > 0; --m_Ticks)
        Notification::remove_EverySecond(TickDelegate());
}

void EventsPanelHeader::Start()
{
    Wire(rulesButton, this, &EventsPanelHeader::OnRulesOpen);
    if (Alive(refreshButton))
        HideRefreshButton();
}

void EventsPanelHeader::OnDestroy() { LeaveTick(); }

void EventsPanelHeader::Set(Ref<GameEvent> event)
{
    gameEvent = event;
    if (!event)
        return;
    SetText(titleText, event->name);
    if (Alive(contentIcon) && event->content)
        contentIcon->set_ImageRef(event->content->get_Icon());
    UpdateDurationTime();
    Notification::add_EverySecond(TickDelegate());
    ++m_Ticks;
}

void EventsPanelHeader::OverrideTitle(String key) { OverrideTitleDirect(key.IsNull() ? String() : LanguageManager::Get(key)); }

void EventsPanelHeader::OverrideTitleDirect(String text)
{
    if (!text.IsNull())
        SetText(titleText, text);
    else if (gameEvent)
        SetText(titleText, gameEvent->name);
}

void EventsPanelHeader::ToggleBackButton(bool on)
{
    if (Alive(backButton))
        Tint(Ref<ReravUveruv::UI::Graphic>(backButton->get_image().Get()), on ? BackOnTint() : Color(0, 0, 0, 0));
}

void EventsPanelHeader::ToggleIcon(bool on) { Tint(iconGraphic, on ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0)); }

void EventsPanelHeader::UpdateDurationTime()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    const int32_t phases = PhasesOf(event);
    const Timestamp nextEnd = event->get_NextEnd();
    if (event->start.get_IsIncomplete())
    {
        // The countdown's text without its time: the value beside it shows the time.
        SetText(timeLabelText, String(Trimmed(LanguageManager::Get(String(Keys::kBeginsInKey), String("")).ToUTF8())));
        SetText(timeValueText, event->start.FormatSecondsFromNow());
    }
    else if (phases == 1)
    {
        SetText(timeLabelText, Localized(Keys::kEndsInKey));
        SetText(timeValueText, nextEnd.FormatSecondsFromNow());
    }
    else if (phases >= 2)
    {
        if (const Ref<Phase> phase = event->CurrentPhase())
        {
            SetText(timeLabelText, LanguageManager::Get(String(Keys::kPhaseFormatKey), phase->index + 1, phases));
            SetText(timeValueText, nextEnd.FormatSecondsFromNow());
        }
    }
    if (nextEnd.get_IsComplete() && m_Ticks > 0)
    {
        Notification::remove_EverySecond(TickDelegate());
        --m_Ticks;
    }
}

void EventsPanelHeader::ShowRefreshButton(ScriptRuntime::Delegate<void()> action)
{
    if (!Alive(refreshButton))
        return;
    refreshButton->get_gameObject()->SetActive(true);
    refreshButton->get_onClick()->RemoveAllListeners();
    if (action)
        refreshButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([action] { action(); }));
}

void EventsPanelHeader::HideRefreshButton()
{
    if (!Alive(refreshButton))
        return;
    refreshButton->get_onClick()->RemoveAllListeners();
    refreshButton->get_gameObject()->SetActive(false);
}

void EventsPanelHeader::Cleanup()
{
    if (Notification::get_exists())
        LeaveTick();
    m_Ticks = 0;
    HideRefreshButton();
}

void EventsPanelHeader::OnRulesOpen() { EventRulesPopup::Open(gameEvent); }

// [SECTION] The rules popup

Ref<EventRulesPopup> EventRulesPopup::Open(const Ref<GameEvent>& event)
{
    const Ref<EventRulesPopup> popup = Registered<EventRulesPopup>("EventRulesPopup");
    if (!popup)
        return nullptr;
    popup->SetEvent(event);
    popup->Open();
    return popup;
}

void EventRulesPopup::OnEnter()
{
    UIPanel::OnEnter();
    Wire(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    if (gameEvent)
        SetText(rulesText, gameEvent->rules);
}

// [SECTION] The events panel

Ref<UIPanel> EventsPanel::Open(Ref<GameEvent> event)
{
    const Ref<EventsPanel> panel = Registered<EventsPanel>("EventsPanel");
    if (!panel)
        return nullptr;
    panel->SetEvent(event);
    return panel->Open();
}

Ref<EventsPanelHeader> EventsPanel::get_Header()
{
    return ReravUveruv::Object::IsNativeObjectAlive(this) ? get_gameObject()->GetComponent<EventsPanelHeader>() : nullptr;
}

void EventsPanel::SetEvent(const Ref<GameEvent>& event)
{
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Set(event);
    gameEvent = event;
}

ScriptRuntime::Delegate<void()> EventsPanel::Resumer()
{
    const WeakRef<EventsPanel> weak(this);
    const Ref<GameEvent> held = gameEvent;
    return ScriptRuntime::Delegate<void()>::From([weak, held] {
        if (const Ref<EventsPanel> panel = weak.Lock(); Alive(panel))
        {
            panel->SetEvent(held);
            panel->Open();
        }
    });
}

void EventsPanel::Start()
{
    const Ref<EventsPanelHeader> header = get_Header();
    WireHeader(header, &EventsPanelHeader::closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    WireHeader(header, &EventsPanelHeader::backButton, this, &EventsPanel::OpenMainEventsPage);
    Wire(rewardsButton, this, &EventsPanel::OpenRewardsPage);
    Wire(continueButton, this, &EventsPanel::OnContinueEvent);
    Wire(rankingButton, this, &EventsPanel::OpenRankingPage);
}

void EventsPanel::OnEnter()
{
    UIPanel::OnEnter();
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    if (event->get_NextEnd().get_IsComplete() || (PhasesOf(event) > 0 && !event->CurrentPhase()))
    {
        Close();
        EventResolutionPanel::Open(event);
        return;
    }
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitleDirect(String());
    if (Alive(scrollContent))
        scrollContent->set_anchoredPosition(ReravUveruv::Vector2(0, 0));
    for (size_t i = 0; modules && i < modules->GetLength(); ++i)
        if (const Ref<EventModule> module = (*modules)[i]; Alive(module))
        {
            module->SetUp(event);
            if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !entered)
                return;
        }
    OpenMainEventsPage();
    if (Alive(thresholdProgress))
        thresholdProgress->Set(Ref<UIPanel>(this), event);
    const Ref<Account> account = Account::get_Instance();
    if (account && account->IsSquadLeader())
        EventMessages::RefreshVictoryPoints(event->instanceId, {}, ErrorPanel::StandardErrorCallback());
}

void EventsPanel::OnExit()
{
    if (Alive(thresholdProgress))
        thresholdProgress->Set(nullptr, nullptr);
    for (size_t i = 0; modules && i < modules->GetLength(); ++i)
        if (const Ref<EventModule> module = (*modules)[i]; Alive(module))
            module->Cleanup();
    if (Alive(leaderboardPage))
        leaderboardPage->Cleanup();
    if (Alive(rewardsPage))
        rewardsPage->Cleanup();
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Cleanup();
    UIPanel::OnExit();
}

void EventsPanel::OpenMainEventsPage()
{
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitleDirect(String());
    if (Alive(leaderboardPage))
        leaderboardPage->Close();
    if (Alive(rewardsPage))
        rewardsPage->Close();
    Show(mainEventScreen, true);
    if (Alive(header))
    {
        header->ToggleBackButton(false);
        header->ToggleIcon(true);
    }
}

void EventsPanel::OpenRankingPage()
{
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitle(String(Keys::kRankingTitleKey));
    if (Alive(leaderboardPage))
        leaderboardPage->Open(gameEvent);
    if (Alive(rewardsPage))
        rewardsPage->Close();
    Show(mainEventScreen, false);
    if (Alive(header))
    {
        header->ToggleBackButton(true);
        header->ToggleIcon(false);
    }
}

void EventsPanel::OpenRewardsPage()
{
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitle(String(Keys::kRewardsTitleKey));
    if (Alive(rewardsPage))
        rewardsPage->Open(gameEvent);
    if (Alive(leaderboardPage))
        leaderboardPage->Close();
    Show(mainEventScreen, false);
    if (Alive(header))
    {
        header->ToggleBackButton(true);
        header->ToggleIcon(false);
    }
}

void EventsPanel::OnContinueEvent()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    const Ref<NarrativeQuest> narrative = ReravUveruv::As<NarrativeQuest>(event->quest.Get());
    if (narrative && narrative->status != Quest::kCompleted)
    {
        Close();
        const WeakRef<EventsPanel> weak(this);
        MissionResponsePanel::ShowNarrative(narrative, ScriptRuntime::Delegate<void()>::From([weak, event] {
                                                const Ref<EventsPanel> panel = weak.Lock();
                                                event->OpenContentUI(Alive(panel) ? Ref<UIPanel>(panel.Get()) : nullptr);
                                            }));
        return;
    }
    event->OpenContentUI(Ref<UIPanel>(this));
}

// [SECTION] The intro panel

EventsIntroPanel::EventsIntroPanel()
    : storeLayoutName(String(Protocol::ObjectType::kGameEvent)), storeCellWidth(Keys::kIntroStoreCellWidth),
      storeCellHeight(Keys::kIntroStoreCellHeight), storeSpacing(Keys::kIntroStoreSpacing)
{
}

Ref<UIPanel> EventsIntroPanel::Open(Ref<GameEvent> event)
{
    const Ref<EventsIntroPanel> panel = Registered<EventsIntroPanel>("EventsIntroPanel");
    if (!panel)
        return nullptr;
    panel->SetEvent(event);
    return panel->Open();
}

void EventsIntroPanel::SetEvent(const Ref<GameEvent>& event)
{
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Set(event);
    gameEvent = event;
}

Ref<EventsPanelHeader> EventsIntroPanel::get_Header()
{
    return ReravUveruv::Object::IsNativeObjectAlive(this) ? get_gameObject()->GetComponent<EventsPanelHeader>() : nullptr;
}

void EventsIntroPanel::Start()
{
    const Ref<EventsPanelHeader> header = get_Header();
    WireHeader(header, &EventsPanelHeader::closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    WireHeader(header, &EventsPanelHeader::backButton, this, &EventsIntroPanel::OpenSplash);
    Wire(rewardsButton, this, &EventsIntroPanel::OnRewardsOpen);
    if (Alive(rewardsPage))
        rewardsPage->Close();
    const WeakRef<EventsIntroPanel> weak(this);
    const auto showWinner = [weak](bool shown) {
        if (const Ref<EventsIntroPanel> panel = weak.Lock(); Alive(panel))
            Show(panel->factionWinnerView, shown);
    };
    if (Alive(factionWinnerButton))
    {
        factionWinnerButton->get_onClick()->RemoveAllListeners();
        factionWinnerButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([showWinner] { showWinner(true); }));
        factionWinnerButton->get_gameObject()->SetActive(false);
    }
    if (Alive(factionWinnerHideButton))
    {
        factionWinnerHideButton->get_onClick()->RemoveAllListeners();
        factionWinnerHideButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([showWinner] { showWinner(false); }));
    }
    Show(factionWinnerView, false);
}

void EventsIntroPanel::OnEnter()
{
    UIPanel::OnEnter();
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
    {
        header->OverrideTitleDirect(String());
        header->ToggleBackButton(false);
        header->ToggleIcon(true);
    }
    Show(splashGroup, true);
    SetText(descriptionText, event->description);
    SetText(introText, event->introText);
    if (Alive(particles))
        particles->Play();
    if (const Ref<Phase> phase = event->CurrentPhase())
        ShowImage(phaseImage, phase->image);

    const std::vector<Ref<Reward>> featured = RewardVector(event->featuredRewards);
    const auto fill = [](const Ref<ReravUveruv::UI::Text>& name, const Ref<RarityDisplay>& rarity, const Ref<Reward>& reward) {
        SetText(name, reward->get_fullName());
        if (Alive(rarity))
            rarity->SetRarity(reward->rarity, reward->rarity);
    };
    if (!featured.empty())
        fill(firstRewardName, firstRewardRarity, featured[0]);
    if (featured.size() >= 2)
        fill(secondRewardName, secondRewardRarity, featured[1]);

    if (Alive(storeRoot))
    {
        storeRoot->Set(storeLayoutName, storeCellWidth, storeCellHeight, storeSpacing, {}, nullptr);
        storeRoot->Open();
    }
    if (event->status == 0)
        EventMessages::Open(event->id);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    if (Alive(factionWinnerButton))
        factionWinnerButton->get_gameObject()->SetActive(event->HasFactionWinner());
    Show(factionWinnerView, false);
}

void EventsIntroPanel::OnExit()
{
    if (Alive(rewardsPage))
    {
        rewardsPage->Close();
        rewardsPage->Cleanup();
    }
    if (Alive(particles))
        particles->Stop();
    if (Alive(storeRoot))
        storeRoot->Close();
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Cleanup();
    UIPanel::OnExit();
}

void EventsIntroPanel::OnRewardsOpen()
{
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitle(String(Keys::kRewardsTitleKey));
    if (Alive(rewardsPage))
        rewardsPage->Open(gameEvent);
    Show(splashGroup, false);
    if (Alive(header))
    {
        header->ToggleBackButton(true);
        header->ToggleIcon(false);
    }
}

void EventsIntroPanel::OpenSplash()
{
    if (Alive(rewardsPage))
        rewardsPage->Close();
    const Ref<EventsPanelHeader> header = get_Header();
    if (Alive(header))
        header->OverrideTitleDirect(String());
    Show(splashGroup, true);
    if (Alive(header))
    {
        header->ToggleBackButton(false);
        header->ToggleIcon(true);
    }
}

// [SECTION] Registration

void RegisterEventHUDButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventHUDBtn>("", "EventHUDBtn")
        .Field("button", &EventHUDBtn::button)
        .Field("label", &EventHUDBtn::label)
        .Field("icon", &EventHUDBtn::icon)
        .Field("unclaimedMarker", &EventHUDBtn::unclaimedMarker)
        .Method<&EventHUDBtn::Start>("Start")
        .Method<&EventHUDBtn::OnDestroy>("OnDestroy")
        .Method<&EventHUDBtn::UpdateTimer>("UpdateTimer");
}

void RegisterEventsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventsPanelHeader>("", "EventsPanelHeader")
        .Field("closeButton", &EventsPanelHeader::closeButton)
        .Field("backButton", &EventsPanelHeader::backButton)
        .Field("titleText", &EventsPanelHeader::titleText)
        .Field("timeLabelText", &EventsPanelHeader::timeLabelText)
        .Field("timeValueText", &EventsPanelHeader::timeValueText)
        .Field("iconGraphic", &EventsPanelHeader::iconGraphic)
        .Field("contentIcon", &EventsPanelHeader::contentIcon)
        .Field("rulesButton", &EventsPanelHeader::rulesButton)
        .Field("refreshButton", &EventsPanelHeader::refreshButton)
        .Method<&EventsPanelHeader::Start>("Start")
        .Method<&EventsPanelHeader::OnDestroy>("OnDestroy")
        .Method<&EventsPanelHeader::UpdateDurationTime>("UpdateDurationTime");
    image.Class<EventRulesPopup>("", "EventRulesPopup")
        .Field("rulesText", &EventRulesPopup::rulesText)
        .Field("closeButton", &EventRulesPopup::closeButton);
    image.Class<EventsPanel>("", "EventsPanel")
        .Field("mainEventScreen", &EventsPanel::mainEventScreen)
        .Field("scrollContent", &EventsPanel::scrollContent)
        .Field("rankingButton", &EventsPanel::rankingButton)
        .Field("rewardsButton", &EventsPanel::rewardsButton)
        .Field("continueButton", &EventsPanel::continueButton)
        .Field("thresholdProgress", &EventsPanel::thresholdProgress)
        .Field("leaderboardPage", &EventsPanel::leaderboardPage)
        .Field("rewardsPage", &EventsPanel::rewardsPage)
        .Field("modules", &EventsPanel::modules)
        .Method<&EventsPanel::Start>("Start");
    image.Class<EventsIntroPanel>("", "EventsIntroPanel")
        .Field("splashGroup", &EventsIntroPanel::splashGroup)
        .Field("phaseImage", &EventsIntroPanel::phaseImage)
        .Field("descriptionText", &EventsIntroPanel::descriptionText)
        .Field("introText", &EventsIntroPanel::introText)
        .Field("rewardsButton", &EventsIntroPanel::rewardsButton)
        .Field("particles", &EventsIntroPanel::particles)
        .Field("firstRewardName", &EventsIntroPanel::firstRewardName)
        .Field("firstRewardRarity", &EventsIntroPanel::firstRewardRarity)
        .Field("secondRewardName", &EventsIntroPanel::secondRewardName)
        .Field("secondRewardRarity", &EventsIntroPanel::secondRewardRarity)
        .Field("factionWinnerButton", &EventsIntroPanel::factionWinnerButton)
        .Field("factionWinnerView", &EventsIntroPanel::factionWinnerView)
        .Field("factionWinnerHideButton", &EventsIntroPanel::factionWinnerHideButton)
        .Field("rewardsPage", &EventsIntroPanel::rewardsPage)
        .Field("storeRoot", &EventsIntroPanel::storeRoot)
        .Field("storeLayoutName", &EventsIntroPanel::storeLayoutName)
        .Field("storeCellWidth", &EventsIntroPanel::storeCellWidth)
        .Field("storeCellHeight", &EventsIntroPanel::storeCellHeight)
        .Field("storeSpacing", &EventsIntroPanel::storeSpacing)
        .Method<&EventsIntroPanel::Start>("Start");
}
}
