#include "game/features/arena/pvp/PvpDivisionsPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/ArenaScreenParts.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpLeaderboard.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <climits>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using Action = ScriptRuntime::Delegate<void()>;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::Wire;
using namespace ArenaScreenParts;

constexpr const char* kDivisionsTitle = "pvp_divisions_title";
constexpr const char* kPeriodLabel = "pvp_period_ends";
constexpr const char* kRewardNow = "pvp_reward_now";
constexpr const char* kRewardBelow = "pvp_reward_below_tiers";

}

// [SECTION] Division item

void PvpDivisionItem::Start()
{
    const WeakRef<PvpDivisionItem> weak(this);
    Wire(opponentsButton, [weak] {
        if (const Ref<PvpDivisionItem> live = weak.Lock(); Alive(live))
            live->OnOpponentsClick();
    });
    Wire(leaderboardButton, [weak] {
        if (const Ref<PvpDivisionItem> live = weak.Lock(); Alive(live))
            live->OnLeaderboardClick();
    });
}

void PvpDivisionItem::Set(const Ref<Division>& shown)
{
    const Ref<PvpDivisionItem> self(this);
    if (division)
    {
        division->remove_RewardsChanged(Action::Bind<&PvpDivisionItem::UpdateRewardDisplay>(self));
        division->remove_RankChanged(Action::Bind<&PvpDivisionItem::OnRankRanged>(self));
    }
    division = shown;
    if (!division)
        return;
    SetText(nameText, division->name.IsNull() ? std::string() : division->name.ToUTF8());
    SetText(descriptionText, division->description.IsNull() ? std::string() : division->description.ToUTF8());
    if (Alive(colorGraphic))
        colorGraphic->set_color(division->GetDivisionColor());
    if (Alive(divisionImage))
        divisionImage->set_ImageRef(division->GetDivisionImage());
    UpdateRankText();
    division->add_RankChanged(Action::Bind<&PvpDivisionItem::OnRankRanged>(self));
    if (division->get_IsRankStale())
        FetchRank();

    bool usable = true;
    if (division->unlockPending)
    {
        ++unlockAnimationsPlayed;
        if (Alive(unlockAnimation))
            unlockAnimation->Play();
        division->unlockPending = false;
    }
    else
    {
        const Ref<Character> captain = Account::get_Captain();
        usable = captain && division->CanUseAny(captain->ships);
    }
    if (Alive(opponentsButton))
        opponentsButton->set_interactable(usable);
    Show(lockObject, !usable);
    if (Alive(descriptionText))
        descriptionText->set_color(usable ? normalTextColor : disabledTextColor);

    UpdateRewardDisplay();
    if (!division->rewardTiers)
    {
        division->add_RewardsChanged(Action::Bind<&PvpDivisionItem::UpdateRewardDisplay>(self));
        PvpMessages::Rewards(division->id, CallbackDelegate(), StandardError());
    }
}

void PvpDivisionItem::UpdateRewardDisplay()
{
    if (!Alive(rewardDisplay))
        return;
    const Ref<Division::TierArray> tiers = division ? division->rewardTiers : nullptr;
    const int32_t count = tiers ? int32_t(tiers->GetLength()) : 0;
    if (count == 0 || division->rank < 0)
    {
        ShowComponent(rewardDisplay, false);
        return;
    }
    const int32_t rank = division->rank == 0 ? INT32_MAX : division->rank;
    const int32_t size = division->SizeForRewardCalculation();
    Ref<RewardTier> found;
    for (int32_t i = 0; i < count && !found; ++i)
        if (const Ref<RewardTier> tier = (*tiers)[i]; tier && TierCutOff(tier, size) >= rank)
            found = tier;
    const Ref<RewardTier> shownTier = found ? found : (*tiers)[count - 1];
    const Ref<Reward> reward = shownTier && shownTier->rewards && shownTier->rewards->GetLength() > 0 ? (*shownTier->rewards)[0] : nullptr;
    if (!reward)
    {
        // A tier without rewards has nothing to show.
        ShowComponent(rewardDisplay, false);
        return;
    }
    SetText(rewardLabel, LanguageManager::Get(String(found ? kRewardNow : kRewardBelow)).ToUTF8());
    rewardDisplay->Set(reward, true, ItemDisplay::ClickAction());
    ShowComponent(rewardDisplay, true);
}

void PvpDivisionItem::UpdateRankText()
{
    if (division)
        SetText(rankText, division->RankDescription().ToUTF8());
}

void PvpDivisionItem::FetchRank()
{
    if (division)
        PvpMessages::PlayerRank(division->id, CallbackDelegate(), StandardError());
}

void PvpDivisionItem::OnRankRanged()
{
    UpdateRankText();
    UpdateRewardDisplay();
}

void PvpDivisionItem::OnOpponentsClick() { PVPMatchPanel::Open(division); }

void PvpDivisionItem::OnLeaderboardClick() { PvpDivisionsPanel::OpenLeaderboard(division); }

// [SECTION] Divisions panel

void PvpDivisionsPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const WeakRef<PvpDivisionsPanel> weak(this);
    Wire(closeButton, [weak] {
        if (const Ref<PvpDivisionsPanel> live = weak.Lock(); Alive(live))
            live->Close();
    });
    Wire(backButton, [weak] {
        if (const Ref<PvpDivisionsPanel> live = weak.Lock(); Alive(live))
            live->OpenMainDivisionsPage();
    });
}

void PvpDivisionsPanel::Tick(bool on)
{
    const Action tick = Action::Bind<&PvpDivisionsPanel::UpdateDurationTime>(Ref<PvpDivisionsPanel>(this));
    if (on && !m_Ticking && Notification::get_exists())
    {
        Notification::add_EverySecond(tick);
        m_Ticking = true;
    }
    else if (!on && m_Ticking)
    {
        Notification::remove_EverySecond(tick);
        m_Ticking = false;
    }
}

void PvpDivisionsPanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    if (Alive(leaderboard))
        leaderboard->backButton = Alive(backButton) ? backButton->get_gameObject() : nullptr;
    SetDivisionInfo();
    OpenMainDivisionsPage();
    PopulateDivisions();
    Tick(true);
}

void PvpDivisionsPanel::OnExit()
{
    ClearDivisions();
    Tick(false);
    ShowComponent(backButton, false);
    Show(rankingPage, false);
    Show(mainEventScreen, true);
    if (Alive(leaderboard))
        leaderboard->Clear();
    if (Alive(rewards))
        rewards->Clear();
    UIPanel::OnExit();
}

void PvpDivisionsPanel::SetDivisionInfo()
{
    ShowComponent(backButton, false);
    SetText(titleText, LanguageManager::Get(String(kDivisionsTitle)).ToUTF8());
}

void PvpDivisionsPanel::OpenMainDivisionsPage()
{
    if (Alive(leaderboard))
        leaderboard->Clear();
    if (Alive(rewards))
        rewards->Clear();
    Show(rankingPage, false);
    Show(mainEventScreen, true);
    SetDivisionInfo();
}

void PvpDivisionsPanel::PopulateDivisions()
{
    const Ref<Character> captain = Account::get_Captain();
    const int32_t divisions = captain && captain->pvpDivisions ? captain->pvpDivisions->Count() : 0;
    for (int32_t i = 0; items && i < items->Count(); ++i)
    {
        const Ref<PvpDivisionItem>& item = (*items)[i];
        if (!Alive(item))
            continue;
        const bool shown = i < divisions;
        item->get_gameObject()->SetActive(shown);
        item->Set(shown ? (*captain->pvpDivisions)[i] : nullptr);
    }
}

void PvpDivisionsPanel::ClearDivisions()
{
    for (int32_t i = 0; items && i < items->Count(); ++i)
        if (const Ref<PvpDivisionItem>& item = (*items)[i]; Alive(item))
        {
            item->get_gameObject()->SetActive(false);
            item->Set(nullptr);
        }
}

void PvpDivisionsPanel::OpenLeaderboard(const Ref<Division>& division)
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<PvpDivisionsPanel> panel = manager ? manager->FindPanel<PvpDivisionsPanel>() : nullptr;
    if (!Alive(panel))
        return;
    if (Alive(panel->leaderboard))
        panel->leaderboard->Open(division);
    if (Alive(panel->rewards))
        panel->rewards->Open(division);
    Show(panel->rankingPage, true);
    Show(panel->mainEventScreen, false);
}

void PvpDivisionsPanel::UpdateDurationTime()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<RewardTimer> timer = captain ? captain->pvpRewardTimer : nullptr;
    if (!timer || !timer->endTime.get_IsDefined())
        return;
    if (timer->endTime.get_IsComplete())
    {
        Tick(false);
        return;
    }
    SetText(periodLabel, LanguageManager::Get(String(kPeriodLabel)).ToUTF8());
    SetText(periodText, timer->endTime.FormatSecondsFromNow().ToUTF8());
}

void RegisterPvpDivisionsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpDivisionItem>("", "PvpDivisionItem")
        .Field("nameText", &PvpDivisionItem::nameText)
        .Field("descriptionText", &PvpDivisionItem::descriptionText)
        .Field("rankText", &PvpDivisionItem::rankText)
        .Field("rewardLabel", &PvpDivisionItem::rewardLabel)
        .Field("colorGraphic", &PvpDivisionItem::colorGraphic)
        .Field("divisionImage", &PvpDivisionItem::divisionImage)
        .Field("lockObject", &PvpDivisionItem::lockObject)
        .Field("opponentsButton", &PvpDivisionItem::opponentsButton)
        .Field("leaderboardButton", &PvpDivisionItem::leaderboardButton)
        .Field("rewardDisplay", &PvpDivisionItem::rewardDisplay)
        .Field("unlockAnimation", &PvpDivisionItem::unlockAnimation)
        .Field("normalTextColor", &PvpDivisionItem::normalTextColor)
        .Field("disabledTextColor", &PvpDivisionItem::disabledTextColor)
        .Method<&PvpDivisionItem::Start>("Start")
        .Method<&PvpDivisionItem::OnDestroy>("OnDestroy")
        .Method<&PvpDivisionItem::UpdateRewardDisplay>("UpdateRewardDisplay")
        .Method<&PvpDivisionItem::OnRankRanged>("OnRankRanged");
    image.Class<PvpDivisionsPanel>("", "PvpDivisionsPanel")
        .Field("closeButton", &PvpDivisionsPanel::closeButton)
        .Field("backButton", &PvpDivisionsPanel::backButton)
        .Field("titleText", &PvpDivisionsPanel::titleText)
        .Field("periodLabel", &PvpDivisionsPanel::periodLabel)
        .Field("periodText", &PvpDivisionsPanel::periodText)
        .Field("leaderboard", &PvpDivisionsPanel::leaderboard)
        .Field("rewards", &PvpDivisionsPanel::rewards)
        .Field("mainEventScreen", &PvpDivisionsPanel::mainEventScreen)
        .Field("rankingPage", &PvpDivisionsPanel::rankingPage)
        .Field("items", &PvpDivisionsPanel::items)
        .Method<&PvpDivisionsPanel::Start>("Start")
        .Method<&PvpDivisionsPanel::OnDestroy>("OnDestroy")
        .Method<&PvpDivisionsPanel::UpdateDurationTime>("UpdateDurationTime");
    ArenaScreens::DivisionsOpener() = [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<PvpDivisionsPanel>();
    };
}
}
