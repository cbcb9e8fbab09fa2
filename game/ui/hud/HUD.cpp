#include "game/ui/hud/HUD.h"

#include "game/features/store/AdBadge.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/PlatformServices.h"
#include "game/platform/ReplayKit.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/UIExtensions.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Hud;

namespace
{
std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

using WidgetHelpers::Alive;

Ref<PlayerEnvironment> Environment()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->environment : nullptr;
}

// Without an environment the poll is off.
bool PollDisabled()
{
    const Ref<PlayerEnvironment> environment = Environment();
    return !environment || environment->get_HudSpecialOfferPollDisabled();
}

int32_t PollInterval()
{
    const Ref<PlayerEnvironment> environment = Environment();
    return environment ? environment->hudOfferPollInterval : 0;
}

bool NpeComplete()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->npeComplete;
}
}

#define KORVO_HUD_HANDLER(method) Delegate<void()>::Bind<&HUD::method>(Ref<HUD>(this))

const std::vector<std::string>& HUD::StartSteps() { return Steps(); }

Ref<HUD> HUD::Find()
{
    return UIMgr::FindRegistered<HUD>();
}

// [SECTION] Start and destroy

void HUD::Start()
{
    std::vector<std::string>& steps = Steps();
    steps.clear();
    const Ref<Account> account = Account::get_Instance();
    m_Captain = Account::get_Captain();

    steps.push_back("subscribe entitlements and invites");
    EntitlementInfo::OnEntitlementsUpdated() += KORVO_HUD_HANDLER(OnEntitlementsUpdated);
    m_InviteCounts = account ? account->inviteCounts : nullptr;
    if (m_InviteCounts)
        m_InviteCounts->OnCountChanges += KORVO_HUD_HANDLER(OnInviteCountChanged);
    m_Subscribed = true;

    steps.push_back("offers");
    displayedOffers.clear();
    CheckOffers(false);
    CheckAdaptiveOffersOnStart();
    if (!PollDisabled())
        CheckNewOffersAtInterval();

    steps.push_back("chat badge and recording button");
    NotificationIcon::SetCountOf(chatNotification, Notification::NewChatsTotalCount(true));
    if (btnRecording)
        btnRecording->get_gameObject()->SetActive(false);

    steps.push_back("mailbox");
    m_MailCounts = account ? account->mailCounts : nullptr;
    if (m_MailCounts)
        m_MailCounts->OnCountChanges += KORVO_HUD_HANDLER(OnMailboxChanged);
    OnMailboxChanged();
    OnEntitlementsUpdated();

    steps.push_back("crew alerts");
    CrewNotificationManager::get_instance()->Changed += KORVO_HUD_HANDLER(OnCrewAlertsChanged);
    OnCrewAlertsChanged();

    steps.push_back("system mode");
    NotificationIcon::SetCountOf(dailyActivitiesNotification, 0);
    NotificationIcon::SetCountOf(fleetNotification, 0);
    ShowSystemMode();
    if (!Alive(Ref<HUD>(this)))
        return;

    steps.push_back("buttons");
    WireButtons();

    steps.push_back("markers and location");
    if (cadetChallengesMarker)
        cadetChallengesMarker->Setup();
    if (arenaMarker)
        arenaMarker->Setup();
    if (gauntletMarker)
        gauntletMarker->Setup();
    if (factionStoreBtn)
        factionStoreBtn->Setup();
    if (locationInfo)
        locationInfo->Setup();
    if (activitiesAdNotification)
        activitiesAdNotification->Set(VideoAds::DailyBoost());

    steps.push_back("quests, events and daily activities");
    if (notifier)
        notifier->AddQuestNotifiers();
    UpdateGameEvents();
    OnDailyActivitesChanged();

    steps.push_back("captain's events");
    if (m_Captain)
    {
        for (auto add : {&Character::add_DailyRewardsStateChanged, &Character::add_DailyActivitiesChanged, &Character::add_LevelChanged,
                         &Character::add_BoostBoundryCrossed})
            ((*m_Captain).*add)(KORVO_HUD_HANDLER(OnDailyActivitesChanged));
        m_Captain->add_EventsChanged(KORVO_HUD_HANDLER(UpdateGameEvents));
    }
    EntitlementInfo::OnEntitlementsUpdated() += KORVO_HUD_HANDLER(OnDailyActivitesChanged);

    steps.push_back("fleet activities and travel");
    OnFleeActivitiesChanged();
    if (m_Captain)
    {
        m_Captain->add_FleetActivitiesChanged(KORVO_HUD_HANDLER(OnFleeActivitiesChanged));
        m_Captain->add_DestinationChanged(KORVO_HUD_HANDLER(OnTravelBegin));
    }

    steps.push_back("enter");
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<HUD>();
    if (!Alive(Ref<HUD>(this)))
        return;

    steps.push_back("calls to action and boss fights");
    OnNavMapNotificationsChanged();
    CallToActionManager::add_NotificationCountChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
    if (m_Captain)
    {
        m_Captain->add_ShuttlesChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
        m_Captain->add_ItemsChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
        m_Captain->add_BossFightAdded(Delegate<void(Ref<BossFight>, bool)>::Bind<&HUD::OnBossFightAdded>(Ref<HUD>(this)));
    }

    steps.push_back("chat and covered");
    Notification::AddChatCountChangedListener(KORVO_HUD_HANDLER(OnChatUpdated));
    UIMgr::OnCoveredChanged() += Delegate<void(bool)>::Bind<&HUD::TestForForcedOfferCheck>(Ref<HUD>(this));

    steps.push_back("menu badge");
    RecalculateMenuNotifications();
    ShipSchematicManager::add_BuildableShipsChanged(KORVO_HUD_HANDLER(OnShipSchematicsCountChanged));

    steps.push_back("fleet invites");
    MailboxMessages::FleetInviteCount();

    steps.push_back("top bar and map badge reset");
    if (topHudBar)
        topHudBar->Open(true);
    StartCoroutine(TriggerAdjustHUDButtonsOnLogin());
}

