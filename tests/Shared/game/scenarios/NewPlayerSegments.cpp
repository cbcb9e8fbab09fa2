#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tools/content/StartupContent.h"

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace GameTests
{
namespace
{
namespace SegmentKey = Game::Protocol::TutorialKey;
namespace SegmentCaptainKey = Game::Protocol::CharacterMember;

constexpr NewPlayerSegment kSegments[kNewPlayerSegmentCount] = {
    {"1-first-ship-battle.json", "Tutorial_FirstShipBattle_CanComplete", &NewPlayerFirstShipBattleLeaves, &NewPlayerFirstShipBattleRoutes},
    {"2-first-away-mission.json", "Tutorial_FirstAwayMission_CanComplete", &NewPlayerFirstAwayMissionLeaves, &NewPlayerFirstAwayMissionRoutes},
    {"3-free-crew.json", "Tutorial_CollectFreeCrew_CanComplete", &NewPlayerFreeCrewLeaves, &NewPlayerFreeCrewRoutes},
    {"4-enemy-captain.json", "Tutorial_EngageEnemyCaptain_CanComplete", &NewPlayerEnemyCaptainLeaves, &NewPlayerEnemyCaptainRoutes,
     &NewPlayerEnemyCaptainBegins},
    {"5-faction-victory.json", "Tutorial_SelectFactionVictory_CanComplete", &NewPlayerFactionVictoryLeaves, &NewPlayerFactionVictoryRoutes,
     &NewPlayerFactionVictoryBegins},
};

nlohmann::json ReadSegment(int segment)
{
    const std::string path = korvotest::SourceDir() + "/tests/Shared/game/fixtures/new-player/" + NewPlayerSegmentAt(segment).file;
    const nlohmann::json states = nlohmann::json::parse(korvotest::ReadFileBytes(path), nullptr, false);
    if (!states.is_array())
        throw std::runtime_error("The new player's segment " + path + " is no JSON array of states");
    for (const nlohmann::json& state : states)
        if (!state.is_object() || !state.contains(SegmentKey::kId) || !state[SegmentKey::kId].is_string())
            throw std::runtime_error("A state of " + path + " has no id");
    return states;
}

std::string SegmentRecords(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& record : records)
        text += (text.empty() ? "" : ",") + record;
    return "[" + text + "]";
}

std::string SegmentMember(const char* name, const std::string& value) { return std::string(",\"") + name + "\":" + value; }
}

const NewPlayerSegment& NewPlayerSegmentAt(int segment)
{
    if (segment < 1 || segment > kNewPlayerSegmentCount)
        throw std::out_of_range("No new player's segment " + std::to_string(segment));
    return kSegments[segment - 1];
}

int NewPlayerStart(const std::string& scenario)
{
    for (int segment = 1; segment <= kNewPlayerSegmentCount; ++segment)
        if (scenario == kNewPlayerScenarios[segment - 1])
            return segment;
    return 0;
}

std::string NewPlayerNavMap()
{
    const nlohmann::json place = {{"id", 1}, {"symbol", kWarpFrom}, {"name", "Earth"}, {"system", kWarpFromSystem},
                                  {"client_asset", {{"system", kStartupLocations[0].system}, {"place", kStartupLocations[0].place}}}};
    const nlohmann::json system = {{"id", 10}, {"symbol", kWarpFromSystem}, {"name", "Sol"}, {"x", 0}, {"y", 0},
                                   {"faction", "fed"}, {"size", 5}, {"active", true}};
    return nlohmann::json{{"places", {place}}, {"systems", {system}}}.dump();
}

NewPlayerAccount NewPlayerAccountAt(int segment)
{
    NewPlayerAccount account = NewPlayerFreshAccount();
    for (int k = 1; k <= segment; ++k)
    {
        const NewPlayerSegment& at = NewPlayerSegmentAt(k);
        if (at.begins)
            at.begins(account);
        if (k < segment)
            at.leaves(account);
    }
    return account;
}

std::string NewPlayerSegmentStates(int segment) { return ReadSegment(segment).dump(); }

std::string NewPlayerLastState(int segment)
{
    const nlohmann::json states = ReadSegment(segment);
    return states.empty() ? std::string() : states.back()[SegmentKey::kId].get<std::string>();
}

