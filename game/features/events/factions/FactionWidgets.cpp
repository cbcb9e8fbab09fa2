#include "game/features/events/factions/FactionWidgets.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FactionScreenProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/UIColor.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using WidgetHelpers::Alive;
namespace Screen = Protocol::FactionScreen;

namespace
{
String FactionText(const char* key) { return LanguageManager::Get(String(key)); }

void ResetBayFocus()
{
    if (const Ref<ShuttleBayPanel> bay = UIMgr::FindRegistered<ShuttleBayPanel>())
        bay->ResetFactionFocusHighlights();
}

// The unexpired winner reward with the fewest seconds left (the first of equals), or null.
Ref<EventWinnerRewards> SoonestUnexpired(const Ref<Faction>& faction)
{
    Ref<EventWinnerRewards> soonest;
    float least = 0.0f;
    const auto& all = faction ? faction->eventWinnerRewards : nullptr;
    for (size_t i = 0; all && i < all->GetLength(); ++i)
    {
        const Ref<EventWinnerRewards>& rewards = (*all)[i];
        if (!rewards)
            continue;
        const float left = rewards->expiration.get_SecondsFromNow();
        if (left <= 0.0f)
            continue;
        if (!soonest || left < least)
        {
            soonest = rewards;
            least = left;
        }
    }
    return soonest;
}

bool IsTileB(const Ref<Reward>& reward) { return reward->type == Reward::Type::Equipment && int32_t(reward->itemType) == 7; }
bool IsTileC(const Ref<Reward>& reward) { return reward->type == Reward::Type::Reputation; }
}

// [SECTION] Faction row

void FactionItem::Start()
{
    const WeakRef<FactionItem> weak(this);
    if (Alive(actionBtn))
        WidgetHelpers::Wire(actionBtn->button, [weak] {
            if (const Ref<FactionItem> self = weak.Lock(); Alive(self))
                self->OnBuyClicked();
        });
}

void FactionItem::OnDestroy()
{
    Unsubscribe();
    ListenToEvents(false);
    if (m_Ticking)
        Notification::remove_EverySecond(ScriptRuntime::Delegate<void()>::Bind<&FactionItem::UpdateWinnerRewardsExpirationTime>(Ref<FactionItem>(this)));
    m_Ticking = false;
    faction = nullptr;
}

void FactionItem::Unsubscribe()
{
    if (faction)
        faction->remove_FactionChanged(ScriptRuntime::Delegate<void()>::Bind<&FactionItem::OnFactionChanged>(Ref<FactionItem>(this)));
}

void FactionItem::ListenToEvents(bool on)
{
    const Ref<Character> captain = Character::Captain();
    const auto handler = ScriptRuntime::Delegate<void()>::Bind<&FactionItem::ApplyEventHightlight>(Ref<FactionItem>(this));
    if (captain && m_ListeningToEvents)
        captain->remove_EventsChanged(handler);
    m_ListeningToEvents = false;
    if (captain && on)
    {
        captain->add_EventsChanged(handler);
        m_ListeningToEvents = true;
    }
}

void FactionItem::Show(const Ref<Faction>& shownFaction)
{
    Unsubscribe();
    faction = shownFaction;
    if (faction)
        faction->add_FactionChanged(ScriptRuntime::Delegate<void()>::Bind<&FactionItem::OnFactionChanged>(Ref<FactionItem>(this)));
    OnFactionChanged();
}

