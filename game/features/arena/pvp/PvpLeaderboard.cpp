#include "game/features/arena/pvp/PvpLeaderboard.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/arena/ArenaScreenParts.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/WidgetHelpers.h"

#include "ReravUveruv.UI/Image.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using EntryArray = ScriptRuntime::Array<Ref<Arena::LeaderboardEntry>>;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::Wire;
using namespace ArenaScreenParts;

constexpr const char* kYourRankLabel = "pvp_your_rank";
constexpr const char* kPercentFormat = "pvp_reward_tier_percent";
constexpr const char* kRankWord = "pvp_rank_word";
constexpr const char* kSingleRankFormat = "{0} {1}";
constexpr const char* kRankRangeFormat = "{0} {1}-{2}";

int32_t CaptainId()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->id : 0;
}

std::string Filled(std::string format, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + values[i].size()))
            format.replace(at, mark.size(), values[i]);
    }
    return format;
}

void Tint(const Ref<ReravUveruv::UI::Graphic>& graphic, const ReravUveruv::Color& color)
{
    if (Alive(graphic))
        graphic->set_color(color);
}

// The inspection answer: the defender's setup in the item information popup.
CallbackDelegate InspectCallback()
{
    return CallbackDelegate::From([](Ref<NetMsgResponse> response) {
        Lock(false);
        const Ref<OpponentInfo> info = ScriptRuntime::New<OpponentInfo>();
        if (response)
            response->DeserializeInto(Protocol::ArenaMember::kDefender, info.Get());
        ItemInfoPopup::ShowOpponent(info, true);
    });
}
}

int32_t TierCutOff(const Ref<RewardTier>& tier, int32_t size)
{
    // Percentages outside 0..100 still give a rank within the division.
    return tier ? std::clamp(tier->PredictedRank(size), 0, std::max(size, 0)) : 0;
}

// [SECTION] Leaderboard rows

const std::array<ReravUveruv::Color, 5>& LeaderboardListItem::RankColors()
{
    static const std::array<ReravUveruv::Color, 5> s_Colors = {ReravUveruv::Color(0.8f, 0.8f, 0.8f, 1), ReravUveruv::Color(1, 0.84f, 0, 1),
                                                               ReravUveruv::Color(0.75f, 0.75f, 0.8f, 1), ReravUveruv::Color(0.8f, 0.5f, 0.2f, 1),
                                                               NormalRowColor()};
    return s_Colors;
}

ReravUveruv::Color LeaderboardListItem::OwnRowColor() { return ReravUveruv::Color(0.3f, 0.7f, 1, 1); }

ReravUveruv::Color LeaderboardListItem::NormalRowColor() { return ReravUveruv::Color(1, 1, 1, 1); }

void LeaderboardListItem::Start()
{
    const WeakRef<LeaderboardListItem> weak(this);
    Wire(inspectButton, [weak] {
        if (const Ref<LeaderboardListItem> live = weak.Lock(); Alive(live))
            live->InspectDefender();
    });
}

void LeaderboardListItem::Set(const Ref<Arena::LeaderboardEntry>& shown, int32_t division)
{
    get_gameObject()->SetActive(true);
    entry = shown;
    divisionId = division;
    if (!shown)
    {
        SetText(rankText, LanguageManager::Get(String(Protocol::ArenaText::kUnrankedKey)).ToUTF8());
        SetText(levelText, "");
        SetText(nameText, "");
        if (Alive(avatar))
            avatar->set_ImageRef(nullptr);
        Tint(background, NormalRowColor());
        return;
    }
    const bool own = shown->id == CaptainId();
    ShowComponent(inspectButton, !own);
    SetText(rankText, kRankPrefix + std::to_string(shown->rank));
    SetText(levelText, std::to_string(shown->level));
    SetText(nameText, shown->name.IsNull() ? std::string() : shown->name.ToUTF8());
    if (Alive(avatar))
        avatar->set_ImageRef(shown->avatar);
    if (own)
        Tint(background, OwnRowColor());
    else
        Tint(background, shown->rank >= 0 && shown->rank <= 4 ? RankColors()[size_t(shown->rank)] : NormalRowColor());
}

