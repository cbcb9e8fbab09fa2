// The log channels, built twice: with SPEW_UI alone (SpewUIOnlyTests) and with SPEW_ALL
// (SpewAllTests). A switched-off call leaves neither the call nor its arguments.
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/debug/Spew.h"
#include "game/debug/console/ConsoleCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;

int Counted(int& counter) { return ++counter; }

// Every channel's every macro once; the counter counts the calls that remain in the build.
void CallEveryChannel(int& counter)
{
    SPEW_LOG_PLATFORM(std::string("SPEW_LOG_PLATFORM ") + std::to_string(Counted(counter)));
    SPEW_LOG_NETMSG(std::string("SPEW_LOG_NETMSG ") + std::to_string(Counted(counter)));
    SPEW_LOG_NETMSG_FORMAT(ScriptRuntime::String("SPEW_LOG_NETMSG_FORMAT {0}"), Counted(counter));
    SPEW_LOG_NOTIFICATION(std::string("SPEW_LOG_NOTIFICATION ") + std::to_string(Counted(counter)));
    SPEW_LOG_TUTORIAL(std::string("SPEW_LOG_TUTORIAL ") + std::to_string(Counted(counter)));
    SPEW_LOG_UI(std::string("SPEW_LOG_UI ") + std::to_string(Counted(counter)));
    SPEW_LOG_UI_FORMAT(ScriptRuntime::String("SPEW_LOG_UI_FORMAT {0}"), Counted(counter));
    SPEW_LOG_CUTSCENE(std::string("SPEW_LOG_CUTSCENE ") + std::to_string(Counted(counter)));
    SPEW_LOG_GRAPHICS(std::string("SPEW_LOG_GRAPHICS ") + std::to_string(Counted(counter)));
    SPEW_LOG_ASSETBUNDLE(std::string("SPEW_LOG_ASSETBUNDLE ") + std::to_string(Counted(counter)));
    SPEW_LOG_SERVERSTATE(std::string("SPEW_LOG_SERVERSTATE ") + std::to_string(Counted(counter)));
    SPEW_LOG_IAP(std::string("SPEW_LOG_IAP ") + std::to_string(Counted(counter)));
    SPEW_LOG_IAP_FORMAT(ScriptRuntime::String("SPEW_LOG_IAP_FORMAT {0}"), Counted(counter));
    SPEW_LOG_SOCIALPRESENCE(std::string("SPEW_LOG_SOCIALPRESENCE ") + std::to_string(Counted(counter)));
    SPEW_LOG_CREWNOTIFICATIONS(std::string("SPEW_LOG_CREWNOTIFICATIONS ") + std::to_string(Counted(counter)));
    SPEW_LOG_CREWNOTIFICATIONS_FORMAT(ScriptRuntime::String("SPEW_LOG_CREWNOTIFICATIONS_FORMAT {0}"), Counted(counter));
    SPEW_LOG_SHIPBATTLE(std::string("SPEW_LOG_SHIPBATTLE ") + std::to_string(Counted(counter)));
    SPEW_LOG_SHIPBATTLE_FORMAT(ScriptRuntime::String("SPEW_LOG_SHIPBATTLE_FORMAT {0}"), Counted(counter));
    SPEW_LOG_GAMEVENT(std::string("SPEW_LOG_GAMEVENT ") + std::to_string(Counted(counter)));
    SPEW_LOG_GAMEVENT_FORMAT(ScriptRuntime::String("SPEW_LOG_GAMEVENT_FORMAT {0}"), Counted(counter));
    SPEW_LOG_APPTENTIVE(std::string("SPEW_LOG_APPTENTIVE ") + std::to_string(Counted(counter)));
    SPEW_LOG_APPTENTIVE_FORMAT(ScriptRuntime::String("SPEW_LOG_APPTENTIVE_FORMAT {0}"), Counted(counter));
    SPEW_LOG_GAUNTLET(std::string("SPEW_LOG_GAUNTLET ") + std::to_string(Counted(counter)));
    SPEW_LOG_GAUNTLET_FORMAT(ScriptRuntime::String("SPEW_LOG_GAUNTLET_FORMAT {0}"), Counted(counter));
    SPEW_LOG_CLOUDONCE(std::string("SPEW_LOG_CLOUDONCE ") + std::to_string(Counted(counter)));
    SPEW_LOG_APPSFLYER(ScriptRuntime::String("SPEW_LOG_APPSFLYER " + std::to_string(Counted(counter))));
    SPEW_LOG_APPSFLYER_FORMAT(ScriptRuntime::String("SPEW_LOG_APPSFLYER_FORMAT {0}"), Counted(counter));
    SPEW_LOG_BREAKOUTROOM(ScriptRuntime::String("SPEW_LOG_BREAKOUTROOM " + std::to_string(Counted(counter))));
    SPEW_LOG_FACEBOOK(ScriptRuntime::String("SPEW_LOG_FACEBOOK " + std::to_string(Counted(counter))));
    SPEW_LOG_ADVERTISMENTS(ScriptRuntime::String("SPEW_LOG_ADVERTISMENTS " + std::to_string(Counted(counter))));
    SPEW_LOG_VOYAGES(ScriptRuntime::String("SPEW_LOG_VOYAGES " + std::to_string(Counted(counter))));
}

