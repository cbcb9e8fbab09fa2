#pragma once
// The offers' and daily activities' fuzz body: arbitrary JSON read by one group of readers chosen
// by the first byte, each record loaded fresh and then over itself, then every rule read on the
// result. Shared by the fuzz target and the replay of its seeds in the ordinary test run.
//   0 the wheel of chance with its drops (each drop's claimed mark in its reward) and, headless,
//     the wheel panel's rows built from them; then the adaptive offer as the account's offer with
//     its generated layout and mini grid
//   1 daily activities (a list of them) with their queries, the monthly-card entries of the
//     entitlements' parameters, and the login-reward state with today's reward; headless, an entry
//     filled for each and the entries in the screen's order
// The headless parts need the engine: the fuzz target (no engine) leaves them out, the replay of
// its seeds runs them.

#include "tests/Shared/game/kit/BareDailyScreens.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreRecords.h"
#include "game/util/Extensions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace GameTests::DailyFuzz
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using FuzzWorld::Check;
using FuzzWorld::Loaded;

// An account with a captain in the registry, so the records find them.
inline Ref<Game::Account> MakeAccount()
{
    Ref<Game::Account> account = Game::Account::get_Instance();
    if (!account)
    {
        const Ref<Game::RootObject> made = Game::NetMsg::NewObject(String(Game::Protocol::ObjectType::kAccount));
        made->id = 1;
        Game::NetMsg::OnObjectCreated(*made);
        account = Game::Account::get_Instance();
    }
    if (account && !account->character)
    {
        account->character = ScriptRuntime::New<Game::Character>();
        account->character->Init();
    }
    return account;
}

// The panel's rows from the wheel: a tile per drop with a reward, at most four featured, each
// dimmed exactly when its drop is claimed.
inline void ShowWheelRows(const Ref<Game::ZelboWheel>& wheel)
{
    const Ref<Game::ZelboWheelPanel> panel = BareDailyScreens::WheelPanel();
    panel->ShowWheel(wheel);
    int32_t prizes = 0;
    for (int32_t i = 0; i < wheel->DropCount(); ++i)
        if (const Ref<Game::Drop> drop = (*wheel->drops)[i]; drop && drop->reward)
            ++prizes;
    Check(int32_t(panel->tiles.size()) == prizes);
    Check(panel->featuredRow->get_childCount() <= Game::ZelboWheelPanel::featuredRowSize);
    Check(panel->featuredRow->get_childCount() + panel->otherRow->get_childCount() == prizes);
    for (const Ref<Game::ItemDisplay>& tile : panel->tiles)
    {
        Check(Game::IsLiveObject(tile.Get()));
        const Ref<ReravUveruv::CanvasGroup> group = tile->GetComponent<ReravUveruv::CanvasGroup>();
        if (group && Game::IsLiveObject(group.Get())) // a world without the canvas module has none
            Check(group->get_alpha() == (tile->get_claimed() ? 0.3f : 1.0f));
    }
    panel->OnExit();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
}

inline void ReadWheelAndOffer(const Game::Json::Value& data, bool headless)
{
    const Ref<Game::ZelboWheel> wheel = Loaded<Game::ZelboWheel>(data);
    for (int32_t i = 0; i < wheel->DropCount(); ++i)
        if (const Ref<Game::Drop> drop = (*wheel->drops)[i]; drop && drop->reward)
            Check(drop->reward->hasClaimedState && drop->reward->claimed == drop->claimed);
    if (headless)
        ShowWheelRows(wheel);

    const Ref<Game::Account> account = MakeAccount();
    const Ref<Game::AdaptiveOffer> offer = Loaded<Game::AdaptiveOffer>(data);
    if (!account)
        return;
    if (data.AsDict())
        Check(account->adaptiveOffer.Get() == offer.Get()); // only an object is read at all
    (void)Game::AdaptiveOffer::GetVIPFromBundle(offer->offerId);
    const Ref<Game::StoreLayout> layout = Game::AdaptiveOffer::GenerateStoreLayout();
    Check(layout && layout->grids && layout->grids->Count() == 1);
    const Ref<Game::StoreLayoutGrid> grid = (*layout->grids)[0];
    Check(grid && grid->content && grid->content->offer);
    Check(grid->content->offer->availability == 1 && !grid->content->offer->price);
    const Ref<Game::AdaptiveOffer> current = account->adaptiveOffer;
    if (current && current->rewards)
    {
        Check(grid->content->offer->rewards.Get() == current->rewards.Get());
        for (int32_t i = 1; i < current->rewards->Count(); ++i)
            Check(Game::Reward::SortByCoolness((*current->rewards)[i - 1], (*current->rewards)[i]) <= 0);
    }
    const Ref<Game::StoreLayoutGrid> mini = Game::AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid();
    Check(mini && mini->content && mini->content->offer && !mini->content->offer->rewards);
}