void LeaderboardListItem::InspectDefender()
{
    if (!entry || entry->id == CaptainId())
        return;
    Lock(true);
    PvpMessages::InspectDefender(divisionId, entry->id, InspectCallback(),
                                 StandardErrorUnlock());
}

void LeaderboardListItem::Hide()
{
    get_gameObject()->SetActive(false);
    entry = nullptr;
}

void LeaderboardSource::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell || index < 0 || index >= get_Count())
        return;
    if (const Ref<LeaderboardListItem> item = cell->GetComponent<LeaderboardListItem>(); Alive(item))
        item->Set((*entries)[index], divisionId);
}

// [SECTION] Leaderboard page

void PvpLeaderboard::Start()
{
    const WeakRef<PvpLeaderboard> weak(this);
    if (tabs.size() >= 2)
    {
        Wire(tabs[0], [weak] {
            if (const Ref<PvpLeaderboard> live = weak.Lock(); Alive(live))
                live->ShowDivision();
        });
        Wire(tabs[1], [weak] {
            if (const Ref<PvpLeaderboard> live = weak.Lock(); Alive(live))
                live->ShowYourRankings();
        });
    }
    Wire(fleetButton, [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanelByName(Protocol::Hud::kFleetHubPanelClass);
    });
}

void PvpLeaderboard::RemoveListeners()
{
    if (division)
        division->remove_RankChanged(ScriptRuntime::Delegate<void()>::Bind<&PvpLeaderboard::UpdateYourRankTab>(Ref<PvpLeaderboard>(this)));
}

void PvpLeaderboard::Open(const Ref<Division>& shown)
{
    RemoveListeners();
    division = shown;
    if (!division)
        return;
    division->add_RankChanged(ScriptRuntime::Delegate<void()>::Bind<&PvpLeaderboard::UpdateYourRankTab>(Ref<PvpLeaderboard>(this)));
    if (Alive(divisionImage))
    {
        divisionImage->get_gameObject()->SetActive(true);
        divisionImage->set_ImageRef(division->GetDivisionImage());
    }
    SetText(divisionNameText, division->name.IsNull() ? std::string() : division->name.ToUTF8());
    Show(backButton, true);
    yourBoard = nullptr;
    if (divisionBoard && divisionBoard->id == division->id)
    {
        if (divisionBoard->get_ReasonablyStale())
            FetchLeaderboard();
    }
    else
    {
        divisionBoard = nullptr;
        FetchLeaderboard();
    }
    mode = 0;
    UpdateRankings();
    UpdateYourRankTab();
}

void PvpLeaderboard::Clear()
{
    RemoveListeners();
    yourBoard = nullptr;
    division = nullptr;
    if (Alive(list))
        list->Clear();
    if (Alive(secondList))
    {
        secondList->Clear();
        if (Alive(list) && Alive(list->scrollRect))
            list->scrollRect->set_verticalNormalizedPosition(1.0f);
    }
}

void PvpLeaderboard::UpdateRankings()
{
    if (mode == 1)
    {
        SetTabColor(1);
        SetPvpRankings(yourBoard ? yourBoard->entries : nullptr, true);
    }
    else if (mode == 0)
    {
        SetTabColor(0);
        SetPvpRankings(divisionBoard ? divisionBoard->entries : nullptr, false);
    }
}

void PvpLeaderboard::FetchLeaderboard()
{
    if (!division)
        return;
    const WeakRef<PvpLeaderboard> weak(this);
    PvpMessages::PvpRankings(division->id, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                 if (const Ref<PvpLeaderboard> live = weak.Lock(); Alive(live))
                                     live->OnLeaderboardSuccess(response);
                             }),
                             StandardError());
}

Ref<PVPLeaderboard> PvpLeaderboard::PageFor(const Ref<NetMsgResponse>& response) const
{
    const Ref<PVPLeaderboard> page = ScriptRuntime::New<PVPLeaderboard>();
    if (response)
        response->DeserializeInto(Protocol::ArenaMember::kResults, page.Get());
    return division && page->id == division->id ? page : nullptr;
}

