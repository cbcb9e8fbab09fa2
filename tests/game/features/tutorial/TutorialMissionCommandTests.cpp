// The tutorial's mission, battle and conflict commands on the UI harness against the loopback game
// server: the accept sent only while the mission is not accepted, the quest waits polling each
// second, the battle stations seated by slot with the battle screen opened to start by itself, the
// conflict crew kept by position, the conflict stage wait and the dispute confirmation switched off.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/features/tutorial/TutorialMissionCommands.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Mission_ = Protocol::MissionRequest;
namespace Stations = Protocol::BattleStationsRequest;
constexpr double kFrame = 1.0 / 60.0;

std::string ParamOf(const GameServerDouble::Call& call, const std::string& name)
{
    for (const auto& list : {call.query, call.form})
        for (const auto& [key, value] : list)
            if (key == name)
                return value;
    return "(none)";
}

class MissionCommandTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        captain = FileAccount()->character;
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
        captain->freestandingQuests = ScriptRuntime::New<ScriptRuntime::List<Ref<Quest>>>();
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        error = MakePanel<ErrorPanel>("Error");
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        error = nullptr;
        captain = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<TutorialCommand> Run(const char* json, bool& done)
    {
        const Ref<TutorialCommand> command = TutorialCommands::Process(Json::Read(json));
        command->Execute(TutorialCommand::Done::From([&done] { done = true; }));
        return command;
    }
    std::vector<GameServerDouble::Call> CallsTo(const char* path) const { return server.CallsTo(path); }
    template <class T = Quest>
    Ref<T> AddQuest(const char* symbol, int32_t id, int32_t status)
    {
        const Ref<T> quest = ScriptRuntime::New<T>();
        quest->id = id;
        quest->symbol = String(symbol);
        quest->status = status;
        captain->freestandingQuests->Add(Ref<Quest>(quest.Get()));
        return quest;
    }
    void AddCrew(const char* symbol, int32_t id)
    {
        const Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
        member->id = id;
        member->symbol = String(symbol);
        captain->crew->Add(member);
    }
    // Whole seconds of game time, a frame at a time.
    void AwaitSeconds(int seconds) { RunFrames(seconds * 60, kFrame); }
    // The game time until the condition holds, a frame at a time (-1: not within five seconds).
    template <class F>
    double SecondsUntil(F done)
    {
        for (int frame = 0; frame <= 300; ++frame)
        {
            if (done())
                return frame * kFrame;
            RunFrames(1, kFrame);
        }
        return -1.0;
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Character> captain;
    Ref<ErrorPanel> error;
};

TEST_F(MissionCommandTest, AcceptSendsOnlyForAnAbsentOrUnacceptedMissionAndARefusalWaitsWithTheStandardError)
{
    const std::string ok = GameServerDouble::PlainReply("");
    server.Route("GET", Mission_::kAcceptPath, {GameServerDouble::MakeReply(200, ok), GameServerDouble::MakeReply(200, ok), GameServerDouble::MakeReply(500, "{}")});
    const auto mission = [&](const char* symbol, int32_t state) {
        const Ref<Mission> made = ScriptRuntime::New<Mission>();
        made->id = captain->missions->Count() + 1;
        made->symbol = String(symbol);
        made->state = state;
        captain->missions->Add(made);
    };
    mission("offered", 0);
    mission("accepted", 1);
    mission("finished", 2);
    for (const char* symbol : {"accepted", "finished"})
    {
        bool done = false;
        const std::string json = std::string(R"({"type":"AcceptMissionCommand","symbol":")") + symbol + "\"}";
        Run(json.c_str(), done);
        EXPECT_TRUE(done) << symbol << ": completes at once";
    }
    RunFrames(3);
    EXPECT_TRUE(CallsTo(Mission_::kAcceptPath).empty()) << "and sends nothing";

    for (const char* symbol : {"offered", "absent"})
    {
        SCOPED_TRACE(symbol);
        bool done = false;
        const std::string json = std::string(R"({"type":"AcceptMissionCommand","symbol":")") + symbol + "\"}";
        Run(json.c_str(), done);
        EXPECT_FALSE(done) << "waits for the answer";
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        EXPECT_EQ(ParamOf(CallsTo(Mission_::kAcceptPath).back(), Mission_::kSymbolParam), symbol);
    }

    bool refused = false;
    Run(R"({"type":"AcceptMissionCommand","symbol":"absent"})", refused);
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); })) << "the standard error";
    RunFrames(5);
    EXPECT_FALSE(refused) << "the command stays incomplete";
    error->Close();
    RunFrames(1);
}

