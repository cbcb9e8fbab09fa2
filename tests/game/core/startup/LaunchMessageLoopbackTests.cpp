// The launch and maintenance message through the engine's WWW and the shell's connection against
// the loopback game server's content routes.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/ServerLaunchMessage.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Launch = Protocol::Startup::LaunchMessage;

constexpr char kIosDocument[] = R"({"environments":["live"],"messages":{"french":{"title":"Maintenance","message":"Sur iOS."}}})";
constexpr char kPlainDocument[] = R"({"environments":["live"],"messages":{"default":{"title":"News","message":"Everywhere."}}})";

class LaunchMessageLoopbackTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        server = std::make_unique<GameServerDouble>();
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Protocol::ConfigKey::kGameServer + "\":\"" + server->BaseUrl() + "\",\"" +
                            Launch::kConfigKey + "\":\"" + server->BaseUrl() + "/launch\",\"" + Protocol::ConfigKey::kEnvironmentName +
                            "\":\"live\"}");
        Config::Init();
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        server.reset();
    }
    // Runs one fetch to its end on frames of virtual time (the transfer is real: it waits a little
    // each frame); the virtual real time it took. The fetch gives up after five virtual seconds, 250
    // frames: 10 ms a frame leaves a loaded machine 2.5 s of real time for the loopback transfer.
    double Fetch(const Ref<ServerLaunchMessageStatus>& status, String platform)
    {
        const double started = ReravUveruv::Time::get_realtimeSinceStartup();
        ScriptRuntime::IEnumeratorRef fetch = status->RequestMessageDataAsCoroutine(platform);
        while (fetch->MoveNext())
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ReravUveruv::Time::get_realtimeSinceStartup() - started;
    }
    // The login scene loader's order: the platform's document, then the plain one when it gave none.
    Ref<ServerLaunchMessage> FetchLikeTheLoginLoader(String platform, int* fetches)
    {
        const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
        Fetch(status, platform);
        *fetches = 1;
        Ref<ServerLaunchMessage> message = status->GetMessage(String("french"));
        if (!message && !platform.IsNull())
        {
            Fetch(status, String());
            *fetches = 2;
            message = status->GetMessage(String("french"));
        }
        return message;
    }
    std::unique_ptr<GameServerDouble> server;
};

TEST_F(LaunchMessageLoopbackTest, ThePlatformsDocumentIsServedAndReadForThePlayersLanguage)
{
    server->Content("/launch-ios.json", {{200, kIosDocument, {}}});
    int fetches = 0;
    const Ref<ServerLaunchMessage> message = FetchLikeTheLoginLoader(String("ios"), &fetches);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title.ToUTF8(), "Maintenance");
    EXPECT_EQ(message->message.ToUTF8(), "Sur iOS.");
    EXPECT_EQ(fetches, 1);
}

TEST_F(LaunchMessageLoopbackTest, WithoutAPlatformMessageTheDocumentWithoutSuffixIsFetched)
{
    server->Content("/launch-ios.json", {{404, "not here", {}}});
    server->Content("/launch.json", {{200, kPlainDocument, {}}});
    int fetches = 0;
    const Ref<ServerLaunchMessage> message = FetchLikeTheLoginLoader(String("ios"), &fetches);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message.ToUTF8(), "Everywhere.");
    EXPECT_EQ(fetches, 2);
}

TEST_F(LaunchMessageLoopbackTest, NotFoundEverywhereMeansNoMessage)
{
    server->Content("/launch-ios.json", {{404, "{\"environments\":[\"live\"]}", {}}});
    server->Content("/launch.json", {{404, "<html>no</html>", {}}});
    int fetches = 0;
    EXPECT_FALSE(FetchLikeTheLoginLoader(String("ios"), &fetches));
    EXPECT_EQ(fetches, 2);
}

TEST_F(LaunchMessageLoopbackTest, AReplySlowerThanFiveSecondsIsGivenUpAndLeavesNoMessage)
{
    GameServerDouble::Reply held{200, kIosDocument, {}};
    held.hold = true;
    server->Content("/launch-ios.json", {held});
    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    const double spent = Fetch(status, String("ios"));
    EXPECT_GE(spent, 5.0 - 1e-4);
    EXPECT_LT(spent, 5.1);
    EXPECT_FALSE(status->GetMessage(String("french")));
    server->Release();
}
}
}
