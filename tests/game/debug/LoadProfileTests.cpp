// The load-time profiler on the virtual clock: node order, implicit starts, restarted names and
// the log's records.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/LoadProfile.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace ProfileTexts = Protocol::LoadProfile;

class LoadProfileTest : public GameWorld
{
protected:
    // Frames until the real-time clock has moved on.
    void Tick() { loop->Frame(); }
    static float Now() { return ReravUveruv::Time::get_realtimeSinceStartup(); }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& entry : LoadProfile::Entries())
            names.push_back(entry.first);
        return names;
    }
};

TEST_F(LoadProfileTest, NodesKeepTheirOrderAndAnEndAloneStartsTheNode)
{
    EXPECT_EQ(LoadProfile::GetLog(), ProfileTexts::kHeader);
    LoadProfile::RecordStart("b");
    Tick();
    LoadProfile::RecordStart("a");
    LoadProfile::RecordEnd("c");
    LoadProfile::RecordMiddle("b");
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a", "c"}));
    const ProfileNode& c = LoadProfile::Entries().at("c");
    EXPECT_FLOAT_EQ(c.startTime, Now());
    EXPECT_FLOAT_EQ(c.middleTime, Now());
    EXPECT_FLOAT_EQ(c.endTime, Now());
    EXPECT_GT(LoadProfile::Entries().at("b").middleTime, LoadProfile::Entries().at("b").startTime);
}

TEST_F(LoadProfileTest, StartingANameTwiceKeepsTheOlderNodeUnderItsStartTime)
{
    LoadProfile::RecordStart("bundle");
    LoadProfile::RecordBytes("bundle", 10);
    const float first = Now();
    Tick();
    LoadProfile::RecordStart("other");
    LoadProfile::RecordStart("bundle");
    ASSERT_EQ(LoadProfile::Entries().size(), 3u);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(names[0], "bundle");
    EXPECT_EQ(names[1], "other");
    EXPECT_EQ(names[2].rfind(std::string("bundle") + ProfileTexts::kSuffixSeparator, 0), 0u);
    EXPECT_EQ(LoadProfile::Entries().at(names[2]).byteCount, 10);
    EXPECT_FLOAT_EQ(LoadProfile::Entries().at(names[2]).startTime, first);
    EXPECT_EQ(LoadProfile::Entries().at("bundle").byteCount, 0);
    EXPECT_GT(LoadProfile::Entries().at("bundle").startTime, first);
}

TEST_F(LoadProfileTest, TheLogHasOneRecordPerNode)
{
    LoadProfile::RecordStart("scene");
    Tick();
    LoadProfile::RecordEnd("scene");
    LoadProfile::RecordBytes("scene", 5);
    LoadProfile::RecordBytes("scene", 7);
    LoadProfile::RecordStart("open");
    LoadProfile::RecordBytes("huge", int64_t(1) << 40);
    const ProfileNode& scene = LoadProfile::Entries().at("scene");
    EXPECT_EQ(scene.byteCount, 7);
    EXPECT_FLOAT_EQ(scene.middleTime, scene.startTime);
    EXPECT_EQ(LoadProfile::Entries().at("huge").byteCount, INT32_MAX);
    const std::string log = LoadProfile::GetLog();
    ASSERT_EQ(log.rfind(ProfileTexts::kHeader, 0), 0u);
    std::vector<std::string> records;
    size_t at = std::string(ProfileTexts::kHeader).size();
    while (at < log.size())
    {
        const size_t end = log.find(ProfileTexts::kLineEnd, at);
        ASSERT_NE(end, std::string::npos);
        records.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(records.size(), 3u);
    const std::string sep = ProfileTexts::kFieldSeparator;
    EXPECT_EQ(records[0], "scene" + sep + scene.ToString().substr(0, scene.ToString().size() - 1));
    // No middle prints the start again; no end prints 0.
    const std::string open = records[1];
    const size_t s1 = open.find(sep), s2 = open.find(sep, s1 + 1), s3 = open.find(sep, s2 + 1), s4 = open.find(sep, s3 + 1);
    EXPECT_EQ(open.substr(s1 + 1, s2 - s1 - 1), open.substr(s2 + 1, s3 - s2 - 1));
    EXPECT_EQ(open.substr(s3 + 1, s4 - s3 - 1), "0");
    EXPECT_EQ(open.substr(s4 + 1), "0");
}
}
}
