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

// The spending confirmation's texts: localisation keys, and the fixed literals it composes with.
namespace Game::Protocol::PurchasePopup
{
inline constexpr char kConfirmLabelKey[] = "purchase_popup_confirm";
inline constexpr char kConfirmFormatKey[] = "purchase_popup_confirm_format";          // {0} message, {1} cost
inline constexpr char kNotEnoughTitleKey[] = "purchase_popup_not_enough_title";       // {0} short name
inline constexpr char kShortfallKey[] = "purchase_popup_shortfall";                   // {0} missing, {1} name
inline constexpr char kNotEnoughKey[] = "purchase_popup_not_enough";                  // {0} name
inline constexpr char kHonorHintKey[] = "purchase_popup_honor_hint";
inline constexpr char kMeritsHintKey[] = "purchase_popup_merits_hint";
inline constexpr char kCrewQuartersLabelKey[] = "purchase_popup_crew_quarters";
inline constexpr char kDailyMissionsLabelKey[] = "purchase_popup_daily_missions";
inline constexpr char kExchangeTitleKey[] = "purchase_popup_exchange_title";
inline constexpr char kExchangePromptKey[] = "purchase_popup_exchange_prompt";
inline constexpr char kExchangeLabelKey[] = "purchase_popup_exchange";
inline constexpr char kExchangesUsedKey[] = "purchase_popup_exchanges_used";          // {0} done, {1} limit
inline constexpr char kLimitTitleKey[] = "purchase_popup_limit_title";                // {0} short name
inline constexpr char kLimitTextKey[] = "purchase_popup_limit_text";                  // {0} name, {1} limit
inline constexpr char kVipLimitTitleKey[] = "purchase_popup_vip_limit_title";
inline constexpr char kVipHintKey[] = "purchase_popup_vip_hint";
inline constexpr char kVipBenefitsLabelKey[] = "purchase_popup_vip_benefits";
inline constexpr char kStoreLabelKey[] = "purchase_popup_store";
inline constexpr char kStoreExplanationKey[] = "purchase_popup_store_explanation";
inline constexpr char kNoBundleTitleKey[] = "purchase_popup_no_bundle_title";
inline constexpr char kNoBundleMessageKey[] = "purchase_popup_no_bundle_message";
inline constexpr char kWatchVideoTextKey[] = "purchase_popup_watch_video";

inline constexpr char kCostSeparator[] = " "; // between the amount and the currency name
inline constexpr char kSeparator[] = "\n\n";
inline constexpr char kExchangeAmountPrefix[] = "+";
inline constexpr char kWatchVideoLabel[] = "watch_video";
inline constexpr char kWatchVideoImage[] = "icon_watch_video";
}
