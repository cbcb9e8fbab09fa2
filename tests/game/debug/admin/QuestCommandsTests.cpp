// The quest, conflict and map commands over the scripted transport: the numbered quest list, the
// two cheat modes (the conflict-god pair captured on the choose-challenge request), the conflict
// callbacks, travel and listings, scans and the map view's parse errors.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionsRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace QuestCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Quest;
namespace Api = Game::Protocol::AdminApi;
namespace Mission = Game::Protocol::MissionRequest;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class QuestCommandsTest : public AdminCommandRig
{
protected:
    // Missions by symbol, each holding a quest of the name and status (none for a null name).
    void GiveMissions(const std::vector<std::pair<const char*, std::pair<const char*, int32_t>>>& missions)
    {
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Mission>>>();
        for (const auto& [symbol, quest] : missions)
        {
            const Ref<Game::Mission> mission = ScriptRuntime::New<Game::Mission>();
            mission->symbol = String(symbol);
            if (quest.first)
            {
                mission->currentQuest = ScriptRuntime::New<Game::Quest>();
                mission->currentQuest->name = String(quest.first);
                mission->currentQuest->status = quest.second;
            }
            captain->missions->Add(mission);
        }
    }
    std::string Sent(size_t index, KeyValues* pairs = nullptr)
    {
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        if (index >= requests.size())
            return "<none>";
        if (pairs)
            *pairs = requests[index].pairs;
        return requests[index].path;
    }
};

TEST_F(QuestCommandsTest, TheQuestListNumbersOpenQuestsAndAnswersAnUnknownNumberWithTheList)
{
    GiveMissions({{"m1", {"First", 1}}, {"m2", {"Done", 2}}, {"m3", {nullptr, 0}}, {"m4", {"Second", 0}}});
    const std::string list = std::string(Texts::kListHeader) + "1. m1: First\n2. m4: Second\n" + Texts::kListTrailer;
    EXPECT_EQ(Run(&TolvariCommands::StartQuest, {}), list);
    EXPECT_EQ(Run(&TolvariCommands::StartQuest, {"0"}), list);
    EXPECT_EQ(Run(&TolvariCommands::StartQuest, {"-1"}), list);
    EXPECT_EQ(Run(&TolvariCommands::StartQuest, {"3"}), std::string(Texts::kNoSuchNumber) + "3" + Texts::kSeparator + list);
    EXPECT_ANY_THROW(Run(&TolvariCommands::StartQuest, {"two"}));
    EXPECT_EQ(Run(&TolvariCommands::StartQuest, {"1"}), Texts::kResuming);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(0);
}

TEST_F(QuestCommandsTest, QuestAndConflictRequestsGoOutWithTheFlagWhereThePartRaisesIt)
{
    struct Case
    {
        const char* what;
        TolvariCommands::Handler handler;
        std::vector<const char*> args;
        std::string returned; // "help": the command's help
        std::string path;     // "": nothing sent
        KeyValues pairs;
        bool flag;
    };
    using T = TolvariCommands;
    const std::vector<Case> cases = {
        {"force", &T::ForceQuest, {"q7", "more"}, "Starting quest q7.", Api::kStartFreestandingQuestPath, {{Api::kQuestKey, "q7"}}, false},
        {"force nothing", &T::ForceQuest, {}, "help", "", {}, false},
        {"clear", &T::ClearQuestProgress, {"q7"}, "Clearing the progress of quest q7.", Api::kClearQuestProgressPath, {{Api::kQuestKey, "q7"}}, true},
        {"clear nothing", &T::ClearQuestProgress, {}, "help", "", {}, false},
        {"conflict", &T::StartConflict, {"c1", "x"}, Texts::kChangeRequested, Api::kStartConflictPath, {{Api::kConflictKey, "c1"}}, true},
        {"conflicts", &T::StartConflict, {}, Texts::kListingRequested, Api::kConflictsPath, {}, true},
        {"systems", &T::NavigateToPlace, {"LiSt"}, "", Api::kListSystemsPath, {}, false},
        {"places", &T::NavigateToPlace, {"LIST", "sol"}, "", Api::kListPlacesInSystemPath, {{Api::kSystemKey, "sol"}}, false},
        {"list and two more", &T::NavigateToPlace, {"list", "a", "b"}, "help", "", {}, false},
        {"navigate nothing", &T::NavigateToPlace, {}, "help", "", {}, false},
        {"travel", &T::NavigateToPlace, {"vesta", "x"}, "", Mission::kNavigatePath, {{Mission::kPlaceParam, "vesta"}}, false},
        {"scan here", &T::DoScan, {}, Texts::kScanning, "", {}, false},
        {"scan reset", &T::DoScan, {Game::Protocol::Admin::Fleet::kActivityResetWord}, Texts::kScanReset, Api::kScanResetPath, {}, false},
        {"scan a place named like the keyword", &T::DoScan, {"RESET"}, "Scanning RESET", Api::kScanPath, {{Api::kScanKey, "RESET"}}, false},
        {"map with two words", &T::MapWithZoom, {"1", "2"}, "help", "", {}, false},
        {"map", &T::MapWithZoom, {"1", "-2", "0.5", "ignored"}, "", "", {}, false},
    };
    for (const Case& c : cases)
    {
        ScriptedTransport::Get().Clear();
        commands->asyncCommandInProcess = false;
        const std::string returned = Run(c.handler, c.args);
        if (c.returned == "help")
            EXPECT_NE(returned.find("Usage: "), std::string::npos) << c.what << ": " << returned;
        else
            EXPECT_EQ(returned, c.returned) << c.what;
        KeyValues pairs;
        const std::string path = Sent(0, &pairs);
        if (c.path.empty() && c.handler != &T::DoScan)
            EXPECT_EQ(path, "<none>") << c.what;
        if (!c.path.empty())
        {
            EXPECT_EQ(path, c.path) << c.what;
            EXPECT_EQ(pairs, c.pairs) << c.what;
        }
        EXPECT_EQ(commands->asyncCommandInProcess, c.flag) << c.what;
    }
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), "Travelling to vesta.") != printed.end());
}

