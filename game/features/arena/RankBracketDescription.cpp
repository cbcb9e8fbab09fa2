#include "game/features/arena/RankBracketDescription.h"

#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/items/Rewards.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Key = Protocol::RankRewardMember;

void RankBracketDescription::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kFirstRank, firstRank);
    stream.Serialize(Key::kLastRank, lastRank);
    stream.SerializeArray(Key::kRewards, rewards);
    stream.Serialize(Key::kLootBoxKind, lootBoxKind);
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