// A quest condition over a mission the server cannot deliver answers false, so the start-up walk
// goes on: a refused fetch, or answers that never hold the mission.
TEST_F(MissionCommandTest, AQuestConditionOverAMissionTheServerCannotDeliverAnswersFalse)
{
    server.Route("GET", Protocol::CaptainRequest::kMissionInfoPath, {GameServerDouble::MakeReply(500, "{}"), GameServerDouble::MakeReply(200, GameServerDouble::PlainReply("")),
                                                            GameServerDouble::MakeReply(200, GameServerDouble::PlainReply(""))});
    for (const char* how : {"refused", "never held"})
    {
        SCOPED_TRACE(how);
        const Ref<TutorialCondition> condition =
            TutorialConditions::Process(Json::Read(R"({"event":"quest_resumed","mission":"nowhere","symbol":"q"})"));
        ASSERT_TRUE(condition);
        int answers = 0;
        bool holds = true;
        condition->Poll(TutorialCondition::Answer::From([&](bool value) {
            ++answers;
            holds = value;
        }));
        ASSERT_TRUE(WaitUntil([&] { return answers > 0; }));
        RunFrames(5);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(holds);
        if (error->get_Entered())
            error->Close();
        RunFrames(1);
    }
    EXPECT_EQ(CallsTo(Protocol::CaptainRequest::kMissionInfoPath).size(), 3u) << "once refused; then asked again once before giving up";
}

TEST_F(MissionCommandTest, TheQuestWaitsPollEachSecondUntilTheQuestArrivesThenResumeIt)
{
    bool quest = false, inMission = false;
    Run(R"({"type":"StartQuestCommand","symbol":"q1"})", quest);
    Run(R"({"type":"StartQuestInMissionCommand","symbol":"m1"})", inMission);
    AwaitSeconds(5);
    EXPECT_FALSE(quest);
    EXPECT_FALSE(inMission) << "neither has arrived; both keep polling";

    AddQuest("q1", 11, 1); // started, playable anywhere: resumes without a server call
    const Ref<Mission> mission = ScriptRuntime::New<Mission>();
    mission->id = 5;
    mission->symbol = String("m1");
    mission->currentQuest = ScriptRuntime::New<Quest>();
    mission->currentQuest->id = 12;
    mission->currentQuest->symbol = String("q2");
    mission->currentQuest->status = 1;
    captain->missions->Add(mission);
    RunFrames(1);
    EXPECT_FALSE(quest) << "found at the next poll, not at once";
    const double found = SecondsUntil([&] { return quest && inMission; });
    EXPECT_GE(found, 0.0);
    EXPECT_LE(found, 1.1);
}

