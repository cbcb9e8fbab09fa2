#include "game/features/arena/pvp/PVPMatchPanel.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaScreenParts.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::GameObject;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::Show;
using WidgetHelpers::SetImage;
using WidgetHelpers::SetText;
using WidgetHelpers::Wire;

constexpr const char* kOpenWithoutDivision = "PVPMatchPanel.Open without a division";
constexpr const char* kHintPrefix = "pvp_match_hint_";
constexpr const char* kFightLabel = "pvp_fight";
constexpr const char* kLevelLabel = "level";
constexpr const char* kWaitingText = "pvp_waiting_for_opponents";
constexpr const char* kStationsTitle = "pvp_stations_incomplete_title";
constexpr const char* kStationsMessage = "pvp_stations_incomplete_message";
constexpr const char* kCancelText = "cancel";
constexpr const char* kConfirmText = "confirm";
constexpr const char* kEngageClip = "pvp_engage";
constexpr const char* kFollowUpClip = "pvp_engage_loop";
// The class-wide images.
constexpr const char* kTopRankImage = "pvp/top_rank";
constexpr const char* kCooldownImage = "pvp/cooldown";
constexpr const char* kClosedImage = "pvp/closed";
constexpr const char* kBackgroundImage = "pvp/background";
constexpr int32_t kTicketCurrency = 5;

void SetUsable(const Ref<ReravUveruv::UI::Button>& button, bool usable)
{
    if (Alive(button))
        button->set_interactable(usable);
}

void LogMatchError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

Ref<Character> Captain()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->character : nullptr;
}

float OpponentsLifetime()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->pvp && config->pvp->opponentsRefreshSeconds > 0 ? float(config->pvp->opponentsRefreshSeconds)
                                                                              : PVPMatchPanel::kDefaultOpponentsLifetime;
}

Ref<Cost> TicketCost() { return Cost::Make(1, Currency(kTicketCurrency)); }

template <class Method>
CallbackDelegate Member(PVPMatchPanel* self, Method method, std::function<void(Ref<NetMsgResponse>)> orphan)
{
    const WeakRef<PVPMatchPanel> weak(self);
    return CallbackDelegate::From([weak, method, orphan](Ref<NetMsgResponse> response) {
        if (const Ref<PVPMatchPanel> live = weak.Lock(); Alive(live))
            (live.Get()->*method)(response);
        else if (orphan)
            orphan(response);
    });
}
}

// [SECTION] Ship info

void PVPShipInfo::Set(const Ref<InflatedShipSetup>& setup)
{
    ship = setup ? setup->ship : nullptr;
    roster = setup ? setup->roster : nullptr;
    if (!ship)
    {
        Clear();
        return;
    }
    SetImage(shipImage, ship->icon);
    SetText(shipNameText, ship->name.IsNull() ? std::string() : ship->name.ToUTF8());
    SetText(levelText, LanguageManager::Get(String(kLevelLabel)).ToUTF8() + " " + std::to_string(ship->level + 1));
    if (Alive(rarityDisplay))
        rarityDisplay->SetRarity(ship->rarity, ship->rarity);
    UpdateStats();
    InitSlots();
    Wire(infoButton, [shown = ship] { ItemInfoPopup::ShowShip(shown); });
}

void PVPShipInfo::InitSlots()
{
    const int32_t tiles = int32_t(actionTiles.size());
    const int32_t own = ship && ship->actions ? int32_t(ship->actions->GetLength()) : 0;
    const int32_t stations = ship && ship->battleStations ? int32_t(ship->battleStations->GetLength()) : 0;
    const int32_t n = std::min(own, tiles);
    const int32_t m = std::min(n + stations, tiles);
    for (int32_t i = 0; i < tiles; ++i)
    {
        const Ref<ShipBattleActionDisplay>& tile = actionTiles[i];
        if (!Alive(tile))
            continue;
        tile->get_gameObject()->SetActive(i < m);
        if (i < n)
            tile->Set((*ship->actions)[i], true, ship.Get());
        else if (i < m)
        {
            const Ref<Crew> crew = roster ? roster->GetCrew(i - n) : nullptr;
            if (crew && crew->action)
                tile->Set(crew->action, true, ship.Get());
            else
                tile->SetEmpty();
        }
    }
}

