#pragma once
// The store's currency texts: the server's currency names and aliases, the console's currency
// codes, the localisation keys and icon names of the currencies, and the currency exchange's keys.

#include "game/core/protocol/PlayerProtocol.h"

namespace Game::Protocol::Currencies
{
// Server names, in the order they are compared.
inline constexpr char kCreditsName[] = "credits";
inline constexpr auto& kVeltriumName = AccountMember::kPremium;
inline constexpr char kVeltriumAlias[] = "premium";
inline constexpr auto& kMeritsName = AccountMember::kMerits;
inline constexpr char kMeritsAlias[] = "merit";
inline constexpr auto& kHonorName = AccountMember::kHonor;
inline constexpr char kKaironsName[] = "kairons";
inline constexpr char kCadetTicketsName[] = "cadet_tickets";
inline constexpr char kMatchTicketsName[] = "match_tickets";
inline constexpr char kExpeditionTicketsName[] = "expedition_tickets";

// The console's codes (no code for expedition tickets).
inline constexpr char kCreditsCode[] = "CR";
inline constexpr char kMeritsCode[] = "MR";
inline constexpr char kHonorCode[] = "HN";
inline constexpr char kVeltriumCode[] = "VT";
inline constexpr char kKaironsCode[] = "KR";
inline constexpr char kCadetTicketsCode[] = "CT";
inline constexpr char kMatchTicketsCode[] = "MT";

// Localisation keys, indexed by the values 0 to 7; the generic key for any other value.
inline constexpr const char* kNameKeys[] = {"currency_name_0", "currency_name_1", "currency_name_2", "currency_name_3",
                                            "currency_name_4", "currency_name_5", "currency_name_6", "currency_name_7"};
inline constexpr const char* kShortNameKeys[] = {"currency_short_0", "currency_short_1", "currency_short_2", "currency_short_3",
                                                 "currency_short_4", "currency_short_5", "currency_short_6", "currency_short_7"};
inline constexpr const char* kFlavorKeys[] = {"currency_flavor_0", "currency_flavor_1", "currency_flavor_2", "currency_flavor_3",
                                              "currency_flavor_4", "currency_flavor_5", "currency_flavor_6", "currency_flavor_7"};
inline constexpr char kGenericKey[] = "currency_generic";

// Icons: one per value 0 to 7, then the fallback; every icon shares the atlas.
inline constexpr const char* kIconNames[] = {"icon_credits",       "icon_veltrium",      "icon_merits",         "icon_kairons",
                                             "icon_cadet_tickets", "icon_match_tickets", "icon_expedition_tickets", "icon_honor",
                                             "icon_currency"};
inline constexpr char kIconAtlas[] = "currency_icons";

// A currency exchange's server form, in this order.
inline constexpr char kExchangeId[] = "id";
inline constexpr char kExchangeBonus[] = "bonus";
inline constexpr char kExchangeAmount[] = "amount"; // the same key as a cost's amount
inline constexpr char kExchangeLimit[] = "limit";
inline constexpr char kExchangeTargetCurrency[] = "target_currency";
inline constexpr char kExchangeSourceCurrency[] = "source_currency";
inline constexpr char kExchangeRates[] = "rates";
inline constexpr char kExchangesDone[] = "exchanges_done";
}

// The boost's server form, in this order, and its debug summary (time left, percent, factors).
namespace Game::Protocol::Boost
{
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kPercent[] = "percent";
inline constexpr char kFirstFactor[] = "factor_a";
inline constexpr char kSecondFactor[] = "factor_b";
inline constexpr char kDebugFormat[] = "Stim pack: {0} left, {1}% off energy, factors {2} / {3}";
}

// The buy button: the text between a cost's amount and its currency name, and the palette entry
// of the price animation's highlight.
namespace Game::Protocol::BuyButtonText
{
inline constexpr char kCostSeparator[] = " ";
inline constexpr int32_t kHighlightEntry = 45;
}

