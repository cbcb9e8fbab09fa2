#pragma once
// The game's suites run in the real player, each on its own road: the road's servers of the suite's
// scenario and the automation server double in this process, the player (KorvoPlayer on the game
// data, the automation on, on a virtual clock) in a process of its own. Once the game is entered
// the automation server sends the suite's category launch through the device's pushes; the run's
// end and its chunked summary come back through the server link, and the summary is written as the
// suite's report. The fleet suite plays on two players, paired, with its class's Ignore lifted.
//   SuiteRoads()        every suite's launches: category, scenario, tests, devices
//   RunSuite(suite)     runs its launches one after the other, writes the report, judges the rows
//   JudgeSummary(...)   a summary's rows against the launch: every test passed, or skipped or
//                       ignored with a reason the suite gives
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class RoadDoubles;

struct SuiteLaunch
{
    SuiteLaunch(std::string category_, std::string scenario_, int tests_, int devices_ = 1, int takenAddresses_ = 0, bool testCases_ = false)
        : category(std::move(category_)), scenario(std::move(scenario_)), tests(tests_), devices(devices_), takenAddresses(takenAddresses_),
          testCases(testCases_)
    {
    }
    std::string category;  // the launch's argument
    std::string scenario;  // the road's scenario
    int tests = 0;         // the tests the launch selects
    int devices = 1;       // 2: paired, the class's Ignore lifted
    int takenAddresses = 0; // the account service's first registrations answer "address taken"
    bool testCases = false; // the test-case server double receives the case marks
    bool liftIgnore = false; // the suite's class Ignore is lifted (always with two devices)
    std::function<void(RoadDoubles&)> prepare; // called on the road before the players start
};

struct Suite
{
    std::string name; // the suite's class
    std::vector<SuiteLaunch> launches;
    std::vector<std::string> reasons; // skip and ignore reasons the suite gives
};

const std::vector<Suite>& SuiteRoads();
// The suite of that name (letter case aside); null when there is none.
const Suite* FindSuite(const std::string& name);

// One summary row: "PASS" "FAIL" "SKIP" or "IGNORED", the class and test, and its reason line.
struct SummaryRow
{
    std::string status, test, reason;
};
std::vector<SummaryRow> SummaryRows(const std::string& summary);
// Empty when the summary holds `tests` rows, each passed or skipped or ignored with one of the
// reasons; else what is wrong, one line a finding.
std::string JudgeSummary(const std::string& summary, int tests, const std::vector<std::string>& reasons);

struct SuiteOutcome
{
    bool passed = false;
    std::string failure; // what went wrong, when it did not pass
    std::string report;  // the report's path
    double seconds = 0;  // wall time
    std::vector<std::pair<std::string, std::string>> logs; // a launch's players' consoles by name, and the road's "calls"
};
// Runs the suite's launches and writes its report under `reportDir` (<suite>.txt), each player's
// console beside it (<suite>-<player>.log) with the calls its road was asked (<suite>-calls.log);
// progress lines go to standard output. Players end after `playerSeconds` of their clocks; a
// launch is given up after `wallSeconds`.
SuiteOutcome RunSuite(const Suite& suite, const std::string& reportDir, int playerSeconds = 2400, int wallSeconds = 1800);
// One launch on its road (the scenario named by the launch, or the suite's failure naming it);
// the summaries it brought back (one per device) are appended to `report`.
SuiteOutcome RunSuiteLaunch(const Suite& suite, const SuiteLaunch& launch, std::string& report, int playerSeconds, int wallSeconds);
}