void PVPShipInfo::UpdateStats()
{
    if (ship)
        ShowArenaBattleStats(stats, ship->hull, ship->shields, ship->attack, ship->evasion, ship->accuracy);
}

void PVPShipInfo::Clear()
{
    ship = nullptr;
    SetImage(shipImage, nullptr);
    SetText(shipNameText, "");
    for (const Ref<ShipBattleActionDisplay>& tile : actionTiles)
        if (Alive(tile))
            tile->get_gameObject()->SetActive(false);
}

// [SECTION] Match panel

void PVPMatchPanel::Open(const Ref<Division>& shown)
{
    if (!shown)
    {
        LogMatchError(kOpenWithoutDivision);
        return;
    }
    const Ref<PVPMatchPanel> panel = UIMgr::get_Instance()->FindPanel<PVPMatchPanel>();
    if (!panel)
        return;
    panel->division = shown;
    panel->UIPanel::Open();
}

std::mt19937& PVPMatchPanel::HintRandom()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

ScriptRuntime::Delegate<void()> PVPMatchPanel::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&PVPMatchPanel::UpdateRefreshTimer>(Ref<PVPMatchPanel>(this));
}

ScriptRuntime::Delegate<void()> PVPMatchPanel::RankDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&PVPMatchPanel::UpdatePlayerRank>(Ref<PVPMatchPanel>(this));
}

void PVPMatchPanel::OpenTopBar(bool open) { ArenaScreenParts::OpenTopBar(topBar, open); }

void PVPMatchPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const WeakRef<PVPMatchPanel> weak(this);
    const auto whileAlive = [weak](void (PVPMatchPanel::*method)()) {
        return [weak, method] {
            if (const Ref<PVPMatchPanel> live = weak.Lock(); Alive(live))
                (live.Get()->*method)();
        };
    };
    Wire(closeButton, [weak] {
        if (const Ref<PVPMatchPanel> live = weak.Lock(); Alive(live))
            live->Close();
    });
    for (const Ref<ReravUveruv::UI::Button>& toDivisions : {backButton, divisionsButton})
        Wire(toDivisions, [weak] {
            const Ref<PVPMatchPanel> live = weak.Lock();
            if (!Alive(live))
                return;
            ArenaScreens::OpenDivisions();
            if (Alive(live))
                live->Close();
        });
    Wire(battleStationsButton, [weak] {
        const Ref<PVPMatchPanel> live = weak.Lock();
        if (!Alive(live))
            return;
        const Ref<Division> shown = live->division;
        ArenaScreens::OpenBattleStations(shown);
        if (Alive(live))
            live->Close();
    });
    Wire(nextButton, whileAlive(&PVPMatchPanel::OnNextOpponentClick));
    for (int32_t i = 0; fightButtons && i < fightButtons->Count(); ++i)
    {
        const Ref<BuyButton>& fight = (*fightButtons)[i];
        if (!Alive(fight))
            continue;
        fight->Set(LanguageManager::Get(String(kFightLabel)), TicketCost());
        const int32_t index = int32_t(i);
        Wire(fight->button, [weak, index] {
            if (const Ref<PVPMatchPanel> live = weak.Lock(); Alive(live))
                OnOpponentClick(live, index);
        });
    }
}

void PVPMatchPanel::SetHintText()
{
    const int32_t pick = std::uniform_int_distribution<int32_t>(0, kHintCount - 1)(HintRandom());
    hintKey = String(kHintPrefix + std::to_string(pick));
    SetText(hintText, LanguageManager::Get(hintKey).ToUTF8());
}

bool PVPMatchPanel::OpponentsAreStale() const { return Timestamp::Now() > opponentsStaleTime; }

