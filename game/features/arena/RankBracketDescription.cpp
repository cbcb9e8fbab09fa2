#include "game/features/arena/RankBracketDescription.h"

#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/items/Rewards.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace BracketKey = Protocol::RankRewardMember;

void RankBracketDescription::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(BracketKey::kFirstRank, firstRank);
    stream.Serialize(BracketKey::kLastRank, lastRank);
    stream.SerializeArray(BracketKey::kRewards, rewards);
    stream.Serialize(BracketKey::kLootBoxKind, lootBoxKind);
}

void RegisterRankBracketDescription(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RankBracketDescription>("", "RankBracketDescription")
        .Field("firstRank", &RankBracketDescription::firstRank)
        .Field("lastRank", &RankBracketDescription::lastRank)
        .Field("rewards", &RankBracketDescription::rewards)
        .Field("lootBoxKind", &RankBracketDescription::lootBoxKind);
}
}
