#pragma once
// The road's event scenarios (RoadScenario.h): the captain's one event, shown on the HUD's event
// button, and its routes (those of EventRoutes, open: each answers an empty reply, the open
// request the event opened).
//   "events": kRunningEventName running for a day in its one phase, never opened by the player,
//     with kEventVictoryPoints, a threshold reward to claim (the button's marker) and squadron
//     rankings on shuttle content (the panel's squadron module; the captain is in no squadron).
//   "events-intro": the same event beginning in kIntroStartsIn seconds, with its two headline
//     rewards kFirstHeadline and kSecondHeadline; its victory points keep the sign-in's queue from
//     opening the intro, which the HUD's button opens.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::EventsScenario
{
inline constexpr int kEventId = 5;
inline constexpr int kInstanceId = 50;
inline constexpr const char* kRunningEventName = "Nebula Cup";
inline constexpr const char* kEventDescription = "Race your shuttles through the nebula.";
inline constexpr int kEventVictoryPoints = 120;
inline constexpr int kIntroStartsIn = 7200;
inline constexpr const char* kFirstHeadline = "Commander Kell";
inline constexpr const char* kSecondHeadline = "Plasma Coil";

RoadFeature Road(bool intro);
}
