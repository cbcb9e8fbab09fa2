#pragma once
// The road's "arena" scenario (RoadScenario.h): a captain above level 9 with the arena on, one ship
// of kStations battle stations and kCrew crew to seat at them, the commander division (unranked,
// open for the week, no setup saved) and kStartTickets match tickets. The opponents request brings
// kOpponents opponents; a saved setup comes back as the division's; the fight's battle is the one
// RoadDoubles::SendBattle gives, and its completion holds the match's results (the division). The
// player's premium exchange into match tickets adds kTicketsPerPurchase for kTicketPrice.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::ArenaScenario
{
inline constexpr int kCaptainLevel = 10;
inline constexpr int kDivisionId = 1;
inline constexpr const char* kDivisionName = "Commander";
inline constexpr int kShipId = 51;
inline constexpr int kStations = 3;
inline constexpr int kCrew = 3; // one for each station: the picker shows them all at once
inline constexpr int kOpponents = 3;
inline constexpr int kStartTickets = 5;
inline constexpr int kTicketsPerPurchase = 10;
inline constexpr int kTicketPrice = 40;
inline constexpr int kTicketCurrency = 5; // the match tickets' currency value

RoadFeature Road();
}
