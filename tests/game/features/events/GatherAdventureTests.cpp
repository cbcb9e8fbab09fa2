// Gather adventures against the loopback game server: loading adventures and their demands, the
// demands test against the captain's items, the victory points an adventure is worth, completing
// (which sends nothing when it may not), the two requests' parameters and the context's lookups.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/GameEventKit.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using Gather::Demand;
using Gather::Demands;
namespace Path = Protocol::Startup;
using Pairs = std::vector<std::pair<std::string, std::string>>;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

Ref<Demands> DemandsOf(std::initializer_list<std::pair<int32_t, int32_t>> pairs)
{
    const Ref<Demands> demands = New<Demands>();
    demands->items = ScriptRuntime::NewArray<Ref<Demand>>(pairs.size());
    size_t i = 0;
    for (const auto& [archetype, count] : pairs)
        (*demands->items)[i++] = Demand::Make(archetype, count);
    return demands;
}

Ref<Reward> RewardOf(Reward::Type type, int32_t id, int32_t quantity)
{
    const Ref<Reward> reward = New<Reward>();
    reward->Init();
    reward->type = type;
    reward->id = id;
    reward->quantity = quantity;
    return reward;
}

class GatherAdventureTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        MakePanel<ErrorPanel>("Error");
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        event = nullptr;
        ItemScreensWorld::TearDown();
    }
    // Event 40 with one running phase and a gather content of two pools (ids 7 and 8, goals 0 and
    // 1): pool 7 holds adventure 1 demanding (5, 2) and (5, 3), and a special adventure 2 without
    // demands.
    Ref<GameEvent> GatherEvent()
    {
        event = New<GameEvent>();
        event->id = 4;
        AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
        Load(*event, R"({"content":{"content_type":"GatherKind","gather_pools":[
            {"id":7,"goal":0,"adventures":[
                {"id":1,"name":"Salvage","description":"Bring parts","demands":[{"archetype_id":5,"count":2},{"archetype_id":5,"count":3}]},
                {"id":2,"name":"Relic","special":true}]},
            {"id":8,"goal":1,"adventures":[]}]}})");
        event->instanceId = 40;
        captain->events->Add(event);
        return event;
    }
    Ref<AdventurePool> Pool(int32_t index) const
    {
        return (*ReravUveruv::As<GatherEventContent>(event->content.Get())->pools)[index];
    }
    Ref<GatherAdventure> Adventure(int32_t index) const { return (*Pool(0)->adventures)[index]; }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }

    Ref<GameEvent> event;
};

// [SECTION] Demands
TEST_F(GatherAdventureTest, AdventuresAndTheirDemandsLoad)
{
    GatherEvent();
    const Ref<GatherAdventure> salvage = Adventure(0);
    EXPECT_EQ(salvage->id, 1);
    EXPECT_EQ(salvage->name.ToUTF8(), "Salvage");
    EXPECT_EQ(salvage->description.ToUTF8(), "Bring parts");
    EXPECT_FALSE(salvage->special);
    ASSERT_EQ(salvage->demands->get_Length(), 2);
    EXPECT_EQ(salvage->demands->get_Item(1)->archetypeId, 5);
    EXPECT_EQ(salvage->demands->get_Item(1)->count, 3);
    EXPECT_EQ(salvage->pool.Lock().Get(), Pool(0).Get());
    EXPECT_EQ(salvage->gameEvent.Lock().Get(), event.Get());

    const Ref<GatherAdventure> relic = Adventure(1);
    EXPECT_TRUE(relic->special);
    ASSERT_TRUE(relic->demands) << "a new adventure has empty demands";
    EXPECT_EQ(relic->demands->get_Length(), 0);
    EXPECT_THROW(relic->demands->get_Item(0), std::exception) << "outside the array is the index error";
}

TEST_F(GatherAdventureTest, DemandsOfOneArchetypeAreMetOnlyByTheirSum)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> stacks; // of archetype 5
        std::initializer_list<std::pair<int32_t, int32_t>> demands;
        bool satisfied;
        int64_t reservedOf5; // after the walk
    };
    const Case cases[] = {
        {"4 owned for 2 + 3", {4}, {{5, 2}, {5, 3}}, false, 2},
        {"5 owned for 2 + 3", {2, 3}, {{5, 2}, {5, 3}}, true, 5},
        {"the first fails at once", {1}, {{5, 2}, {5, 3}}, false, 0},
        {"a negative count asks nothing and lends nothing", {0}, {{5, -4}, {5, 3}}, false, 0},
        {"the largest count against the largest stacks", {INT32_MAX, INT32_MAX}, {{5, INT32_MAX}, {5, INT32_MAX}}, false, INT32_MAX},
        {"the largest count once", {INT32_MAX}, {{5, INT32_MAX}}, true, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        captain->items->Clear();
        for (int32_t quantity : c.stacks)
            Hold(5, quantity);
        Utils::Reservation reserved{{99, 1}};
        EXPECT_EQ(Utils::Satisfied(DemandsOf(c.demands), reserved, captain), c.satisfied) << c.name;
        EXPECT_EQ(reserved.count(99), 0u) << c.name << ": cleared first";
        EXPECT_EQ(reserved[5], c.reservedOf5) << c.name;
    }
    Utils::Reservation reserved;
    EXPECT_TRUE(Utils::Satisfied(New<Demands>(), reserved, nullptr)) << "no array";
    EXPECT_TRUE(Utils::Satisfied(DemandsOf({}), reserved, nullptr)) << "an empty array";
    EXPECT_TRUE(Utils::Satisfied(nullptr, reserved, nullptr));

    captain->items->Clear();
    Hold(5, 5);
    GatherEvent();
    EXPECT_TRUE(Adventure(0)->get_Satisfied()) << "the signed-in captain's items";
    EXPECT_TRUE(Adventure(1)->get_Satisfied());
}

