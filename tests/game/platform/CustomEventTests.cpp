// The dictionary analytics events: their keys, the stored batch, when it is posted, and what the
// loopback analytics server receives.
#include "tests/game/platform/AnalyticsTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/CustomEvent.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::CustomEvent;
using Game::CustomEventBatchManager;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Game::Protocol::Analytics;

class CustomEventTest : public AnalyticsTest
{
protected:
    void SignIn() { CustomEvent::SetServer(String(server->BaseUrl()), 9000000000LL, String("Alpha"), 77); }
    std::string BatchPath() const { return std::string(Key::kBatchPathWord) + "9000000000/Alpha/77"; }
    static std::string Write(const CustomEvent& event) { return Game::Json::Write(event.Dictionary()); }
};

// [SECTION] The event's dictionary
TEST_F(CustomEventTest, KeysKeepTheirFirstPlaceAndTheIntegerValueWritesBothKeys)
{
    CustomEvent event(nullptr, String("opened"));
    event.Category(String("ui")).Value(42).Subcategory(String("panel"));
    EXPECT_EQ(Write(event), R"({"name":"opened","category":"ui","value":"42","number":42,"subcategory":"panel"})");
    event.Value(String("later")).Gameplace(String("map"));
    EXPECT_EQ(Write(event), R"({"name":"opened","category":"ui","value":"later","number":42,"subcategory":"panel","gameplace":"map"})")
        << "a text value replaces only the value key";
}

TEST_F(CustomEventTest, SendStampsTruncatedMillisecondsAndTheSameEventTwiceIsListedTwiceWithTheSecondStamp)
{
    SetWallTime(1800000000.1239, 0);
    CustomEvent event(String("tap"));
    event.Send();
    EXPECT_EQ(Game::Json::Write(event.Dictionary().AsDict()->get_Item(Key::kTimestampKey)), "1800000000123");
    SetWallTime(1800000005.0006, 0);
    event.Send();
    EXPECT_EQ(Stored(Key::kBatchStorageKey), R"([{"name":"tap","timestamp":1800000005000},{"name":"tap","timestamp":1800000005000}])")
        << "stored and saved at every add, both entries the one dictionary";
    EXPECT_EQ(server->Count(), 0u) << "nothing is posted before SetServer";
}

// [SECTION] When the batch goes out
TEST_F(CustomEventTest, EventsOfAnEarlierRunArePostedBatchDelaySecondsAfterSetServer)
{
    BatchSettings(2, 10);
    CustomEvent(String("first run")).Send();
    CustomEventBatchManager::ResetProcessState(); // a new process: only the store is left
    CustomEvent(String("second run")).Send();
    PumpFor(0.5);
    EXPECT_EQ(server->Count(), 0u);

    SignIn();
    PumpFor(1.5);
    EXPECT_EQ(server->Count(), 0u) << "the delay is not over";
    ASSERT_TRUE(PumpUntilRequests(1));
    const AnalyticsServerDouble::Request posted = server->Requests()[0];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.path, BatchPath());
    EXPECT_EQ(AnalyticsServerDouble::Members(posted.body, Key::kNameKey), (std::vector<std::string>{"first run", "second run"}));
    EXPECT_EQ(Stored(Key::kBatchStorageKey), "[]");
}

TEST_F(CustomEventTest, LimitZeroPostsAtEveryAddAndDelayZeroPostsOnTheNextFrame)
{
    BatchSettings(0, 0);
    SignIn();
    CustomEvent(String("a")).Send();
    EXPECT_EQ(Stored(Key::kBatchStorageKey), "[]") << "posted at the add";
    PumpFor(0.3);
    CustomEvent(String("b")).Send();
    ASSERT_TRUE(PumpUntilRequests(3)) << "each add posts; the delayed send of the first posts what is left";
    PumpFor(0.3);
    std::vector<std::string> bodies;
    int empty = 0;
    for (const AnalyticsServerDouble::Request& posted : server->Requests())
        if (posted.body == "[]")
            ++empty; // the delayed send each add scheduled sends what is left: nothing
        else
            bodies.push_back(AnalyticsServerDouble::Members(posted.body, Key::kNameKey).at(0));
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b"}));
    EXPECT_GE(empty, 1);
    EXPECT_LE(empty, 2) << "b schedules its own only when the first delayed send has finished";

    // With a limit the delay alone sends, one frame after the add.
    BatchSettings(0, 100);
    server = std::make_unique<AnalyticsServerDouble>();
    CustomEventBatchManager::ResetProcessState();
    SignIn();
    SetWallTime(1.8e9, 0);
    CustomEvent(String("c")).Send();
    EXPECT_TRUE(CustomEventBatchManager::IsSendScheduled());
    EXPECT_EQ(Stored(Key::kBatchStorageKey), R"([{"name":"c","timestamp":1800000000000}])");
    loop->Frame();
    EXPECT_EQ(Stored(Key::kBatchStorageKey), "[]") << "sent on the next frame";
    ASSERT_TRUE(PumpUntilRequests(1));
    EXPECT_EQ(AnalyticsServerDouble::Members(server->Requests()[0].body, Key::kNameKey), (std::vector<std::string>{"c"}));
}

