#pragma once
// The member names of the item, store and platform records other subsystems read.

namespace Game::Protocol::Items
{
inline constexpr char kId[] = "id";
inline constexpr char kType[] = "type";
inline constexpr char kRarity[] = "rarity";
inline constexpr char kArchetypeId[] = "archetype_id";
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
inline constexpr char kVipLevel[] = "vip_level";
// The account's language key (launch messages are chosen by it).
inline constexpr char kLanguage[] = "lang";
}