std::string NewPlayerSegmentFirstState(int segment)
{
    const nlohmann::json states = ReadSegment(segment);
    return states.empty() ? std::string() : states.front()[SegmentKey::kId].get<std::string>();
}

std::string NewPlayerCaptainMembers(int segment)
{
    const NewPlayerAccount account = NewPlayerAccountAt(segment);
    std::string members = SegmentMember(SegmentCaptainKey::kCrew, SegmentRecords(account.crew)) + SegmentMember(SegmentCaptainKey::kFreestandingQuests, SegmentRecords(account.quests));
    if (!account.navMap.empty())
        members += SegmentMember(SegmentCaptainKey::kNavMap, account.navMap);
    if (!account.place.empty())
        members += SegmentMember(SegmentCaptainKey::kLocation, nlohmann::json{{"system", account.system}, {"place", account.place}}.dump());
    // The saved state: the last state of the segments before this one.
    std::string saved;
    for (int earlier = segment - 1; earlier >= 1 && saved.empty(); --earlier)
        saved = NewPlayerLastState(earlier);
    if (!saved.empty())
        members += SegmentMember(SegmentCaptainKey::kTutorialProgress, nlohmann::json::array({{{SegmentKey::kSymbol, kNewPlayerTutorial}, {SegmentKey::kState, saved}}}).dump());
    for (const auto& [name, value] : account.members)
        members += SegmentMember(name.c_str(), value);
    return members;
}

std::string NewPlayerTutorialsReply(int segment)
{
    nlohmann::json states = nlohmann::json::array();
    // The start enters the first state without an enter object; a later segment's first state
    // is entered by its own enter event.
    nlohmann::json enter = {{SegmentKey::kEventType, Game::Protocol::Tutorial::kGameStartedEvent}};
    for (int k = 1; k <= kNewPlayerSegmentCount; ++k)
    {
        nlohmann::json file = ReadSegment(k);
        if (k == segment && !file.empty() && file.front().contains(SegmentKey::kEnter) && file.front()[SegmentKey::kEnter].is_object() &&
            !file.front()[SegmentKey::kEnter].empty())
            enter = file.front()[SegmentKey::kEnter];
        for (nlohmann::json& state : file)
        {
            state[SegmentKey::kOrder] = states.size();
            states.push_back(std::move(state));
        }
    }
    const nlohmann::json machine = {{SegmentKey::kSymbol, kNewPlayerTutorial}, {SegmentKey::kNpe, true}, {SegmentKey::kStates, states}};
    const nlohmann::json events = nlohmann::json::array({{{SegmentKey::kEventArgs, enter}}});
    return GameServerDouble::PlainReply(std::string("\"") + SegmentKey::kTutorials + "\":[" + machine.dump() + "],\"" + SegmentKey::kEvents + "\":" + events.dump());
}

void NewPlayerRoutes(GameServerDouble& game)
{
    for (const NewPlayerSegment& segment : kSegments)
        segment.routes(game);
    namespace Req = Game::Protocol::MissionRequest;
    std::vector<NewPlayerNarrativeEnd> ends = NewPlayerFirstShipBattleEnds();
    for (NewPlayerNarrativeEnd& end : NewPlayerFirstAwayMissionEnds())
        ends.push_back(std::move(end));
    for (NewPlayerNarrativeEnd& end : NewPlayerEnemyCaptainEnds())
        ends.push_back(std::move(end));
    for (NewPlayerNarrativeEnd& end : NewPlayerFactionVictoryEnds())
        ends.push_back(std::move(end));
    const std::string ok = GameServerDouble::PlainReply("");
    game.Answer("GET", Req::kQuestChoicePath, [ends, ok](const GameServerDouble::Call& call) {
        std::string quest, screen;
        for (const auto& [key, value] : call.query)
        {
            if (key == Req::kIdParam)
                quest = value;
            else if (key == Req::kScreenParam)
                screen = value;
        }
        for (const NewPlayerNarrativeEnd& end : ends)
            if (quest == std::to_string(end.quest) && std::find(end.lastScreens.begin(), end.lastScreens.end(), screen) != end.lastScreens.end())
                return GameServerDouble::Reply{200, end.deletion, {}};
        return GameServerDouble::Reply{200, ok, {}};
    });
}
}
