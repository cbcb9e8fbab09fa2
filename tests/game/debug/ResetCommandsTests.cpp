// The reset, time-offset and progression commands over the scripted transport: the clock offset
// from the device's zone and the boost windows on the injected wall clock, the quiet reset's two
// round trips, the option parsing of the daily reset, the cadet challenge choice and the error
// tools.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/DailyActivities.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::TolvariCommands;
namespace Api = Game::Protocol::AdminApi;
namespace ProgressTexts = Game::Protocol::Admin::Progress;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

// 10:00 UTC on a whole day.
constexpr double kMorning = 20000.0 * 86400.0 + 36000.0;
constexpr int32_t kSecondOfDay = 36000;

class ResetCommandsTest : public AdminCommandRig
{
protected:
    // Boost windows as [start, end] seconds of the UTC day.
    void SetBoostWindows(std::vector<std::pair<int32_t, int32_t>> windows)
    {
        captain->replayEnergy = ScriptRuntime::New<Game::Character::ReplayEnergy>();
        captain->replayEnergy->boostWindows = ScriptRuntime::NewArray<Ref<Game::Character::BoostWindow>>(windows.size());
        for (size_t i = 0; i < windows.size(); ++i)
        {
            const Ref<Game::Character::BoostWindow> window = ScriptRuntime::New<Game::Character::BoostWindow>();
            window->times = ScriptRuntime::NewArray<int32_t>(2);
            (*window->times)[0] = windows[i].first;
            (*window->times)[1] = windows[i].second;
            (*captain->replayEnergy->boostWindows)[i] = window;
        }
    }
    std::string OnlyPairs(const char* path)
    {
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        if (requests.size() != 1 || requests[0].path != path)
            return "<" + std::to_string(requests.size()) + " requests>";
        std::string text;
        for (const auto& [key, value] : requests[0].pairs)
            text += key + "=" + value + ";";
        return text;
    }
};

TEST_F(ResetCommandsTest, TheResetKeywordSetsTheDevicesOffsetInWholeMinutes)
{
    const std::string minutes = std::string(Api::kValueKey) + "=";
    for (const auto& [offsetSeconds, expected] : std::vector<std::pair<int32_t, const char*>>{{0, "0"}, {19800, "330"}, {-13500, "-225"}})
    {
        ScriptedTransport::Get().Clear();
        SetWallTime(kMorning, offsetSeconds);
        commands->asyncCommandInProcess = false;
        EXPECT_EQ(commands->SetUtcOffset(Words({ProgressTexts::kResetKeyword})).ToUTF8(),
                  "Setting the offset to the device's " + std::string(expected) + " minutes.");
        EXPECT_EQ(OnlyPairs(Api::kUtcOffsetPath), minutes + expected + ";") << offsetSeconds;
        EXPECT_TRUE(commands->asyncCommandInProcess);
        AnswerAll(200);
        EXPECT_FALSE(commands->asyncCommandInProcess);
    }
    log->TakeAll(3);
}

TEST_F(ResetCommandsTest, TheBoostWordMovesTheClockToTheNextWindowUnlessOneIsOpen)
{
    SetWallTime(kMorning, 0);
    SetBoostWindows({{kSecondOfDay - 100, kSecondOfDay + 100}});
    EXPECT_EQ(commands->SetUtcOffset(Words({ProgressTexts::kBoostWord})).ToUTF8(), ProgressTexts::kAlreadyInWindow);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    EXPECT_FALSE(commands->asyncCommandInProcess);

    const auto added = [this](std::vector<std::pair<int32_t, int32_t>> windows) {
        ScriptedTransport::Get().Clear();
        SetBoostWindows(std::move(windows));
        commands->SetUtcOffset(Words({ProgressTexts::kBoostWord}));
        const std::string pairs = OnlyPairs(Api::kUtcOffsetPath);
        AnswerAll(200);
        return pairs;
    };
    const std::string key = std::string(Api::kOffsetDeltaKey) + "=";
    EXPECT_EQ(added({{0, 100}}), key + "0;") << "no further window today";
    EXPECT_EQ(added({{0, 100}, {kSecondOfDay + 3601, kSecondOfDay + 4000}}), key + "61;");
    EXPECT_EQ(added({{kSecondOfDay + 60, kSecondOfDay + 100}}), key + "1;");
    captain->replayEnergy = nullptr;
    EXPECT_EQ(added({}), key + "0;") << "no energy record: no window";
    log->TakeAll(3);
}