void FactionItem::OnFactionChanged()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const Ref<Character> captain = Character::Captain();
    disputes.clear();
    if (!faction)
        return;
    if (captain)
        if (const auto list = captain->CurrentDisputesForFaction(faction->id))
            for (int32_t i = 0; i < list->Count(); ++i)
                disputes.push_back((*list)[i]);
    if (Alive(iconImage))
        iconImage->set_ImageRef(faction->icon);
    WidgetHelpers::SetLabel(nameTxt, faction->name);
    DrawUndiscoveredState();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return; // the rewards' refresh may answer at once
    const Ref<Item> token = captain ? captain->FindItemByArchetypeId(faction->shuttleTokenArchetypeId) : nullptr;
    const Ref<NavMapPlace> home = faction->FindHomePlace();
    if (Alive(actionBtn) && Alive(actionBtn->button))
    {
        actionBtn->button->set_interactable(token || home);
        ReravUveruv::UI::ColorBlock colors = actionBtn->button->get_colors();
        if (token)
        {
            actionBtn->SetColor(UIColor::SetColorBlockToPrimaryButton(colors));
            actionBtn->SetManual(FactionText(Screen::kRedeemTokenKey), 1, faction->shuttleToken ? faction->shuttleToken->icon : nullptr,
                                 FactionText(Screen::kTokenUnitKey));
        }
        else
        {
            actionBtn->SetColor(UIColor::SetColorBlockToSecondaryButton(colors));
            actionBtn->Set(FactionText(Screen::kVisitKey), nullptr);
        }
    }
    if (Alive(tokenGraphic))
        tokenGraphic->set_color(token ? tokenColor : noTokenColor);
    WidgetHelpers::SetLabel(tokenCountTxt, String(Screen::kTokenCountPrefix + std::to_string(token ? token->get_Quantity() : 0)));
    ApplyEventHightlight();
    UpdateEventWinnerInfo();
    if (shown)
        UpdateRefreshCoroutine();
}

void FactionItem::DrawUndiscoveredState()
{
    if (!faction)
        return;
    if (!faction->discovered)
    {
        WidgetHelpers::ShowComponent(reputationTxt, false);
        WidgetHelpers::SetLabel(statusTxt, FactionText(Screen::kUndiscoveredKey));
        WidgetHelpers::ShowComponent(rewardTile1, false);
        WidgetHelpers::ShowComponent(rewardTile2, false);
        WidgetHelpers::ShowComponent(rewardTile3, false);
        WidgetHelpers::ShowComponent(actionBtn, false);
        return;
    }
    WidgetHelpers::ShowComponent(reputationTxt, true);
    WidgetHelpers::SetLabel(reputationTxt, faction->GetReputationLabel());
    WidgetHelpers::SetLabel(statusTxt, FactionText(Screen::kDiscoveredKey));
    if (const Ref<ShuttleOverride> override = faction->FindGameEventShuttleDataForShuttleTokens())
    {
        DrawShuttleRewards(override->rewards);
        return;
    }
    const WeakRef<FactionItem> weak(this);
    const WeakRef<Faction> drawn(faction);
    faction->GetShuttleRewards([weak, drawn](Ref<RewardArray> rewards) {
        const Ref<FactionItem> self = weak.Lock();
        // A row given another faction meanwhile keeps its drawing.
        if (Alive(self) && self->faction && self->faction.Get() == drawn.Lock().Get())
            self->DrawShuttleRewards(rewards);
    });
}

FactionItem::TileRewards FactionItem::PickTileRewards(const std::vector<Ref<Reward>>& flattened)
{
    TileRewards tiles;
    for (const Ref<Reward>& reward : flattened)
    {
        if (!reward)
            continue;
        if (IsTileB(reward))
        {
            if (!tiles.b)
                tiles.b = reward;
        }
        else if (IsTileC(reward))
        {
            if (!tiles.c)
                tiles.c = reward;
        }
        else if (!tiles.a)
            tiles.a = reward;
    }
    if (!tiles.a && !flattened.empty())
        tiles.a = flattened.front();
    return tiles;
}

void FactionItem::DrawShuttleRewards(const Ref<RewardArray>& rewards)
{
    std::vector<Ref<Reward>> list;
    if (rewards)
        list.assign(rewards->begin(), rewards->end());
    const TileRewards tiles = PickTileRewards(Reward::FlattenAndSort(list, nullptr));
    const auto fill = [](const Ref<ItemDisplay>& tile, const Ref<Reward>& reward, bool badge) {
        if (!reward || !Alive(tile))
            return;
        tile->Set(reward, true, ItemDisplay::ClickAction());
        if (badge)
            tile->EnableBadge(reward, false);
        tile->get_gameObject()->SetActive(true);
    };
    fill(rewardTile1, tiles.a, true);
    fill(rewardTile2, tiles.b, false);
    fill(rewardTile3, tiles.c, false);
    WidgetHelpers::ShowComponent(actionBtn, true);
}

