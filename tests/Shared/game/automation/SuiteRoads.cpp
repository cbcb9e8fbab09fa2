#include "tests/Shared/game/automation/SuiteRoads.h"

#include "tests/Shared/game/automation/TwoDevicePlayers.h"
#include "tests/Shared/game/doubles/TestCaseServerDouble.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/suites/ArenaTests.h"
#include "game/automation/suites/CadetChallengesTests.h"
#include "game/automation/suites/FleetTests.h"
#include "game/automation/suites/GauntletTests.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace GameTests
{
namespace
{
namespace Wire = Game::Protocol::Automation;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

double SecondsSince(std::chrono::steady_clock::time_point began)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// A device of the launch: its name and model (the channel name is made of the model).
void NameDevice(TwoDevicePlayer& player, const std::string& suite, size_t index)
{
    static const char* const kModels[] = {"iPhone7,2", "iPhone8,1"};
    player.name = suite + (index == 0 ? "One" : "Two");
    player.model = kModels[index % 2];
    player.virtualClock = true;
}

void EndPlayer(TwoDevicePlayer& player)
{
    if (player.pid > 0 && !player.ended)
    {
        ::kill(player.pid, SIGKILL);
        ::waitpid(player.pid, nullptr, 0);
        player.ended = true;
    }
}
}

const std::vector<Suite>& SuiteRoads()
{
    static const std::vector<Suite> s_Suites = {
        {"AccountTests", {{"account", "new-guest", 1, 1, 2, false}}, {}},
        {"AccountProgressionTests", {{"unlocks", "feature-gates", 1}}, {}},
        {"ArenaTests", {{Lower(Game::ArenaTestsTexts::kCategory), "arena", 3}}, {}},
        {"CadetChallengesTests", {{Lower(Game::CadetChallengesTexts::kCategory), "cadet", 2}}, {}},
        {"FleetTests", {{Game::FleetTestTexts::kCategory, "fleet", 17, 2}}, {Game::FleetTestTexts::kIgnoreReason}},
        {"GuantletTests", {{Lower(Game::GauntletSuiteTexts::kCategory), "gauntlet", 5}}, {Game::GauntletSuiteTexts::kWaitingReason}},
        {"TimePortalTests",
         {{"time portal/boosts store", "store", 7}, {"time portal/crew store", "store", 5}, {"time portal/honor hall", "store", 14}},
         {}},
        {"TutorialTests", {{"npe", "new-player", 6, 1, 0, true}}, {}},
    };
    return s_Suites;
}

const Suite* FindSuite(const std::string& name)
{
    for (const Suite& suite : SuiteRoads())
        if (Lower(suite.name) == Lower(name))
            return &suite;
    return nullptr;
}

std::vector<SummaryRow> SummaryRows(const std::string& summary)
{
    std::vector<SummaryRow> rows;
    std::istringstream lines(summary);
    const std::string reasonPrefix = "    reason: ";
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind(reasonPrefix, 0) == 0)
        {
            if (!rows.empty())
                rows.back().reason = line.substr(reasonPrefix.size());
            continue;
        }
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string status = line.substr(0, space);
        if (status != "PASS" && status != "FAIL" && status != "SKIP" && status != "IGNORED")
            continue;
        const size_t open = line.rfind(" (");
        rows.push_back({status, line.substr(space + 1, open == std::string::npos || open <= space ? std::string::npos : open - space - 1), {}});
    }
    return rows;
}

std::string JudgeSummary(const std::string& summary, int tests, const std::vector<std::string>& reasons)
{
    const std::vector<SummaryRow> rows = SummaryRows(summary);
    std::string findings;
    if (rows.size() != size_t(tests))
        findings += std::to_string(rows.size()) + " tests reported, " + std::to_string(tests) + " selected\n";
    for (const SummaryRow& row : rows)
    {
        if (row.status == "PASS")
            continue;
        const bool excused = row.status != "FAIL" && std::find(reasons.begin(), reasons.end(), row.reason) != reasons.end();
        if (!excused)
            findings += row.status + " " + row.test + (row.reason.empty() ? "" : ": " + row.reason) + "\n";
    }
    return findings;
}

