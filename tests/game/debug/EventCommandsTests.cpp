// The event, faction and dispute commands over the scripted transport: the event lookup and
// listing on the application clock, each handler's text, requests and flag, the faction listing
// and the dispute callbacks.
#include "tests/Shared/game/debug/AdminCommandRig.h"
#include "tests/Shared/game/kit/GameEventKit.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::GameEvent;
using Game::Timestamp;
using Game::TolvariCommands;
namespace Api = Game::Protocol::AdminApi;
namespace EventTexts = Game::Protocol::Admin::Events;
namespace Startup = Game::Protocol::Startup;

class EventCommandsTest : public AdminCommandRig
{
protected:
    // An event starting and ending that many seconds from now (0: no start, no phase).
    Ref<GameEvent> AddEvent(int32_t id, int32_t instanceId, const char* name, float startIn, float endIn)
    {
        if (!captain->events)
            captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
        const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
        event->id = id;
        event->instanceId = instanceId;
        event->name = String(name);
        if (startIn > 0)
            event->start = Timestamp(Timestamp::Now() + startIn);
        if (endIn != 0)
            AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + endIn));
        captain->events->Add(event);
        return event;
    }
    void AddFaction(const char* name, int32_t reputation)
    {
        if (!captain->factions)
            captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Faction>>>();
        const Ref<Game::Faction> faction = ScriptRuntime::New<Game::Faction>();
        faction->name = String(name);
        faction->reputation = reputation;
        captain->factions->Add(faction);
    }
};

TEST_F(EventCommandsTest, ResolveEventTakesTheCurrentEventOrAnIdAndNothingElse)
{
    EXPECT_TRUE(TolvariCommands::ResolveEvent() == nullptr) << "no events";
    const Ref<GameEvent> first = AddEvent(7, 70, "first", 0, 600);
    const Ref<GameEvent> second = AddEvent(8, 80, "second", 0, 600);
    EXPECT_EQ(TolvariCommands::ResolveEvent().Get(), first.Get());
    EXPECT_EQ(TolvariCommands::ResolveEvent(String(EventTexts::kCurrentEventWord)).Get(), first.Get());
    EXPECT_EQ(TolvariCommands::ResolveEvent(String("8")).Get(), second.Get());
    for (const char* word : {"80", "CURRENT", "x", "", "8x", "2147483648"})
        EXPECT_TRUE(TolvariCommands::ResolveEvent(String(word)) == nullptr) << word;
}

TEST_F(EventCommandsTest, TheListFollowsEachEventsStateOnTheClock)
{
    EXPECT_EQ(commands->EventCommand(Words({EventTexts::kListWord})).ToUTF8(), EventTexts::kListHeader) << "the header alone";
    AddEvent(1, 10, "soon", 125, 900);
    AddEvent(2, 20, "running", 0, 65);
    AddEvent(3, 30, "over", 0, -5);
    const std::string expected = std::string(EventTexts::kListHeader) + "1 - soon, starts in 2:05\n" + "2 - running, ends in 1:05\n" +
                                 "3 - over, ended\n";
    EXPECT_EQ(commands->EventCommand(Words({EventTexts::kListWord})).ToUTF8(), expected);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
}

