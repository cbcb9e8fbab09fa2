#pragma once
// The road's "fleet" scenario (RoadScenario.h): a captain past the fleet hub's level gate, in no
// fleet, on a game server that keeps one player's fleet state: the hub's search lists the open
// fleets of kOpenFleets (a query keeps those whose name holds it, ignoring case) and the fleet the
// player created; a name check refuses those names and passes any other; creating, joining,
// leaving and disbanding move the player's fleet (kCreatedFleetId for a created one, as leader),
// and its details, members, message of the day and enrollment answer as the player set them; an
// invitation by id is accepted. Squadrons: the fleet has none.
//
// The road has one player: both devices of a two-device run sign in as the same captain, so an
// invitation, an application or a squadron joined across the devices is not modelled.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::FleetScenario
{
inline constexpr int kCaptainLevel = 12;
inline constexpr int kCreatedFleetId = 7001;
inline constexpr int kFirstOpenFleetId = 7101;
inline constexpr const char* kOpenFleets[] = {"Vanguard Wing", "Ember Reach", "Silent Orbit"};

RoadFeature Road();
}
