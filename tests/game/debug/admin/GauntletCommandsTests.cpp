// The gauntlet command over the scripted transport: its sub-operations' requests, usage for every
// bad form with the refresh switch set each time, the date check of destroy daily, and the
// crew-timer skip's reply.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/features/arena/gauntlet/Gauntlet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace GauntletCases
{
using Game::TolvariCommands;
namespace Words = Game::Protocol::Admin::GauntletTools;
namespace Api = Game::Protocol::AdminApi;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class GauntletCommandsTest : public AdminCommandRig
{
protected:
    std::string Run(const std::vector<const char*>& words) { return AdminCommandRig::Run(&TolvariCommands::GauntletCommands, words); }
};

TEST_F(GauntletCommandsTest, EachFormSendsItsRequestOrEndsInUsageAndAlwaysSetsTheRefreshSwitch)
{
    struct Case
    {
        std::vector<const char*> args;
        std::string path; // "": usage, nothing sent
        KeyValues pairs;
    };
    const std::vector<Case> cases = {
        {{Words::kExitWord, "more"}, Api::kExitGauntletPath, {}},
        {{Words::kEndWord}, Api::kEndPlayersGauntletPath, {}},
        {{Words::kSkipCrewTimerWord, "crew 9"}, Api::kGauntletSkipCrewTimerPath, {{Api::kMultiPurposeKey, "crew 9"}}},
        {{Words::kSkipCrewTimerWord}, "", {}},
        {{Words::kExpireWord}, Api::kExpirePlayersGauntletPath, {}},
        {{Words::kSeedWord}, Api::kSeedGauntletPath, {}},
        {{Words::kFillDailyWord, "-12"}, Api::kFillDailyGauntletPath, {{Api::kFillKey, "-12"}}},
        {{Words::kFillDailyWord, "many"}, "", {}},
        {{Words::kFillDailyWord, "2147483648"}, "", {}},
        {{Words::kFillDailyWord, "1", "2"}, "", {}},
        {{Words::kFillDailyWord}, "", {}},
        {{Words::kReplaceDailyWord, "g5"}, Api::kReplaceDailyGauntletPath, {{Api::kIdKey, "g5"}}},
        {{Words::kReplaceDailyWord}, Api::kReplaceDailyGauntletPath, {}},
        {{Words::kReplaceDailyWord, "a", "b"}, Api::kReplaceDailyGauntletPath, {}},
        {{Words::kDestroyDailyWord, "2024-02-29"}, Api::kDestroyDailyGauntletPath, {{Api::kDestroyKey, "2024-02-29"}}},
        {{Words::kDestroyDailyWord, "2023-02-29"}, "", {}},
        {{Words::kDestroyDailyWord, "2024-2-9"}, "", {}},
        {{Words::kDestroyDailyWord, "02/29/2024"}, "", {}},
        {{Words::kDestroyDailyWord, " 2024-02-29"}, "", {}},
        {{Words::kDestroyDailyWord, "0000-01-01"}, "", {}},
        {{Words::kDestroyDailyWord}, "", {}},
        {{Words::kDestroyDailyWord, "2024-02-29", "x"}, "", {}},
        {{}, "", {}},
        {{"EXIT"}, "", {}},
    };
    for (const Case& c : cases)
    {
        std::string what;
        for (const char* word : c.args)
            what += std::string(word) + " ";
        ScriptedTransport::Get().Clear();
        Game::GauntletClassState::Get().needsUpdate = false;
        const std::string returned = Run(c.args);
        EXPECT_TRUE(Game::GauntletClassState::Get().needsUpdate) << what;
        EXPECT_FALSE(commands->asyncCommandInProcess) << what;
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        if (c.path.empty())
        {
            EXPECT_EQ(returned, commands->OwnHelp("GauntletCommands").ToUTF8()) << what;
            EXPECT_TRUE(requests.empty()) << what;
            continue;
        }
        EXPECT_EQ(returned, Game::Protocol::Admin::Fleet::kSquadronSent) << what;
        ASSERT_EQ(requests.size(), 1u) << what;
        EXPECT_EQ(requests[0].path, c.path) << what;
        EXPECT_EQ(requests[0].pairs, c.pairs) << what;
    }
}

TEST_F(GauntletCommandsTest, TheSkipReplyLowersTheFlagSetsTheSwitchAndResetsTheActiveGauntletsTimer)
{
    Run({Words::kSkipCrewTimerWord, "9"});
    commands->asyncCommandInProcess = true;
    Game::GauntletClassState::Get().needsUpdate = false;
    AnswerAll(200, R"({"action":"data"})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(Game::GauntletClassState::Get().needsUpdate);
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), Game::Protocol::Admin::kRequestSucceeded) != printed.end());
    EXPECT_EQ(ScriptedTransport::Get().Count(), 1u) << "no active gauntlet: nothing more is asked";

    const Ref<Game::Gauntlet> gauntlet = ScriptRuntime::New<Game::Gauntlet>();
    captain->gauntlets = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Gauntlet>>>();
    captain->gauntlets->Add(gauntlet);
    ASSERT_EQ(Game::Gauntlet::Active().Get(), gauntlet.Get());
    ScriptedTransport::Get().Clear();
    Run({Words::kSkipCrewTimerWord, "9"});
    AnswerAll(200, R"({"action":"data"})");
    EXPECT_TRUE(gauntlet->timerResetPending);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 2u) << "the status is fetched";
}
}
}
