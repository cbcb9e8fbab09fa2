#pragma once
// The texts of the captain's queries, fetches, pollers and their requests: request paths and
// parameters, the feature keys, the in-game timer keys, the achievement prefix and the
// localisation keys of the prompts and toasts.

namespace Game::Protocol::CaptainRequest
{
inline constexpr char kMissionInfoPath[] = "/mission/info";
// The id list of the mission information request (an array parameter: the name and "[]"), and
// of the item description request.
inline constexpr char kIdListParam[] = "ids";
inline constexpr char kMissionIdsParam[] = "ids[]";
inline constexpr char kMissionSymbolsParam[] = "symbols[]";
inline constexpr char kEnterCadetPath[] = "/mission/enter_cadet";
inline constexpr char kEnterCadetParam[] = "cadet";
inline constexpr char kEnterCadetValue[] = "true";
inline constexpr char kShipSwitchPath[] = "/ship/switch";
inline constexpr char kExpireCrewPath[] = "/item/expire_crew";
inline constexpr char kShuttleUpdatePath[] = "/shuttle"; // the shuttle type name
inline constexpr char kStimPackAcknowledgePath[] = "/stimpack/acknowledge_expiration";
inline constexpr char kZelboViewPath[] = "/zelbo/view";
inline constexpr char kIdParam[] = "id";
}

namespace Game::Protocol::CaptainMember
{
// Missions and quests.
inline constexpr char kCurrentQuest[] = "quest";
inline constexpr char kQuests[] = "quests";
// Disputes.
inline constexpr char kDisputeFactions[] = "factions";
inline constexpr char kDisputeMissions[] = "mission_ids";
inline constexpr char kFactionId[] = "faction_id";
// The public character's current ship.
inline constexpr char kCurrentShip[] = "current_ship";
}

namespace Game::Protocol::CaptainText
{
inline constexpr char kShipMatchFeature[] = "pvp";
inline constexpr char kEventBoundaryKey[] = "event_boundary"; // the in-game timer of the event phases
inline constexpr char kLevelAchievementPrefix[] = "level_";
inline constexpr char kDivisionUnlockedIcon[] = "icons/division_unlocked";
// Localisation keys.
inline constexpr char kDivisionUnlockedKey[] = "DIVISION_UNLOCKED";   // {0} the division
inline constexpr char kShipChangeTitleKey[] = "SHIP_CHANGE_TITLE";
inline constexpr char kShipChangeMessageKey[] = "SHIP_CHANGE_MESSAGE"; // {0} the ship
inline constexpr char kNameRequiredTitleKey[] = "NAME_REQUIRED_TITLE";
inline constexpr char kNameRequiredMessageKey[] = "NAME_REQUIRED_MESSAGE";
inline constexpr char kNameRequiredConfirmKey[] = "NAME_REQUIRED_CONFIRM";
inline constexpr char kFactionToastKey[] = "FACTION_UNLOCKED";        // {0} the faction
inline constexpr char kStimPackExpiredKey[] = "STIMPACK_EXPIRED";
}