void HUD::Subscribe(bool on)
{
    if (on || !m_Subscribed)
        return;
    m_Subscribed = false;
    EntitlementInfo::OnEntitlementsUpdated() -= KORVO_HUD_HANDLER(OnEntitlementsUpdated);
    EntitlementInfo::OnEntitlementsUpdated() -= KORVO_HUD_HANDLER(OnDailyActivitesChanged);
    if (m_InviteCounts)
        m_InviteCounts->OnCountChanges -= KORVO_HUD_HANDLER(OnInviteCountChanged);
    if (m_MailCounts)
        m_MailCounts->OnCountChanges -= KORVO_HUD_HANDLER(OnMailboxChanged);
    CrewNotificationManager::get_instance()->Changed -= KORVO_HUD_HANDLER(OnCrewAlertsChanged);
    if (m_Captain)
    {
        for (auto remove : {&Character::remove_DailyRewardsStateChanged, &Character::remove_DailyActivitiesChanged,
                            &Character::remove_LevelChanged, &Character::remove_BoostBoundryCrossed})
            ((*m_Captain).*remove)(KORVO_HUD_HANDLER(OnDailyActivitesChanged));
        m_Captain->remove_EventsChanged(KORVO_HUD_HANDLER(UpdateGameEvents));
        m_Captain->remove_FleetActivitiesChanged(KORVO_HUD_HANDLER(OnFleeActivitiesChanged));
        m_Captain->remove_DestinationChanged(KORVO_HUD_HANDLER(OnTravelBegin));
        m_Captain->remove_ShuttlesChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
        m_Captain->remove_ItemsChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
        m_Captain->remove_BossFightAdded(Delegate<void(Ref<BossFight>, bool)>::Bind<&HUD::OnBossFightAdded>(Ref<HUD>(this)));
    }
    ShipSchematicManager::remove_BuildableShipsChanged(KORVO_HUD_HANDLER(OnShipSchematicsCountChanged));
    CallToActionManager::remove_NotificationCountChanged(KORVO_HUD_HANDLER(OnNavMapNotificationsChanged));
    if (Notification::get_exists())
        Notification::RemoveChatCountChangedListener(KORVO_HUD_HANDLER(OnChatUpdated));
    UIMgr::OnCoveredChanged() -= Delegate<void(bool)>::Bind<&HUD::TestForForcedOfferCheck>(Ref<HUD>(this));
    ReplayKit::remove_RecordingStarted(KORVO_HUD_HANDLER(OnRecordingStarted));
    ReplayKit::remove_RecordingStopped(KORVO_HUD_HANDLER(OnRecordingStopped));
    if (m_ArrivalSource)
        m_ArrivalSource->remove_DestinationReached(KORVO_HUD_HANDLER(OnDestinationReached));
    if (m_NpeSubscribed)
        Account::OnNPECompleteChange() -= KORVO_HUD_HANDLER(UpdateGameEvents);
    m_NpeSubscribed = false;
    m_ArrivalSource = nullptr;
    m_Captain = nullptr;
    m_MailCounts = nullptr;
    m_InviteCounts = nullptr;
}

