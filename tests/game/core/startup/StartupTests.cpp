// The server target and its override, the build information and the daily game timer (over the
// scripted transport, on the virtual clock).
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GlobalGameTimer.h"
#include "game/core/startup/ServerTargets.h"
#include "game/features/store/StoreTypes.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Key = Protocol::ConfigKey;
namespace Startup = Protocol::Startup;

std::string ServerConfig(const std::string& server)
{
    return std::string("{\"") + Key::kGameServer + "\":\"" + server + "\",\"" + Key::kRequestRecording + "\":false,\"" +
           Key::kRequestRecordingFile + "\":\"\"}";
}
std::string GameServer() { return Config::GetString(String(Key::kGameServer)).ToUTF8(); }

class StartupTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        AddTextResource(Protocol::ConfigResource::kDefault, ServerConfig("http://default.test"));
        for (const char* name : Startup::kTargetNames)
            AddTextResource(std::string(Startup::kTargetResourcePrefix) + name, "{\"" + std::string(Key::kGameServer) +
                                                                                    "\":\"http://" + name + ".test\"}");
        Config::Init();
    }
};

// [SECTION] Server targets
TEST_F(StartupTest, TheConsoleOverrideWinsOverTheDeepLinkTargetWhichWinsOverTheDefault)
{
    EXPECT_EQ(GameServer(), "http://default.test");
    KorvoDeeplinks::Receive(String("korvo://open?x=1&GameServer=staging"));
    ASSERT_TRUE(ServerTargets::ChooseTarget());
    EXPECT_EQ(GameServer(), "http://staging.test");
    EXPECT_EQ(AccessToken::StorageKey().ToUTF8(), std::string(Protocol::TokenStore::kKeyPrefix) + "staging");
    ServerOverride::OverrideServerWithoutAssets(String("http://console.test"));
    EXPECT_EQ(GameServer(), "http://console.test");
    EXPECT_EQ(ServerOverride::get_ServerForAssets().ToUTF8(), "http://staging.test");
    ServerOverride::ResetOverride();
    EXPECT_EQ(GameServer(), "http://staging.test");
    EXPECT_FALSE(ServerOverride::get_HasServerForAssets());
}

TEST_F(StartupTest, EveryTargetNameSelectsAndOnlyItsExactSpelling)
{
    for (const char* name : Startup::kTargetNames)
    {
        KorvoDeeplinks::Receive(String(std::string("korvo://open?gameserver=") + name));
        EXPECT_TRUE(ServerTargets::ChooseTarget()) << name;
        EXPECT_EQ(GameServer(), std::string("http://") + name + ".test");
    }
    AccessToken::SetServerTarget(String(""));
    Config::Init();
    for (const char* variant : {"korvo://open?gameserver=QA", "korvo://open?gameserver=qa%20", "korvo://open", ""})
    {
        KorvoDeeplinks::Receive(String(variant));
        EXPECT_FALSE(ServerTargets::ChooseTarget()) << variant;
        EXPECT_EQ(GameServer(), "http://default.test") << variant;
        EXPECT_EQ(AccessToken::StorageKey().ToUTF8(), Protocol::TokenStore::kKeyPrefix) << variant;
    }
}

TEST_F(StartupTest, TwoOverridesInARowRememberTheConfigurationsServerForAssets)
{
    EXPECT_EQ(ServerOverride::Description().ToUTF8(),
              std::string(Startup::kOverrideTitle) + Startup::kOverrideServerLabel + "http://default.test\n" + Startup::kOverrideAssetsLabel);
    ServerOverride::OverrideServerWithoutAssets(String("http://first.test"));
    ServerOverride::OverrideServerWithoutAssets(String("http://second.test"));
    EXPECT_EQ(GameServer(), "http://second.test");
    EXPECT_EQ(ServerOverride::get_ServerForAssets().ToUTF8(), "http://default.test");
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(Key::kGameServer)).ToUTF8(), "http://second.test") << "kept across restarts";
}

TEST_F(StartupTest, TheInstallationRecordsVisitTheirMembersInOrder)
{
    Ref<Realm> realm = ScriptRuntime::New<Realm>();
    JsonSerializable::Deserialize(realm.Get(), Json::Read(R"({"name":"Beta","id":12345678901})"), 0);
    EXPECT_EQ(realm->id, 12345678901LL);
    const Json::Value saved = JsonSerializable::Serialize(realm.Get());
    EXPECT_EQ(Json::Write(saved), R"({"id":12345678901,"name":"Beta"})");
    Ref<ServerEnvironment> environment = ScriptRuntime::New<ServerEnvironment>();
    environment->name = String("QA");
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(environment.Get())), R"({"name":"QA"})");
}

// [SECTION] Build version
TEST_F(StartupTest, WithoutMarkersTheDefaultsStand)
{
    EXPECT_EQ(BuildVersion::get_Revision().ToUTF8(), Startup::kDefaultRevision) << "no resource";
    EXPECT_TRUE(BuildVersion::get_isLocalBuild());
    AddTextResource(Startup::kBuildInfoResource, "nothing here\n");
    BuildVersion::Load();
    EXPECT_EQ(BuildVersion::get_Revision().ToUTF8(), Startup::kDefaultRevision);
    EXPECT_EQ(BuildVersion::get_ClientVersion().ToUTF8(), Startup::kLocalBuildMarker);
    EXPECT_TRUE(BuildVersion::get_isLocalBuild());
    EXPECT_EQ(BuildVersion::get_BuildNumber(), 1);
}