void PvpLeaderboard::OnLeaderboardSuccess(Ref<NetMsgResponse> response)
{
    const Ref<PVPLeaderboard> page = PageFor(response);
    if (!page)
        return;
    divisionBoard = page;
    if (mode == 0)
        UpdateRankings();
}

void PvpLeaderboard::ShowDivision() { SetMode(0); }

void PvpLeaderboard::ShowYourRankings()
{
    if (!SetMode(1) || yourBoard || !division)
        return;
    const WeakRef<PvpLeaderboard> weak(this);
    PvpMessages::YourRankings(division->id, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                  if (const Ref<PvpLeaderboard> live = weak.Lock(); Alive(live))
                                      live->OnYourRankingsSuccess(response);
                              }),
                              StandardError());
}

void PvpLeaderboard::OnYourRankingsSuccess(Ref<NetMsgResponse> response)
{
    const Ref<PVPLeaderboard> page = PageFor(response);
    if (!page)
        return;
    yourBoard = page;
    if (mode == 1)
        UpdateRankings();
}

bool PvpLeaderboard::SetMode(int32_t shown)
{
    if (mode == shown)
        return false;
    mode = shown;
    UpdateRankings();
    return true;
}

void PvpLeaderboard::UpdateYourRankTab()
{
    if (!division)
        return;
    if (tabs.size() >= 2 && Alive(tabs[1]))
        tabs[1]->set_interactable(division->rank > 0);
    SetText(yourRankText, LanguageManager::Get(String(division->rank == 0 ? Protocol::ArenaText::kUnrankedKey : kYourRankLabel)).ToUTF8());
}

int32_t PvpLeaderboard::FindSelfIndex(const Ref<EntryArray>& entries)
{
    const int32_t self = CaptainId();
    for (int32_t i = 0; entries && i < int32_t(entries->GetLength()); ++i)
        if ((*entries)[i] && (*entries)[i]->id == self)
            return i;
    return 0;
}

void PvpLeaderboard::SetPvpRankings(const Ref<EntryArray>& entries, bool centerOnSelf)
{
    if (!Alive(list) || !division)
        return;
    if (!entries)
    {
        list->SetSource(nullptr);
        return;
    }
    list->SetSourceAndCenterOn(std::make_shared<LeaderboardSource>(entries, division->id), centerOnSelf ? FindSelfIndex(entries) : 0);
}

void PvpLeaderboard::SetTabColor(int32_t selected)
{
    for (int32_t i = 0; i < int32_t(tabs.size()); ++i)
        if (Alive(tabs[size_t(i)]))
            if (const Ref<ReravUveruv::UI::Image> image = tabs[size_t(i)]->get_gameObject()->GetComponent<ReravUveruv::UI::Image>(); Alive(image))
                image->set_color(i == selected ? selectedTabColor : normalTabColor);
}

// [SECTION] Reward tiers

ReravUveruv::Color PvpRewardListItem::CurrentColor() { return ReravUveruv::Color(1, 0.84f, 0, 1); }

ReravUveruv::Color PvpRewardListItem::NormalColor() { return ReravUveruv::Color(1, 1, 1, 1); }

void PvpRewardListItem::Set(const Ref<RewardTier>& tier, int32_t size, bool isCurrent, int32_t firstRank)
{
    get_gameObject()->SetActive(true);
    current = isCurrent;
    if (!tier)
        return;
    SetText(percentText, LanguageManager::Get(String(kPercentFormat), tier->percent).ToUTF8());
    const int32_t lastRank = TierCutOff(tier, size);
    const std::string word = LanguageManager::Get(String(kRankWord)).ToUTF8();
    if (lastRank == 0)
        SetText(rangeText, "");
    else if (lastRank == firstRank)
        SetText(rangeText, Filled(kSingleRankFormat, {word, std::to_string(firstRank)}));
    else
        SetText(rangeText, Filled(kRankRangeFormat, {word, std::to_string(firstRank), std::to_string(lastRank)}));
    const ReravUveruv::Color color = isCurrent ? CurrentColor() : NormalColor();
    Tint(background, color);
    Tint(percentText, color);
    Tint(rangeText, color);
    if (Alive(rewardRow))
        rewardRow->Set(tier->rewards, false, 0);
}