// [SECTION] Victory points
TEST_F(GatherAdventureTest, VictoryPointsAreTheTypeElevenRewardOfTheFlattenedList)
{
    GatherEvent();
    const Ref<AdventurePool> pool = Pool(0);
    pool->rewards = ScriptRuntime::NewArray<Ref<Reward>>(0);
    EXPECT_EQ(Adventure(0)->VictoryPointReward(), 0) << "no list entries";
    pool->rewards = ScriptRuntime::NewArray<Ref<Reward>>(3);
    (*pool->rewards)[0] = RewardOf(Reward::Type::Currency, 1, 50);
    (*pool->rewards)[1] = RewardOf(Reward::Type::VictoryPoints, 3, 40);
    (*pool->rewards)[2] = RewardOf(Reward::Type::VictoryPoints, 3, 2);
    EXPECT_EQ(Adventure(0)->VictoryPointReward(), 42) << "equal rewards stack";
    EXPECT_EQ(Adventure(1)->VictoryPointReward(), 0) << "a special adventure reads the special list";
    pool->specialRewards = ScriptRuntime::NewArray<Ref<Reward>>(1);
    (*pool->specialRewards)[0] = RewardOf(Reward::Type::VictoryPoints, 3, 9);
    EXPECT_EQ(Adventure(1)->VictoryPointReward(), 9);
    (*pool->rewards)[1] = RewardOf(Reward::Type::Currency, 2, 1);
    (*pool->rewards)[2] = RewardOf(Reward::Type::Currency, 3, 1);
    EXPECT_EQ(Adventure(0)->VictoryPointReward(), 0) << "no victory points";
}

// [SECTION] Requests
TEST_F(GatherAdventureTest, CompleteSendsOnlyWhenTheDemandsAreMetAndAPulseruns)
{
    GatherEvent();
    Hold(5, 4);
    EXPECT_FALSE(Adventure(0)->Complete(CallbackDelegate())) << "demands unmet";
    Hold(5, 1);
    SetOnlyPhaseEnd(*event, Timestamp(Timestamp::Now() - 5.0f));
    EXPECT_FALSE(Adventure(0)->Complete(CallbackDelegate())) << "no current phase";
    RunFrames(2);
    EXPECT_EQ(CallsTo(Path::kGatherCompletePath), 0);

    AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
    server.Route("POST", Path::kGatherCompletePath, {{200, GameServerDouble::PlainReply(""), {}}});
    server.Route("POST", Path::kGatherRefreshPath, {{200, GameServerDouble::PlainReply(""), {}}});
    bool answered = false;
    EXPECT_TRUE(Adventure(0)->Complete(CallbackDelegate::From([&](Ref<NetMsgResponse>) { answered = true; })));
    ASSERT_TRUE(Await([&] { return answered; }));
    EXPECT_EQ(FormOf(Path::kGatherCompletePath), (Pairs{{Path::kEventInstanceKey, "40"},
                                                        {Path::kEventPhaseKey, "1"},
                                                        {Path::kGatherPoolKey, "7"},
                                                        {Path::kGatherAdventureKey, "1"}}));

    server.Refuse("POST", Path::kGatherCompletePath, 500);
    UIMgr::get_Instance()->set_IsUILocked(true);
    EXPECT_TRUE(Adventure(0)->Complete(CallbackDelegate()));
    ASSERT_TRUE(Await([&] { return UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "a failure unlocks";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();

    bool refreshed = false;
    GatherMessages::Refresh(40, 0, 8, CallbackDelegate::From([&](Ref<NetMsgResponse>) { refreshed = true; }), CallbackDelegate());
    ASSERT_TRUE(Await([&] { return refreshed; }));
    EXPECT_EQ(FormOf(Path::kGatherRefreshPath),
              (Pairs{{Path::kEventInstanceKey, "40"}, {Path::kEventPhaseKey, "0"}, {Path::kGatherPoolKey, "8"}}));
}

// [SECTION] Context
TEST_F(GatherAdventureTest, TheContextLooksItsEventAndPoolUpAfresh)
{
    GatherEvent();
    const Ref<GatherPanelContext> context = New<GatherPanelContext>();
    context->eventId = 40;
    EXPECT_EQ(context->get_GameEvent().Get(), event.Get());
    EXPECT_FALSE(context->get_AdventurePool()) << "pool 0 is none";
    context->poolId = 8;
    EXPECT_EQ(context->get_AdventurePool().Get(), Pool(1).Get());
    context->poolId = 9;
    EXPECT_FALSE(context->get_AdventurePool());

    context->poolId = 7;
    const Ref<GameEvent> replaced = event;
    captain->events->Clear();
    EXPECT_FALSE(context->get_GameEvent()) << "the event left the character";
    EXPECT_FALSE(context->get_AdventurePool());
    GatherEvent();
    EXPECT_EQ(context->get_AdventurePool().Get(), Pool(0).Get()) << "the new event's pool";
    EXPECT_NE(context->get_AdventurePool().Get(), ReravUveruv::As<GatherEventContent>(replaced->content.Get())->pools->operator[](0).Get());

    event->content = New<ShuttleEventContent>();
    EXPECT_FALSE(context->get_AdventurePool()) << "another kind of content";
}
}
}
