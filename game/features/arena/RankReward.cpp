#include "game/features/arena/RankReward.h"

#include "game/core/protocol/ArenaProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
namespace RewardKey = Protocol::RankRewardMember;
}

void RankReward::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(RewardKey::kFirstRank, firstRank);
    stream.Serialize(RewardKey::kLastRank, lastRank);
    stream.Serialize(RewardKey::kLootBoxKind, lootBoxKind);
    stream.Serialize(RewardKey::kQuantity, quantity);
}

void RegisterRankReward(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RankReward>("", "RankReward")
        .Field("firstRank", &RankReward::firstRank)
        .Field("lastRank", &RankReward::lastRank)
        .Field("quantity", &RankReward::quantity)
        .Field("lootBoxKind", &RankReward::lootBoxKind);
}
}
