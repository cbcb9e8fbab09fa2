#include "game/features/arena/RankReward.h"

#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/GauntletProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>

namespace Game
{
namespace
{
namespace RewardKey = Protocol::RankRewardMember;
namespace GText = Protocol::GauntletText;
}

ScriptRuntime::Ref<ImageRef> RankReward::LootBoxImage(int32_t kind)
{
    constexpr int32_t kKinds = int32_t(std::size(GText::kLootBoxImages));
    const char* image = kind >= 1 && kind <= kKinds ? GText::kLootBoxImages[kind - 1] : GText::kLootBoxDefaultImage;
    return ImageRef::New(ScriptRuntime::String(image), ScriptRuntime::String(GText::kLootBoxAtlas));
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