void HUD::OnDestroy()
{
    if (topHudBar)
        topHudBar->Cleanup();
    Subscribe(false);
    UIPanel::OnDestroy();
}

// [SECTION] Buttons

void HUD::WireButtons()
{
    const WeakRef<HUD> weak(this);
    const auto wire = [](const ButtonRef& button, std::function<void()> action) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
    };
    const auto giveFeature = [](const ButtonRef& button, const char* feature) {
        if (button)
            if (const Ref<FeatureUnlockDisplay> display = button->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>())
                display->SetFeatureUnlock(String(feature));
    };
    const auto closeMenu = [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->ClosePanel<MenuPanel>();
    };
    const auto findMap = [] { return ReravUveruv::Object::FindObjectOfType<SectorMapPanel>(); };

    if (btnRecording)
    {
        wire(btnRecording, [] {
            if (ReplayKit::GetIsRecording())
                ReplayKit::StopRecording();
        });
        ReplayKit::add_RecordingStarted(KORVO_HUD_HANDLER(OnRecordingStarted));
        ReplayKit::add_RecordingStopped(KORVO_HUD_HANDLER(OnRecordingStopped));
    }
    wire(btnGalaxyMap, [closeMenu, findMap] {
        closeMenu();
        if (const Ref<SectorMapPanel> map = findMap())
            map->set_open(false);
    });
    giveFeature(btnSectorMap, Texts::kSectorMapFeature);
    wire(btnSectorMap, [closeMenu, findMap] {
        if (!PassFeatureGate(String(Texts::kSectorMapFeature), String(Texts::kSectorMapLockedKey)))
            return;
        closeMenu();
        if (const Ref<SectorMapPanel> map = findMap())
            map->set_open(true);
    });
    wire(btnMenu, [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->TogglePanel(ScriptRuntime::ClassOf<MenuPanel>());
    });
    wire(btnTutorialMenu, [weak] {
        if (const Ref<HUD> self = weak.Lock())
            self->OnTutorialMenuClicked();
    });
    wire(btnDailyActivities, [] {
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        if (!manager)
            return;
        manager->set_IsUILocked(true);
        // A panel that is not registered (its scene failed to load) would leave the lock on for
        // good: nothing else clears it and every panel stays inactive.
        if (!manager->GotoPanel<DailyActivityPanel>())
            manager->set_IsUILocked(false);
    });
    wire(btnCrew, [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<CrewDetailsPanel>();
    });
    giveFeature(btnChat, Texts::kChatFeature);
    wire(btnChat, [] {
        if (!PassFeatureGate(String(Texts::kChatFeature), String(Texts::kChatLockedKey)))
            return;
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<ChatPanel>();
    });
    wire(btnTimePortal, [] { StoreFront::OpenLayout(String(Texts::kTimePortalLayout), nullptr); });
    giveFeature(btnFleets, Texts::kFleetFeature);
    wire(btnFleets, [] {
        if (!PassFeatureGate(String(Texts::kFleetFeature), String(Texts::kFleetLockedKey)))
            return;
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanelByName(Texts::kFleetHubPanelClass);
    });
}

void HUD::OnTutorialMenuClicked() { SwitchAccountPanel::Build()->Show(); }

void HUD::OnRecordingStarted()
{
    if (btnRecording)
        btnRecording->get_gameObject()->SetActive(true);
}

void HUD::OnRecordingStopped()
{
    if (btnRecording)
        btnRecording->get_gameObject()->SetActive(false);
}

void HUD::OnEscapePressed()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (const Ref<MenuPanel> menu = manager ? manager->FindPanel<MenuPanel>() : nullptr; menu && menu->get_Entered())
    {
        manager->ClosePanel<MenuPanel>();
        return;
    }
    if (locationInfo && locationInfo->scanView && UIExtensions::IsVisibleInHierarchy(locationInfo->scanView))
    {
        locationInfo->HideScan();
        return;
    }
    UIPanel::OnEscapePressed();
}