TEST_F(EventCommandsTest, EachHandlerReturnsItsTextSendsItsRequestsAndRaisesTheFlagOnlyWhenAsked)
{
    AddEvent(5, 50, "current", 0, 600);
    AddEvent(6, 60, "other", 0, 600)->openedPhaseIndex = 2;
    using T = TolvariCommands;
    const std::string noSuch = std::string(EventTexts::kNoSuchEvent) + "nine";
    const auto event = [](const char* instance, const char* key, const char* value) {
        return std::vector<std::pair<std::string, std::string>>{{Api::kEventKey, instance}, {key, value}};
    };
    const std::vector<HandlerCase> cases = {
        {"no arguments", &T::EventCommand, {}, kHelp, {}, false},
        {"unknown", &T::EventCommand, {"boost"}, std::string(EventTexts::kBadEventWord) + "boost", {}, false},
        {"victory", &T::EventCommand, {"victory", "current", "100"}, EventTexts::kPointsRequested,
         {{Api::kEventVictoryPointsPath, event("50", Api::kPointsKey, "100")}}, true},
        {"victory by id", &T::EventCommand, {"victory", "6", "-5"}, "", {{Api::kEventVictoryPointsPath, event("60", Api::kPointsKey, "-5")}}, true},
        {"victory unknown event", &T::EventCommand, {"victory", "nine", "100"}, noSuch, {}, false},
        {"victory short", &T::EventCommand, {"victory", "6"}, kHelp, {}, false},
        {"squad", &T::EventCommand, {"squad", "points", "6", "40"}, EventTexts::kSquadPointsRequested,
         {{Api::kEventSquadPointsPath, event("60", Api::kPointsKey, "40")}}, true},
        {"squad short", &T::EventCommand, {"squad", "points", "6"}, kHelp, {}, false},
        {"squad without its second word", &T::EventCommand, {"squad", "6", "40", "1"}, std::string(EventTexts::kBadEventWord) + "squad", {}, false},
        {"communal", &T::EventCommand, {"communal", "current", "guild", "70"}, EventTexts::kPointsRequested,
         {{Api::kEventCommunalGoalPointsPath, {{Api::kEventKey, "50"}, {Api::kFactionKey, "guild"}, {Api::kPointsKey, "70"}}}}, true},
        {"communal unknown", &T::EventCommand, {"communal", "nine", "guild", "70"}, noSuch, {}, false},
        {"vote on the current event", &T::EventCommand, {"vote", "v2", "80"}, EventTexts::kVotePointsRequested,
         {{Api::kEventVotePointsPath, {{Api::kEventKey, "50"}, {Api::kIdKey, "v2"}, {Api::kPointsKey, "80"}}}}, true},
        {"vote on a named event", &T::EventCommand, {"vote", "6", "v2", "80"}, "",
         {{Api::kEventVotePointsPath, {{Api::kEventKey, "60"}, {Api::kIdKey, "v2"}, {Api::kPointsKey, "80"}}}}, true},
        {"vote with five words uses the current event", &T::EventCommand, {"vote", "v3", "81", "x", "y"}, "",
         {{Api::kEventVotePointsPath, {{Api::kEventKey, "50"}, {Api::kIdKey, "v3"}, {Api::kPointsKey, "81"}}}}, true},
        {"vote on no event", &T::EventCommand, {"vote", "nine", "v2", "80"}, EventTexts::kNoVoteEvent, {}, false},
        {"vote short", &T::EventCommand, {"vote", "v2"}, kHelp, {}, false},
        {"player vote named", &T::EventCommand, {"playervote", "6", "90"}, EventTexts::kPlayerVoteRequested,
         {{Api::kEventVotePointsPath, {{Api::kEventKey, "60"}, {Api::kPlayerVoteKey, Api::kTrueText}, {Api::kPointsKey, "90"}}}}, true},
        {"player vote current", &T::EventCommand, {"playervote", "90"}, "",
         {{Api::kEventVotePointsPath, {{Api::kEventKey, "50"}, {Api::kPlayerVoteKey, Api::kTrueText}, {Api::kPointsKey, "90"}}}}, true},
        {"player vote short", &T::EventCommand, {"playervote"}, kHelp, {}, false},
        {"speed-up of the current event", &T::EventCommand, {"speedup"}, EventTexts::kSpeedupRequested,
         {{Startup::kSpeedupExpeditionAttemptPath, {{Startup::kEventInstanceKey, "50"}, {Startup::kEventPhaseKey, "0"}}}}, true},
        {"abandon a named event", &T::EventCommand, {"abandon", "6"}, EventTexts::kAbandonRequested,
         {{Startup::kDestroyExpeditionAttemptPath, {{Startup::kEventInstanceKey, "60"}, {Startup::kEventPhaseKey, "2"}}}}, true},
        {"abandon no event", &T::EventCommand, {"abandon", "nine"}, EventTexts::kNoExpeditionEvent, {}, false},
        {"expire", &T::ExpireFactionWinnerCommand, {"3"}, EventTexts::kExpireRequested,
         {{Api::kExpireFactionWinnersPath, {{Api::kMultiPurposeKey, "3"}}}}, true},
        {"expire two", &T::ExpireFactionWinnerCommand, {"3", "4"}, kHelp, {}, false},
        {"reputation", &T::Reputation, {"guild", "-20"}, EventTexts::kChangeRequested,
         {{Api::kModifyReputationPath, {{Api::kFactionKey, "guild"}, {Api::kValueKey, "-20"}}}}, true},
        {"shuttle count", &T::OverrideCompletedShuttleMissionCount, {"guild", "8"}, EventTexts::kChangeRequested,
         {{Api::kShuttleMissionCountPath, {{Api::kFactionKey, "guild"}, {Api::kShuttleCountKey, "8"}}}}, true},
        {"start dispute", &T::StartDispute, {"d1", "more"}, "", {{Api::kStartDisputePath, {{Api::kDisputeKey, "d1"}}}}, true},
        {"start dispute help", &T::StartDispute, {}, kHelp, {}, false},
        {"advance points", &T::AdvanceDispute, {"d1", "points", "guild", "15"}, "",
         {{Api::kGiveDisputePointsPath, {{Api::kDisputeKey, "d1"}, {Api::kFactionKey, "guild"}, {Api::kPointsKey, "15"}}}}, true},
        {"advance points short", &T::AdvanceDispute, {"d1", "points", "guild"}, kHelp, {}, false},
        {"advance complete", &T::AdvanceDispute, {"d1", "complete"}, "", {{Api::kCompleteDisputeMissionsPath, {{Api::kDisputeKey, "d1"}}}}, false},
        {"advance leaderboard", &T::AdvanceDispute, {"d1", "leaderboard", "900"}, "",
         {{Api::kDisputeLeaderboardScorePath, {{Api::kDisputeKey, "d1"}, {Api::kScoreKey, "900"}}}}, true},
        {"advance leaderboard short", &T::AdvanceDispute, {"d1", "leaderboard"}, kHelp, {}, false},
        {"advance one word", &T::AdvanceDispute, {"d1"}, kHelp, {}, false},
        {"advance bad mode", &T::AdvanceDispute, {"d1", "Points"}, std::string(EventTexts::kBadModeWord) + "Points", {}, false},
        {"skip named", &T::SkipDispute, {"d1"}, std::string(EventTexts::kSkipDisputePrefix) + "d1", {{Api::kSkipDisputePath, {{Api::kDisputeKey, "d1"}}}}, true},
        {"skip current", &T::SkipDispute, {}, EventTexts::kSkipCurrentDispute, {{Api::kSkipDisputePath, {{Api::kDisputeKey, ""}}}}, true},
    };
    CheckCases(cases);
    log->TakeAll(3);
}

