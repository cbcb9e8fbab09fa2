// The typed analytics tracker: its batch settings, Initialize, immediate and batched events, the
// posts per gamer tag at the loopback analytics server, and the events' payloads.
#include "tests/game/platform/AnalyticsTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/Analytics.h"

#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::AnalyticsTracker;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Game::Protocol::Analytics;

class AnalyticsTrackerTest : public AnalyticsTest
{
protected:
    void Initialize() { AnalyticsTracker::get_Instance()->Initialize(String(server->BaseUrl()), 42, String("Beta"), 60, 100); }
    std::string TagPath(int64_t tag) const { return std::string(Key::kServicePathWord) + "42/Beta/" + std::to_string(tag); }
    static std::string PayloadText(const Game::IAnalyticsEvent& event) { return Game::Json::Write(event.Payload()); }
    static Game::TutorialEvent Tutorial() { return Game::TutorialEvent("intro", "intro", false, "dock", 3); }
};

TEST_F(AnalyticsTrackerTest, TheTrackerBatchesByHundredAndSixtySecondsOnAOneSecondHeartbeat)
{
    EXPECT_EQ(AnalyticsTracker::kCapacity, 100);
    EXPECT_EQ(AnalyticsTracker::kTimeoutSeconds, 60.0);
    EXPECT_EQ(AnalyticsTracker::kHeartbeatSeconds, 1.0f);
    const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance();
    EXPECT_EQ(tracker->BatchManager().GetCapacity(), 100);
    EXPECT_EQ(tracker->BatchManager().GetTimeoutSeconds(), 60.0);
    EXPECT_EQ(tracker->get_gameObject()->get_name().ToUTF8(), Key::kTrackerObject);
    EXPECT_EQ(AnalyticsTracker::get_Instance().Get(), tracker.Get()) << "one instance";

    const Ref<ReravUveruv::GameObject> other = ReravUveruv::GameObject::New(String("second"));
    other->AddComponent<AnalyticsTracker>();
    loop->Frame();
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(other.Get())) << "a later copy destroys its own object";
    EXPECT_EQ(AnalyticsTracker::get_Instance().Get(), tracker.Get());
}

TEST_F(AnalyticsTrackerTest, AnImmediateEventBeforeInitializeIsBatchedWithOneWarningAndTheFlushPostsIt)
{
    AnalyticsTracker::get_Instance()->TrackEvent(5, Tutorial(), true);
    EXPECT_TRUE(log->Take(2, Key::kImmediateBeforeInitializeWarning));
    EXPECT_EQ(log->TakeAll(2), 0) << "one warning";
    PumpFor(0.3);
    EXPECT_EQ(server->Count(), 0u);

    Initialize();
    ASSERT_TRUE(PumpUntilRequests(1));
    const AnalyticsServerDouble::Request posted = server->Requests()[0];
    EXPECT_EQ(posted.path, TagPath(5));
    EXPECT_EQ(posted.body, "[" + PayloadText(Tutorial()) + "]");
    EXPECT_EQ(posted.HeaderCount(Key::kContentTypeHeader), 1);
    EXPECT_EQ(posted.Header(Key::kContentTypeHeader), Key::kJsonContentType);

    // Initialised: immediate events go at once, a second Initialize changes nothing.
    AnalyticsTracker::get_Instance()->Initialize(String("http://127.0.0.1:1"), 1, String("x"), 1, 1);
    AnalyticsTracker::get_Instance()->TrackEvent(8, Tutorial(), true);
    ASSERT_TRUE(PumpUntilRequests(2));
    EXPECT_EQ(server->Requests()[1].path, TagPath(8));
    EXPECT_EQ(log->TakeAll(2), 0);
}

TEST_F(AnalyticsTrackerTest, AnExpiredBatchPostsOncePerGamerTagInFirstSeenOrderAsUtf8)
{
    Initialize();
    PumpFor(0.1);
    const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance();
    tracker->TrackEvent(5, Game::SampleCustomEvent("p1", "\xc3\xa9", 1), false);
    tracker->TrackEvent(7, Game::SampleCustomEvent("p2", "b", 2), false);
    tracker->TrackEvent(5, Game::SampleCustomEvent("p3", "c", 3), false);
    tracker->BatchManager().Flush();
    ASSERT_TRUE(PumpUntilRequests(2));
    PumpFor(0.2);
    std::vector<AnalyticsServerDouble::Request> posted = server->Requests();
    ASSERT_EQ(posted.size(), 2u);
    // The two posts may reach the server in either order; each carries its own tag's payloads.
    if (posted[0].path != TagPath(5))
        std::swap(posted[0], posted[1]);
    EXPECT_EQ(posted[0].path, TagPath(5));
    EXPECT_EQ(posted[0].body, "[" + PayloadText(Game::SampleCustomEvent("p1", "\xc3\xa9", 1)) + "," +
                                  PayloadText(Game::SampleCustomEvent("p3", "c", 3)) + "]");
    EXPECT_NE(posted[0].body.find("\xc3\xa9"), std::string::npos) << "UTF-8, not escaped";
    EXPECT_EQ(posted[1].path, TagPath(7));
    EXPECT_EQ(AnalyticsServerDouble::ElementCount(posted[1].body), 1);
}

