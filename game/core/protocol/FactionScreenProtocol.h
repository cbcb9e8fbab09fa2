#pragma once
// The faction widgets' and the faction store's texts: localisation keys, formats and the feature
// symbol of the store.

#include <cstdint>

namespace Game::Protocol::FactionScreen
{
inline constexpr char kDiscoveredKey[] = "FACTION_DISCOVERED";
inline constexpr char kUndiscoveredKey[] = "FACTION_UNDISCOVERED";
inline constexpr char kRedeemTokenKey[] = "FACTION_REDEEM_TOKEN";
inline constexpr char kTokenUnitKey[] = "FACTION_TOKEN_UNIT";
inline constexpr char kVisitKey[] = "FACTION_VISIT";
inline constexpr char kTravelKey[] = "FACTION_TRAVEL_TO_HOME";
// "x{count}"
inline constexpr char kTokenCountPrefix[] = "x";
inline constexpr char kUnknownLevel[] = "-";
inline constexpr char kPercentSuffix[] = "%";
// The store.
inline constexpr char kStoreFeature[] = "faction_store";
inline constexpr char kStoreLockedTitleKey[] = "FACTION_STORE_LOCKED_TITLE";
// Filled with the unlock level.
inline constexpr char kStoreLockedMessageKey[] = "FACTION_STORE_LOCKED_MESSAGE";
inline constexpr char kStoreTitleKey[] = "FACTION_STORE_TITLE";
inline constexpr char kRefreshTitleKey[] = "FACTION_STORE_REFRESH_TITLE";
inline constexpr char kRefreshMessageKey[] = "FACTION_STORE_REFRESH_MESSAGE";
inline constexpr int32_t kInsertSize = 40;
}
