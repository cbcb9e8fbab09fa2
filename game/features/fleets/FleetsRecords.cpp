#include "game/features/fleets/FleetsRecords.h"

#include "game/core/protocol/PlayerProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kRankMember[] = "rank";

bool RankIs(const FleetInfo& fleet, const char* rank) { return fleet.IsMember() && !fleet.rank.IsNull() && fleet.rank.ToUTF8() == rank; }
}

void FleetInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(kRankMember, rank);
}

bool FleetInfo::IsLeader() const { return RankIs(*this, Protocol::AccountMember::kLeaderRank); }
bool FleetInfo::IsOfficer() const { return RankIs(*this, Protocol::AccountMember::kOfficerRank); }

void FleetActivity::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetInfo>("", "FleetInfo").Field("id", &FleetInfo::id).Field("rank", &FleetInfo::rank);
    image.Class<FleetActivity>("", "FleetActivity").Field("id", &FleetActivity::id);
    image.Class<FleetHubPanel>("", "FleetHubPanel");
    image.Class<FleetMember>("", "FleetMember");
}
}
