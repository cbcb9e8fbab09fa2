#pragma once
// One row of an event leaderboard or a player search: the player's short record, then the rank and
// the score.

#include "game/features/social/PlayerRecords.h"

namespace Game
{
class LeaderboardEntry : public PlayerBasic
{
    KORVO_SCRIPT_CLASS(LeaderboardEntry, PlayerBasic)
public:
    int32_t rank = 0;
    int32_t score = 0;

    void Serialize(IStreamSerializer& stream) override;
    // The rank in decimal; the unranked text for 0 or less.
    ScriptRuntime::String GetRankString() const;
};

void RegisterLeaderboardEntryClasses(ScriptRuntime::ImageBuilder& image);
}