constexpr int kOperations = 31;

class SpewTest : public GameWorld
{
};

TEST_F(SpewTest, OnlyTheSwitchedOnChannelsRemainAndWriteOneLineEach)
{
    int heard = 0;
    Console::onConsoleLog += Console::OnConsoleLog::From([&](String) { ++heard; });
    int counter = 0;
    CallEveryChannel(counter);
    const std::vector<std::string> lines = log->Messages(3);
#if defined(SPEW_ALL)
    EXPECT_EQ(counter, kOperations);
    ASSERT_EQ(lines.size(), size_t(kOperations));
    EXPECT_EQ(lines[0], "SPEW_LOG_PLATFORM 1");
    EXPECT_EQ(lines.back(), "SPEW_LOG_VOYAGES " + std::to_string(kOperations));
#else
    EXPECT_EQ(counter, 2) << "only the UI channel's two calls remain";
    EXPECT_EQ(lines, (std::vector<std::string>{"SPEW_LOG_UI 1", "SPEW_LOG_UI_FORMAT 2"}));
#endif
    EXPECT_EQ(heard, 0) << "nothing reaches the console window";
    log->TakeAll(3);
}

TEST_F(SpewTest, TheFilterIsACaseSensitiveSubstringThatGraphicsIgnores)
{
    Spew::filter = String("keep");
    Spew::LogUI(String("please keep this"));
    Spew::LogUI(String("please KEEP this"));
    Spew::LogUIFormat(String("{0} {1}"), String("kee"), String("p"));
    Spew::LogGraphics(String("drawn anyway"));
    Spew::LogVoyages(String("voyage keep"));
    Spew::LogPlatform(42);
    EXPECT_EQ(log->Messages(3), (std::vector<std::string>{"please keep this", "drawn anyway", "voyage keep"}));
    Spew::filter = String("");
    Spew::LogPlatform(42);
    Spew::LogNetMsgFormat(String("{0}/{1}"), 1.5, true);
    EXPECT_EQ(log->Messages(3).back(), "1.5/True");
    log->TakeAll(3);
}

TEST_F(SpewTest, BracesInATextFormOrAMissingValueRaiseAFormatError)
{
    EXPECT_EQ(scripttest::Raised([] { Spew::LogVoyages(String("hp {0}")); }).first, "System.FormatException");
    EXPECT_EQ(scripttest::Raised([] { Spew::LogAppsFlyer(String("{0} and {1}"), 1); }).first, "System.FormatException");
    EXPECT_EQ(scripttest::Raised([] { Spew::LogFacebook(String("doubled {{0}}")); }).first, "nothing");
    EXPECT_EQ(log->Messages(3), (std::vector<std::string>{"doubled {0}"}));
    log->TakeAll(3);
}
}
}
