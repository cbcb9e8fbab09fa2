#pragma once
// The new player's tutorial on the road, one segment per tutorial test. Each segment's states
// (and their commands) live in fixtures/new-player/<n>-<name>.json, a JSON array of state objects
// ("id", optional "enter" and "restore_commands", "commands"); the machine joins the files 1..5 in
// order and numbers the states' orders itself. Scenario "new-player" plays every segment from a
// fresh level-1 guest; "new-player-<k>" starts the account where the tests before segment k leave
// it: the captain's records are the fresh account changed by the Begins and Leaves of the earlier
// segments and by segment k's own Begins, the machine's saved state is the last state before segment k, and the fetch reply fires the enter
// event of segment k's first state (the game's start when it names none).
//
// Each segment's account changes and server routes live in its own source file
// (NewPlayer<Name>.cpp); every segment's routes answer in every new-player scenario.

#include <map>
#include <string>
#include <vector>

namespace GameTests
{
class GameServerDouble;

// The new player's account as a segment begins: the captain's level, crew, quests and place, and
// further captain members (name -> JSON value).
struct NewPlayerAccount
{
    int level = 1;
    std::vector<std::string> crew;   // crew records (JSON objects)
    std::vector<std::string> quests; // freestanding quest records (JSON objects)
    std::string navMap; // the captain's map (JSON object), read before the place
    std::string system;
    std::string place;
    std::map<std::string, std::string> members;
};

struct NewPlayerSegment
{
    const char* file; // under tests/Shared/game/fixtures/new-player/
    const char* test; // the tutorial test it plays
    // What the segment's test leaves on the account.
    void (*leaves)(NewPlayerAccount& account);
    // The game server's answers to the segment's server steps.
    void (*routes)(GameServerDouble& game);
    // What the account gains between the earlier segment's end and this one's start (none: null).
    void (*begins)(NewPlayerAccount& account) = nullptr;
};

// A narrative quest that the choice on one of its last screens completes: the reply to that
// choice deletes it from the captain.
struct NewPlayerNarrativeEnd
{
    int quest;
    std::vector<std::string> lastScreens;
    std::string deletion; // the reply's body
};

inline constexpr int kNewPlayerSegmentCount = 5;
// The scenario that starts at each segment.
inline constexpr const char* kNewPlayerScenarios[kNewPlayerSegmentCount] = {"new-player", "new-player-2", "new-player-3", "new-player-4",
                                                                           "new-player-5"};
const NewPlayerSegment& NewPlayerSegmentAt(int segment); // 1..kNewPlayerSegmentCount

// The segment a scenario starts at: 1 for "new-player", k for "new-player-k", 0 for any other.
int NewPlayerStart(const std::string& scenario);
// The new player's map: Earth in the Sol system (kWarpFrom), its client asset the start-up
// content's first location scene (kStartupLocations).
std::string NewPlayerNavMap();
// The account of a fresh level-1 guest (the first segment's start).
NewPlayerAccount NewPlayerFreshAccount();
// The account as the segment begins.
NewPlayerAccount NewPlayerAccountAt(int segment);
// The captain's members of the account (each led by a comma), the saved tutorial state included.
std::string NewPlayerCaptainMembers(int segment);
// The tutorial fetch reply: the joined machine and the event that enters the segment's first state.
std::string NewPlayerTutorialsReply(int segment);
// Every segment's routes; the quest choices, answered plainly but for the narrative ends.
void NewPlayerRoutes(GameServerDouble& game);

// The states of one segment's file, as read (a JSON array); throws on a missing or malformed file.
std::string NewPlayerSegmentStates(int segment);
// The id of a segment's last state; empty when it has none.
std::string NewPlayerLastState(int segment);
// The id of a segment's first state; empty when it has none.
std::string NewPlayerSegmentFirstState(int segment);

// Each segment's own source file.
void NewPlayerFirstShipBattleLeaves(NewPlayerAccount& account);
void NewPlayerFirstShipBattleRoutes(GameServerDouble& game);
std::vector<NewPlayerNarrativeEnd> NewPlayerFirstShipBattleEnds();
void NewPlayerFirstAwayMissionLeaves(NewPlayerAccount& account);
void NewPlayerFirstAwayMissionRoutes(GameServerDouble& game);
std::vector<NewPlayerNarrativeEnd> NewPlayerFirstAwayMissionEnds();
void NewPlayerFreeCrewLeaves(NewPlayerAccount& account);
void NewPlayerFreeCrewRoutes(GameServerDouble& game);
void NewPlayerEnemyCaptainBegins(NewPlayerAccount& account);
void NewPlayerEnemyCaptainLeaves(NewPlayerAccount& account);
void NewPlayerEnemyCaptainRoutes(GameServerDouble& game);
std::vector<NewPlayerNarrativeEnd> NewPlayerEnemyCaptainEnds();
void NewPlayerFactionVictoryBegins(NewPlayerAccount& account);
void NewPlayerFactionVictoryLeaves(NewPlayerAccount& account);
void NewPlayerFactionVictoryRoutes(GameServerDouble& game);
std::vector<NewPlayerNarrativeEnd> NewPlayerFactionVictoryEnds();
// The captain's update that gives a chained account what the faction victory's segment begins
// with (a JSON object).
std::string NewPlayerFactionVictoryBegun();
}
