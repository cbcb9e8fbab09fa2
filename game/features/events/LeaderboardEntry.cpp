#include "game/features/events/LeaderboardEntry.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
inline constexpr char kRankMember[] = "rank";
inline constexpr char kScoreMember[] = "score";
}

void LeaderboardEntry::Serialize(IStreamSerializer& stream)
{
    PlayerBasic::Serialize(stream);
    stream.Serialize(kRankMember, rank);
    stream.Serialize(kScoreMember, score);
}

ScriptRuntime::String LeaderboardEntry::GetRankString() const { return ScriptRuntime::String(std::to_string(rank)); }

void RegisterLeaderboardEntryClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LeaderboardEntry>("", "LeaderboardEntry").Field("rank", &LeaderboardEntry::rank).Field("score", &LeaderboardEntry::score);
}
}
