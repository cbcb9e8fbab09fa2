#include "game/features/events/LeaderboardEntry.h"

#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
void LeaderboardEntry::Serialize(IStreamSerializer& stream)
{
    PlayerBasic::Serialize(stream);
    stream.Serialize(Protocol::LeaderboardMember::kRank, rank);
    stream.Serialize(Protocol::LeaderboardMember::kScore, score);
}

ScriptRuntime::String LeaderboardEntry::GetRankString() const
{
    if (rank <= 0)
        return LanguageManager::Get(ScriptRuntime::String(Protocol::Startup::kUnrankedKey));
    return ScriptRuntime::String(std::to_string(rank));
}

void RegisterLeaderboardEntryClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LeaderboardEntry>("", "LeaderboardEntry").Field("rank", &LeaderboardEntry::rank).Field("score", &LeaderboardEntry::score);
}
}
