// The player executable end to end: what it prints and how it ends.

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string PlayerPath()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? (size_t)n : 0);
    return self.substr(0, self.rfind('/') + 1) + "KorvoPlayer";
}

// Runs the player with a shell redirection; returns the exit status and what it wrote.
int RunPlayerBinary(const std::string& arguments, const std::string& redirect, std::string& output)
{
    const std::string command = "'" + PlayerPath() + "' " + arguments + " " + redirect;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    output.clear();
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output.append(chunk, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

TEST(PlayerBinary, MissingSettingsFileEndsLaunchWithItsTwoLinesAndStatusOne)
{
    const std::string bundle = korvotest::MakeTempDir("player-binary");
    ASSERT_EQ(system(("mkdir -p '" + bundle + "/Data/Managed'").c_str()), 0);
    const std::string args = "--bundle '" + bundle + "' --home '" + bundle + "/home' --frames 5 -batchmode";
    std::string out;
    EXPECT_EQ(RunPlayerBinary(args, "2>/dev/null", out), 1);
    EXPECT_EQ(out, "CrashReporter: initialized\n"
                   "\n-> applicationDidFinishLaunching()\n"
                   "No GlobalGameManagers file was found, quitting player!\n"
                   "   engine intialization failed\n");
    // The system log (standard error) says where the run stopped.
    EXPECT_EQ(RunPlayerBinary(args, "2>&1 >/dev/null", out), 1);
    EXPECT_NE(out.find("stopped during the engine start without graphics (exit status 1)"), std::string::npos) << out;
}

TEST(PlayerBinary, ConsoleLinesReachTheSystemLogOnlyWhenStandardOutputHasNoPosition)
{
    const std::string bundle = korvotest::MakeTempDir("player-binary-log");
    const std::string args = "--bundle '" + bundle + "' --home '" + bundle + "/home'";
    std::string err;
    // Standard output is a regular file: the console line goes there only.
    EXPECT_EQ(RunPlayerBinary(args, "2>&1 >'" + bundle + "/out.txt'", err), 1);
    EXPECT_EQ(err.find("engine intialization failed"), std::string::npos) << err;
    // Standard output is a pipe: the line goes to the system log as well.
    std::string ignored;
    RunPlayerBinary(args, "2>'" + bundle + "/err.txt' | cat >/dev/null", ignored);
    FILE* f = fopen((bundle + "/err.txt").c_str(), "r");
    ASSERT_TRUE(f);
    char chunk[4096];
    err.assign(chunk, fread(chunk, 1, sizeof(chunk), f));
    fclose(f);
    EXPECT_NE(err.find("   engine intialization failed"), std::string::npos) << err;
}

TEST(PlayerBinary, MalformedRunOptionEndsWithStatusOne)
{
    // The run stops before its options take effect, so the default home (under HOME) is used.
    const std::string home = korvotest::MakeTempDir("player-binary-home");
    const char* previous = getenv("HOME");
    const std::string saved = previous ? previous : "";
    setenv("HOME", home.c_str(), 1);
    std::string out;
    EXPECT_EQ(RunPlayerBinary("--frames ten", "2>&1 >/dev/null", out), 1);
    if (previous)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_NE(out.find("bad value for --frames: \"ten\""), std::string::npos) << out;
}

TEST(PlayerBinary, ReportLeftByAnEarlierCrashIsSavedAtTheNextLaunch)
{
    const std::string bundle = korvotest::MakeTempDir("player-binary-crash");
    const std::string home = bundle + "/home";
    // The live report sits in a folder named after the bundle, "/" as "_", and is complete.
    FILE* info = fopen((bundle + "/Info.txt").c_str(), "w");
    ASSERT_TRUE(info);
    fputs("CFBundleIdentifier = com.korvo/test\n", info);
    fclose(info);
    const std::string capture = home + "/Library/Caches/com.korvo.crashcapture/com.korvo_test";
    ASSERT_EQ(system(("mkdir -p '" + capture + "'").c_str()), 0);
    FILE* f = fopen((capture + "/live_report.plcrash").c_str(), "w");
    ASSERT_TRUE(f);
    const char report[] = "KCRP\x01\x01\x0A\x09signal 11";
    fwrite(report, 1, sizeof(report) - 1, f);
    fclose(f);

    std::string out;
    EXPECT_EQ(RunPlayerBinary("--bundle '" + bundle + "' --home '" + home + "'", "2>/dev/null", out), 1);
    EXPECT_EQ(out.rfind("CrashReporter: initialized\nCrashReporter: saved pending crash report.\n", 0), 0u) << out;

    // The report moved into the crash-report folder under its time-stamped name.
    FILE* ls = popen(("ls '" + home + "/Library/Caches/CrashReports'").c_str(), "r");
    ASSERT_TRUE(ls);
    char name[256] = {};
    ASSERT_TRUE(fgets(name, sizeof(name), ls));
    pclose(ls);
    EXPECT_EQ(std::string(name).rfind("crash-", 0), 0u) << name;
    EXPECT_NE(std::string(name).find(".plcrash"), std::string::npos) << name;
    EXPECT_NE(access((capture + "/live_report.plcrash").c_str(), F_OK), 0);
}
