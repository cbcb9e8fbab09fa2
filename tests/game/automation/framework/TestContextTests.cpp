// The records of a test and of a run: unique result lists, first details kept, fresh lists on
// initialisation, and the texts of a caught game error.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestContext.h"

#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;

class Recorded : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Recorded, ReravUveruv::ViroZizuvadez)
public:
    void Ships_Warp_Engages() {}
};

class TestContextTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (!ScriptRuntime::FindImage("TestContextTests.dll"))
            ScriptRuntime::RegisterImage("TestContextTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<Recorded>("", "Recorded").Method<&Recorded::Ships_Warp_Engages>("Ships_Warp_Engages");
            });
        SetWallTime(1798416000.0, 0); // 2026-12-28 00:00:00 UTC
    }
};

TEST_F(TestContextTest, NameListsStayUniqueAndIgnoredPostsOnce)
{
    BatchContext batch;
    for (int i = 0; i < 2; ++i)
    {
        batch.passes.Add("A");
        batch.skipped.Add("A");
        batch.ignored.Add("A");
    }
    batch.ignored.Add("B");
    EXPECT_EQ(batch.passes.tests, std::vector<std::string>{"A"});
    EXPECT_EQ(batch.skipped.tests, std::vector<std::string>{"A"});
    EXPECT_EQ(batch.ignored.tests, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(AutoConsole::Lines().size(), 2u) << "one line per first addition";
    EXPECT_NE(AutoConsole::Lines()[0].second.find("\"A\""), std::string::npos);
    EXPECT_EQ(AutoConsole::Lines()[0].first, MessageLevel::Abridged);

    batch.fails.Add("C|A", {"first"});
    batch.fails.Add("C|A", {"second"});
    batch.fails.Add("C|B", {});
    ASSERT_EQ(batch.fails.tests.size(), 2u);
    EXPECT_EQ(batch.fails.tests[0].second, std::vector<std::string>{"first"}) << "the first details are kept";
    EXPECT_TRUE(batch.fails.Contains("C|B"));
    EXPECT_FALSE(batch.fails.Contains("C")) << "exact keys";

    batch.get_completedTests().push_back("A");
    batch.get_completedTests().push_back("A");
    EXPECT_EQ(batch.get_completedTests().size(), 2u) << "a deferred test may complete twice";
}

TEST_F(TestContextTest, InitialisationNamesTheTestAndMakesNewLists)
{
    TestContext none;
    EXPECT_EQ(none.TestName, "");
    EXPECT_FALSE(none.IsInitialized);
    EXPECT_TRUE(none.IsSuccess);
    none.TestInitialize(nullptr);
    EXPECT_TRUE(none.IsInitialized) << "re-initialising always initialises";
    EXPECT_EQ(none.TestName, "");

    const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<&Recorded::Ships_Warp_Engages>();
    TestContext named(method);
    EXPECT_TRUE(named.IsInitialized);
    EXPECT_EQ(named.TestName, "Ships_Warp_Engages");
    EXPECT_EQ(named.Method, method);

    named.Assertions->push_back("failed");
    named.IsSuccess = false;
    named.ErrorDetails = "details";
    std::shared_ptr<std::vector<std::string>> old = named.Assertions;
    named.TestInitialize(method);
    EXPECT_EQ(*old, std::vector<std::string>{"failed"}) << "the old list is dropped, not cleared";
    EXPECT_TRUE(named.Assertions->empty());
    EXPECT_NE(named.Assertions, old);
    EXPECT_TRUE(named.IsSuccess);
    EXPECT_EQ(named.ErrorDetails, "");
}

TEST_F(TestContextTest, GameExceptionsCarryTheTestTheDateAndTheElapsedSeconds)
{
    AutomationState().CurrentTestContext = std::make_shared<TestContext>(ScriptRuntime::MethodRecordOf<&Recorded::Ships_Warp_Engages>());
    GameExceptions exceptions;
    SetWallTime(1798416000.0 + 1.5, 0);
    exceptions.Add("NullReferenceException", "at Warp");
    SetWallTime(1798416000.0 + 2.5, 0);
    exceptions.Add("second", "");
    ASSERT_EQ(exceptions.reported.size(), 2u);
    const GameException& first = exceptions.reported[0];
    EXPECT_EQ(first.CurrentRunningTest, "Ships_Warp_Engages");
    EXPECT_EQ(first.TimeStamp, "Monday, December 28, 2026");
    EXPECT_EQ(first.TimeStamp, exceptions.reported[1].TimeStamp) << "a second apart, one day";
    EXPECT_EQ(first.TestExecutionTime, "1.5");
    EXPECT_EQ(first.Error, "NullReferenceException");
    EXPECT_EQ(first.ErrorDetails, "at Warp");
}

TEST(TestKeyTest, KeysSplitAtTheFirstBar)
{
    EXPECT_EQ(TestKey("FleetTests", "Squadron_CanDisband"), "FleetTests|Squadron_CanDisband");
    const struct
    {
        const char* key;
        const char* first;
        const char* second;
    } cases[] = {{"A|B", "A", "B"}, {"A|B|C", "A", "B|C"}, {"A", "A", ""}, {"|B", "", "B"}};
    for (const auto& c : cases)
    {
        const auto [first, second] = SplitTestKey(c.key);
        EXPECT_EQ(first, c.first) << c.key;
        EXPECT_EQ(second, c.second) << c.key;
    }
}

TEST(LongDateTest, DatesReadInFull)
{
    const struct
    {
        int64_t unixSeconds;
        const char* text;
    } cases[] = {
        {0, "Thursday, January 1, 1970"},
        {951782400, "Tuesday, February 29, 2000"},
        {1798416000 + 86399, "Monday, December 28, 2026"},
    };
    for (const auto& c : cases)
    {
        const int64_t ticks = ReravUveruv::kDateTimeTicksAtUnixEpoch + c.unixSeconds * 10000000LL;
        EXPECT_EQ(LongDateText(ScriptRuntime::DateTime::FromTicks(ticks, ScriptRuntime::DateTime::kUtc)), c.text);
    }
}
}
}