TEST_F(ResetCommandsTest, EachHandlerReturnsItsTextSendsItsRequestsAndRaisesTheFlagOnlyWhenAsked)
{
    using T = TolvariCommands;
    const std::string unknownDaily = std::string(ProgressTexts::kUnknownOption) + "Usage: ";
    const std::vector<HandlerCase> cases = {
        {"offset usage", &T::SetUtcOffset, {}, ProgressTexts::kOffsetUsage, {}, false},
        {"offset -1", &T::SetUtcOffset, {"-1"}, "Setting the offset to -1 minutes.", {{Api::kUtcOffsetPath, {{Api::kValueKey, "-1"}}}}, true},
        {"offset x", &T::SetUtcOffset, {"x"}, ProgressTexts::kInvalidOffset, {}, false},
        {"offset Reset is no keyword", &T::SetUtcOffset, {"Reset"}, ProgressTexts::kInvalidOffset, {}, false},
        {"conflicts", &T::Reset, {Api::kConflictKey}, ProgressTexts::kConflictsReset, {{Api::kResetConflictsPath, {}}}, true},
        {"reset unknown", &T::Reset, {"soft"}, std::string(ProgressTexts::kUnknownOption) + "soft", {}, false},
        {"daily none", &T::ResetDailyActivities, {}, ProgressTexts::kDailyReset,
         {{Api::kResetDailyActivitiesPath, {{Api::kNumberOptionKey, "0"}, {Api::kFlagOptionKey, Api::kFalseText}}}}, true},
        {"daily upper case", &T::ResetDailyActivities, {"NUMBER", "3", "Flag"}, "",
         {{Api::kResetDailyActivitiesPath, {{Api::kNumberOptionKey, "3"}, {Api::kFlagOptionKey, Api::kTrueText}}}}, true},
        {"daily unknown", &T::ResetDailyActivities, {"flag", "soon"}, "", {}, false},
        {"rooms", &T::ResetStarbaseRooms, {}, ProgressTexts::kStarbaseCleared, {{Api::kClearStarbasePath, {{Api::kFleetKey, "0"}}}}, false},
        {"rooms usage", &T::ResetStarbaseRooms, {"x"}, ProgressTexts::kRoomsUsage, {}, false},
        {"replicator empty", &T::Replicator, {""}, ProgressTexts::kReplicatorReset, {{Api::kResetReplicatorPath, {}}}, true},
        {"replicator r", &T::Replicator, {"r"}, ProgressTexts::kReplicatorReset, {{Api::kResetReplicatorPath, {}}}, true},
        {"replicator whole", &T::Replicator, {"reset"}, ProgressTexts::kReplicatorReset, {{Api::kResetReplicatorPath, {}}}, true},
        {"replicator longer", &T::Replicator, {"resets"}, kHelp, {}, false},
        {"replicator unrelated", &T::Replicator, {"x"}, kHelp, {}, false},
        {"replicator none", &T::Replicator, {}, kHelp, {}, false},
        {"zelbo none", &T::ZelboReset, {}, ProgressTexts::kZelboReset, {{Api::kZelboResetPath, {{Api::kZelboKey, "0"}}}}, true},
        {"zelbo 4", &T::ZelboReset, {"4"}, "", {{Api::kZelboResetPath, {{Api::kZelboKey, "4"}}}}, true},
        {"zelbo malformed", &T::ZelboReset, {"4x"}, ProgressTexts::kInvalidNumber, {}, false},
        {"mastery id only", &T::ForceMastery, {"m7"}, "Forcing mastery of m7 to 2 (1).",
         {{Api::kForceMasteryPath, {{Api::kIdKey, "m7"}, {Api::kLevelKey, "2"}, {Api::kMasteryNumberKey, "1"}}}}, true},
        {"mastery lenient", &T::ForceMastery, {"m7", "x", "3"}, "",
         {{Api::kForceMasteryPath, {{Api::kIdKey, "m7"}, {Api::kLevelKey, "0"}, {Api::kMasteryNumberKey, "3"}}}}, true},
        {"mastery help", &T::ForceMastery, {}, kHelp, {}, false},
        {"daily progress", &T::GiveDailyActivityProgress, {"12"}, ProgressTexts::kProgressGiven,
         {{Api::kGiveDailyActivityProgressPath, {{Api::kDailyActivityKey, "12"}}}}, true},
        {"daily progress help", &T::GiveDailyActivityProgress, {}, kHelp, {}, false},
        {"rewards override", &T::DailyRewardsOverride, {"a", "b", "c"}, ProgressTexts::kOverrideSent,
         {{Api::kDailyRewardsOverridePath, {{Api::kFirstOverrideKey, "a"}, {Api::kSecondOverrideKey, "b"}, {Api::kThirdOverrideKey, "c"}}}}, false},
        {"rewards override short", &T::DailyRewardsOverride, {"a", "b"}, kHelp, {}, false},
        {"rewards increment", &T::DailyRewardsIncrementOverride, {"ignored"}, ProgressTexts::kOverrideSent,
         {{Api::kDailyRewardsIncrementOverridePath, {}}}, false},
        {"debuffs without an event", &T::SetDebuffs, {"5", "2"}, ProgressTexts::kNoEvent, {}, false},
        {"debuffs help", &T::SetDebuffs, {"5"}, kHelp, {}, false},
        {"dispute panel without a dispute", &T::DisputePanel, {"3", "0"}, ProgressTexts::kNoDispute, {}, false},
        {"dispute panel help", &T::DisputePanel, {"3"}, kHelp, {}, false},
        {"cause error", &T::CauseError, {}, "", {{Api::kCauseErrorPath, {}}}, false},
        {"no error panel", &T::ForceSeeError, {}, ProgressTexts::kNoErrorPanel, {}, false},
        {"no error logged", &T::PrintLastError, {}, ProgressTexts::kNoError, {}, false},
    };
    CheckCases(cases);
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(ResetCommandsTest, TheDailyResetReportsACaughtNumberErrorWithTheFixedHelp)
{
    for (const std::vector<const char*>& words : std::vector<std::vector<const char*>>{{"number"}, {"flag", "NUMBER"}, {"number", "x"}})
    {
        ScriptedTransport::Get().Clear();
        const std::string text = commands->ResetDailyActivities(Words(words)).ToUTF8();
        const size_t separator = text.find(ProgressTexts::kErrorSeparator);
        ASSERT_NE(separator, std::string::npos) << text;
        EXPECT_GT(separator, 0u) << "the error's message comes first";
        EXPECT_EQ(text.substr(separator + 1), commands->HelpFor(String(ProgressTexts::kErrorHelpCommand)).ToUTF8());
        EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
        EXPECT_FALSE(commands->asyncCommandInProcess);
    }
}

TEST_F(ResetCommandsTest, TheQuietResetHoldsTheFlagOverBothRoundTrips)
{
    for (const int fetchStatus : {200, 500})
    {
        ScriptedTransport::Get().Clear();
        printed.clear();
        EXPECT_EQ(commands->Reset(Words({ProgressTexts::kQuietWord})).ToUTF8(), ProgressTexts::kQuietReset);
        EXPECT_EQ(OnlyPairs(Api::kResetPath), "");
        EXPECT_TRUE(commands->asyncCommandInProcess);
        AnswerAll(200);
        EXPECT_TRUE(commands->asyncCommandInProcess) << "held for the player fetch";
        EXPECT_TRUE(account->character == nullptr) << "the captain is dropped";
        ASSERT_EQ(ScriptedTransport::Get().Count(), 2u) << "the player fetch went out";
        AnswerAll(fetchStatus, fetchStatus == 200 ? R"({"action":"plain"})" : R"({"error":"no"})");
        EXPECT_FALSE(commands->asyncCommandInProcess) << fetchStatus;
        if (fetchStatus == 200)
            EXPECT_EQ(printed.back(), ProgressTexts::kQuietResetDone);
        account->character = captain;
    }
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(ResetCommandsTest, ThePlainResetRaisesNoFlagAndItsReplyReportsSuccess)
{
    EXPECT_EQ(commands->Reset(Words({})).ToUTF8(), ProgressTexts::kResetSent);
    EXPECT_EQ(OnlyPairs(Api::kResetPath), "");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    AnswerAll(200);
    EXPECT_EQ(printed, std::vector<std::string>{Game::Protocol::Admin::kRequestSucceeded});
    EXPECT_FALSE(commands->asyncCommandInProcess);
    // The test world has no scenes: the engine's refusal names the one asked for.
    const std::vector<std::string> errors = log->Messages(0);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find(std::string("'") + ProgressTexts::kResetScene + "'") != std::string::npos;
    })) << "the reset scene is loaded";
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(ResetCommandsTest, TheCadetChallengeIsChosenLocallyAndOnlyForAnIndexItHolds)
{
    const Ref<Game::Schedule> schedule = ScriptRuntime::New<Game::Schedule>();
    schedule->entries = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::ScheduleEntry>>>();
    schedule->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::CadetMissionInfo>>>();
    for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{{31, "Rescue"}, {32, "Escort"}})
    {
        const Ref<Game::ScheduleEntry> entry = ScriptRuntime::New<Game::ScheduleEntry>();
        entry->missionId = id;
        schedule->entries->Add(entry);
        const Ref<Game::CadetMissionInfo> info = ScriptRuntime::New<Game::CadetMissionInfo>();
        info->id = id;
        info->name = String(name);
        schedule->missions->Add(info);
    }
    schedule->currentMissionId = 31;
    captain->cadetSchedule = schedule;

    EXPECT_EQ(commands->SetCadetChallenge(Words({})).ToUTF8(), std::string(ProgressTexts::kCadetListHeader) + ProgressTexts::kCadetListColumns +
                                                                   "0: Rescue\n1: Escort\n");
    EXPECT_EQ(commands->SetCadetChallenge(Words({"2"})).ToUTF8(), "No cadet challenge 2.");
    EXPECT_EQ(commands->SetCadetChallenge(Words({"-1"})).ToUTF8(), "No cadet challenge -1.");
    EXPECT_EQ(schedule->currentMissionId, 31);
    EXPECT_FALSE(captain->requestOption1);
    EXPECT_ANY_THROW(commands->SetCadetChallenge(Words({"one"})));

    EXPECT_EQ(commands->SetCadetChallenge(Words({"1"})).ToUTF8(), "Next cadet challenge: Escort");
    EXPECT_EQ(schedule->currentMissionId, 32);
    EXPECT_TRUE(captain->requestOption1) << "the next cadet entry carries the override";
    Game::MissionMessages::EnterCadet(32, {}, {});
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_GE(Requests()[0].pairs.size(), 2u) << "the override marker is sent";
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(3);
}