// [SECTION] Modes and pending travel

void HUD::ShowSystemMode()
{
    UIExtensions::SetVisible(systemModeGroup, true);
    UIExtensions::SetVisible(mapModeGroup, false);
    if (locationInfo)
        UIExtensions::SetVisible(locationInfo->visibilityGroup, true);
    if (notifier)
        UIExtensions::SetVisible(notifier->visibilityGroup, true);
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<HUD>();
}

void HUD::ShowMapMode()
{
    UIExtensions::SetVisible(systemModeGroup, false);
    UIExtensions::SetVisible(mapModeGroup, true);
    if (locationInfo)
        UIExtensions::SetVisible(locationInfo->visibilityGroup, true);
    if (notifier)
        UIExtensions::SetVisible(notifier->visibilityGroup, false);
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->ClosePanel<HUD>();
}

void HUD::SetQuestPendingTravel(Ref<Quest> quest, QuestDone callback)
{
    if (const Ref<HUD> hud = Find())
        hud->DoSetQuestPendingTravel(quest, callback);
}

void HUD::DoSetQuestPendingTravel(Ref<Quest> quest, QuestDone callback)
{
    pendingQuest = quest;
    pendingQuestCallback = callback;
}

void HUD::SetActionPendingTravel(Action action)
{
    if (const Ref<HUD> hud = Find())
        hud->DoSetActionPendingTravel(action);
}

void HUD::DoSetActionPendingTravel(Action action) { pendingAction = action; }

void HUD::OnTravelBegin()
{
    if (!arrivalSubscribed)
        if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        {
            map->add_DestinationReached(KORVO_HUD_HANDLER(OnDestinationReached));
            m_ArrivalSource = map;
            arrivalSubscribed = true;
        }
    travelling = true;
}

void HUD::OnDestinationReached()
{
    if (locationInfo)
        locationInfo->OnDestinationReached();
    StartCoroutine(ResumeQuestPendingTravel());
    StartCoroutine(ResumeActionPendingTravel());
    travelling = false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HUD::ResumeQuestPendingTravel()
{
    if (!pendingQuest)
        co_return;
    co_yield Yielders::Seconds(Texts::kResumeAfterArrivalSeconds);
    const Ref<Quest> quest = pendingQuest;
    const QuestDone callback = pendingQuestCallback;
    pendingQuest = nullptr;
    pendingQuestCallback = {};
    quest->Resume(callback);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HUD::ResumeActionPendingTravel()
{
    if (!pendingAction)
        co_return;
    co_yield Yielders::Seconds(Texts::kResumeAfterArrivalSeconds);
    const Action action = pendingAction;
    pendingAction = {};
    action();
}

// [SECTION] Badges

void HUD::OnEntitlementsUpdated()
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<EntitlementInfo> entitlements = account ? account->entitlements : nullptr;
    NotificationIcon::SetCountOf(entitlementsNotification, entitlements ? entitlements->CountGrantedWithoutSpec(String(Texts::kEntitlementKind)) : 0);
}

void HUD::OnInviteCountChanged()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || account->InFleet())
        return;
    NotificationIcon::SetCountOf(fleetNotification, account->inviteCounts ? account->inviteCounts->get_received() : 0);
}

void HUD::OnMailboxChanged()
{
    RecalculateMenuNotifications();
    Notification::RemoveScheduledLocalNotification(String(Texts::kMailboxNotificationKey));
    const Ref<Account> account = Account::get_Instance();
    if (account && account->mailCounts && account->mailCounts->get_received() > 0)
        for (const char* definition : Texts::kMailboxDefinitions)
            NotificationDef::TryNotify(String(definition), 0.0);
}

