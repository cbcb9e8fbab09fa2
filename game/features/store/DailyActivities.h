#pragma once
// The captain's daily tasks and achievements: DailyActivity is the server object (a goal, the
// progress towards it, the rewards to claim and the screen area where the task is done), with its
// queries (showable, claimable, rank, meta) and the monthly-card entries built on the client from
// the player's entitlements. DailyActivityMessages holds the feature's four requests.
//
//   if (activity->Claimable()) DailyActivityMessages::Complete(activity->id, onSuccess, onError);

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class Entitlement;
class NetMsgResponse;
class Reward;

class DailyActivity : public RootObject
{
    KORVO_SCRIPT_CLASS(DailyActivity, RootObject)
public:
    // The kinds the client gives a meaning; any other value is an ordinary task.
    enum class Category : int32_t
    {
        Task = 0,
        Mission = 1,
        DailyLogin = 2,
        Voyage = 3,
        Crew = 4,
        Ship = 5,
        Event = 6,
        Fleet = 7,
        Store = 8,
        Social = 9,
        BoostWindow = 10,
        CadetChallenge = 11,
        GauntletRank = 12,
        DailyMeta = 13,
        ArenaRank = 14,
        FleetRank = 15,
        MonthlyCard = 100,      // the first card, owned
        MonthlyCardBonus = 101, // treated like 100
        MonthlyCardOffer = 102, // the first card, not owned
        PremiumCard = 200,      // the second card, owned
        PremiumCardBonus = 201, // treated like 200
    };
    enum class Lifetime : int32_t
    {
        Daily = 0,
        Achievement = 1,
    };
    using Rewards = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>>;

    ScriptRuntime::String description;
    ScriptRuntime::String extraText;
    int32_t goal = 0;
    int32_t progress = 0;
    ScriptRuntime::String status;
    Category category = Category::Task;
    int32_t sortPriority = 0;
    Lifetime lifetime = Lifetime::Daily;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::String area;
    Rewards rewards;
    int32_t requiredLevel = 0;
    int32_t rarity = 0;

    ScriptRuntime::Delegate<void()> Changed; // an existing activity was loaded again
    ScriptRuntime::Delegate<void()> Claimed;
    ScriptRuntime::Delegate<void()> Deleted;

    ~DailyActivity() override; // where the rewards are complete

    bool IsDaily() const { return lifetime == Lifetime::Daily; }
    bool IsAchievement() const { return lifetime == Lifetime::Achievement; }
    bool IsDailyMeta() const { return category == Category::DailyMeta; }
    bool IsRankActivity() const { return IsRankCategory(category); }
    bool Showable() const;
    bool Claimable() const;
    bool AllRewardsClaimed() const;
    // The member name of a category; its decimal number when it has none.
    static std::string CategoryName(Category category);
    static bool IsRankCategory(Category category);

    void DispatchChanged();
    // Raises Claimed, then the captain's DailyActivityClaimed with this activity.
    void DispatchClaimed();
    static void DispatchEvent(const ScriptRuntime::Delegate<void()>& action);

    // The entry of an owned monthly card; the unowned first card's advertisement.
    static ScriptRuntime::Ref<DailyActivity> CreateFromMonthlyCard(const ScriptRuntime::Ref<Entitlement>& entitlement);
    static ScriptRuntime::Ref<DailyActivity> CreateUnownedMonthlyCard();

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kDailyActivity); }
    void Serialize(IStreamSerializer& stream) override;
    void AfterDelete() override;
};

KORVO_SERIALIZED_ENUM(DailyActivity::Category, {"task", DailyActivity::Category::Task}, {"mission", DailyActivity::Category::Mission},
                      {"daily_login", DailyActivity::Category::DailyLogin}, {"voyage", DailyActivity::Category::Voyage},
                      {"crew", DailyActivity::Category::Crew}, {"ship", DailyActivity::Category::Ship},
                      {"event", DailyActivity::Category::Event}, {"fleet", DailyActivity::Category::Fleet},
                      {"store", DailyActivity::Category::Store}, {"social", DailyActivity::Category::Social},
                      {"boost_window", DailyActivity::Category::BoostWindow}, {"cadet_challenge", DailyActivity::Category::CadetChallenge},
                      {"gauntlet_rank", DailyActivity::Category::GauntletRank}, {"daily_meta", DailyActivity::Category::DailyMeta},
                      {"arena_rank", DailyActivity::Category::ArenaRank}, {"fleet_rank", DailyActivity::Category::FleetRank},
                      {Protocol::MonthlyCards::kFirst[1], DailyActivity::Category::MonthlyCard},
                      {"monthly_card_standard_bonus", DailyActivity::Category::MonthlyCardBonus},
                      {"monthly_card_offer", DailyActivity::Category::MonthlyCardOffer},
                      {Protocol::MonthlyCards::kSecond[1], DailyActivity::Category::PremiumCard},
                      {"monthly_card_premium_bonus", DailyActivity::Category::PremiumCardBonus})
KORVO_SERIALIZED_ENUM(DailyActivity::Lifetime, {"daily", DailyActivity::Lifetime::Daily}, {"achievement", DailyActivity::Lifetime::Achievement})

// The daily activities' requests; each goes with a success and an error callback (either may be
// absent: the outcome is then ignored).
class DailyActivityMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // POST of the id: claims the activity's reward.
    static void Complete(int32_t activityId, Callback onSuccess = {}, Callback onError = {});
    // GET: the day's activities again.
    static void Refresh(Callback onSuccess = {}, Callback onError = {});
    // POST of the id: a one-time action reported.
    static void ProgressOneTime(int32_t activityId, Callback onSuccess = {}, Callback onError = {});
    // POST: the energy boost's reward after a watched video.
    static void BoostKaironsWithAd(Callback onSuccess = {}, Callback onError = {});
};

void RegisterDailyActivityClasses(ScriptRuntime::ImageBuilder& image);
}
