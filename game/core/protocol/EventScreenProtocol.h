#pragma once
// The event screens' own texts: the goal target's prefix and the localisation keys of the results.

namespace Game::Protocol::EventScreen
{
// "/ 1,000": the goal's next threshold after its points.
inline constexpr char kGoalTargetPrefix[] = "/ ";
inline constexpr char kThousandsSeparator = ',';
// Shown for a squadron without a rank when the results carry no message of their own.
inline constexpr char kNoSquadronRankKey[] = "EVENT_RESULTS_NO_SQUADRON_RANK";
}
