#pragma once
// The offers' and daily activities' fuzz body: arbitrary JSON read by one group of readers chosen
// by the first byte, each record loaded fresh and then over itself, then every rule read on the
// result. Shared by the fuzz target and the replay of its seeds in the ordinary test run.
//   0 the wheel of chance with its drops (each drop's claimed mark in its reward), then the
//     adaptive offer as the account's offer with its generated layout and mini grid
//   1 daily activities (a list of them) with their queries, the monthly-card entries of the
//     entitlements' parameters, and the login-reward state with today's reward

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
#include "game/features/store/DailyRewards.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreRecords.h"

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

inline void ReadWheelAndOffer(const Game::Json::Value& data)
{
    const Ref<Game::ZelboWheel> wheel = Loaded<Game::ZelboWheel>(data);
    for (int32_t i = 0; i < wheel->DropCount(); ++i)
        if (const Ref<Game::Drop> drop = (*wheel->drops)[i]; drop && drop->reward)
            Check(drop->reward->hasClaimedState && drop->reward->claimed == drop->claimed);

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

inline void ReadDaily(const Game::Json::Value& data)
{
    const Ref<Game::Account> account = MakeAccount();
    if (const Game::Json::List* list = data.AsList())
    {
        for (const Game::Json::Value& entry : *list)
            ReadActivity(Loaded<Game::DailyActivity>(entry));
    }
    else
    {
        ReadActivity(Loaded<Game::DailyActivity>(data));
    }
    const Ref<Game::Entitlement> entitlement = Loaded<Game::Entitlement>(data);
    for (const Ref<Game::DailyActivity>& card : {Game::DailyActivity::CreateFromMonthlyCard(entitlement), Game::DailyActivity::CreateUnownedMonthlyCard()})
    {
        Check(card && card->rewards && card->rewards->GetLength() == 1 && card->rarity == 4);
        ReadActivity(card);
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
}

inline void ReadValue(uint8_t reader, const Game::Json::Value& data)
{
    if (reader % 2 == 0)
        ReadWheelAndOffer(data);
    else
        ReadDaily(data);
}

inline void ReadFromBytes(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
    ReadValue(data[0], Game::Json::Deserialize(bytes.data(), bytes.size()));
}
}
