// The suites' runs in the real player (korvo_automation_run): the judging of a run's summary, a
// road whose scenario is missing, and a suite step whose request the fleet road answers for
// another captain's token.
#include "tests/Shared/game/automation/SuiteRoads.h"

#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
std::string Summary(const std::string& rows)
{
    return "Automation run summary\n======================\nfailed 0 of 2, ignored 0, run time 1 s\n" + rows +
           "======================\nend of summary\n";
}

// A copy of a suite with one launch in place of its own.
Suite WithLaunch(const Suite& suite, SuiteLaunch launch)
{
    Suite one = suite;
    one.launches = {std::move(launch)};
    return one;
}
}

// A summary passes when it reports as many tests as the launch selected and each passed, or was
// skipped or ignored with a reason the suite gives; a failure is never excused by its reason.
TEST(SuiteRoads, TheSummaryPassesOnlyPassedTestsAndTheSuitesOwnReasons)
{
    const std::vector<std::string> reasons = {"The gauntlet is closed."};
    struct Case
    {
        const char* rows;
        int tests;
        bool passes;
    } const cases[] = {
        {"PASS A.One (1 s)\nPASS A.Two (2.5 s)\n", 2, true},
        {"PASS A.One (1 s)\nSKIP A.Two (0 s)\n    reason: The gauntlet is closed.\n", 2, true},
        {"PASS A.One (1 s)\nIGNORED A.Two (0 s)\n    reason: The gauntlet is closed.\n", 2, true},
        {"PASS A.One (1 s)\nSKIP A.Two (0 s)\n    reason: Dependency A.One failed\n", 2, false},
        {"PASS A.One (1 s)\nSKIP A.Two (0 s)\n", 2, false},
        {"PASS A.One (1 s)\nFAIL A.Two (3 s)\n    reason: The gauntlet is closed.\n", 2, false},
        {"PASS A.One (1 s)\n", 2, false},
        {"", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeSummary(Summary(c.rows), c.tests, reasons).empty(), c.passes) << c.rows;
    const std::vector<SummaryRow> rows = SummaryRows(Summary("FAIL A.Two (3 s)\n    reason: it broke (twice)\n"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "FAIL");
    EXPECT_EQ(rows[0].test, "A.Two");
    EXPECT_EQ(rows[0].reason, "it broke (twice)");
}

// Every suite of the game has its launches, and a launch on a road whose scenario is missing fails
// with a message naming the scenario, without starting a player.
TEST(SuiteRoads, ALaunchOnAMissingScenarioFailsNamingIt)
{
    for (const char* name : {"AccountTests", "AccountProgressionTests", "ArenaTests", "CadetChallengesTests", "FleetTests", "GuantletTests",
                             "TimePortalTests", "TutorialTests"})
    {
        const Suite* suite = FindSuite(name);
        ASSERT_NE(suite, nullptr) << name;
        EXPECT_FALSE(suite->launches.empty()) << name;
    }
    EXPECT_EQ(FindSuite("arenatests"), FindSuite("ArenaTests"));
    EXPECT_EQ(FindSuite("NoSuchTests"), nullptr);

    std::string report;
    const Suite suite = WithLaunch(*FindSuite("ArenaTests"), {"arena", "no-such-road", 3});
    const SuiteOutcome outcome = RunSuiteLaunch(suite, suite.launches[0], report, 60, 60);
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.failure.find("\"no-such-road\""), std::string::npos) << outcome.failure;
    EXPECT_LT(outcome.seconds, 1.0) << "no player was started";

    // The suite's run writes its report into the folder it names, making the folders above it.
    const std::filesystem::path top = std::filesystem::path(::testing::TempDir()) / "suite-roads-report";
    std::filesystem::remove_all(top);
    const SuiteOutcome run = RunSuite(suite, (top / "reports" / suite.name).string(), 60, 60);
    EXPECT_FALSE(run.passed);
    EXPECT_EQ(run.failure.find("cannot write the report"), std::string::npos) << run.failure;
    std::ifstream written(run.report);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_NE(text.str().find("no-such-road"), std::string::npos) << "the report at " << run.report;
    std::filesystem::remove_all(top);
}

// The fleet road plays two captains: another device signed in first, this device is the second,
// and its join view's search goes out with a token of a third captain's (one the road does not
// play). The road answers the search with the server's token refusal, and the fleet test that
// searches reports a failure of that step and ends: the run does not hang.
TEST(SuiteRoads, AStepWhoseRequestCarriesAnotherCaptainsTokenFailsTheTest)
{
    namespace Request = Game::Protocol::Request;
    namespace Fleet = Game::Protocol::FleetRequest;
    SuiteLaunch launch{std::string("*") + "Fleets_JoinView_CanSearch", "fleet", 1};
    launch.liftIgnore = true;
    const auto refusals = std::make_shared<std::atomic<int>>(0);
    launch.prepare = [refusals](RoadDoubles& road) {
        const std::string refresh = std::string(Fleet::kRefreshPath) + "?" + Request::kTokenParameter + "=";
        ASSERT_EQ(road.game.Dispatch("GET", refresh + "other-device").status, 200);
        const auto search = road.game.AnswerOf("GET", Fleet::kSearchPath);
        ASSERT_TRUE(search);
        road.game.Answer("GET", Fleet::kSearchPath, [search, refusals](GameServerDouble::Call call) {
            for (auto& [name, value] : call.query)
                if (name == Request::kTokenParameter)
                    value = "third-captain";
            const GameServerDouble::Reply reply = search(call);
            if (reply.status == GameServerDouble::TokenRefusal().status && reply.body == GameServerDouble::TokenRefusal().body)
                ++*refusals;
            return reply;
        });
    };
    const Suite suite = WithLaunch(*FindSuite("FleetTests"), launch);
    std::string report;
    const SuiteOutcome outcome = RunSuiteLaunch(suite, suite.launches[0], report, 1200, 600);
    const std::vector<SummaryRow> rows = SummaryRows(report);
    ASSERT_EQ(rows.size(), 1u) << "the run ended and reported its test\n" << outcome.failure << report;
    EXPECT_EQ(rows[0].status, "FAIL") << report;
    EXPECT_EQ(rows[0].test, "FleetTests.Fleets_JoinView_CanSearch");
    // The step that browses the open fleets (the search's answer) fails with its own message.
    EXPECT_EQ(rows[0].reason, "The fleet hub offers no fleets to join.") << report;
    EXPECT_GT(refusals->load(), 0) << "the road refused the search";
    EXPECT_FALSE(outcome.passed);
}
}
