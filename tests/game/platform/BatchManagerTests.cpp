// The generic batch managers: expiry, the heartbeat's ticks, capacity and time-out changes, and the
// persistent variant's backup and restore in PlayerPrefs.
#include "tests/game/platform/AnalyticsTestSupport.h"

#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/Analytics.h"
#include "game/platform/BatchManager.h"

#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::AnalyticsEventRequest;
using Game::BatchItems;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Manager = Game::BatchManager<AnalyticsEventRequest>;
using Persistent = Game::PersistentBatchManager<AnalyticsEventRequest>;
constexpr char kKey[] = "test_batch";

class BatchManagerTest : public AnalyticsTest
{
protected:
    // Notes every delivered batch's payloads.
    template <class M>
    std::shared_ptr<M> Listened(std::shared_ptr<M> manager)
    {
        manager->AddBatchExpiredListener([this](const BatchItems<AnalyticsEventRequest>& items) {
            std::vector<std::string> payloads;
            for (int32_t i = 0; i < items->Count(); ++i)
                payloads.push_back((*items)[i]->payload.ToUTF8());
            delivered.push_back(payloads);
        });
        return manager;
    }
    static Ref<AnalyticsEventRequest> Item(const std::string& payload, int64_t tag = 1)
    {
        return AnalyticsEventRequest::New(tag, String(payload));
    }
    static void AddMany(Manager& manager, int count)
    {
        for (int i = 0; i < count; ++i)
            manager.Add(Item(std::to_string(i)));
    }
    std::vector<std::vector<std::string>> delivered;
};

TEST_F(BatchManagerTest, ExpiryIsNowPlusTimeoutTruncatedAndTheFirstTickRunsAtOnce)
{
    SetWallTime(1800000000.9, 0);
    const auto manager = Listened(std::make_shared<Manager>(2, 60.7, 1.0f));
    EXPECT_EQ(manager->CurrentBatch()->ExpiresTimestamp(), 1800000061) << "1800000061.6 truncated";
    EXPECT_EQ(manager->CurrentBatch()->Capacity(), 2);
    AddMany(*manager, 2);
    manager->Start();
    EXPECT_EQ(delivered.size(), 1u) << "the tick in Start";
    EXPECT_TRUE(manager->IsRunning());
    manager->Stop();
}

TEST_F(BatchManagerTest, AnOldEmptyBatchWaitsForItsFirstItemAndTheCapacityIsCheckedOnlyOnTicks)
{
    const auto manager = Listened(std::make_shared<Manager>(100, 60.0, 1.0f));
    manager->Start();
    SetWallTime(1.8e9 + 300, 0);
    PumpFor(1.1);
    EXPECT_TRUE(delivered.empty()) << "an empty batch never expires";
    manager->Add(Item("late"));
    PumpFor(1.05);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], (std::vector<std::string>{"late"}));

    AddMany(*manager, 150);
    EXPECT_EQ(delivered.size(), 1u) << "no check at the add";
    PumpFor(1.05);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].size(), 150u) << "one batch of everything added between two ticks";
    manager->Stop();
}

TEST_F(BatchManagerTest, FlushExpiresAnEmptyBatchAndNewSettingsApplyFromTheNextRotation)
{
    const auto manager = Listened(std::make_shared<Manager>(5, 60.0, 1.0f));
    manager->SetCapacity(1);
    manager->SetTimeoutSeconds(10.0);
    EXPECT_EQ(manager->CurrentBatch()->Capacity(), 5) << "the current batch keeps its own";
    EXPECT_EQ(manager->CurrentBatch()->ExpiresTimestamp(), 1800000060);
    manager->Flush();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].empty());
    EXPECT_EQ(manager->CurrentBatch()->Capacity(), 1);
    EXPECT_EQ(manager->CurrentBatch()->ExpiresTimestamp(), 1800000010);
}

TEST_F(BatchManagerTest, AHostResetEndsTheHeartbeatButLeavesItRunningSoStartDoesNothing)
{
    const auto manager = Listened(std::make_shared<Manager>(1, 60.0, 1.0f));
    manager->Start();
    Game::PlatformService::Reset();
    manager->Add(Item("x"));
    PumpFor(2.1);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(manager->IsRunning());
    manager->Start();
    PumpFor(2.1);
    EXPECT_TRUE(delivered.empty()) << "Start found it running";
}

