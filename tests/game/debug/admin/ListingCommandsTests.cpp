// The listing and inspection commands over the scripted transport: the owned-object lines, crew
// sharing, the skill sheet, the player inspection request, and the tutorial's auto-player and skip
// event (the texture list needs a device: the diagnostics tests hold it).
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Listing;
namespace DiagTexts = Game::Protocol::Diagnostics;

class ListingCommandsTest : public AdminCommandRig
{
protected:
    void TearDown() override
    {
        Game::TutorialRunner::Enable(false);
        AdminCommandRig::TearDown();
    }
    std::string Run(TolvariCommands::Handler handler, std::initializer_list<const char*> words)
    {
        return ((*commands).*handler)(Args(words)).ToUTF8();
    }
    Ref<Game::OwnedCrew> Hire(int32_t id, const char* name)
    {
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = id;
        crew->name = String(name);
        if (!captain->crew)
            captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
        captain->crew->Add(crew);
        return crew;
    }
    static void Skill(const Ref<Game::OwnedCrew>& crew, const char* skill, int32_t core, int32_t min, int32_t max)
    {
        if (!crew->skills)
            crew->skills = ScriptRuntime::New<Game::Crew::SkillDictionary>();
        const Ref<Game::SkillValue> value = ScriptRuntime::New<Game::SkillValue>();
        value->core = core;
        value->min = min;
        value->max = max;
        crew->skills->set_Item(String(skill), value);
    }
    static bool Raises(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException&)
        {
            return true;
        }
        return false;
    }
};

TEST_F(ListingCommandsTest, OwnedListsPrintOneLinePerObjectInServerOrder)
{
    captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Item>>>();
    for (const auto& [id, name] : {std::pair{9, "Pulser"}, std::pair{3, "Sensorkit"}})
    {
        const Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
        item->id = id;
        item->name = String(name);
        captain->items->Add(item);
    }
    captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Ship>>>();
    const Ref<Game::Ship> ship = ScriptRuntime::New<Game::Ship>();
    ship->id = 12;
    ship->name = String("Kestrel");
    captain->ships->Add(ship);
    Hire(5, "Ada");
    Hire(2, "Bo");

    EXPECT_EQ(Run(&TolvariCommands::Items, {}), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"9: Pulser", "3: Sensorkit"}));
    printed.clear();
    Run(&TolvariCommands::ListShips, {});
    EXPECT_EQ(printed, (std::vector<std::string>{"12: Kestrel"}));
    printed.clear();
    Run(&TolvariCommands::Crew, {});
    EXPECT_EQ(printed, (std::vector<std::string>{"5: Ada", "2: Bo"}));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ListingCommandsTest, CrewSharesAndUnsharesOrAnswersWithItsHelp)
{
    const std::string help = commands->HelpFor(String("crew")).ToUTF8();
    EXPECT_EQ(Run(&TolvariCommands::Crew, {Texts::kShareKeyword}), help);
    EXPECT_EQ(Run(&TolvariCommands::Crew, {"lend", "5"}), help);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Raises([&] { Run(&TolvariCommands::Crew, {Texts::kShareKeyword, "five"}); }));
    EXPECT_TRUE(Requests().empty()) << "a malformed id sends nothing";
    EXPECT_FALSE(commands->asyncCommandInProcess);

    EXPECT_EQ(Run(&TolvariCommands::Crew, {Texts::kShareKeyword, "5"}), Texts::kShareRequested);
    EXPECT_EQ(Run(&TolvariCommands::Crew, {Texts::kUnshareKeyword, "6"}), Texts::kUnshareRequested);
    const std::vector<ScriptedTransport::Captured> sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].path.find(Game::Protocol::CrewRequest::kSharePath), std::string::npos);
    EXPECT_NE(sent[1].path.find(Game::Protocol::CrewRequest::kUnsharePath), std::string::npos);
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200);
    EXPECT_FALSE(commands->asyncCommandInProcess);
}

TEST_F(ListingCommandsTest, CrewStatsListsTheSkillsInEnumerationOrder)
{
    const Ref<Game::OwnedCrew> ada = Hire(5, "Ada");
    Skill(ada, "Healing", 30, 1, 4);
    Skill(ada, "Leadership", 10, 2, 3);
    Hire(7, "Bo");
    const std::string head5 = std::string(Texts::kCrewIdLabel) + "5" + Texts::kCrewNameLabel + "Ada" + Texts::kCrewSkillsLabel;
    const auto line = [](const char* skill, const char* numbers) {
        return std::string(Texts::kSkillPrefix) + skill + Texts::kSkillSeparator + numbers + "\n";
    };
    EXPECT_EQ(Run(&TolvariCommands::CrewStats, {"5"}),
              head5 + line("Leadership", "10 / 2 / 3") + line("Healing", "30 / 1 / 4"));
    EXPECT_EQ(Run(&TolvariCommands::CrewStats, {"7"}),
              std::string(Texts::kCrewIdLabel) + "7" + Texts::kCrewNameLabel + "Bo" + Texts::kCrewSkillsLabel)
        << "no skills: the head only";
    EXPECT_EQ(Run(&TolvariCommands::CrewStats, {"8"}), std::string(Texts::kCrewNotFound) + "8");
    EXPECT_EQ(Run(&TolvariCommands::CrewStats, {}), commands->HelpFor(String("crewstats")).ToUTF8());
    for (const char* bad : {"x", "", "1e40", "99999999999999999999"})
        EXPECT_TRUE(Raises([&] { Run(&TolvariCommands::CrewStats, {bad}); })) << bad;
}

