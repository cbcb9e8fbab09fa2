#include "game/features/store/DailyRewards.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RewardsKey = Protocol::DailyRewards;

RewardDay::~RewardDay() = default;

void RewardDay::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(RewardsKey::kDayId, id);
    stream.Serialize(RewardsKey::kDaySymbol, symbol);
    stream.Serialize(RewardsKey::kDayVipLevel, vipLevel);
    stream.Serialize(RewardsKey::kDayRewards, rewards);
}

Ref<Reward> RewardDay::FirstReward() const { return rewards && rewards->Count() > 0 ? (*rewards)[0] : nullptr; }

DailyRewardsState::~DailyRewardsState() = default;

void DailyRewardsState::Serialize(IStreamSerializer& stream)
{
    const bool timeRead = JsonSerializableExtensions::SerializeTimestamp(stream, RewardsKey::kNextRewardIn, nextRewardTime);
    stream.Serialize(RewardsKey::kDayIndex, dayIndex);
    stream.Serialize(RewardsKey::kDays, days);
    if (stream.isLoading() && timeRead)
        UpdateNotifications();
}

int32_t DailyRewardsState::DayCount() const { return days ? int32_t(days->GetLength()) : 0; }

bool DailyRewardsState::HasNextReward() const { return dayIndex >= 0 && dayIndex < DayCount(); }

Ref<Reward> DailyRewardsState::RewardForToday() const
{
    if (!HasNextReward())
        return nullptr;
    const Ref<RewardDay> day = (*days)[size_t(dayIndex)];
    return day ? day->FirstReward() : nullptr;
}


void DailyRewardsState::UpdateNotifications()
{
    const String key(RewardsKey::kNotificationKey);
    Notification::RemoveScheduledLocalNotification(key);
    Notification::CancelInGameNotification(key);
    const double delay = nextRewardTime.get_SecondsFromNow();
    if (!(delay > 0.0))
        return;
    NotificationDef::TryNotify(String(RewardsKey::kLocalDefinition), delay);
    NotificationDef::TryNotify(String(RewardsKey::kInGameDefinition), delay, nullptr, NotificationDef::ToastCallback());
}

void DailyRewardsMessages::ClaimToday(Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(RewardsKey::kClaimTodayPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void DailyRewardsMessages::UpdateAll(Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(RewardsKey::kUpdateAllPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void DailyRewardsMessages::UpdateSecondsUntilNextReward(Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(RewardsKey::kUpdateSecondsPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterDailyRewardsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RewardDay>("", "RewardDay")
        .Field("id", &RewardDay::id)
        .Field("symbol", &RewardDay::symbol)
        .Field("vipLevel", &RewardDay::vipLevel);
    image.Class<DailyRewardsState>("", "DailyRewardsState").Field("dayIndex", &DailyRewardsState::dayIndex).Field("days", &DailyRewardsState::days);
}
}
