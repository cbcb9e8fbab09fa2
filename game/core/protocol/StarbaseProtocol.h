#pragma once
// The member names of the starbase, its rooms, their upgrades and donation costs, and the starbase
// and buff requests, shared by the client and the loopback game server.

namespace Game::Protocol::Starbase
{
// Shared by the starbase and its rooms.
inline constexpr char kId[] = "id";
inline constexpr char kSymbol[] = "symbol";
// The starbase.
inline constexpr char kFleetItems[] = "fleet_items";
inline constexpr char kDonationLimit[] = "donation_limit";
inline constexpr char kDonationsToday[] = "donations_today";
inline constexpr char kDonationResetCost[] = "donation_reset_cost";
inline constexpr char kAccelerationCost[] = "acceleration_cost";
inline constexpr char kAccelerationRate[] = "acceleration_rate";
// A room; the name and the two descriptions are an upgrade's too.
inline constexpr char kRoomTypeId[] = "room_type_id";
inline constexpr char kName[] = "name";
inline constexpr char kMaxLevel[] = "max_level";
inline constexpr char kShortDescription[] = "short_description";
inline constexpr char kLongDescription[] = "long_description";
inline constexpr char kLevel[] = "level";
inline constexpr char kLocked[] = "locked";
inline constexpr char kUpgradeFinishTime[] = "upgrade_finish_in";
inline constexpr char kRecommended[] = "recommended";
inline constexpr char kUpgrades[] = "upgrades";
inline constexpr char kBackground[] = "background";
// An upgrade.
inline constexpr char kTimeToUpgrade[] = "upgrade_time";
inline constexpr char kBuffs[] = "buffs";
inline constexpr char kDonationCosts[] = "donation_costs";
// A donation cost; its total is also the donation's amount parameter.
inline constexpr char kItemSymbol[] = "item_symbol";
inline constexpr char kTotalRequired[] = "amount";
inline constexpr char kCurrentPoints[] = "current";
// The item type of the starbase buffs.
inline constexpr int kBuffItemType = 11;
}

namespace Game::Protocol::StarbaseRequest
{
inline constexpr char kStatusPath[] = "/starbase/status";
inline constexpr char kDonatePath[] = "/starbase/donate";
inline constexpr char kRecommendPath[] = "/starbase/recommend";
inline constexpr char kStartUpgradePath[] = "/starbase/upgrade/start";
inline constexpr char kCompleteUpgradePath[] = "/starbase/upgrade/complete";
inline constexpr char kDonationResetPath[] = "/starbase/donation_limit_reset";
inline constexpr char kSpeedUpPath[] = "/starbase/upgrade/speed_up";
inline constexpr char kRefreshTimerPath[] = "/starbase/refresh_timer";
inline constexpr char kBuffsPath[] = "/starbase/buffs";
// Parameters: the room (by room type, for donate and both upgrade steps), the donated item, the
// recommendation flag with the room object, and the sped-up room object with its name.
inline constexpr char kRoomKey[] = "room_type";
inline constexpr char kItemKey[] = "item_id";
inline constexpr const char* kAmountKey = Starbase::kTotalRequired;
inline constexpr char kRecommendedKey[] = "recommended";
inline constexpr char kRoomObjectKey[] = "room_id";
inline constexpr char kSpeedUpRoomKey[] = "starbase_room_id";
inline constexpr const char* kNameKey = Starbase::kName;
}