TEST_F(MissionCommandTest, BattleStationsSeatTheOwnedCrewBySlotWithoutWaitingAndOpenTheBattleToStartByItself)
{
    const Ref<ShipBattleStartPanel> start = MakePanel<ShipBattleStartPanel>("BattleStart");
    server.Route("POST", Stations::kAddPath, {GameServerDouble::MakeReply(200, GameServerDouble::PlainReply("")), GameServerDouble::MakeReply(200, GameServerDouble::PlainReply(""))});
    AddCrew("rhee", 21);
    AddCrew("tavin", 23);
    bool done = false;
    Run(R"({"type":"BattleStationsCommand","quest":"battle","crew":["rhee","medic","tavin"]})", done);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Stations::kAddPath).size() == 2; }));
    // Both go out at once, so they may arrive in either order.
    std::vector<std::pair<std::string, std::string>> seated;
    for (const GameServerDouble::Call& call : CallsTo(Stations::kAddPath))
        seated.emplace_back(ParamOf(call, Stations::kCrewParam), ParamOf(call, Stations::kSlotParam));
    std::sort(seated.begin(), seated.end());
    EXPECT_EQ(seated, (std::vector<std::pair<std::string, std::string>>{{"21", "0"}, {"23", "2"}})) << "each at the index of its symbol";

    const Ref<ShipBattleQuest> quest = AddQuest<ShipBattleQuest>("battle", 31, 0);
    AwaitSeconds(2);
    EXPECT_FALSE(done) << "the quest must have started";
    quest->status = 1;
    const double found = SecondsUntil([&] { return done; });
    EXPECT_GE(found, 0.0);
    EXPECT_LE(found, 1.1) << "at the next poll";
    EXPECT_EQ(start->quest.Get(), quest.Get());
    EXPECT_TRUE(start->autoStart) << "the battle starts by itself";
    EXPECT_EQ(start->mastery, MasteryLevel(0));
    EXPECT_TRUE(start->questContext);
    start->Close();
    RunFrames(1);
}

TEST_F(MissionCommandTest, TheConflictCrewKeepsItsPositionsAndARefusalWaitsWithTheStandardError)
{
    server.Route("GET", Mission_::kStartConflictPath, {GameServerDouble::MakeReply(200, GameServerDouble::PlainReply("")), GameServerDouble::MakeReply(500, "{}")});
    AddCrew("rhee", 21);
    AddCrew("tavin", 23);
    AddQuest("conflict", 41, 1);
    const char* json = R"({"type":"ConflictCrewCommand","quest":"conflict","crew":["rhee","medic","tavin"]})";
    const Ref<ConflictCrewCommand> typed = ReravUveruv::As<ConflictCrewCommand>(TutorialCommands::Process(Json::Read(json)).Get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->CrewIds(), (std::vector<int32_t>{21, 0, 23})) << "an unowned member leaves an empty entry";
    EXPECT_NE(typed->Info().find("conflict"), std::string::npos) << typed->Info();

    bool done = false;
    Run(json, done);
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    const std::vector<GameServerDouble::Call> started = CallsTo(Mission_::kStartConflictPath);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(ParamOf(started[0], Mission_::kIdParam), "41");
    EXPECT_EQ(ParamOf(started[0], Mission_::kCrewParam), "21,0,23");

    bool refused = false;
    Run(json, refused);
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); }));
    RunFrames(5);
    EXPECT_FALSE(refused) << "the command stays incomplete";
    error->Close();
    RunFrames(1);
}

TEST_F(MissionCommandTest, TheStageWaitCompletesAtOnceForAPassedStageAndTheDisputeConfirmIsSkippedOnce)
{
    bool noPanel = false;
    Run(R"({"type":"ConflictWaitCommand","stage":1})", noPanel);
    EXPECT_TRUE(noPanel) << "without a conflict screen it warns and goes on";

    const Ref<ConflictPanel> conflict = MakePanel<ConflictPanel>("Conflict");
    conflict->currentStage = 2;
    bool passed = false, current = false;
    Run(R"({"type":"ConflictWaitCommand","stage":1})", passed);
    EXPECT_TRUE(passed);
    Run(R"({"type":"ConflictWaitCommand","stage":2})", current);
    EXPECT_FALSE(current);
    conflict->OnStageComplete(2);
    EXPECT_TRUE(current);

    const Ref<DisputePanel> dispute = MakePanel<DisputePanel>("Dispute");
    bool skipped = false;
    Run(R"({"type":"SkipDisputeResolutionConfirmCommand"})", skipped);
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(dispute->skipNextConfirm);
}
}
}
