#pragma once
// The road's "starbase" scenario (RoadScenario.h): the captain, past the fleet hub's level gate, is
// an officer of kFleetName (kFleetId) with kFleetMembers members, the starbase switch on; the
// captain's records hold the fleet's starbase (kDonationsToday of its kDonationLimit donations
// made today, two fleet items) and its kRooms rooms: kRoomNames, the first upgrading, the second
// taking donations of both items, the third at its last level; the donation period ends an hour
// and a half after sign-in. The fleet's details and members
// answer, and the starbase's status answers with the records as they are.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::StarbaseScenario
{
inline constexpr int kCaptainLevel = 12;
inline constexpr int kFleetId = 7201;
inline constexpr const char* kFleetName = "Iron Wing";
inline constexpr int kFleetMembers = 3;
inline constexpr int kDonationLimit = 5;
inline constexpr int kDonationsToday = 2;
inline constexpr int kRooms = 3;
inline constexpr const char* kRoomNames[kRooms] = {"Shuttle Bay", "Bridge", "Mess Hall"};

RoadFeature Road();
}
