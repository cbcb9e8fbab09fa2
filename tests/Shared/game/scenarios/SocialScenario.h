#pragma once
// The road's "social" scenario (RoadScenario.h): the captain flies kShipName among two ships; the
// schematics list brings one more ship to build; the friends list holds kFriends captains, the
// first of them (kInspectedId) inspectable with a profile of its own, and the mailbox one friend
// request.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::SocialScenario
{
inline constexpr const char* kShipName = "Lance";
inline constexpr int kCards = 3; // the two ships and the schematic's
inline constexpr int kFriends = 2;
inline constexpr int kInspectedId = 71;
inline constexpr const char* kInspectedName = "Vorna";
inline constexpr const char* kSchematicListPath = "/ship/schematic/list";

RoadFeature Road();
}