TEST_F(EventCommandsTest, StrictNumbersRaiseBeforeAnythingIsSent)
{
    AddEvent(5, 50, "current", 0, 600);
    using T = TolvariCommands;
    const std::string digits(200, '9');
    const std::vector<RaisingCase> cases = {
        {&T::EventCommand, {"victory", "5", "5x"}}, {&T::EventCommand, {"vote", "v", ""}}, {&T::EventCommand, {"playervote", "5x"}},
        {&T::ExpireFactionWinnerCommand, {"2147483648"}}, {&T::Reputation, {"guild", digits.c_str()}},
        {&T::OverrideCompletedShuttleMissionCount, {"guild", "x"}}, {&T::AdvanceDispute, {"d", "leaderboard", "1e3"}},
    };
    CheckRaisesBeforeSending(cases);
    log->TakeAll(3);
}

TEST_F(EventCommandsTest, ReputationListsTheFactionsAndListsThemAgainOnceTheServerConfirms)
{
    for (const std::vector<const char*>& words : std::vector<std::vector<const char*>>{{}, {"guild"}, {"guild", "5", "x"}})
    {
        printed.clear();
        EXPECT_EQ(commands->Reputation(Words(words)).ToUTF8(), "") << words.size();
        EXPECT_EQ(printed, (std::vector<std::string>{EventTexts::kFactionsHeader, EventTexts::kNoFactions})) << words.size();
    }
    AddFaction("Guild", 40);
    AddFaction("Union", -3);
    printed.clear();
    EXPECT_EQ(commands->Reputation(Words({"guild", "5"})).ToUTF8(), EventTexts::kChangeRequested);
    EXPECT_TRUE(printed.empty()) << "the listing waits for the reply";
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200);
    EXPECT_EQ(printed, (std::vector<std::string>{EventTexts::kFactionsHeader, "1. Guild: 40", "2. Union: -3"}));
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 1u);

    printed.clear();
    EXPECT_EQ(commands->OverrideCompletedShuttleMissionCount(Words({"guild"})).ToUTF8(), "");
    EXPECT_TRUE(printed.empty()) << "the wrong count prints nothing";
    EXPECT_EQ(ScriptedTransport::Get().Count(), 1u);
    log->TakeAll(3);
}