TEST_F(ListingCommandsTest, PlayerInspectRefusesMissingAndMalformedIds)
{
    const std::string usage = std::string(Texts::kInspectUsage) + commands->HelpFor(String("player")).ToUTF8();
    EXPECT_EQ(Run(&TolvariCommands::PlayerInspect, {}), usage);
    for (const char* bad : {"abc", "-1", "", "nan", "1e40"})
        EXPECT_EQ(Run(&TolvariCommands::PlayerInspect, {bad}), usage) << bad;
    EXPECT_TRUE(Requests().empty());

    EXPECT_EQ(Run(&TolvariCommands::PlayerInspect, {"77"}), Texts::kInspectRequested);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_NE(Requests()[0].path.find("/player/inspect/77"), std::string::npos);
    AnswerAll(500, R"({"error":"gone"})");
    EXPECT_TRUE(log->Take(3, Texts::kInspectFailedPrefix)) << "a failure only writes its line";
    EXPECT_FALSE(commands->asyncCommandInProcess);
}

TEST_F(ListingCommandsTest, TutorialRunLowerCasesAndTutorialSkipFiresItsEvent)
{
    Run(&TolvariCommands::TutorialRun, {"ON"});
    EXPECT_TRUE(Game::TutorialRunner::enabled);
    Run(&TolvariCommands::TutorialRun, {"off"});
    EXPECT_FALSE(Game::TutorialRunner::enabled);
    Run(&TolvariCommands::TutorialRun, {"Turn-On-Please"});
    EXPECT_TRUE(Game::TutorialRunner::enabled);
    EXPECT_TRUE(Raises([&] { Run(&TolvariCommands::TutorialRun, {}); }));
    EXPECT_TRUE(Game::TutorialRunner::enabled) << "unchanged";

    const Ref<Game::TutorialStateMachineManager> machines = Game::TutorialStateMachineManager::get_Instance();
    const size_t before = machines->firedEvents.size();
    EXPECT_EQ(Run(&TolvariCommands::TutorialSkip, {}), "");
    ASSERT_EQ(machines->firedEvents.size(), before + 1);
    const Game::TutorialEventMap& event = machines->firedEvents.back();
    EXPECT_EQ(event.size(), 2u);
    EXPECT_EQ(event.at(Texts::kTutorialSkipEventKey), Texts::kTutorialSkipEventValue);
    EXPECT_EQ(printed.back(), Texts::kTutorialSkipLine);
}

TEST_F(ListingCommandsTest, SuperSkipRunsTheThreeSkipsAndAnswersForItself)
{
    const Ref<Game::TutorialStateMachineManager> machines = Game::TutorialStateMachineManager::get_Instance();
    const size_t fired = machines->firedEvents.size();
    EXPECT_EQ(Run(&TolvariCommands::SuperSkip, {}), DiagTexts::kSuperSkipped);
    EXPECT_EQ(machines->firedEvents.size(), fired + 1) << "the tutorial skip event";
    ASSERT_FALSE(Requests().empty()) << "the mission skip goes to the server";
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200);
    EXPECT_FALSE(commands->asyncCommandInProcess);
}

TEST_F(ListingCommandsTest, ForceRestartRestartsAtOnceOnlyForTheLoneNowKeyword)
{
    for (std::initializer_list<const char*> words : {std::initializer_list<const char*>{}, {"later"}, {"NOW"},
                                                     {DiagTexts::kRestartNowKeyword, "please"}})
    {
        EXPECT_EQ(Run(&TolvariCommands::ForceRestart, words), "");
        EXPECT_TRUE(Game::GameInit::RestartSteps().empty()) << "a popup asks first";
    }
    EXPECT_EQ(Run(&TolvariCommands::ForceRestart, {DiagTexts::kRestartNowKeyword}), "");
    EXPECT_FALSE(Game::GameInit::RestartSteps().empty()) << "restarted without a popup";
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(ListingCommandsTest, AnyTypedTextEndsInAReplyOrTheUncaughtErrorPath)
{
    const std::string digits(300, '9');
    const std::vector<std::string> words = {"nan", "1e40", "-1", "", " ", digits, "inf", "0x10", "\xff\xfe", std::string(10000, 'a')};
    const std::vector<TolvariCommands::Handler> handlers = {
        &TolvariCommands::Timescale,       &TolvariCommands::ThrottleTextures, &TolvariCommands::ToggleMovieCapture,
        &TolvariCommands::AssetHammer,     &TolvariCommands::CrewStats,        &TolvariCommands::Crew,
        &TolvariCommands::PlayerInspect,   &TolvariCommands::TutorialRun,      &TolvariCommands::Items,
        &TolvariCommands::ListShips,       &TolvariCommands::ToggleGUI,        &TolvariCommands::SpaceCameraInfo,
        &TolvariCommands::PerformanceMgr,  &TolvariCommands::AssetBundlesShow, &TolvariCommands::PrintLoadingProfile};
    for (TolvariCommands::Handler handler : handlers)
        for (const std::string& word : words)
            for (int count : {1, 2})
            {
                const Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(count);
                for (int i = 0; i < count; ++i)
                    (*arguments)[i] = String(i == 0 ? word : std::string(Texts::kShareKeyword));
                try
                {
                    ((*commands).*handler)(arguments);
                }
                catch (const ScriptRuntime::ThrownScriptException&)
                {
                }
            }
    // The hammers and the time scale run their coroutines; the frames still end.
    loop->Frames(3);
    EXPECT_TRUE(ReravUveruv::Object::op_Implicit(commands));
    commands->StopAllCoroutines(); // the hammers
    // The hammers' loads of a bundle named by a blank word never end: the manager drops them.
    Game::AssetBundleManager::get_instance()->UnloadAllBundles();
    loop->Frames(2);
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
