#pragma once
// The road's "cadet" scenario (RoadScenario.h): a captain above level 9 with the week's cadet
// schedule of the five challenges, the first one current; each challenge's mission info is named by
// its mission type and its mission (answered to the challenge's entry request) holds one conflict
// quest titled as the suite expects, the next one to play, with an intro and kConflictChallenges
// to win. The captain holds kStartTickets cadet tickets, and the player's premium exchange into
// cadet tickets adds kTicketsPerPurchase for kTicketPrice.
// The server answers the challenge's steps:
// - a crew grant adds the member once (the symbol's words after its first, capitalised, are its
//   name: "cadet_orin_vask" is "Orin Vask"), with every skill a challenge asks above its difficulty;
// - the quest's start with the quest started;
// - the conflict's start with the captain's cadet conflict at its first challenge, the crew it was
//   started with taken;
// - a challenge chosen with a won roll of the chosen crew member, the next challenge opened;
// - the conflict's completion with kRewardXp experience, the quest deleted from its mission
//   (completed; the mission has no current quest).

#include "tests/Shared/game/scenarios/RoadFeature.h"

#include <array>
#include <string>

namespace GameTests::CadetScenario
{
inline constexpr int kCaptainLevel = 10;
inline constexpr int kStartTickets = 2;
inline constexpr int kTicketsPerPurchase = 6;
inline constexpr int kTicketPrice = 50;
inline constexpr int kTicketCurrency = 4; // the cadet tickets' currency value
// The first challenge's mission id; the others follow it. A mission's quest id is its id * 10 + 1.
inline constexpr int kFirstMissionId = 501;
inline constexpr int kFirstGrantedCrewId = 600;
inline constexpr int kRewardXp = 25;
struct Challenge
{
    const char* missionType;
    const char* questTitle;
};
inline constexpr std::array<Challenge, 5> kChallenges = {{{"Command", "Hostile Negotiations"},
                                                          {"Diplomacy", "Terms of Passage"},
                                                          {"Engineering", "Reactor Breach"},
                                                          {"Science", "Anomalous Readings"},
                                                          {"Elite Security", "Boarding Action"}}};
struct ConflictChallenge
{
    int id;
    const char* skill; // the skill's name on the wire
    int difficulty;
};
// In play order: stage i holds challenge i.
inline constexpr std::array<ConflictChallenge, 2> kConflictChallenges = {{{91, "Leadership", 120}, {92, "Engineering", 140}}};

// The granted crew member's name.
std::string CrewName(const std::string& symbol);

RoadFeature Road();
}