void FactionItem::ApplyEventHightlight()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    ListenToEvents(false);
    const Ref<ShuttleOverride> override = faction ? faction->FindGameEventShuttleDataForShuttleTokens() : nullptr;
    const Ref<GameEvent> event = override ? override->gameEvent.Lock() : nullptr;
    if (event && event->IsRunning())
    {
        if (Alive(tokenGraphic))
            tokenGraphic->set_color(eventColor);
        if (Alive(frameGraphic))
            frameGraphic->set_color(eventColor);
        WidgetHelpers::ShowComponent(eventMarker, true);
        WidgetHelpers::ShowComponent(eventBadge, true);
        ListenToEvents(true);
        return;
    }
    WidgetHelpers::ShowComponent(eventMarker, false);
    WidgetHelpers::ShowComponent(eventBadge, false);
    if (Alive(frameGraphic))
        frameGraphic->set_color(frameColor);
}

void FactionItem::UpdateEventWinnerInfo()
{
    soonestWinnerRewards = nullptr;
    const auto tick = ScriptRuntime::Delegate<void()>::Bind<&FactionItem::UpdateWinnerRewardsExpirationTime>(Ref<FactionItem>(this));
    if (m_Ticking)
        Notification::remove_EverySecond(tick);
    m_Ticking = false;
    soonestWinnerRewards = SoonestUnexpired(faction);
    WidgetHelpers::Show(winnerGrp, bool(soonestWinnerRewards));
    if (!soonestWinnerRewards)
        return;
    UpdateWinnerRewardsExpirationTime();
    if (soonestWinnerRewards && !m_Ticking && ReravUveruv::Object::IsNativeObjectAlive(this))
    {
        Notification::add_EverySecond(tick);
        m_Ticking = true;
    }
}

void FactionItem::UpdateWinnerRewardsExpirationTime()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !soonestWinnerRewards)
        return;
    if (soonestWinnerRewards->expiration.get_SecondsFromNow() <= 0.0f)
    {
        UpdateEventWinnerInfo();
        return;
    }
    WidgetHelpers::SetLabel(winnerTimeTxt, soonestWinnerRewards->expiration.FormatSecondsFromNow());
}

void FactionItem::UpdateRefreshCoroutine()
{
    CancelRefreshCoroutine();
    const Ref<EventWinnerRewards> soonest = SoonestUnexpired(faction);
    if (!soonest || !get_isActiveAndEnabled())
        return;
    refreshCoroutine = StartCoroutine(UpdateFactionIn(soonest->expiration.get_SecondsFromNow()));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FactionItem::UpdateFactionIn(float seconds)
{
    co_yield Yielders::Seconds(seconds);
    refreshCoroutine = nullptr;
    if (faction)
        CharacterMessages::RefreshFaction(faction->id, CallbackDelegate(), CallbackDelegate());
}

void FactionItem::OnShown()
{
    shown = true;
    UpdateRefreshCoroutine();
}

void FactionItem::OnHidden()
{
    shown = false;
    CancelRefreshCoroutine();
}

void FactionItem::CancelRefreshCoroutine()
{
    if (refreshCoroutine)
        StopCoroutine(refreshCoroutine);
    refreshCoroutine = nullptr;
}

void FactionItem::SetFocusHighlight(bool on)
{
    if (!Alive(focusHighlight))
        return;
    if (on)
        focusHighlight->set_color(focusColor);
    focusHighlight->get_gameObject()->SetActive(on);
}

int32_t FactionItem::GetCurrentFactionID() const { return faction ? faction->id : 0; }

void FactionItem::ApplyDisputeHightlight()
{
    if (Alive(tokenGraphic))
        tokenGraphic->set_sprite(disputeSprite);
}

void FactionItem::ShowFactionInfoClicked() { ResetBayFocus(); }

void FactionItem::OnBuyClicked()
{
    ResetBayFocus();
    if (!faction)
        return;
    if (Alive(actionBtn) && Alive(actionBtn->button))
        actionBtn->button->set_interactable(false);
    const Ref<Character> captain = Character::Captain();
    if (const Ref<Item> token = captain ? captain->FindItemByArchetypeId(faction->shuttleTokenArchetypeId) : nullptr)
    {
        token->RedeemShuttleToken(Item::Action());
        return;
    }
    const WeakRef<FactionItem> weak(this);
    ShuttleBayPanel::TravelToFactionCenter(faction, ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<FactionItem> self = weak.Lock(); Alive(self) && Alive(self->actionBtn) && Alive(self->actionBtn->button))
            self->actionBtn->button->set_interactable(true);
    }));
}