void PVPMatchPanel::ResetAnimation()
{
    if (!Alive(engageAnimation))
        return;
    engageAnimation->Play(String(kEngageClip));
    engageAnimation->Sample();
    engageAnimation->Stop();
}

void PVPMatchPanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    SetHintText();
    backgroundImage = String(kBackgroundImage);
    SetImage(background, ImageRef::New(String(kBackgroundImage)));
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance(); Alive(map))
        map->set_open(false);
    if (division != previousDivision || OpponentsAreStale())
        opponents = nullptr;
    const Ref<Character> captain = Captain();
    tickets = captain ? captain->GetTickets(Currency(kTicketCurrency)) : nullptr;
    rewardTimer = captain ? captain->pvpRewardTimer : nullptr;
    if (division)
    {
        SetImage(divisionImage, division->GetDivisionImage());
        SetText(divisionNameText, division->name.IsNull() ? std::string() : division->name.ToUTF8());
    }
    OpenTopBar(true);
    SetUsable(nextButton, true);
    ResetAnimation();
    UpdateOpponents();
    UpdatePlayerRank();

    const bool hasSetup = division && division->shipSetup;
    Show(noSetupMarker, !hasSetup);
    savedSetup = hasSetup ? division->shipSetup->Inflate(captain) : nullptr;
    if (savedSetup)
        shipInfo.Set(savedSetup);

    if (ShouldRefreshOpponents())
        Refresh();
    UpdateRefreshTimer();
    Notification::remove_EverySecond(TickDelegate());
    Notification::add_EverySecond(TickDelegate());
    if (division)
    {
        division->remove_RankChanged(RankDelegate());
        division->add_RankChanged(RankDelegate());
    }
}

void PVPMatchPanel::OnExit()
{
    backgroundImage = String("");
    SetImage(background, nullptr);
    Notification::remove_EverySecond(TickDelegate());
    if (division)
        division->remove_RankChanged(RankDelegate());
    OpenTopBar(false);
    Show(noSetupMarker, false);
    shipInfo.Clear();
    Show(closedOverlay, false);
    Show(topRankOverlay, false);
    overlayImage = String("");
    SetImage(overlayPicture, nullptr);
    Show(overlayHolder, false);
    ShowLoadingSpinner(false);
    for (int32_t i = 0; i < EntryCount(); ++i)
        if (const Ref<PvpOpponentItem>& item = (*opponentItems)[i]; Alive(item))
            item->SetPvp(nullptr);
    if (Alive(engageAnimation))
        engageAnimation->Stop();
    tickets = nullptr;
    previousDivision = division;
    savedSetup = nullptr;
    division = nullptr;
    refreshing = false;
    UIPanel::OnExit();
}

Ref<Opponent> PVPMatchPanel::GetOpponent(int32_t index) const
{
    if (!opponents || index < 0 || index >= int32_t(opponents->GetLength()))
        return nullptr;
    return (*opponents)[index];
}

bool PVPMatchPanel::IsValidTimeForOpponents() const
{
    if (tickets && tickets->refillTime.get_IsIncomplete())
        return false;
    return rewardTimer && rewardTimer->open;
}

void PVPMatchPanel::ShowLoadingSpinner(bool show)
{
    if (!Alive(waitingAnimation))
        return;
    const Ref<LoadingServerPrefab> animation =
        Alive(waitingPrefab) ? waitingPrefab : waitingAnimation->GetComponent<LoadingServerPrefab>();
    // Entering the panel activates its children, so an active animation may not be playing yet.
    const bool active = waitingAnimation->get_activeSelf();
    if (show ? active && (!Alive(animation) || animation->playing) : !active)
        return;
    if (show)
    {
        waitingAnimation->SetActive(true);
        if (Alive(animation))
            animation->Play(true, false, LanguageManager::Get(String(kWaitingText)));
        return;
    }
    if (Alive(animation))
        animation->Stop();
    waitingAnimation->SetActive(false);
}

