#pragma once
// The member names of the item, store and platform records other subsystems read.

namespace Game::Protocol::Items
{
inline constexpr char kId[] = "id";
inline constexpr char kType[] = "type";
inline constexpr char kRarity[] = "rarity";
inline constexpr char kArchetypeId[] = "archetype_id";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kQuantity[] = "quantity";
inline constexpr char kSigmoidK[] = "k";
inline constexpr char kSigmoidX0[] = "x0";
}

namespace Game::Protocol::Store
{
inline constexpr char kCurrency[] = "currency";
inline constexpr char kAmount[] = "amount";
}

namespace Game::Protocol::Player
{
inline constexpr char kAccountId[] = "account_id";
inline constexpr char kVipLevel[] = "vip_level";
// The account's language key (launch messages are chosen by it).
inline constexpr char kLanguage[] = "lang";
}

namespace Game::Protocol::Store
{
// A daily activity's members and its one-time progress request.
inline constexpr char kActivityName[] = "name";
inline constexpr char kActivityType[] = "type";
inline constexpr char kProgressOneTimePath[] = "/daily_activity/progress_one_time";
inline constexpr char kActivityIdParameter[] = "id";
}