// [SECTION] Reputation display

void FactionReputationDisplay::Start()
{
    const WeakRef<FactionReputationDisplay> weak(this);
    if (Alive(travelBtn))
        travelBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<FactionReputationDisplay> self = weak.Lock(); Alive(self))
                self->OnTravel();
        }));
}

void FactionReputationDisplay::Set(const Ref<Faction>& shown, bool showRange)
{
    faction = shown;
    if (!faction)
        return;
    if (Alive(progressSlider))
        progressSlider->set_value(float(faction->reputation));
    if (Alive(iconImage))
        iconImage->set_ImageRef(faction->reputationIcon);
    WidgetHelpers::SetLabel(nameTxt, faction->name);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<FactionConfig> levels = config ? config->faction : nullptr;
    const Ref<ReputationBucket> bucket = levels ? levels->FindReputationBucket(faction->reputation) : nullptr;
    WidgetHelpers::SetLabel(levelTxt, bucket ? bucket->name : String(Screen::kUnknownLevel));
    const int32_t buckets = levels && levels->buckets ? levels->buckets->Count() : 0;
    const auto bucketName = [&](int32_t index) {
        const Ref<ReputationBucket>& at = (*levels->buckets)[index];
        return at ? at->name : String("");
    };
    WidgetHelpers::SetLabel(minLevelTxt, showRange && buckets > 0 ? bucketName(0) : String(""));
    WidgetHelpers::SetLabel(maxLevelTxt, showRange && buckets > 0 ? bucketName(buckets - 1) : String(""));
    if (Alive(travelBtn))
    {
        const Ref<NavMapPlace> home = faction->FindHomePlace();
        const Ref<Character> captain = Character::Captain();
        const String here = captain && captain->location ? captain->location->place : String();
        travelBtn->set_interactable(home && !(home->symbol == here));
    }
    const float pct = levels ? levels->PercentageTowardNextReputationBucket(faction->reputation) : 0.0f;
    WidgetHelpers::SetLabel(percentTxt, String(std::to_string(int32_t(std::floor(pct))) + Screen::kPercentSuffix));
    if (Alive(progressSlider))
        progressSlider->set_value(pct);
    const Ref<ReputationBucket> next = levels ? levels->FindNextReputationBucket(faction->reputation) : nullptr;
    WidgetHelpers::ShowComponent(nextLevelTxt, bool(next));
    if (next)
        WidgetHelpers::SetLabel(nextLevelTxt, next->name);
}

void FactionReputationDisplay::OnTravel()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (manager)
        manager->ClosePanel<ItemInfoPopup>();
    if (!faction)
        return;
    TravelConfirmationPopup::Build()
        ->TText(String(Screen::kTravelKey))
        ->Destination(faction->FindHomePlace())
        ->OnComplete(TravelConfirmationPopup::Completion::From([](bool travelled) {
            const Ref<UIMgr> panels = UIMgr::get_Instance();
            if (!travelled || !panels)
                return;
            panels->ClosePanel<CharacterPanel>();
            panels->ClosePanel<ShuttleBayPanel>();
            panels->ClosePanel<DisputePanel>();
        }))
        ->Show();
}

// [SECTION] Voting row

void FactionVotingListItem::Init(const Ref<GameEvent>& gameEvent)
{
    const Ref<Phase> phase = gameEvent ? gameEvent->CurrentPhase() : nullptr;
    Init(gameEvent, phase ? phase->goals : nullptr);
}

