#include "game/features/arena/ArenaRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"
#include "game/util/SafeEvent.h"
#include "game/util/UIColor.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
namespace DivisionKey = Protocol::ArenaMember;
namespace DivisionText = Protocol::ArenaText;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

int32_t RankLifetimeSeconds()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->pvp ? config->pvp->divisionRefreshSeconds : Protocol::ServerConfig::kDefaultDivisionRefreshSeconds;
}
}

// [SECTION] Division

String Division::GetObjectTypeName() { return String(DivisionKey::kDivisionType); }

void Division::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(DivisionKey::kTier, tier);
    stream.Serialize(DivisionKey::kName, name);
    stream.Serialize(DivisionKey::kDescription, description);
    stream.Serialize(DivisionKey::kMinShipRarity, minShipRarity);
    stream.Serialize(DivisionKey::kMaxShipRarity, maxShipRarity);
    stream.Serialize(DivisionKey::kMaxCrewRarity, maxCrewRarity);
    stream.Serialize(DivisionKey::kShipSetup, shipSetup);
    stream.Serialize(DivisionKey::kSize, size);
    const int32_t kept = rank;
    // Only a load moves the rank: saving the division leaves its lifetime alone.
    if (stream.Serialize(DivisionKey::kRank, rank) && stream.isLoading())
    {
        previousRank = kept;
        rankStaleTime = Timestamp::Now() + float(RankLifetimeSeconds());
        RaiseEvent(RankChanged);
    }
    stream.Serialize(DivisionKey::kRewardSizeCap, rewardSizeCap);
    if (stream.SerializeArray(DivisionKey::kRewardTiers, rewardTiers) && stream.isLoading())
        RaiseEvent(RewardsChanged);
    if (stream.isLoading())
        AfterLoad();
}

bool Division::CanUseShip(const Ref<ShipInfo>& ship) const
{
    return ship && minShipRarity <= ship->rarity && ship->rarity <= maxShipRarity;
}

bool Division::CanUseCrew(const Ref<Crew>& crew) const { return crew && crew->maxRarity <= maxCrewRarity; }

bool Division::CanUseAny(const Ref<ShipList>& ships) const
{
    for (int32_t i = 0; ships && i < ships->Count(); ++i)
        if (CanUseShip((*ships)[i]))
            return true;
    return false;
}

int32_t Division::CountUsable(const Ref<ShipList>& ships) const
{
    int32_t count = 0;
    for (int32_t i = 0; ships && i < ships->Count(); ++i)
        count += CanUseShip((*ships)[i]);
    return count;
}

String Division::RankDescription() const
{
    if (rank < 0)
        return String("");
    if (rank == 0)
        return LanguageManager::Get(String(DivisionText::kUnrankedKey));
    return String(LanguageManager::Get(String(DivisionText::kRankLabelKey)).ToUTF8() + DivisionText::kRankSeparator + std::to_string(rank));
}

int32_t Division::SizeForRewardCalculation() const { return rewardSizeCap > 0 && rewardSizeCap < size ? rewardSizeCap : size; }

bool Division::get_IsRankStale() const { return Timestamp::Now() > rankStaleTime; }

Ref<ImageRef> Division::GetDivisionImage() const
{
    if (tier >= 0 && tier < 3)
        return ImageRef::New(String(DivisionText::kDivisionImages[tier]), String(DivisionText::kDivisionAtlas));
    return ImageRef::New(String(DivisionText::kFallbackImage), String(DivisionText::kFallbackAtlas));
}

ReravUveruv::Color Division::GetDivisionColor() const
{
    // Palette rarity colours: blue, purple and gold for the three tiers, grey for any other.
    const auto& colors = UIColor::rarityColors();
    return tier >= 0 && tier < 3 ? colors[size_t(tier) + 2] : colors[0];
}

void Division::DispatchEvent(const ScriptRuntime::Delegate<void()>& action) const
{
    if (action)
        action();
}

// [SECTION] Reward timer

void RewardTimer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(DivisionKey::kActive, active);
    stream.Serialize(DivisionKey::kOpen, open);
    JsonSerializableExtensions::SerializeTimestamp(stream, DivisionKey::kEndTime, endTime);
    if (stream.isLoading())
        refreshRequested = false;
}

void RewardTimer::CheckForRefresh()
{
    if (!active || !endTime.get_IsComplete() || refreshRequested)
        return;
    refreshRequested = true;
    const ScriptRuntime::WeakRef<RewardTimer> self(this);
    PvpMessages::RewardTimer(CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                                 if (const Ref<RewardTimer> alive = self.Lock())
                                     alive->OnRefreshResponse(response);
                             }),
                             ErrorPanel::StandardErrorCallback());
}

void RewardTimer::OnRefreshResponse(const Ref<NetMsgResponse>&) { refreshRequested = false; }

void RegisterArenaClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Division>("", "Division")
        .Field("tier", &Division::tier)
        .Field("name", &Division::name)
        .Field("description", &Division::description)
        .Field("minShipRarity", &Division::minShipRarity)
        .Field("maxShipRarity", &Division::maxShipRarity)
        .Field("maxCrewRarity", &Division::maxCrewRarity)
        .Field("shipSetup", &Division::shipSetup)
        .Field("size", &Division::size)
        .Field("rank", &Division::rank)
        .Field("rewardSizeCap", &Division::rewardSizeCap)
        .Field("rewardTiers", &Division::rewardTiers)
        .Field("previousRank", &Division::previousRank)
        .Field("rankStaleTime", &Division::rankStaleTime)
        .Field("unlockPending", &Division::unlockPending);
    image.Class<RewardTimer>("", "RewardTimer")
        .Field("active", &RewardTimer::active)
        .Field("open", &RewardTimer::open)
        .Field("refreshRequested", &RewardTimer::refreshRequested);
}
}