TEST_F(QuestCommandsTest, MalformedMapNumbersRaiseToTheCaller)
{
    EXPECT_ANY_THROW(Run(&TolvariCommands::MapWithZoom, {"x", "2", "1"}));
    EXPECT_ANY_THROW(Run(&TolvariCommands::MapWithZoom, {"1", "2", "soon"}));
    EXPECT_ANY_THROW(Run(&TolvariCommands::MapWithZoom, {"1", "2", "1e40"}));
}

TEST_F(QuestCommandsTest, TheConflictCallbacksPrintAndLowerTheFlag)
{
    Run(&TolvariCommands::StartConflict, {});
    AnswerAll(200, R"({"action":"data","conflicts":[{"symbol":"c1","name":"Ambush"},{"symbol":"c2","name":"Siege"}]})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    const std::string listing = std::string(Texts::kConflictsHeader) + "\nc1 - Ambush\nc2 - Siege" + Texts::kConflictsTrailer;
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), listing) != printed.end());

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::StartConflict, {"c1"});
    AnswerAll(200, R"({"action":"data"})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), Texts::kConflictStarted) != printed.end());

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::NavigateToPlace, {"list"});
    AnswerAll(200, R"({"action":"data","result":["sol","vega"]})");
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), std::string(Texts::kIndent) + "vega") != printed.end());
}

TEST_F(QuestCommandsTest, TheCheatModesSwitchAndConflictGodAddsItsPairToTheChoice)
{
    EXPECT_EQ(Run(&TolvariCommands::ItemGod, {}), std::string(Texts::kItemGodOnPrefix) + "1");
    EXPECT_EQ(Run(&TolvariCommands::ItemGod, {}), Texts::kItemGodOff);
    EXPECT_EQ(Run(&TolvariCommands::ItemGod, {"x"}), std::string(Texts::kItemGodOnPrefix) + "2");
    EXPECT_EQ(captain->itemDebugMode, 2);
    EXPECT_EQ(Run(&TolvariCommands::ItemGod, {"x"}), Texts::kItemGodOff);
    EXPECT_EQ(Run(&TolvariCommands::ItemGod, {"a", "b"}), std::string(Texts::kItemGodOnPrefix) + "1");

    const std::pair<std::string, std::string> extra{Mission::kSecondOptionParam, Mission::kSecondOptionValue};
    for (bool on : {true, false})
    {
        EXPECT_EQ(Run(&TolvariCommands::ConflictGod, {}), on ? Texts::kConflictGodOn : Texts::kConflictGodOff);
        ScriptedTransport::Get().Clear();
        Game::MissionMessages::ChooseChallenge(String("c"), 0, 3, 4, 5, {}, {});
        KeyValues pairs;
        EXPECT_EQ(Sent(0, &pairs), Mission::kChooseChallengePath);
        EXPECT_EQ(std::find(pairs.begin(), pairs.end(), extra) != pairs.end(), on);
    }
}

TEST_F(QuestCommandsTest, WhereAmIFillsTheSystemAndPlace)
{
    captain->location = ScriptRuntime::New<Game::Location>();
    captain->location->system = String("sol");
    captain->location->place = String("earth");
    EXPECT_EQ(Run(&TolvariCommands::WhereAmI, {"x"}), "System sol, place earth.");
}
}
}