TEST_F(ResetCommandsTest, TheOneTimeProgressTakesTheLastActivityOfTheIdAndSendsNoCallbacks)
{
    EXPECT_EQ(commands->ProgressOneTimeDailyActivity(Words({})).ToUTF8(), ProgressTexts::kActivityUsage);
    captain->dailyActivities = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::DailyActivity>>>();
    std::vector<Ref<Game::DailyActivity>> held;
    for (const int32_t id : {4, 9, 4})
    {
        held.push_back(ScriptRuntime::New<Game::DailyActivity>());
        held.back()->id = id;
        captain->dailyActivities->Add(held.back());
    }
    EXPECT_EQ(commands->ProgressOneTimeDailyActivity(Words({"04"})).ToUTF8(), ProgressTexts::kActivityNotFound) << "the decimal text exactly";
    EXPECT_EQ(commands->ProgressOneTimeDailyActivity(Words({"4"})).ToUTF8(), ProgressTexts::kActivityProgressed);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Game::Protocol::Store::kProgressOneTimePath);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_TRUE(printed.empty()) << "a refusal is reported to nobody";
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(ResetCommandsTest, DebuffsGoToTheCurrentEventsIdForTheCrewMemberFound)
{
    captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::GameEvent>>>();
    const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
    event->id = 5;
    event->instanceId = 50;
    captain->events->Add(event);
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
    const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
    crew->id = 9;
    crew->symbol = String("rhee");
    captain->crew->Add(crew);

    EXPECT_EQ(commands->SetDebuffs(Words({"nobody", "2"})).ToUTF8(), "No crew member nobody.");
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    EXPECT_ANY_THROW(commands->SetDebuffs(Words({"rhee", "2x"})));
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    EXPECT_EQ(commands->SetDebuffs(Words({"rhee", "2"})).ToUTF8(), std::string(ProgressTexts::kDebuffsSet) + "9");
    EXPECT_EQ(OnlyPairs(Api::kSetCrewDebuffsPath), std::string(Api::kEventKey) + "=5;" + Api::kCrewKey + "=9;" + Api::kDebuffKey + "=2;");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    AnswerAll(200);
    log->TakeAll(3);
}