SuiteOutcome RunSuiteLaunch(const Suite& suite, const SuiteLaunch& launch, std::string& report, int playerSeconds, int wallSeconds)
{
    SuiteOutcome outcome;
    const auto began = std::chrono::steady_clock::now();
    const std::string heading = "launch \"" + launch.category + "\" on the road's \"" + launch.scenario + "\"";
    RoadDoubles road(launch.scenario, korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
    {
        outcome.failure = suite.name + ": the road's scenario \"" + launch.scenario + "\" is missing\n";
        report += "# " + heading + ": the scenario is missing\n";
        return outcome;
    }
    if (launch.takenAddresses > 0)
        road.accounts.AnswerAddressTaken(launch.takenAddresses);
    if (launch.prepare)
        launch.prepare(road);
    AutomationServerDouble automation("7", "Alpha");
    road.ServeMessaging();
    automation.PushThrough(road.messaging->Local(), "note.1", "Alpha");
    // The case marks' server, for the players started below (they take the variables at start).
    std::unique_ptr<TestCaseServerDouble> cases;
    if (launch.testCases)
    {
        cases = std::make_unique<TestCaseServerDouble>("ci", "secret");
        setenv(Wire::kUserSetting, "ci", 1);
        setenv(Wire::kPasswordSetting, "secret", 1);
        setenv(Wire::kServerSetting, cases->BaseUrl().c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> more;
    if (launch.devices > 1 || launch.liftIgnore)
        more.push_back({Game::AutomationNames::kLiftedIgnoreKey, suite.name});

    std::vector<TwoDevicePlayer> players(size_t(std::max(1, launch.devices)));
    bool started = true;
    for (size_t i = 0; i < players.size(); ++i)
    {
        NameDevice(players[i], suite.name, i);
        started = started && StartTwoDevicePlayer(players[i], road, automation, playerSeconds, more);
    }
    if (launch.testCases)
        for (const char* variable : {Wire::kUserSetting, Wire::kPasswordSetting, Wire::kServerSetting})
            unsetenv(variable);
    if (!started)
    {
        outcome.failure = suite.name + ": the player did not start\n";
        for (TwoDevicePlayer& player : players)
            EndPlayer(player);
        return outcome;
    }

    TwoDeviceHarness harness(automation, *road.messaging, players.data(), players.size(), wallSeconds);
    std::string failure;
    const std::vector<std::string> devices = harness.PairAndLaunch("run " + launch.category, failure);
    // The run is over once each device sent its run's end (its summary went before it).
    const auto ended = [&] {
        return !devices.empty() && std::all_of(devices.begin(), devices.end(), [&](const std::string& d) { return !automation.Of(d).runEnds.empty(); });
    };
    const auto anyPlayerEnded = [&] { return std::any_of(players.begin(), players.end(), [](const TwoDevicePlayer& p) { return p.ended; }); };
    while (!devices.empty() && harness.Running() && !ended() && !anyPlayerEnded())
        harness.Step();
    for (TwoDevicePlayer& player : players)
    {
        EndPlayer(player);
        outcome.logs.emplace_back(player.name, player.Log());
    }
    outcome.seconds = SecondsSince(began);
    std::string calls;
    for (const std::string& call : WithoutAnalytics(road.CallLog()))
        calls += call + "\n";
    outcome.logs.emplace_back("calls", calls);

    if (devices.empty())
    {
        outcome.failure = suite.name + " (" + heading + "): " + failure.substr(0, 4000) + "\nThe road's calls:\n" + calls;
        report += "# " + heading + ": not launched\n";
        return outcome;
    }
    std::string findings;
    for (const std::string& device : devices)
    {
        const AutomationServerDouble::Channel channel = automation.Of(device);
        const std::string summary = channel.Summary();
        report += "# " + heading + ", device " + device + "\n" + summary;
        // Each test's result entry as the device posted it: its assertions and details.
        report += "# the result entries\n";
        for (const std::string& entry : channel.entries)
            report += entry + "\n";
        if (channel.runEnds.empty())
            findings += device + ": the run did not end within " + std::to_string(int(outcome.seconds)) + " s\n";
        else if (!channel.reportComplete)
            findings += device + ": the report did not arrive whole\n";
        const std::string judged = JudgeSummary(summary, launch.tests, suite.reasons);
        if (!judged.empty())
            findings += device + ":\n" + judged;
        // The console lines tell an unexpected error popup the runner's own check found.
        for (const std::string& line : channel.consoleLines)
            if (line.find(Game::Protocol::AutomationRun::SingleTest::kUnexpectedPrefix) != std::string::npos)
                findings += device + ": " + line.substr(0, 300) + "\n";
    }
    outcome.passed = findings.empty();
    if (!outcome.passed)
        outcome.failure = suite.name + " (" + heading + "):\n" + findings;
    return outcome;
}

SuiteOutcome RunSuite(const Suite& suite, const std::string& reportDir, int playerSeconds, int wallSeconds)
{
    SuiteOutcome outcome;
    outcome.passed = true;
    std::string report;
    std::error_code made;
    std::filesystem::create_directories(reportDir, made); // a failure shows as the report's
    for (size_t k = 0; k < suite.launches.size(); ++k)
    {
        const SuiteLaunch& launch = suite.launches[k];
        std::printf("%s: launch \"%s\" on \"%s\"\n", suite.name.c_str(), launch.category.c_str(), launch.scenario.c_str());
        std::fflush(stdout);
        const SuiteOutcome one = RunSuiteLaunch(suite, launch, report, playerSeconds, wallSeconds);
        std::printf("%s: launch \"%s\" %s in %.1f s\n", suite.name.c_str(), launch.category.c_str(), one.passed ? "passed" : "failed", one.seconds);
        std::fflush(stdout);
        outcome.seconds += one.seconds;
        outcome.passed = outcome.passed && one.passed;
        outcome.failure += one.failure;
        // A suite of several launches numbers its logs by the launch.
        for (const auto& [name, text] : one.logs)
            std::ofstream(reportDir + "/" + suite.name + "-" + name + (suite.launches.size() > 1 ? "-" + std::to_string(k + 1) : "") + ".log",
                          std::ios::binary | std::ios::trunc)
                << text;
    }
    outcome.report = reportDir + "/" + suite.name + ".txt";
    std::ofstream out(outcome.report, std::ios::binary | std::ios::trunc);
    out << report;
    if (!out)
    {
        outcome.passed = false;
        outcome.failure += suite.name + ": cannot write the report " + outcome.report + "\n";
    }
    return outcome;
}
}