TEST_F(EventCommandsTest, DisputeCallbacksPrintTheirLinesAndLowerTheFlag)
{
    commands->StartDispute(Words({"d1"}));
    AnswerAll(200);
    EXPECT_EQ(printed, std::vector<std::string>{EventTexts::kDisputeStarted});
    EXPECT_FALSE(commands->asyncCommandInProcess);

    printed.clear();
    commands->AdvanceDispute(Words({"d1", "complete"}));
    commands->asyncCommandInProcess = true; // raised by someone else: the reply lowers it all the same
    AnswerAll(200, R"({"action":"plain","advanced":2})");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], EventTexts::kDisputeAdvanced);
    EXPECT_NE(printed[1].find("\"advanced\":2"), std::string::npos) << printed[1];
    EXPECT_FALSE(commands->asyncCommandInProcess);

    printed.clear();
    commands->AdvanceDispute(Words({"d1", "leaderboard", "5"}));
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_EQ(printed.front(), Game::Protocol::Admin::kRequestFailed);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(3);
}

TEST_F(EventCommandsTest, PlayerVotePointsEndAtOnceWhenTheExpeditionVoteIsOpenOrThereIsNoExpedition)
{
    const Ref<GameEvent> event = AddEvent(5, 50, "current", 0, 600);
    commands->EventCommand(Words({"playervote", "9"}));
    AnswerAll(200);
    EXPECT_FALSE(commands->asyncCommandInProcess) << "no expedition content";

    const Ref<Game::ExpeditionContent> content = ScriptRuntime::New<Game::ExpeditionContent>();
    content->voteOpen = true;
    content->missionId = 77;
    event->content = content;
    printed.clear();
    ScriptedTransport::Get().Clear();
    commands->EventCommand(Words({"playervote", "9"}));
    AnswerAll(200);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 1u) << "no mission fetched while the vote is open";
    EXPECT_EQ(printed, std::vector<std::string>{Game::Protocol::Admin::kRequestSucceeded});
    EXPECT_FALSE(commands->asyncCommandInProcess);

    // The vote closed: the expedition's mission is fetched before the reply is reported.
    content->voteOpen = false;
    ScriptedTransport::Get().Clear();
    printed.clear();
    commands->EventCommand(Words({"playervote", "9"}));
    AnswerAll(200);
    EXPECT_TRUE(commands->asyncCommandInProcess) << "held while the mission is fetched";
    EXPECT_TRUE(printed.empty()) << "the reply is reported once the mission is there";
    log->TakeAll(3);
    log->TakeAll(0);
}
TEST_F(EventCommandsTest, AfterTheVoteClosesTheExpeditionsQuestResumesBeforeTheReplyAndAFailedFetchStillFreesTheScript)
{
    loop->renderPass = true; // the fetch goes out at the end of a frame
    captain->id = 100;
    Game::NetMsg::OnObjectCreated(*captain);
    const Ref<GameEvent> event = AddEvent(5, 50, "current", 0, 600);
    const Ref<Game::ExpeditionContent> content = ScriptRuntime::New<Game::ExpeditionContent>();
    content->missionId = 77;
    event->content = content;
    const auto mission = [](int id, const char* quest) {
        return std::string(R"({"action":"update","character":{"id":100,"accepted_missions":[{"id":)") + std::to_string(id) +
               R"(,"symbol":"m","state":1,"quests":[],"quest":)" + quest + "}]}}";
    };

    commands->EventCommand(Words({"playervote", "9"}));
    AnswerAll(200);
    loop->Frame();
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].path, Game::Protocol::CaptainRequest::kMissionInfoPath);
    EXPECT_TRUE(Game::UIMgr::get_Instance()->get_IsUILocked()) << "locked while the mission is fetched";
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200, mission(77, R"({"type":"Conflict","id":41,"symbol":"q41","status":0})"));
    ASSERT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Requests()[2].path, Game::Protocol::MissionRequest::kStartQuestPath) << "the mission's quest resumes";
    EXPECT_EQ(Requests()[2].pairs, (std::vector<std::pair<std::string, std::string>>{{Game::Protocol::MissionRequest::kIdParam, "41"}}));
    EXPECT_EQ(printed, std::vector<std::string>{Game::Protocol::Admin::kRequestSucceeded});
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());

    // The mission cannot be fetched: the error is shown, nothing resumes or reports success, and a
    // waiting script goes on.
    content->missionId = 78;
    ScriptedTransport::Get().Clear();
    printed.clear();
    commands->EventCommand(Words({"playervote", "9"}));
    AnswerAll(200);
    loop->Frame();
    ASSERT_EQ(Requests().size(), 2u);
    AnswerAll(500, R"({"error":"down"})");
    loop->Frames(3);
    EXPECT_EQ(Requests().size(), 2u) << "no quest started";
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    log->TakeAll(3);
    log->TakeAll(0);
}
}
}
