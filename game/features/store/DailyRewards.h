#pragma once
// The daily login rewards: the captain's DailyRewardsState (when the next reward is due, the index
// of the next day to claim, the calendar of RewardDay), its reminder of the next reward, and the
// three requests.

#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class NetMsgResponse;
class Reward;

// One day of the calendar; its first reward is the day's shown reward.
KORVO_DATA_RECORD(RewardDay)
    int32_t id = 0;
    ScriptRuntime::String symbol;
    int32_t vipLevel = 0; // 0: none asked
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;

    ~RewardDay() override; // where the reward is complete
    // The first reward, or none.
    ScriptRuntime::Ref<Reward> FirstReward() const;
};

KORVO_DATA_RECORD(DailyRewardsState)
    Timestamp nextRewardTime;
    int32_t dayIndex = 0; // the next day to claim: also the days already claimed
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RewardDay>>> days;

    ~DailyRewardsState() override;
    int32_t DayCount() const;
    bool HasNextReward() const;
    // The first reward of the day at dayIndex; none past the calendar's end.
    ScriptRuntime::Ref<Reward> RewardForToday() const;
    // Removes the reminder of the next reward and, while it is still ahead, schedules it again.
    void UpdateNotifications();
};

class DailyRewardsMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // Each a POST without parameters.
    static void ClaimToday(Callback onSuccess, Callback onError);
    static void UpdateAll(Callback onSuccess, Callback onError);
    static void UpdateSecondsUntilNextReward(Callback onSuccess, Callback onError);
};

void RegisterDailyRewardsClasses(ScriptRuntime::ImageBuilder& image);
}