inline void ReadActivity(const Ref<Game::DailyActivity>& activity)
{
    const bool claimable = activity->Claimable();
    (void)activity->Showable();
    if (activity->IsRankActivity() && claimable)
        Check(activity->progress != 0 && activity->progress <= activity->goal);
    if (!activity->IsRankActivity() && activity->category == Game::DailyActivity::Category::Task && claimable)
        Check(activity->progress == activity->goal && !activity->AllRewardsClaimed());
    (void)Game::DailyActivity::CategoryName(activity->category);
}

// An entry filled for each activity, its bar a number from the table's rule; then the entries in
// the screen's order, their sort classes descending.
inline void FillEntries(const std::vector<Ref<Game::DailyActivity>>& activities)
{
    std::vector<Ref<Game::DailyActivityPrefab>> entries;
    for (const Ref<Game::DailyActivity>& activity : activities)
    {
        const Ref<Game::DailyActivityPrefab> entry = BareDailyScreens::Entry();
        entry->Set(activity, false);
        Check(!std::isnan(entry->progressBar->get_value()));
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), &Game::DailyActivityPanel::CompareForSorting);
    for (size_t i = 1; i < entries.size(); ++i)
        Check(entries[i - 1]->get_SortOrder() >= entries[i]->get_SortOrder());
    for (const Ref<Game::DailyActivityPrefab>& entry : entries)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(entry->get_gameObject().Get()));
}

inline void ReadDaily(const Game::Json::Value& data, bool headless)
{
    const Ref<Game::Account> account = MakeAccount();
    std::vector<Ref<Game::DailyActivity>> activities;
    if (const Game::Json::List* list = data.AsList())
    {
        for (const Game::Json::Value& entry : *list)
            activities.push_back(Loaded<Game::DailyActivity>(entry));
    }
    else
    {
        activities.push_back(Loaded<Game::DailyActivity>(data));
    }
    for (const Ref<Game::DailyActivity>& activity : activities)
        ReadActivity(activity);
    const Ref<Game::Entitlement> entitlement = Loaded<Game::Entitlement>(data);
    for (const Ref<Game::DailyActivity>& card : {Game::DailyActivity::CreateFromMonthlyCard(entitlement), Game::DailyActivity::CreateUnownedMonthlyCard()})
    {
        Check(card && card->rewards && card->rewards->GetLength() == 1 && card->rarity == 4);
        ReadActivity(card);
        activities.push_back(card);
    }
    const Ref<Game::DailyRewardsState> state = Loaded<Game::DailyRewardsState>(data);
    if (account && account->character)
    {
        account->character->dailyRewardsState = state;
        (void)account->character->CanClaimTodaysDailyReward();
    }
    Check(state->HasNextReward() == (state->dayIndex >= 0 && state->dayIndex < state->DayCount()));
    if (!state->HasNextReward())
        Check(!state->RewardForToday());
    if (headless)
        FillEntries(activities);
}

inline void ReadValue(uint8_t reader, const Game::Json::Value& data, bool headless)
{
    if (reader % 2 == 0)
        ReadWheelAndOffer(data, headless);
    else
        ReadDaily(data, headless);
}

inline void ReadFromBytes(const uint8_t* data, size_t size, bool headless)
{
    if (size == 0)
        return;
    std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
    ReadValue(data[0], Game::Json::Deserialize(bytes.data(), bytes.size()), headless);
}
}
