#pragma once
// The main heads-up panel (layer 2): the feature buttons with their level gates and badges, the
// quest strip, the top bar, the location widget, the current event's button, the special-offer
// and adaptive-offer tiles with the server-interval poll, the boss-fight prompt, and the quest or
// action resumed after a travel. It follows the account's, the captain's and the feature
// managers' change events and polls nothing but the offers.

#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/Timestamp.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <vector>

namespace Game
{
class AdNotificationIcon;
class PvpMarkerPrefab;
class BossFight;
class ChallengeMarkerPrefab;
class Character;
class Counts;
class EventHUDBtn;
class FactionStoreBtn;
class GauntletMarkerPrefab;
class HUDNotifier;
class LocationInfoPanel;
class NetMsgResponse;
class NotificationIcon;
class Quest;
class SectorMapPanel;
class StoreContentPrefab;
class TopHudBar;

class HUD final : public UIPanel
{
    KORVO_SCRIPT_CLASS(HUD, UIPanel)
public:
    static constexpr int32_t kLayer = 2;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using GroupRef = ScriptRuntime::Ref<ReravUveruv::CanvasGroup>;
    using BadgeRef = ScriptRuntime::Ref<NotificationIcon>;
    using Action = ScriptRuntime::Delegate<void()>;
    using QuestDone = ScriptRuntime::Delegate<void(bool)>;

    GroupRef systemModeGroup;
    GroupRef mapModeGroup;
    ButtonRef btnSectorMap;
    ButtonRef btnGalaxyMap;
    ButtonRef btnMenu;
    ButtonRef btnTimePortal;
    ButtonRef btnChat;
    ButtonRef btnCrew;
    ButtonRef btnDailyActivities;
    ButtonRef btnRecording;
    ButtonRef btnFleets;
    ButtonRef btnTutorialMenu;
    ScriptRuntime::Ref<FactionStoreBtn> factionStoreBtn;
    ScriptRuntime::Ref<ChallengeMarkerPrefab> cadetChallengesMarker;
    ScriptRuntime::Ref<PvpMarkerPrefab> arenaMarker;
    ScriptRuntime::Ref<GauntletMarkerPrefab> gauntletMarker;
    BadgeRef mapNotification;
    BadgeRef menuNotification;
    BadgeRef entitlementsNotification;
    BadgeRef chatNotification;
    BadgeRef dailyActivitiesNotification;
    BadgeRef crewNotification;
    BadgeRef fleetNotification;
    ScriptRuntime::Ref<AdNotificationIcon> activitiesAdNotification;
    ScriptRuntime::Ref<HUDNotifier> notifier;
    ScriptRuntime::Ref<StoreContentPrefab> specialOfferContent;
    GroupRef specialOfferGroup;
    ScriptRuntime::Ref<StoreContentPrefab> adaptiveOfferPopup;
    GroupRef adaptiveOfferGroup;
    ScriptRuntime::Ref<EventHUDBtn> eventsBtn;
    GroupRef eventsGroup;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    ScriptRuntime::Ref<LocationInfoPanel> locationInfo;

    ScriptRuntime::Ref<Quest> pendingQuest;
    QuestDone pendingQuestCallback;
    Action pendingAction;
    bool arrivalSubscribed = false;
    bool travelling = false;
    std::vector<ScriptRuntime::String> displayedOffers; // product ids
    bool adaptiveOfferShown = false;
    bool featuredOfferIsActive = false;
    Timestamp lastOfferCheck;

    int32_t get_Layer() override { return kLayer; }

    // The names of Start's steps in the order they last ran.
    static const std::vector<std::string>& StartSteps();

    void Start();
    void OnDestroy() override;
    void OnEscapePressed() override;

    static void SetQuestPendingTravel(ScriptRuntime::Ref<Quest> quest, QuestDone callback);
    void DoSetQuestPendingTravel(ScriptRuntime::Ref<Quest> quest, QuestDone callback);
    static void SetActionPendingTravel(Action action);
    void DoSetActionPendingTravel(Action action);
    void ShowSystemMode();
    void ShowMapMode();
    void CheckOffers(bool force);
    void OnChatUpdated();
    void RegisterOfferDisplayed(ScriptRuntime::String productId);
    // The login queue's opener: the special offer's panel when a featured tile is active.
    ScriptRuntime::Ref<UIPanel> ForceSpecialOfferPopupIfActive();

    // Handlers (subscribed in Start).
    void OnEntitlementsUpdated();
    void OnInviteCountChanged();
    void OnMailboxChanged();
    void OnCrewAlertsChanged();
    void OnDailyActivitesChanged();
    void UpdateGameEvents();
    void OnFleeActivitiesChanged();
    void OnTravelBegin();
    void OnDestinationReached();
    void OnNavMapNotificationsChanged();
    void OnBossFightAdded(ScriptRuntime::Ref<BossFight> fight, bool initialLoad);
    void TestForForcedOfferCheck(bool covered);
    void RecalculateMenuNotifications();
    void OnShipSchematicsCountChanged() { RecalculateMenuNotifications(); }
    void OnRecordingStarted();
    void OnRecordingStopped();
    void AdjustNotificationButton();
    void OnTutorialMenuClicked();

    void OnMiniOfferSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnMiniOfferFailure(ScriptRuntime::Ref<NetMsgResponse> response);
    void CheckNewOffersAtInterval();
    void CheckAdaptiveOffersOnStart();
    bool AdaptiveOfferIsActive() const;
    void CheckAdaptiveOffers();
    void DisableMiniAdaptiveOffer();

    ScriptRuntime::IEnumeratorRef TriggerAdjustHUDButtonsOnLogin();
    ScriptRuntime::IEnumeratorRef EnableMiniAdaptiveOffer();
    ScriptRuntime::IEnumeratorRef ResumeQuestPendingTravel();
    ScriptRuntime::IEnumeratorRef ResumeActionPendingTravel();

private:
    void WireButtons();
    void Subscribe(bool on);
    bool MayOpenOfferItself() const;
    static ScriptRuntime::Ref<HUD> Find();

    // What Start subscribed to, so that OnDestroy removes it there.
    ScriptRuntime::Ref<Character> m_Captain;
    ScriptRuntime::Ref<Counts> m_MailCounts;
    ScriptRuntime::Ref<Counts> m_InviteCounts;
    ScriptRuntime::Ref<SectorMapPanel> m_ArrivalSource;
    bool m_Subscribed = false;
    bool m_NpeSubscribed = false;
};

void RegisterHUDClasses(ScriptRuntime::ImageBuilder& image);
}