void PvpRewardListItem::Hide() { get_gameObject()->SetActive(false); }

void PvpRewards::RemoveListeners()
{
    if (division)
        division->remove_RewardsChanged(ScriptRuntime::Delegate<void()>::Bind<&PvpRewards::PopulateRewardTiers>(Ref<PvpRewards>(this)));
}

void PvpRewards::Open(const Ref<Division>& shown)
{
    RemoveListeners();
    division = shown;
    PopulateRewardTiers();
    if (division && !division->rewardTiers)
        division->add_RewardsChanged(ScriptRuntime::Delegate<void()>::Bind<&PvpRewards::PopulateRewardTiers>(Ref<PvpRewards>(this)));
}

void PvpRewards::PopulateRewardTiers()
{
    if (!Alive(list))
        return;
    if (division && division->rewardTiers)
        list->SetSourceAndCenterOn(std::make_shared<ComponentListSource<PvpRewards>>(this), FindCurrentRewardIndex());
    else
        list->SetSource(nullptr);
}

int32_t PvpRewards::FindCurrentRewardIndex() const
{
    if (!division || !division->rewardTiers)
        return 0;
    const int32_t size = division->SizeForRewardCalculation();
    for (int32_t i = 0; i < int32_t(division->rewardTiers->GetLength()); ++i)
        if (TierCutOff((*division->rewardTiers)[i], size) >= division->rank)
            return i;
    return 0;
}

int32_t PvpRewards::get_Count() { return division && division->rewardTiers ? int32_t(division->rewardTiers->GetLength()) : 0; }

void PvpRewards::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell || index < 0 || index >= get_Count())
        return;
    const Ref<PvpRewardListItem> item = cell->GetComponent<PvpRewardListItem>();
    if (!Alive(item))
        return;
    const int32_t size = division->SizeForRewardCalculation();
    // The tiers may arrive unsorted: a row starts after the widest cut-off before it.
    int32_t previous = 0;
    for (int32_t i = 0; i < index; ++i)
        previous = std::max(previous, TierCutOff((*division->rewardTiers)[i], size));
    const Ref<RewardTier> tier = (*division->rewardTiers)[index];
    const int32_t cutOff = TierCutOff(tier, size);
    const bool current = division->rank > previous && division->rank <= cutOff;
    item->Set(tier, size, current, previous + 1);
}

void PvpRewards::Clear()
{
    RemoveListeners();
    division = nullptr;
    if (Alive(list))
        list->Clear();
}

void RegisterPvpLeaderboardClasses(ScriptRuntime::ImageBuilder& image)
{
    // The rows' widgets are serialized fields, so a row made from its list's template keeps them.
    image.Class<LeaderboardListItem>("", "LeaderboardListItem")
        .Field("rankText", &LeaderboardListItem::rankText)
        .Field("levelText", &LeaderboardListItem::levelText)
        .Field("nameText", &LeaderboardListItem::nameText)
        .Field("avatar", &LeaderboardListItem::avatar)
        .Field("inspectButton", &LeaderboardListItem::inspectButton)
        .Field("background", &LeaderboardListItem::background)
        .Method<&LeaderboardListItem::Start>("Start");
    image.Class<PvpLeaderboard>("", "PvpLeaderboard")
        .Method<&PvpLeaderboard::Start>("Start")
        .Method<&PvpLeaderboard::OnDestroy>("OnDestroy")
        .Method<&PvpLeaderboard::UpdateYourRankTab>("UpdateYourRankTab");
    image.Class<PvpRewardListItem>("", "PvpRewardListItem")
        .Field("percentText", &PvpRewardListItem::percentText)
        .Field("rangeText", &PvpRewardListItem::rangeText)
        .Field("background", &PvpRewardListItem::background)
        .Field("rewardRow", &PvpRewardListItem::rewardRow);
    image.Class<PvpRewards>("", "PvpRewards")
        .Field("list", &PvpRewards::list)
        .Method<&PvpRewards::PopulateRewardTiers>("PopulateRewardTiers")
        .Method<&PvpRewards::OnDestroy>("OnDestroy");
}
}