void HUD::RecalculateMenuNotifications()
{
    const Ref<Account> account = Account::get_Instance();
    const int64_t mail = account && account->mailCounts ? account->mailCounts->get_received() : 0;
    const int64_t total = mail + ShipSchematicManager::BuildableShips();
    NotificationIcon::SetCountOf(menuNotification, int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
}

void HUD::OnChatUpdated() { NotificationIcon::SetCountOf(chatNotification, Notification::NewChatsTotalCount(true)); }

void HUD::OnCrewAlertsChanged() { NotificationIcon::SetCountOf(crewNotification, CrewNotificationManager::get_instance()->totalNotifications); }

void HUD::OnDailyActivitesChanged()
{
    int32_t count = 0;
    if (m_Captain && m_Captain->dailyActivities)
        for (int32_t i = 0; i < m_Captain->dailyActivities->Count(); ++i)
            if (const Ref<DailyActivity>& activity = (*m_Captain->dailyActivities)[i]; activity && activity->Claimable())
                ++count;
    const Ref<Account> account = Account::get_Instance();
    const Ref<EntitlementInfo> entitlements = account ? account->entitlements : nullptr;
    const String claimable(Texts::kClaimableState);
    if (account && account->monthlyOffers && entitlements)
        for (int32_t i = 0; i < std::min(account->monthlyOffers->Count(), 2); ++i)
        {
            const Ref<MonthlyOffer>& offer = (*account->monthlyOffers)[i];
            if (!offer)
                continue;
            Ref<OwnedEntitlement> record = entitlements->FindOwnedDetailed(offer->firstSymbol);
            if (!record || record->state != claimable)
                record = entitlements->FindOwnedDetailed(offer->secondSymbol);
            count += record && record->state == claimable;
        }
    NotificationIcon::SetCountOf(dailyActivitiesNotification, count);
}

void HUD::OnFleeActivitiesChanged()
{
    int64_t sum = 0;
    if (m_Captain && m_Captain->fleetActivities)
        for (int32_t i = 0; i < m_Captain->fleetActivities->Count(); ++i)
            if (const Ref<FleetActivity>& activity = (*m_Captain->fleetActivities)[i])
                sum += activity->claimableCount;
    NotificationIcon::SetCountOf(fleetNotification, int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void HUD::OnNavMapNotificationsChanged()
{
    if (mapNotification)
        mapNotification->SetCount(CallToActionManager::get_instance()->NumUnvisited());
}

void HUD::AdjustNotificationButton() { NotificationIcon::SetCountOf(mapNotification, 0); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HUD::TriggerAdjustHUDButtonsOnLogin()
{
    co_yield Yielders::Seconds(Texts::kAdjustButtonsSeconds);
    AdjustNotificationButton();
}

// [SECTION] Events and boss fights

void HUD::UpdateGameEvents()
{
    if (m_NpeSubscribed)
        Account::OnNPECompleteChange() -= KORVO_HUD_HANDLER(UpdateGameEvents);
    m_NpeSubscribed = false;
    const Ref<GameEvent> event = m_Captain ? m_Captain->GetCurrentEvent() : nullptr;
    if (event && NpeComplete() && (!event->HasEnded() || event->get_VictoryPoints() > 0))
    {
        if (eventsBtn)
            eventsBtn->SetEvent(event);
        UIExtensions::SetVisible(eventsGroup, true);
        return;
    }
    UIExtensions::SetVisible(eventsGroup, false);
    Account::OnNPECompleteChange() += KORVO_HUD_HANDLER(UpdateGameEvents);
    m_NpeSubscribed = true;
}

void HUD::OnBossFightAdded(Ref<BossFight>, bool initialLoad)
{
    if (initialLoad)
        return;
    ConfirmationPopupPanel::Build()
        ->Title(String(Texts::kBossFightTitle))
        ->Message(String(Texts::kBossFightMessage))
        ->ConfirmText(String(Texts::kBossFightConfirm))
        ->UseBigConfirm(true)
        ->Show();
}

// [SECTION] Special offers

void HUD::CheckOffers(bool force)
{
    if (featuredOfferIsActive && !force)
        return;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!force && manager && manager->get_isCoveringWorld())
        return;
    lastOfferCheck = Timestamp::FromOffset(0.0f);
    if (Account::RmtEnabled())
        StoreLayoutMessages::GetStoreLayout(String(Texts::kSpecialOfferLayout), Delegate<void(Ref<NetMsgResponse>)>::Bind<&HUD::OnMiniOfferSuccess>(Ref<HUD>(this)),
                                            Delegate<void(Ref<NetMsgResponse>)>::Bind<&HUD::OnMiniOfferFailure>(Ref<HUD>(this)));
}

bool HUD::MayOpenOfferItself() const
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (travelling || !NpeComplete() || !manager || !manager->IsPanelHighestShown(const_cast<HUD*>(this)))
        return false;
    const Ref<SpecialOfferPanel> panel = manager->FindPanel<SpecialOfferPanel>();
    return panel && panel->get_isInitialized();
}

void HUD::OnMiniOfferSuccess(Ref<NetMsgResponse> response)
{
    const Ref<StoreLayout> layout = ScriptRuntime::New<StoreLayout>();
    if (response)
        response->DeserializeInto(layout.Get());
    const Ref<StoreLayoutGrid> grid = layout->FirstGrid();
    if (!grid || !grid->get_HasContent())
    {
        UIExtensions::SetVisible(specialOfferGroup, false);
        return;
    }
    featuredOfferIsActive = true;
    if (specialOfferContent)
        specialOfferContent->Set(grid, String(Texts::kSpecialOfferLayout), 0, nullptr);
    UIExtensions::SetVisible(specialOfferGroup, true);
    const Ref<StoreLayoutGridContent> content = grid->content;
    if (!content->offer || content->offer->id.IsNull() || content->offer->id.ToUTF8().empty())
        return;
    const String id = content->offer->id;
    if (std::find(displayedOffers.begin(), displayedOffers.end(), id) != displayedOffers.end() || !MayOpenOfferItself())
        return;
    if (specialOfferContent)
        specialOfferContent->GotoLink();
    if (Alive(Ref<HUD>(this)))
        RegisterOfferDisplayed(id);
}

void HUD::OnMiniOfferFailure(Ref<NetMsgResponse>) { UIExtensions::SetVisible(specialOfferGroup, false); }

void HUD::RegisterOfferDisplayed(String productId) { displayedOffers.push_back(productId); }

Ref<UIPanel> HUD::ForceSpecialOfferPopupIfActive()
{
    if (!featuredOfferIsActive || !specialOfferContent)
        return nullptr;
    return specialOfferContent->GotoAndReturnLink();
}

void HUD::CheckNewOffersAtInterval()
{
    const WeakRef<HUD> weak(this);
    Notification::ScheduleInGameNotification(String(Texts::kOfferPollNotificationKey), String(""), double(PollInterval()),
                                             InGameNotificationCB::From([weak](String, String) {
                                                 const Ref<HUD> self = weak.Lock();
                                                 if (!Alive(self))
                                                     return;
                                                 self->CheckOffers(false);
                                                 self->CheckAdaptiveOffers();
                                                 self->CheckNewOffersAtInterval();
                                             }));
}

void HUD::TestForForcedOfferCheck(bool covered)
{
    CheckAdaptiveOffers();
    if (covered || PollDisabled())
        return;
    if (!lastOfferCheck.get_IsDefined() || lastOfferCheck.get_SecondsToNow() >= float(PollInterval()))
    {
        CheckOffers(false);
        CheckNewOffersAtInterval();
    }
}

// [SECTION] The adaptive offer

void HUD::CheckAdaptiveOffersOnStart()
{
    const Delegate<void(Ref<NetMsgResponse>)> check = Delegate<void(Ref<NetMsgResponse>)>::From([weak = WeakRef<HUD>(this)](Ref<NetMsgResponse>) {
        if (const Ref<HUD> self = weak.Lock(); Alive(self))
            self->CheckAdaptiveOffers();
    });
    StoreLayoutMessages::GetAdaptiveOffer(check, check);
}

bool HUD::AdaptiveOfferIsActive() const
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<PlayerEnvironment> environment = Environment();
    return environment && environment->adaptiveOffersEnabled && account->adaptiveOffer && account->adaptiveOffer->expiry.get_SecondsFromNow() > 0.0f &&
           account->adaptiveOffer->offerNumber > 0;
}

void HUD::CheckAdaptiveOffers()
{
    if (AdaptiveOfferIsActive())
        StartCoroutine(EnableMiniAdaptiveOffer());
    else
        DisableMiniAdaptiveOffer();
}

void HUD::DisableMiniAdaptiveOffer() { UIExtensions::SetVisible(adaptiveOfferGroup, false); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HUD::EnableMiniAdaptiveOffer()
{
    if (adaptiveOfferPopup)
        adaptiveOfferPopup->Set(AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid(), String(Texts::kAdaptiveTileLayout), 0, nullptr);
    UIExtensions::SetVisible(adaptiveOfferGroup, true);
    co_yield Yielders::Seconds(Texts::kAdaptiveTileSeconds);
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (adaptiveOfferShown || (manager && manager->get_isCoveringWorld()) || !MayOpenOfferItself())
        co_return;
    if (adaptiveOfferPopup)
        adaptiveOfferPopup->GotoLink();
    adaptiveOfferShown = true;
}

#undef KORVO_HUD_HANDLER

void RegisterHUDClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<HUD>("", "HUD")
        .Field("systemModeGroup", &HUD::systemModeGroup)
        .Field("mapModeGroup", &HUD::mapModeGroup)
        .Field("btnSectorMap", &HUD::btnSectorMap)
        .Field("btnGalaxyMap", &HUD::btnGalaxyMap)
        .Field("btnMenu", &HUD::btnMenu)
        .Field("btnTimePortal", &HUD::btnTimePortal)
        .Field("btnChat", &HUD::btnChat)
        .Field("btnCrew", &HUD::btnCrew)
        .Field("btnDailyActivities", &HUD::btnDailyActivities)
        .Field("btnRecording", &HUD::btnRecording)
        .Field("btnFleets", &HUD::btnFleets)
        .Field("btnTutorialMenu", &HUD::btnTutorialMenu)
        .Field("factionStoreBtn", &HUD::factionStoreBtn)
        .Field("cadetChallengesMarker", &HUD::cadetChallengesMarker)
        .Field("arenaMarker", &HUD::arenaMarker)
        .Field("gauntletMarker", &HUD::gauntletMarker)
        .Field("mapNotification", &HUD::mapNotification)
        .Field("menuNotification", &HUD::menuNotification)
        .Field("entitlementsNotification", &HUD::entitlementsNotification)
        .Field("chatNotification", &HUD::chatNotification)
        .Field("dailyActivitiesNotification", &HUD::dailyActivitiesNotification)
        .Field("crewNotification", &HUD::crewNotification)
        .Field("fleetNotification", &HUD::fleetNotification)
        .Field("activitiesAdNotification", &HUD::activitiesAdNotification)
        .Field("notifier", &HUD::notifier)
        .Field("specialOfferContent", &HUD::specialOfferContent)
        .Field("specialOfferGroup", &HUD::specialOfferGroup)
        .Field("adaptiveOfferPopup", &HUD::adaptiveOfferPopup)
        .Field("adaptiveOfferGroup", &HUD::adaptiveOfferGroup)
        .Field("eventsBtn", &HUD::eventsBtn)
        .Field("eventsGroup", &HUD::eventsGroup)
        .Field("topHudBar", &HUD::topHudBar)
        .Field("locationInfo", &HUD::locationInfo)
        .Method<&HUD::Start>("Start")
        .Method<&HUD::OnEntitlementsUpdated>("OnEntitlementsUpdated")
        .Method<&HUD::OnInviteCountChanged>("OnInviteCountChanged")
        .Method<&HUD::OnMailboxChanged>("OnMailboxChanged")
        .Method<&HUD::OnCrewAlertsChanged>("OnCrewAlertsChanged")
        .Method<&HUD::OnDailyActivitesChanged>("OnDailyActivitesChanged")
        .Method<&HUD::UpdateGameEvents>("UpdateGameEvents")
        .Method<&HUD::OnFleeActivitiesChanged>("OnFleeActivitiesChanged")
        .Method<&HUD::OnTravelBegin>("OnTravelBegin")
        .Method<&HUD::OnDestinationReached>("OnDestinationReached")
        .Method<&HUD::OnNavMapNotificationsChanged>("OnNavMapNotificationsChanged")
        .Method<&HUD::OnBossFightAdded>("OnBossFightAdded")
        .Method<&HUD::TestForForcedOfferCheck>("TestForForcedOfferCheck")
        .Method<&HUD::OnShipSchematicsCountChanged>("OnShipSchematicsCountChanged")
        .Method<&HUD::OnChatUpdated>("OnChatUpdated")
        .Method<&HUD::OnRecordingStarted>("OnRecordingStarted")
        .Method<&HUD::OnRecordingStopped>("OnRecordingStopped")
        .Method<&HUD::OnMiniOfferSuccess>("OnMiniOfferSuccess")
        .Method<&HUD::OnMiniOfferFailure>("OnMiniOfferFailure");
}
}
