#pragma once
// The road's "cadet" scenario (RoadScenario.h): a captain above level 9 with the week's cadet
// schedule of the five challenges, the first one current; each challenge's mission info is named by
// its mission type and its mission (answered to the challenge's entry request) holds one conflict
// quest titled as the suite expects. The captain holds kStartTickets cadet tickets, and the
// player's premium exchange into cadet tickets adds kTicketsPerPurchase for kTicketPrice.

#include "tests/Shared/game/scenarios/RoadFeature.h"

#include <array>

namespace GameTests::CadetScenario
{
inline constexpr int kCaptainLevel = 10;
inline constexpr int kStartTickets = 2;
inline constexpr int kTicketsPerPurchase = 6;
inline constexpr int kTicketPrice = 50;
inline constexpr int kTicketCurrency = 4; // the cadet tickets' currency value
// The first challenge's mission id; the others follow it.
inline constexpr int kFirstMissionId = 501;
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

RoadFeature Road();
}