TEST_F(AnalyticsTrackerTest, ThePayloadIsFixedWhenTheEventIsTrackedAndTheHeartbeatSendsAFullBatch)
{
    Initialize();
    Game::TutorialCommandEvent command("show", "intro", "dock", 1);
    const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance();
    tracker->TrackEvent(3, command, false);
    const std::string tracked = PayloadText(command);
    command.CommandName = "changed";
    for (int i = 1; i < 100; ++i)
        tracker->TrackEvent(3, Game::TutorialCommandEvent("c", "t", "s", i), false);
    ASSERT_TRUE(PumpUntilRequests(1)) << "the next tick finds 100";
    const std::string body = server->Requests()[0].body;
    EXPECT_EQ(AnalyticsServerDouble::ElementCount(body), 100);
    EXPECT_EQ(body.substr(0, tracked.size() + 1), "[" + tracked);
}

TEST_F(AnalyticsTrackerTest, AHostResetEndsTheHeartbeatForGoodAndOnlyImmediateEventsAreSentAfterIt)
{
    Initialize();
    PumpFor(0.1);
    Game::PlatformService::Reset();
    const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance();
    for (int i = 0; i < 100; ++i)
        tracker->TrackEvent(3, Tutorial(), false);
    tracker->Initialize(String(server->BaseUrl()), 42, String("Beta"), 60, 100);
    tracker->BatchManager().Start();
    PumpFor(2.1);
    EXPECT_EQ(server->Count(), 0u) << "no heartbeat: the full batch stays";
    EXPECT_TRUE(tracker->BatchManager().IsRunning());
    tracker->TrackEvent(4, Tutorial(), true);
    ASSERT_TRUE(PumpUntilRequests(1));
    EXPECT_EQ(server->Requests()[0].path, TagPath(4));
}

TEST_F(AnalyticsTrackerTest, AServerThatFailsOrNeverAnswersLeavesTheTrackerRunning)
{
    server->AnswerWith(500);
    Initialize();
    const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance();
    tracker->TrackEvent(1, Tutorial(), true);
    ASSERT_TRUE(PumpUntilRequests(1));
    server->Silent(true);
    tracker->TrackEvent(1, Tutorial(), true);
    ASSERT_TRUE(PumpUntilRequests(2));
    PumpFor(1.1);
    tracker->TrackEvent(1, Tutorial(), false);
    EXPECT_EQ(tracker->BatchManager().CurrentBatch()->Count(), 1);
    server->Silent(false);
}

// [SECTION] Payloads
TEST_F(AnalyticsTrackerTest, PayloadKeysComeInTheirFixedOrderAndAnEmptyCustomPayloadHasNoValue)
{
    Game::AnalyticsEvents::CustomEvent bare("bare");
    EXPECT_EQ(PayloadText(bare), R"({"op":"custom","name":"bare"})");
    Game::AnalyticsEvents::CustomEvent full("full", 9, std::string("cat"), std::string("sub"));
    full.timestamp = 12;
    EXPECT_EQ(PayloadText(full), R"({"op":"custom","name":"full","category":"cat","subcategory":"sub","number":9,"timestamp":12})");
    EXPECT_EQ(PayloadText(Game::TutorialCommandEvent("show", "intro", "dock", 2)),
              R"({"op":"custom","name":"tutorial_command","value":"{\"command\":\"show\",\"tutorial\":\"intro\",\"state\":\"dock\",\"state_order\":2}"})");
    EXPECT_EQ(PayloadText(Game::SampleCustomEvent("a", "b", 4)),
              R"({"op":"custom","name":"sample","category":"admin","subcategory":"test","number":4,"value":"{\"first\":\"a\",\"second\":\"b\",\"fixed\":\"sample event\"}"})");
    EXPECT_EQ(PayloadText(Game::KorvoCacheCleanEvent()), R"({"op":"custom","name":"cache_clean","value":"{\"success\":true}"})");
    EXPECT_EQ(PayloadText(Game::KorvoCacheCleanEvent("disk full")), R"({"op":"custom","name":"cache_clean","value":"{\"error\":\"disk full\"}"})");
    EXPECT_EQ(PayloadText(Game::TutorialEvent("intro", "intro2", true, "end", 9)),
              R"({"op":"tutorial","tutorial":"intro","tutorial_id":"intro2","completed":true,"state":"end","state_order":9})");
}

TEST_F(AnalyticsTrackerTest, ARequestSerializesTheGamerTagThenThePayload)
{
    const Ref<Game::AnalyticsEventRequest> request = Game::AnalyticsEventRequest::New(-3, String("{}"));
    EXPECT_EQ(Game::Json::Write(Game::JsonSerializable::Serialize(request.Get())), R"({"gamer_tag":-3,"payload":"{}"})");
    const Ref<Game::AnalyticsEventRequest> loaded = ScriptRuntime::New<Game::AnalyticsEventRequest>();
    Game::JsonSerializable::Deserialize(loaded.Get(), Game::Json::Read(R"({"gamer_tag":9007199254740993,"payload":"p"})"), 1);
    EXPECT_EQ(loaded->get_GamerTag(), 9007199254740993LL);
    EXPECT_EQ(loaded->get_Payload().ToUTF8(), "p");
}
}
}