TEST_F(ResetCommandsTest, TheLastErrorPrintsItsMessageAndReturnsItsStackTrace)
{
    commands->lastExceptionMessage = String("boom");
    commands->lastExceptionStackTrace = String("at Here");
    EXPECT_EQ(commands->PrintLastError(Words({})).ToUTF8(), "at Here");
    EXPECT_EQ(printed, std::vector<std::string>{"boom"});
}

TEST_F(ResetCommandsTest, TheCausedErrorReachesTheErrorPanelWhoseTextIsShown)
{
    const Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::New(String("error"));
    const Ref<Game::ErrorPanel> panel = holder->AddComponent<Game::ErrorPanel>();
    loop->Frame();
    EXPECT_EQ(commands->ForceSeeError(Words({})).ToUTF8(), "") << "no error shown yet";
    EXPECT_EQ(commands->CauseError(Words({})).ToUTF8(), "");
    AnswerAll(500, R"({"error":{"detail":"caused on purpose"}})");
    const std::string shown = commands->ForceSeeError(Words({})).ToUTF8();
    EXPECT_NE(shown.find("caused on purpose"), std::string::npos) << shown;
    EXPECT_EQ(shown, panel->get_ErrorText().ToUTF8());
    EXPECT_FALSE(commands->asyncCommandInProcess);
    ReravUveruv::Object::DestroyImmediate(holder);
    EXPECT_EQ(commands->ForceSeeError(Words({})).ToUTF8(), ProgressTexts::kNoErrorPanel);
    log->TakeAll(3);
    log->TakeAll(2);
    log->TakeAll(0);
}
}
}