TEST_F(CustomEventTest, AFailedOrUnansweredPostLosesItsEventsAndLeavesAnEmptyStore)
{
    BatchSettings(0, 1);
    server->AnswerWith(500);
    SignIn();
    CustomEvent(String("lost")).Send();
    ASSERT_TRUE(PumpUntilRequests(1));
    PumpFor(0.2);
    EXPECT_EQ(Stored(Key::kBatchStorageKey), "[]");
    EXPECT_TRUE(CustomEventBatchManager::Batch().empty()) << "nothing is retried";

    server->Silent(true);
    CustomEvent(String("unanswered")).Send();
    ASSERT_TRUE(PumpUntilRequests(2));
    PumpFor(0.2);
    EXPECT_EQ(Stored(Key::kBatchStorageKey), "[]");
    server->Silent(false);
}

TEST_F(CustomEventTest, AHostResetAbandonsTheDelayedSendAndOnlyTheLimitPostsAfterIt)
{
    BatchSettings(1, 3);
    SignIn();
    CustomEvent(String("one")).Send();
    ASSERT_TRUE(CustomEventBatchManager::IsSendScheduled());
    Game::PlatformService::Reset();
    PumpFor(2.0);
    EXPECT_EQ(server->Count(), 0u) << "the delayed send went with the host";
    EXPECT_TRUE(CustomEventBatchManager::IsSendScheduled()) << "and was never cleared";
    CustomEvent(String("two")).Send();
    PumpFor(2.0);
    EXPECT_EQ(server->Count(), 0u) << "no new delayed send";
    CustomEvent(String("three")).Send();
    ASSERT_TRUE(PumpUntilRequests(1)) << "the limit";
    EXPECT_EQ(AnalyticsServerDouble::Members(server->Requests()[0].body, Key::kNameKey),
              (std::vector<std::string>{"one", "two", "three"}));
}

// [SECTION] What the server receives
TEST_F(CustomEventTest, TheBatchBodyIsAsciiWithOneContentTypeAndTheServerRestoresTheText)
{
    BatchSettings(60, 1); // a delay of 0 would race an empty delayed post against this one
    SignIn();
    CustomEvent(String("name")).Value(String("\xc3\xa9 \"q\"\t\x7f")).Send();
    ASSERT_TRUE(PumpUntilRequests(1));
    const AnalyticsServerDouble::Request posted = server->Requests()[0];
    EXPECT_NE(posted.body.find("\\u00e9"), std::string::npos) << posted.body;
    for (const char c : posted.body)
        EXPECT_TRUE(c >= 32 && c <= 126) << "byte " << int(static_cast<unsigned char>(c));
    EXPECT_EQ(AnalyticsServerDouble::Members(posted.body, Key::kValueKey), (std::vector<std::string>{"\xc3\xa9 \"q\"\t\x7f"}));
    EXPECT_EQ(posted.HeaderCount(Key::kContentTypeHeader), 1);
    EXPECT_EQ(posted.Header(Key::kContentTypeHeader), Key::kJsonContentType);
}

TEST_F(CustomEventTest, AnImmediateEventSendsTheEscapedQueryAndTheOneFieldFormWithoutATimestamp)
{
    SignIn();
    CustomEvent event(String("game start"));
    event.Category(String("a&b=c")).Value(7);
    event.SendImmediate();
    ASSERT_TRUE(PumpUntilRequests(1));
    const AnalyticsServerDouble::Request posted = server->Requests()[0];
    EXPECT_EQ(posted.path, std::string(Key::kSinglePathWord) + "9000000000/Alpha/77");
    EXPECT_EQ(posted.query, "name=game+start&category=a%26b%3dc&value=7&number=7");
    EXPECT_EQ(posted.body, std::string(Key::kFormField) + "=" + Key::kFormValue);
    EXPECT_EQ(posted.Header(Key::kContentTypeHeader), "application/x-www-form-urlencoded");
    EXPECT_EQ(event.RequestAddress().find(Key::kTimestampKey), std::string::npos);
    EXPECT_FALSE(event.Dictionary().AsDict()->ContainsKey(Key::kTimestampKey));
}

TEST_F(CustomEventTest, TheTutorialEventsPostTheirFixedAddresses)
{
    const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String("host"));
    const Ref<ReravUveruv::ViroZizuvadez> host(object->AddComponent<Game::PlatformResponseHandler>().Get());
    Game::RestoreTutorial(host, String(server->BaseUrl()), 5, String("R"), 6).Send();
    Game::SkipTutorial(host, String(server->BaseUrl()), 5, String("R"), 6).Send();
    ASSERT_TRUE(PumpUntilRequests(2));
    std::vector<std::string> paths;
    for (const AnalyticsServerDouble::Request& posted : server->Requests())
    {
        paths.push_back(posted.path);
        EXPECT_EQ(posted.body, std::string(Key::kFormField) + "=" + Key::kFormValue);
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{std::string(Key::kTutorialPathWord) + "5/R/6" + Key::kRestoreTutorialSuffix,
                                               std::string(Key::kTutorialPathWord) + "5/R/6" + Key::kSkipTutorialSuffix}));
}

// [SECTION] Damaged stores
TEST_F(CustomEventTest, ADamagedStoreStartsEmptyAndElementsThatAreNoObjectsAreDropped)
{
    const struct
    {
        const char* stored;
        const char* loaded;
    } cases[] = {
        {R"({"name":"x"})", "[]"},
        {"not json", "[]"},
        {R"([1,{"name":"kept"},"x",null,[],{"name":"too"}])", R"([{"name":"kept"},{"name":"too"}])"},
        {"[]", "[]"},
    };
    for (const auto& each : cases)
    {
        ReravUveruv::PlayerPrefs::SetString(String(Key::kBatchStorageKey), String(each.stored));
        CustomEventBatchManager::ResetProcessState();
        EXPECT_EQ(CustomEventBatchManager::BatchText(), each.loaded) << each.stored;
    }
}
}
}