TEST_F(StartupTest, EachMarkerCutsAndTrimsByItsRule)
{
    const struct
    {
        const char* text;
        const char* revision;
        const char* version;
        int build;
    } cases[] = {
        {"revision=abc12 \r\nversion= 1.2.3 \r\nbuild= 42\r\n", "abc12 ", "1.2.3", 42},
        {"build=7\nrevision=\nnext line\r\n", "\nnext line", Startup::kLocalBuildMarker, 7},
        {"version=2.0\nrevision=", "", "2.0", 1},
        {"version=\nbuild=0x10", Startup::kDefaultRevision, "build=0x10", 1}, // a feed first is kept, then trimmed
        {"build=12a", Startup::kDefaultRevision, Startup::kLocalBuildMarker, 1},
        {"build=99999999999", Startup::kDefaultRevision, Startup::kLocalBuildMarker, 1},
        {"build=-3", Startup::kDefaultRevision, Startup::kLocalBuildMarker, -3},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        const std::string resource = std::string(Startup::kBuildInfoResource);
        AddTextResource(resource, c.text); // replaces the earlier text of that name
        BuildVersion::Load();
        EXPECT_EQ(BuildVersion::get_Revision().ToUTF8(), c.revision) << i;
        EXPECT_EQ(BuildVersion::get_ClientVersion().ToUTF8(), c.version) << i;
        EXPECT_EQ(BuildVersion::get_BuildNumber(), c.build) << i;
        EXPECT_EQ(BuildVersion::get_isLocalBuild(), std::string(c.version) == Startup::kLocalBuildMarker) << i;
        ++i;
    }
}

// [SECTION] The daily timer
class DailyTimerTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        Transport().Clear();
        AccessToken::TokenInstance = AccessToken::New(String("tok"));
    }
    void TearDown() override
    {
        NetMsg::Reset();
        loop->Frame();
        StartupTest::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    GlobalGameTimerUtils::Action Counter(const char* name)
    {
        return GlobalGameTimerUtils::Action::From([this, name] { fired.push_back(name); });
    }
    // Answers request i with the refresh offset (none: the member left out).
    void Reply(size_t i, const char* offset)
    {
        std::string timer = std::string("{\"") + Startup::kTimerName + "\":\"" + Startup::kDailyTimerName + "\",\"" +
                            Startup::kTimerValue + "\":5";
        if (offset)
            timer += std::string(",\"") + Startup::kTimerRefreshAt + "\":" + offset;
        Transport().Reply(i, 200, std::string("{\"action\":\"data\",\"") + Startup::kTimerMember + "\":" + timer + "}}");
        loop->Frame();
    }
    // Frames until something fired (at most the seconds); the frames run.
    int FramesUntilFired(double seconds)
    {
        const size_t before = fired.size();
        int frames = 0;
        while (fired.size() == before && frames < int(seconds / 0.02))
        {
            loop->Frame();
            ++frames;
        }
        return frames;
    }
    std::vector<std::string> fired;
};

TEST_F(DailyTimerTest, AnOffsetOfZeroFiresAboutASecondAfterTheReplyThenAsksAgain)
{
    const Ref<GlobalGameTimerUtils> timer = GlobalGameTimerUtils::get_Instance();
    timer->StartDailyRefreshTimer(Counter("daily"));
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_NE(Transport().At(0).url.find(std::string(Startup::kTimerPathPrefix) + Startup::kDailyTimerName + "?"), std::string::npos);
    Reply(0, "0");
    EXPECT_TRUE(timer->running);
    const int frames = FramesUntilFired(3.0);
    EXPECT_EQ(fired, std::vector<std::string>{"daily"});
    EXPECT_NEAR(frames * 0.02, 1.0, 0.1);
    EXPECT_EQ(Transport().Count(), 2u) << "asked again in the same step";
    EXPECT_FALSE(timer->running);
    Reply(1, "-5");
    EXPECT_EQ(FramesUntilFired(5.0), 250) << "a negative offset never completes";
    EXPECT_TRUE(timer->running);
}

TEST_F(DailyTimerTest, AMissingOffsetNeverFiresAndAFailedRequestLeavesNoTimer)
{
    const Ref<GlobalGameTimerUtils> timer = GlobalGameTimerUtils::get_Instance();
    timer->StartDailyRefreshTimer(Counter("missing"));
    Reply(0, nullptr);
    FramesUntilFired(4.0);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(timer->running);

    timer->StartDailyRefreshTimer(Counter("failed"));
    EXPECT_FALSE(timer->running) << "the wait is stopped at once";
    Transport().Reply(1, 500, "{}");
    loop->Frame();
    EXPECT_FALSE(timer->running);
    EXPECT_FALSE(timer->refreshCoroutine);
}

TEST_F(DailyTimerTest, AnotherStartReplacesTheWaitAndALateAnswerToTheOldOneIsDropped)
{
    const Ref<GlobalGameTimerUtils> timer = GlobalGameTimerUtils::get_Instance();
    timer->StartDailyRefreshTimer(Counter("old"));
    Reply(0, "0.5");
    timer->StartDailyRefreshTimer(Counter("new"));
    FramesUntilFired(2.0);
    EXPECT_TRUE(fired.empty()) << "the replaced wait never runs its action";
    Reply(1, "0");
    FramesUntilFired(2.0);
    EXPECT_EQ(fired, std::vector<std::string>{"new"});

    // Two starts before either answer: only the latest one's answer starts a wait.
    timer->StartDailyRefreshTimer(Counter("first"));
    timer->StartDailyRefreshTimer(Counter("second"));
    const size_t firstRequest = Transport().Count() - 2;
    Reply(firstRequest + 1, "30");
    Reply(firstRequest, "0");
    FramesUntilFired(3.0);
    EXPECT_EQ(fired, std::vector<std::string>{"new"});
}
}
}