void PVPMatchPanel::UpdateOpponents()
{
    bool any = false;
    for (int32_t i = 0; i < EntryCount(); ++i)
    {
        const Ref<Opponent> shown = GetOpponent(opponentOffset + i);
        if (Alive((*opponentItems)[i]))
            (*opponentItems)[i]->SetPvp(shown);
        any = any || shown;
    }
    if (any)
    {
        ShowLoadingSpinner(false);
        if (Alive(opponentsGroup))
            opponentsGroup->set_alpha(1.0f);
        return;
    }
    if (Alive(opponentsGroup))
        opponentsGroup->set_alpha(0.0f);
    ShowLoadingSpinner(IsValidTimeForOpponents() && !(division && division->rank == 1));
}

void PVPMatchPanel::Refresh()
{
    if (!division)
        return;
    SetUsable(nextButton, false);
    refreshing = true;
    PvpMessages::Opponents(division->id, Member(this, &PVPMatchPanel::OnOpponentsSuccess, nullptr),
                           Member(this, &PVPMatchPanel::OnOpponentsError, [](Ref<NetMsgResponse> response) { ErrorPanel::DoStandardError(response); }));
}

void PVPMatchPanel::OnOpponentsSuccess(Ref<NetMsgResponse> response)
{
    const Ref<OpponentsResponse> answer = ScriptRuntime::New<OpponentsResponse>();
    if (response)
        response->DeserializeInto(answer.Get());
    opponents = answer->opponents;
    opponentOffset = 0;
    refreshing = false;
    opponentsStaleTime = Timestamp::Now() + OpponentsLifetime();
    if (get_Entered())
    {
        SetUsable(nextButton, true);
        UpdateOpponents();
        UpdateOverlays();
    }
}

void PVPMatchPanel::OnOpponentsError(Ref<NetMsgResponse> response)
{
    ErrorPanel::DoStandardError(response);
    if (get_Entered())
        SetUsable(nextButton, true);
}

void PVPMatchPanel::OnNextOpponentClick()
{
    if (!opponents)
        return;
    opponentOffset += EntryCount();
    UpdateOpponents();
    if (opponentOffset >= int32_t(opponents->GetLength()))
        Refresh();
}

void PVPMatchPanel::UpdateRefreshTimer()
{
    if (Alive(opponentsGroup))
        opponentsGroup->set_interactable(!(rewardTimer && rewardTimer->get_Stale()));
    if (rewardTimer)
        rewardTimer->CheckForRefresh();
    if (tickets && tickets->refillTime.get_IsIncomplete())
        SetText(cooldownText, tickets->refillTime.FormatSecondsFromNow().ToUTF8());
    else if (!refreshing && ShouldRefreshOpponents())
        Refresh();
    UpdateOverlays();
}

void PVPMatchPanel::UpdatePlayerRank()
{
    if (division && division->rank >= 0)
        SetText(shipInfo.rankText, division->RankDescription().ToUTF8());
    UpdateOverlays();
}

void PVPMatchPanel::UpdateOverlays()
{
    const bool open = rewardTimer && rewardTimer->open;
    const bool top = division && division->rank == 1;
    const bool cooldown = tickets && tickets->refillTime.get_IsIncomplete();
    overlay = !open ? OverlayState::Closed : top ? OverlayState::TopRank : cooldown ? OverlayState::Cooldown : OverlayState::Opponents;
    Show(closedOverlay, overlay == OverlayState::Closed);
    Show(topRankOverlay, overlay == OverlayState::TopRank);
    Show(cooldownOverlay, overlay == OverlayState::Cooldown);
    const bool showOpponents = overlay == OverlayState::Opponents;
    if (Alive(opponentsGroup))
        opponentsGroup->set_alpha(showOpponents ? 1.0f : 0.0f);
    Show(opponentsRoot, showOpponents);
    if (Alive(nextButton))
        nextButton->get_gameObject()->SetActive(showOpponents);
    ShowLoadingSpinner(showOpponents && NeedOpponents());
    switch (overlay)
    {
    case OverlayState::Closed: overlayImage = String(kClosedImage); break;
    case OverlayState::TopRank: overlayImage = String(kTopRankImage); break;
    case OverlayState::Cooldown: overlayImage = String(kCooldownImage); break;
    case OverlayState::Opponents: overlayImage = String(""); break;
    }
    SetImage(overlayPicture, overlayImage.ToUTF8().empty() ? nullptr : ImageRef::New(overlayImage));
    Show(overlayHolder, !showOpponents);
}