void FactionVotingListItem::Init(const Ref<GameEvent>& gameEvent, const Ref<GoalList>& goals)
{
    if (Alive(progressPoller))
        progressPoller->Set(gameEvent, goals);
    const int32_t count = std::min<int32_t>(goals ? goals->Count() : 0, int32_t(factionEntries.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<PhaseGoal>& goal = (*goals)[i];
        const Ref<Faction> owner = goal ? goal->get_faction() : nullptr;
        if (!owner)
            continue;
        WidgetHelpers::SetLabel(factionEntries[size_t(i)].name, owner->name);
        if (Alive(factionEntries[size_t(i)].image))
            factionEntries[size_t(i)].image->set_ImageRef(owner->emblem);
    }
}

void RegisterFactionWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    // The item info popup's reputation group shows its faction on this display.
    ReputationUI::InstalledDisplayFill() = [](const Ref<ReravUveruv::Component>& display, const Ref<Faction>& shown) {
        if (const Ref<FactionReputationDisplay> reputation = ReravUveruv::As<FactionReputationDisplay>(display.Get()); Alive(reputation))
            reputation->Set(shown, false);
    };
    image.Class<FactionItem>("", "FactionItem")
        .Messages()
        .Field("nameTxt", &FactionItem::nameTxt)
        .Field("iconImage", &FactionItem::iconImage)
        .Field("eventBadge", &FactionItem::eventBadge)
        .Field("reputationTxt", &FactionItem::reputationTxt)
        .Field("tokenCountTxt", &FactionItem::tokenCountTxt)
        .Field("frameGraphic", &FactionItem::frameGraphic)
        .Field("actionBtn", &FactionItem::actionBtn)
        .Field("statusTxt", &FactionItem::statusTxt)
        .Field("rewardTile1", &FactionItem::rewardTile1)
        .Field("rewardTile2", &FactionItem::rewardTile2)
        .Field("rewardTile3", &FactionItem::rewardTile3)
        .Field("winnerGrp", &FactionItem::winnerGrp)
        .Field("winnerTimeTxt", &FactionItem::winnerTimeTxt)
        .Field("tokenGraphic", &FactionItem::tokenGraphic)
        .Field("disputeSprite", &FactionItem::disputeSprite)
        .Field("tokenColor", &FactionItem::tokenColor)
        .Field("noTokenColor", &FactionItem::noTokenColor)
        .Field("focusHighlight", &FactionItem::focusHighlight)
        .Field("focusColor", &FactionItem::focusColor)
        .Field("eventMarker", &FactionItem::eventMarker)
        .Field("eventColor", &FactionItem::eventColor)
        .Field("frameColor", &FactionItem::frameColor)
        .Method<&FactionItem::OnFactionChanged>("OnFactionChanged")
        .Method<&FactionItem::ApplyEventHightlight>("ApplyEventHightlight")
        .Method<&FactionItem::UpdateWinnerRewardsExpirationTime>("UpdateWinnerRewardsExpirationTime");
    image.Class<FactionReputationDisplay>("", "FactionReputationDisplay")
        .Messages()
        .Field("iconImage", &FactionReputationDisplay::iconImage)
        .Field("nameTxt", &FactionReputationDisplay::nameTxt)
        .Field("progressSlider", &FactionReputationDisplay::progressSlider)
        .Field("levelTxt", &FactionReputationDisplay::levelTxt)
        .Field("minLevelTxt", &FactionReputationDisplay::minLevelTxt)
        .Field("maxLevelTxt", &FactionReputationDisplay::maxLevelTxt)
        .Field("travelBtn", &FactionReputationDisplay::travelBtn)
        .Field("percentTxt", &FactionReputationDisplay::percentTxt)
        .Field("nextLevelTxt", &FactionReputationDisplay::nextLevelTxt);
    image.Class<FactionVotingListItem>("", "FactionVotingListItem").Messages().Field("progressPoller", &FactionVotingListItem::progressPoller);
}
}
