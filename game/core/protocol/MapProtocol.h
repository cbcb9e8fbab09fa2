#pragma once
// The texts of the navigation map: the members of the map, its systems, places, client assets,
// locations, zone connections and calls to action, their type names, the visit request, and our
// two formats of a place's asset names ({0} the asset's system, {1} its place).

#include "game/core/protocol/MissionsProtocol.h"

namespace Game::Protocol::MapMember
{
inline constexpr char kId[] = "id";
inline constexpr auto& kSymbol = MissionMember::kSymbol; // systems, places, disputes, factions
inline constexpr auto& kName = MissionMember::kName;    // systems, places, zone connections
inline constexpr char kPlaces[] = "places";
inline constexpr char kSystems[] = "systems"; // the map's list and a dispute's symbols
inline constexpr char kDetail[] = "detail";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kAppearance[] = "appearance";
inline constexpr char kDecorator[] = "decorator";
inline constexpr char kFaction[] = "faction";
inline constexpr char kSize[] = "size";
inline constexpr char kActive[] = "active";
inline constexpr char kSystem[] = "system"; // a place's, a client asset's and a location's
inline constexpr char kPlace[] = "place";   // a client asset's and a location's
inline constexpr char kClientAsset[] = "client_asset";
inline constexpr char kVisited[] = "visited"; // a place's and a call to action's
inline constexpr char kFactionSymbol[] = "faction_symbol";
inline constexpr char kFromZone[] = "from_zone";
inline constexpr char kToZone[] = "to_zone";
inline constexpr char kExternalType[] = "external_type";
inline constexpr char kExternalId[] = "external_id"; // also the visit request's second parameter
}

// The tutorial's lock of the map: the stars and places still tappable.
namespace Game::Protocol::MapLockMember
{
inline constexpr char kUnlockedStars[] = "unlockedStars";
inline constexpr char kUnlockedPois[] = "unlockedPois";
}

namespace Game::Protocol::MapType
{
inline constexpr char kNavMap[] = "navmap";
inline constexpr char kCallToAction[] = "nav_map_call_to_action";
}

// The members of the call to action's kind.
namespace Game::Protocol::MapEnum
{
inline constexpr char kDispute[] = "Dispute";
inline constexpr char kMission[] = "Mission";
inline constexpr char kQuest[] = "Quest";
inline constexpr char kOther[] = "Other";
}

namespace Game::Protocol::MapRequest
{
inline constexpr char kVisitPath[] = "/navmap/call_to_action/visit";
inline constexpr char kFirstParam[] = "id";
}

namespace Game::Protocol::MapText
{
// Ours, never the server's: the bundle of a place's scene, and the scene's name in it.
inline constexpr char kMapFileFormat[] = "{0}_{1}";
inline constexpr char kSceneNameFormat[] = "{0}_{1}_scene";
}