void PVPMatchPanel::OnOpponentClick(const Ref<PVPMatchPanel>& panel, int32_t index)
{
    if (!Alive(panel))
        return;
    const WeakRef<PVPMatchPanel> weak(panel);
    PurchasePopupPanel::Build()
        .Cost(TicketCost())
        .OnCompletion([weak, index] {
            const Ref<PVPMatchPanel> live = weak.Lock();
            if (!Alive(live))
                return;
            if (live->HasFullBattleStations())
            {
                live->StartBattle(index);
                return;
            }
            ConfirmationPopupPanel::Build()
                ->TTitle(String(kStationsTitle))
                ->TMessage(String(kStationsMessage))
                ->UseBigConfirm(false)
                ->CancelText(LanguageManager::Get(String(kCancelText)))
                ->ConfirmText(LanguageManager::Get(String(kConfirmText)))
                ->OnConfirm(ScriptRuntime::Delegate<void()>::From([weak, index] {
                    if (const Ref<PVPMatchPanel> again = weak.Lock(); Alive(again))
                        again->StartBattle(index);
                }))
                ->Show();
        })
        .Show();
}

bool PVPMatchPanel::HasFullBattleStations() const
{
    if (!savedSetup || !savedSetup->ship)
        return false;
    const int32_t stations = savedSetup->ship->battleStations ? int32_t(savedSetup->ship->battleStations->GetLength()) : 0;
    const int32_t seated = savedSetup->roster ? savedSetup->roster->get_CrewCount() : 0;
    return seated >= stations;
}

void PVPMatchPanel::StartBattle(int32_t index)
{
    const Ref<PvpOpponentItem> item = index >= 0 && index < EntryCount() ? (*opponentItems)[index] : nullptr;
    const Ref<Opponent> opponent = Alive(item) ? item->get_Opponent() : nullptr;
    if (!opponent || !division)
        return;
    ShipBattleMessages::CreateForId(opponent->id, division->id, Member(this, &PVPMatchPanel::OnShipBattleStart, [](Ref<NetMsgResponse>) {
                                        UIMgr::SetUILocked(false);
                                    }),
                                    Member(this, &PVPMatchPanel::OnShipBattleError,
                                           [](Ref<NetMsgResponse> response) { ErrorPanel::DoStandardErrorUnlockUI(response); }));
    SetHintText();
    if (!battleMusic.empty())
    {
        const size_t pick = std::uniform_int_distribution<size_t>(0, battleMusic.size() - 1)(HintRandom());
        if (battleMusic[pick])
            UISoundMgr::PlayMusic(battleMusic[pick], true, true);
    }
    if (Alive(engageAnimation))
    {
        engageAnimation->Play(String(kEngageClip));
        engageAnimation->PlayQueued(String(kFollowUpClip));
    }
    if (Alive(topBarGroup))
        Tween::Tweens::Fade(topBarGroup, 0.0f, kTopBarFadeSeconds);
    if (engageSound)
        UISoundMgr::PlayClip(engageSound);
    UIMgr::get_Instance()->LockUIQuiet();
}

void PVPMatchPanel::OnShipBattleStart(Ref<NetMsgResponse> response)
{
    const Ref<Battle> started = ScriptRuntime::New<Battle>();
    if (response)
        response->DeserializeInto(Protocol::ShipBattleStart::kBattleMember, started.Get());
    battle = started;
    opponents = nullptr;
    StartCoroutine(LoadBattle());
}

