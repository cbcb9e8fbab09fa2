// What the command queue reports to analytics: each started command as a batched typed event with
// the account id, a labelled batch as two dictionary events, and an invalid tutorial's skip report
// posted to the loopback analytics server.
#include "tests/game/features/tutorial/TutorialTestSupport.h"
#include "tests/game/platform/AnalyticsTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/platform/CustomEvent.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::TutorialManager;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Game::Protocol::Tutorial;

class TutorialAnalyticsTest : public AnalyticsTest
{
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        RegisterProbeCommands();
        BatchSettings(600, 1000); // nothing leaves the batch during the test
        Game::CustomEvent::SetServer(String(server->BaseUrl()), 5, String("R"), 6);
        FileAccount()->playerId = 6;
    }
};

TEST_F(TutorialAnalyticsTest, StartedCommandsLabelledBatchesAndTheSkipReportReachAnalytics)
{
    const Ref<TutorialManager> manager = TutorialManager::get_instance();
    manager->StartProcessingCommands();
    const std::string command = std::string(R"({")") + Texts::kCommandTypeKey + R"(":")" + ProbeCommand::kType + R"(","name":"a"})";
    manager->ReceiveCommands(String("1"), String("intro:3"), {String(command)});

    const std::vector<Game::Json::Value> tracked = TrackedPayloads();
    ASSERT_EQ(tracked.size(), 1u);
    const std::string payload = Game::Json::Write(tracked[0]);
    EXPECT_NE(payload.find(Game::Protocol::Analytics::kTutorialCommandEventName), std::string::npos) << payload;
    for (const char* part : {"ProbeCommand", "intro"})
        EXPECT_NE(payload.find(part), std::string::npos) << part << " in " << payload;

    const std::vector<PendingCustomEvent> events = PendingCustomEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, Texts::kBatchReceivedEventName);
    EXPECT_EQ(events[1].name, Texts::kBatchQueuedEventName);
    for (const PendingCustomEvent& event : events)
    {
        EXPECT_EQ(event.category, Texts::kBatchCategory);
        EXPECT_EQ(event.subcategory, "intro");
        EXPECT_EQ(event.value, "3");
    }

    // A versioned tutorial below the minimum: the skip report goes out once.
    const std::string old = std::string(Texts::kVersionedPrefix) + "16:1";
    manager->ReceiveCommands(String("2"), String(old), {String(command)});
    manager->ReceiveCommands(String("3"), String(old), {String(command)});
    ASSERT_TRUE(PumpUntilRequests(1));
    PumpFor(0.2);
    ASSERT_EQ(server->Count(), 1u);
    EXPECT_EQ(server->Requests()[0].path, std::string(Game::Protocol::Analytics::kTutorialPathWord) + "5/R/6" +
                                              Game::Protocol::Analytics::kSkipTutorialSuffix);
    EXPECT_EQ(ProbeCommand::Runs(), (std::vector<std::string>{"a", "a"})) << "the batch after the report is accepted";
}
}
}
