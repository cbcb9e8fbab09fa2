// The performance report as the loopback game server receives it: the tutorial command made by its
// type name, its analytics event, and its thirteen form fields in order.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/Performance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Report = Protocol::Performance;

class PerformanceReportTest : public LoopbackNetMsgWorld
{
};

TEST_F(PerformanceReportTest, TheCommandPostsTheDeviceAndTheLevelWithoutWaiting)
{
    server->Route("POST", Report::kReportPath, {{200, GameServerDouble::PlainReply(""), {}}});
    const Ref<TutorialCommand> command = TutorialCommand::Create("SendPerformanceDataCommand");
    ASSERT_TRUE(command);
    EXPECT_FALSE(TutorialCommand::Create("NoSuchCommand"));
    JsonSerializable::Deserialize(command.Get(), Json::Read(R"({"send":true,"label":"intro"})"), 0);
    const size_t before = PendingCustomEvents().size();
    int done = 0;
    command->Execute(TutorialCommand::Done::From([&] { ++done; }));
    EXPECT_EQ(1, done) << "done at once";
    ASSERT_EQ(before + 1, PendingCustomEvents().size());
    EXPECT_EQ("intro", PendingCustomEvents().back().subcategory);
    EXPECT_EQ(AutoMode::PreferScreenScale, PerformanceManager::get_currentLevel()->autoMode);

    for (int i = 0; i < 5000 && server->Calls().empty(); ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, server->Calls().size());
    const GameServerDouble::Call call = server->Calls()[0];
    std::vector<std::string> names;
    for (const auto& [name, value] : Own(call.form))
        names.push_back(name);
    const std::vector<std::string> expected(std::begin(Report::kReportFields), std::end(Report::kReportFields));
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(names.begin(), names.begin() + long(expected.size())));
    const Json::Value level = Json::Read(Own(call.form)[12].second);
    ASSERT_TRUE(level.IsDict());
    EXPECT_EQ("PreferScreenScale", std::string(level.AsDict()->get_Item(Report::kAutoMode).AsText()));

    // Without send, only the event.
    const Ref<TutorialCommand> quiet = TutorialCommand::Create("SendPerformanceDataCommand");
    JsonSerializable::Deserialize(quiet.Get(), Json::Read(R"({"label":""})"), 0);
    quiet->Execute(TutorialCommand::Done::From([&] { ++done; }));
    EXPECT_EQ(2, done);
    EXPECT_EQ(before + 1, PendingCustomEvents().size()) << "no label: no event";
}
}
}