TEST_F(BatchManagerTest, AManagerThatGoesAwayEndsItsHeartbeat)
{
    auto manager = Listened(std::make_shared<Manager>(1, 60.0, 1.0f));
    manager->Start();
    manager.reset();
    PumpFor(2.1); // the next step finds no manager
    SUCCEED();
}

// [SECTION] The persistent variant
TEST_F(BatchManagerTest, APersistentManagerBacksUpOncePerTickWhenDirtyInSerializedOrder)
{
    const auto manager = Listened(std::make_shared<Persistent>(kKey, 100, 60.0, 1.0f));
    EXPECT_FALSE(manager->IsDirty());
    EXPECT_EQ(Stored(kKey), "<absent>");
    manager->Add(Item("p1", 5));
    manager->Add(Item("p2", 7));
    EXPECT_EQ(Stored(kKey), "<absent>") << "only ticks back up";
    manager->Start();
    EXPECT_EQ(Stored(kKey), R"({"expires":1800000060,"capacity":100,"items":[{"gamer_tag":5,"payload":"p1"},{"gamer_tag":7,"payload":"p2"}]})");
    EXPECT_FALSE(manager->IsDirty());
    ReravUveruv::PlayerPrefs::SetString(String(kKey), String("untouched"));
    PumpFor(1.05);
    EXPECT_EQ(Stored(kKey), "untouched") << "not dirty: no backup";
    manager->Stop();
}

TEST_F(BatchManagerTest, ARestoreAddsTheStoredItemsToTheCurrentBatchAndIgnoresTheStoredExpiry)
{
    ReravUveruv::PlayerPrefs::SetString(
        String(kKey), String(R"({"expires":5,"capacity":2,"items":[{"gamer_tag":1,"payload":"a"},{"gamer_tag":1,"payload":"b"},{"gamer_tag":2,"payload":"c"}]})"));
    const auto manager = Listened(std::make_shared<Persistent>(kKey, 100, 60.0, 1.0f));
    EXPECT_EQ(manager->CurrentBatch()->Count(), 3);
    EXPECT_EQ(manager->CurrentBatch()->ExpiresTimestamp(), 1800000060);
    EXPECT_EQ(manager->CurrentBatch()->Capacity(), 100);
    EXPECT_TRUE(manager->IsDirty());
    manager->Start();
    EXPECT_TRUE(delivered.empty()) << "neither full nor timed out";
    EXPECT_NE(Stored(kKey).find(R"("expires":1800000060)"), std::string::npos) << "the tick wrote them back";
    manager->Stop();
}

TEST_F(BatchManagerTest, ItemsDeliveredButNotYetBackedUpComeBackAfterARestart)
{
    {
        const auto manager = Listened(std::make_shared<Persistent>(kKey, 2, 60.0, 1.0f));
        manager->Add(Item("a"));
        manager->Start(); // backs up [a]
        manager->Add(Item("b"));
        manager->Flush(); // delivered; the empty batch is not backed up before the "crash"
        manager->Stop();
    }
    ASSERT_EQ(delivered.size(), 1u);
    const auto restarted = Listened(std::make_shared<Persistent>(kKey, 2, 60.0, 1.0f));
    restarted->Flush();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], (std::vector<std::string>{"a"})) << "what the last backup held";
}

TEST_F(BatchManagerTest, ADamagedBackupRestoresNothingAndWarns)
{
    const struct
    {
        const char* stored;
        int restored;
    } cases[] = {
        {"[1,2]", 0},
        {"{broken", 0},
        {R"({"items":7})", 0},
        {R"({"items":[{"gamer_tag":1,"payload":"ok"}]})", 1},
    };
    for (const auto& each : cases)
    {
        ReravUveruv::PlayerPrefs::SetString(String(kKey), String(each.stored));
        const auto manager = std::make_shared<Persistent>(kKey, 100, 60.0, 1.0f);
        EXPECT_EQ(manager->CurrentBatch()->Count(), each.restored) << each.stored;
        if (each.restored == 0)
            EXPECT_GE(log->TakeAll(2) + log->TakeAll(0), 1) << each.stored;
    }
}
}
}