ScriptRuntime::IEnumeratorRef PVPMatchPanel::LoadBattle()
{
    while (Alive(engageAnimation) && engageAnimation->IsPlaying(String(kEngageClip)))
        co_yield nullptr;
    const Ref<Battle> loading = battle;
    if (!loading)
        co_return;
    if (BattleShotManager::get_Exists())
        co_yield StartCoroutine(BattleShotManager::LoadSetup(loading));
    loading->setupLoaded = true;
    UIMgr::SetUILocked(false);
    ShipBattlePanel::Open(loading, ScriptRuntime::New<NullQuestContext>());
    Close();
}

void PVPMatchPanel::OnShipBattleError(Ref<NetMsgResponse> response)
{
    ResetAnimation();
    ErrorPanel::DoStandardErrorUnlockUI(response);
}

void RegisterPVPMatchPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PVPMatchPanel>("", "PVPMatchPanel")
        .Field("closeButton", &PVPMatchPanel::closeButton)
        .Field("divisionsButton", &PVPMatchPanel::divisionsButton)
        .Field("battleStationsButton", &PVPMatchPanel::battleStationsButton)
        .Field("nextButton", &PVPMatchPanel::nextButton)
        .Field("divisionNameText", &PVPMatchPanel::divisionNameText)
        .Field("hintText", &PVPMatchPanel::hintText)
        .Field("cooldownText", &PVPMatchPanel::cooldownText)
        .Field("noSetupMarker", &PVPMatchPanel::noSetupMarker)
        .Field("waitingAnimation", &PVPMatchPanel::waitingAnimation)
        .Field("closedOverlay", &PVPMatchPanel::closedOverlay)
        .Field("topRankOverlay", &PVPMatchPanel::topRankOverlay)
        .Field("cooldownOverlay", &PVPMatchPanel::cooldownOverlay)
        .Field("overlayHolder", &PVPMatchPanel::overlayHolder)
        .Field("opponentsRoot", &PVPMatchPanel::opponentsRoot)
        .Field("divisionImage", &PVPMatchPanel::divisionImage)
        .Field("background", &PVPMatchPanel::background)
        .Field("overlayPicture", &PVPMatchPanel::overlayPicture)
        .Field("opponentsGroup", &PVPMatchPanel::opponentsGroup)
        .Field("topBarGroup", &PVPMatchPanel::topBarGroup)
        .Field("topBar", &PVPMatchPanel::topBar)
        .Field("engageAnimation", &PVPMatchPanel::engageAnimation)
        .Field("engageSound", &PVPMatchPanel::engageSound)
        .Field("fightButtons", &PVPMatchPanel::fightButtons)
        .Field("opponentItems", &PVPMatchPanel::opponentItems)
        .Field("waitingPrefab", &PVPMatchPanel::waitingPrefab)
        // The saved ship's group, its widgets under their own names.
        .Field("shipImage", &PVPMatchPanel::shipInfo, &PVPShipInfo::shipImage)
        .Field("rarityDisplay", &PVPMatchPanel::shipInfo, &PVPShipInfo::rarityDisplay)
        .Field("shipNameText", &PVPMatchPanel::shipInfo, &PVPShipInfo::shipNameText)
        .Field("levelText", &PVPMatchPanel::shipInfo, &PVPShipInfo::levelText)
        .Field("rankText", &PVPMatchPanel::shipInfo, &PVPShipInfo::rankText)
        .Field("infoButton", &PVPMatchPanel::shipInfo, &PVPShipInfo::infoButton)
        .Method<&PVPMatchPanel::UpdateRefreshTimer>("UpdateRefreshTimer")
        .Method<&PVPMatchPanel::UpdatePlayerRank>("UpdatePlayerRank");
    ArenaScreens::MatchOpener() = [](const Ref<Division>& shown) { PVPMatchPanel::Open(shown); };
    ArenaScreens::OpponentInspector() = [](const Ref<OpponentInfo>& shown, bool showActions) {
        ItemInfoPopup::ShowOpponent(shown, showActions);
    };
}
}
