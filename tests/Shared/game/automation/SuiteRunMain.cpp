// The game's automation suites in the real player, each on its own road (SuiteRoads.h):
//   korvo_automation_run <Suite|All> [--report DIR]
// Runs the suite named (by its class, letter case aside) or every suite, writes each suite's
// report (the run's summary as the device sent it) into DIR (default: "automation-reports" in the
// working folder), prints its path and the wall time of each suite and of the whole, and exits
// with 1 when any suite failed (2 for a bad argument).
#include "tests/Shared/game/automation/SuiteRoads.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string which, reportDir = "automation-reports";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc)
            reportDir = argv[++i];
        else if (which.empty() && argv[i][0] != '-')
            which = argv[i];
        else
            which.clear(), i = argc;
    }
    std::vector<const GameTests::Suite*> suites;
    if (which == "All" || which == "all")
        for (const GameTests::Suite& suite : GameTests::SuiteRoads())
            suites.push_back(&suite);
    else if (const GameTests::Suite* suite = which.empty() ? nullptr : GameTests::FindSuite(which))
        suites.push_back(suite);
    if (suites.empty())
    {
        std::fprintf(stderr, "usage: %s <Suite|All> [--report DIR]\nsuites:", argv[0]);
        for (const GameTests::Suite& suite : GameTests::SuiteRoads())
            std::fprintf(stderr, " %s", suite.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // A player's connection that closes under a write must not end the runner.
    std::signal(SIGPIPE, SIG_IGN);
    const auto began = std::chrono::steady_clock::now();
    int failed = 0;
    std::string failures;
    for (const GameTests::Suite* suite : suites)
    {
        const GameTests::SuiteOutcome outcome = GameTests::RunSuite(*suite, reportDir);
        std::printf("%s %s in %.1f s, report %s\n", suite->name.c_str(), outcome.passed ? "PASSED" : "FAILED", outcome.seconds, outcome.report.c_str());
        std::fflush(stdout);
        if (!outcome.passed)
        {
            ++failed;
            failures += outcome.failure;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!failures.empty())
        std::fprintf(stderr, "%s", failures.c_str());
    std::printf("%zu suites, %d failed, in %.1f s\n", suites.size(), failed, seconds);
    return failed == 0 ? 0 : 1;
}
