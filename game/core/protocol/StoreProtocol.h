#pragma once
// The store's currency texts: the server's currency names and aliases, the console's currency
// codes, the localisation keys and icon names of the currencies, and the currency exchange's keys.

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include <string_view>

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
inline constexpr char kNoPanel[] = "PurchasePopupPanel: no popup panel is registered; the spending is not asked";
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

// The commerce requests: paths and parameter keys. One id key serves the bundle, direct-offer,
// entitlement and layaway requests; the game-item purchase puts the product key in its place; the
// layout and flag keys are shared by the three purchases; the exchange's count key is the direct
// grant's count key; the monthly-card claim's key is a store content's kind key.
namespace Game::Protocol::CommerceRequest
{
inline constexpr auto& kStoreLayoutPrefix = Hud::kStoreLayoutPath;
inline constexpr auto& kRefreshStoreLayoutPrefix = Hud::kStoreLayoutRefreshPath;
inline constexpr char kRefreshCurrencyPath[] = "/commerce/refresh_currency";
inline constexpr char kRefreshInventoryPath[] = "/commerce/refresh_inventory";
inline constexpr char kRefreshFeaturedOffersPath[] = "/commerce/featured_offers";
inline constexpr char kClaimMonthlyCardPath[] = "/commerce/monthly_card/claim";
inline constexpr char kExchangePath[] = "/commerce/exchange";
inline constexpr char kItemBundlePurchasePath[] = "/commerce/purchase_bundle";
inline constexpr char kGameItemPurchasePath[] = "/commerce/purchase_item";
inline constexpr char kDirectOfferPurchasePath[] = "/commerce/purchase_offer";
inline constexpr char kEntitlementCurrencyPurchasePath[] = "/commerce/redeem_entitlement";
inline constexpr char kLayawayRedeemPath[] = "/commerce/redeem_layaway";

inline constexpr char kIdKey[] = "id";
inline constexpr char kProductKey[] = "product";
inline constexpr char kLayoutKey[] = "layout";
inline constexpr char kFlagKey[] = "granted";
inline constexpr char kFromKey[] = "from";
inline constexpr char kToKey[] = "to";
inline constexpr char kCountKey[] = "count";   // the same text as CommerceRecord::kCount
inline constexpr char kContentKindKey[] = "kind"; // a store content's kind key; the monthly-card claim's
inline constexpr auto& kMonthlyCardKey = kContentKindKey;
// The flag's two texts.
inline constexpr char kTrue[] = "1";
inline constexpr char kFalse[] = "0";
}

// The commerce records' members: the server configuration's commerce section, prices, bundles,
// offers, direct grants and layaways, the link record and the purchase replies.
namespace Game::Protocol::CommerceRecord
{
// The server configuration record: the realm, the commerce section, the notification definitions.
inline constexpr auto& kRealm = ServerInstallation::kRealm;
inline constexpr char kCommerce[] = "commerce";
inline constexpr char kNotifications[] = "notifications";
// CommerceConfig.
inline constexpr char kStoreFronts[] = "storefronts";
inline constexpr char kCurrencyBundles[] = "currency_bundles";
inline constexpr char kTexts[] = "texts";
// StoreFronts: the name, and the layout under the symbol key.
inline constexpr char kName[] = "name";
inline constexpr char kSymbol[] = "symbol";
// CurrencyBundle.
inline constexpr char kObtain[] = "obtain";
inline constexpr char kBundleText1[] = "title";
inline constexpr char kBundleText2[] = "description";
inline constexpr char kBundleText3[] = "tag";
inline constexpr char kAppleId[] = "apple_id";
inline constexpr char kGoogleId[] = "google_id";
inline constexpr char kFacebookId[] = "facebook_id";
inline constexpr char kSteamItemId[] = "steam_item_id";
inline constexpr char kSteamPrice[] = "steam_price";
// CurrencyAmount: the same two keys as a cost.
inline constexpr auto& kCurrency = Store::kCurrency;
inline constexpr auto& kAmount = Store::kAmount;
inline constexpr auto& kDefaultCurrency = Currencies::kVeltriumName;
// ItemBundle and Offer; the price key is shared.
inline constexpr char kNumber[] = "number";
inline constexpr char kPrice[] = "price";
inline constexpr char kOfferId[] = "product_id"; // also the real-money pack kind of a store content
inline constexpr char kOfferFirstNumber[] = "number1";
inline constexpr char kOfferSecondNumber[] = "number2";
inline constexpr char kAvailability[] = "available";
inline constexpr char kOfferFourthNumber[] = "number4";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kReward[] = "reward";
// CommerceDirect and CommerceLayaway.
inline constexpr auto& kKind = CommerceRequest::kContentKindKey;
inline constexpr auto& kCount = CommerceRequest::kCountKey;
inline constexpr char kImage[] = "image";
inline constexpr char kPackKind[] = "pack";
// The link record.
inline constexpr char kLinkText[] = "text";
inline constexpr char kLinkImage[] = "image";
inline constexpr char kLinkTarget[] = "target";
inline constexpr char kLinkArgument[] = "argument";
// The purchase replies.
inline constexpr char kCode[] = "code";
inline constexpr char kDirect[] = "direct";
inline constexpr char kLayaway[] = "layaway";
inline constexpr int32_t kNotEnoughCurrencyCode = 300;
// FirstAdequateStandaloneBundle: the currency it counts and the store-front prefix of a bundle.
inline constexpr auto& kStandaloneCurrency = Currencies::kVeltriumName;
inline constexpr char kStandalonePrefix[] = "standalone_";
}

// Open packs with their choices, and the pack-choice request with its tutorial event.
namespace Game::Protocol::Packs
{
inline constexpr char kId[] = "id";
inline constexpr char kChoices[] = "choices";
inline constexpr char kKey[] = "key";
inline constexpr char kChoiceText[] = "text";
inline constexpr char kChoiceImage1[] = "image";
inline constexpr char kChoiceImage2[] = "portrait";
inline constexpr char kChoosePath[] = "/pack/choose";
inline constexpr char kIdParameter[] = "id";
inline constexpr char kIndexParameter[] = "index";
// The reward that stands for an open pack: its instance kind.
inline constexpr char kRewardInstanceKind[] = "open_pack";
// The tutorial event of a choice: its name and argument keys (the pack's key under its own key).
inline constexpr char kChoiceEvent[] = "pack_choice";
inline constexpr char kEventId[] = "id";
inline constexpr char kEventIndex[] = "index";
inline constexpr auto& kEventKey = kKey;
}

// The entitlements: members, the two list names (which are also the state texts), the key
// separator and the refresh path.
namespace Game::Protocol::Entitlements
{
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kQualifier[] = "qualifier";
inline constexpr char kState[] = "state";
inline constexpr char kFirstTimestamp[] = "first_timestamp";
inline constexpr char kPeriodEnd[] = "period_end";
inline constexpr char kParams[] = "params";
inline constexpr char kGranted[] = "granted";
inline constexpr char kClaimed[] = "claimed";
inline constexpr char kSeparator = ':';
inline constexpr char kRefreshPath[] = "/commerce/entitlements";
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

// The store layouts' server form. The layout symbol, a store front's layout and a content's
// symbol share one key; a content's kind names its payload's key (the bundle, offer and reward
// kinds) or, for a real-money pack, an offer's product-id key. A grid's prefab is sent under the
// name key, as the HUD's layouts have it.
namespace Game::Protocol::StoreLayoutRecord
{
inline constexpr auto& kSymbol = CommerceRecord::kSymbol;
inline constexpr char kRefreshable[] = "refreshable";
inline constexpr char kGrids[] = "grids";
inline constexpr char kContents[] = "contents";
// StoreLayoutGrid.
inline constexpr auto& kPrefab = CommerceRecord::kName;
inline constexpr char kClickAction[] = "click_action";
inline constexpr char kText1[] = "text1";
inline constexpr char kSecondClickAction[] = "second_click_action";
inline constexpr char kText2[] = "text2";
inline constexpr char kSecondContents[] = "second_contents";
// StoreClickAction, and its two action texts; a link's target and parameter are split at the colon.
inline constexpr char kType[] = "type";
inline constexpr char kArgument[] = "argument";
inline constexpr char kPurchaseAction[] = "purchase";
inline constexpr char kLinkAction[] = "link";
inline constexpr char kLinkSeparator = ':';
// StoreLayoutPrereq.
inline constexpr char kPrereqText[] = "text";
// StoreLayoutGridContent, in its order.
inline constexpr auto& kKind = CommerceRecord::kKind;
inline constexpr char kImage1[] = "image1";
inline constexpr char kImage2[] = "image2";
inline constexpr char kImage3[] = "image3";
inline constexpr char kTitle[] = "title";
inline constexpr char kDescription[] = "description";
inline constexpr char kSubtitle[] = "subtitle";
inline constexpr char kDetail1[] = "detail1";
inline constexpr char kButtonLabel[] = "button_label";
inline constexpr char kInfo[] = "info";
inline constexpr char kDetail2[] = "detail2";
inline constexpr char kDetail3[] = "detail3";
inline constexpr char kDetail4[] = "detail4";
inline constexpr char kDetail5[] = "detail5";
inline constexpr char kBundle[] = "bundle";
inline constexpr char kOffer[] = "offer";
inline constexpr auto& kReward = CommerceRecord::kReward;
inline constexpr char kLocked[] = "locked";
inline constexpr auto& kPrice = CommerceRecord::kPrice;
inline constexpr char kNumber[] = "count";
inline constexpr char kPrereq[] = "prereq";
// The four content kinds.
inline constexpr auto& kBundleKind = kBundle;
inline constexpr auto& kOfferKind = kOffer;
inline constexpr auto& kRewardKind = kReward;
inline constexpr auto& kRealMoneyPackKind = CommerceRecord::kOfferId;
}

// [SECTION] The store tile
namespace Game::Protocol::StoreTile
{
inline constexpr char kTutorialPrefix[] = "StoreTile_";
inline constexpr char kTutorialSeparator[] = "_";
inline constexpr char kCountdownPrefix[] = "Ends in ";
inline constexpr char kCountdownSuffix[] = "";
inline constexpr char kExpiredCaption[] = "Expired";
inline constexpr char kExpiringOfferLayout[] = "expiring_offer";
inline constexpr char kSpecialOfferTarget[] = "special_offer";
inline constexpr int32_t kSpecialOfferCase = 0;
}

// [SECTION] A featured offer: its content under the offer key, then its offer.
namespace Game::Protocol::FeaturedOfferRecord
{
inline constexpr auto& kContent = StoreLayoutRecord::kOffer;
inline constexpr char kOffer[] = "offer_details";
}

// [SECTION] The purchase service: real-money receipts, apart from the game server's protocol
namespace Game::Protocol::PurchaseService
{
// The local configuration's keys: the service's base address, the purchases kit's receipt key (a
// credential), its catalogue file and the store it stands for.
inline constexpr char kBaseAddressKey[] = "purchase_service";
inline constexpr char kReceiptKeyKey[] = "purchase_receipt_key";
inline constexpr char kCatalogueKey[] = "purchase_catalogue";
inline constexpr char kStoreModeKey[] = "purchase_store_mode";
// A route's address: the base address, then the route's path.
inline constexpr char kRouteFormat[] = "{0}{1}";
inline constexpr char kNoncePath[] = "/purchase/nonce";
inline constexpr char kIosReceiptPath[] = "/purchase/receipt/ios";
inline constexpr char kTestReceiptPath[] = "/purchase/receipt/test";
inline constexpr char kAndroidReceiptPath[] = "/purchase/receipt/android";
inline constexpr char kOfferPurchasePath[] = "/purchase/offer";
inline constexpr char kFacebookReceiptPath[] = "/purchase/receipt/facebook";
inline constexpr char kSteamReceiptPath[] = "/purchase/receipt/steam";
// The one extra header of every POST.
inline constexpr char kHeaderName[] = "X-Purchase-Client";
inline constexpr char kHeaderValue[] = "korvo";
// The forms' fields, and the nonce reply's members.
inline constexpr char kPlayerIdKey[] = "dbid";
inline constexpr char kReceiptKey[] = "receipt";
inline constexpr char kTransactionIdKey[] = "transaction_id";
inline constexpr char kNonceKey[] = "nonce";
inline constexpr char kPriceKey[] = "price";
inline constexpr char kCurrencyKey[] = "currency";
inline constexpr auto& kSymbolKey = CommerceRecord::kSymbol;
inline constexpr char kProductKey[] = "product_id";
inline constexpr char kEmptyFormKey[] = "empty"; // the one field of a form without a transaction
// A reply with this member is a refusal.
inline constexpr char kErrorKey[] = "error";
// Names whose values are secrets.
inline constexpr std::string_view kCredentialNames[] = {kReceiptKeyKey, kReceiptKey};
}

// [SECTION] The payment queue's records and their backup in the player preferences
namespace Game::Protocol::PaymentQueue
{
// A transaction's stored members; the player id, symbol and receipt share their keys with the
// forms and the bundles.
inline constexpr auto& kDbidKey = PurchaseService::kPlayerIdKey;
inline constexpr auto& kSymbolKey = CommerceRecord::kSymbol;
inline constexpr auto& kReceiptKey = PurchaseService::kReceiptKey;
inline constexpr char kPriceKey[] = "price_in_local_currency";
inline constexpr char kIsoCurrencyKey[] = "iso_currency_symbol";
inline constexpr char kPairKey[] = "nonce_tx_pair";
// A pair's members: the nonce's key is the forms'; the id has its own.
inline constexpr auto& kNonceKey = PurchaseService::kNonceKey;
inline constexpr char kPairTransactionIdKey[] = "tx_id";
inline constexpr char kStoreTransactionIdKey[] = "store_transaction_id";
inline constexpr char kListKey[] = "payment_transactions";
// The preferences keys of the backup, and of a backup that did not read, kept aside.
inline constexpr char kBackupKey[] = "payment_transaction_backup";
inline constexpr char kQuarantineKey[] = "payment_transaction_backup_unreadable";
inline constexpr char kBackupUnreadable[] = "PaymentManager: the transaction backup did not read; it is kept under ";
inline constexpr char kEntriesSkipped[] = "PaymentManager: backed-up transactions that did not read were skipped: ";
}

// [SECTION] The payment queue's log lines
namespace Game::Protocol::PurchaseService
{
inline constexpr char kNonceFailed[] = "PaymentManager: the nonce request failed";
inline constexpr char kNoReceiptRoute[] = "PaymentManager: this platform has no receipt route; the queue waits";
}

// [SECTION] The desktop store: its three requests, their replies and its log lines. The player-id
// key is the purchase service's; the order key is one text in the start reply, the confirmation
// and the order record; a price list's currency key is a price's.
namespace Game::Protocol::DesktopStore
{
inline constexpr char kPricesPath[] = "/commerce/desktop/prices";
inline constexpr char kStartPurchasePath[] = "/commerce/desktop/start_purchase";
inline constexpr char kConfirmPurchasePath[] = "/commerce/desktop/confirm_purchase";
inline constexpr char kStoreUserKey[] = "store_user_id";
inline constexpr char kLanguageKey[] = "language";
inline constexpr char kItemKey[] = "item";
inline constexpr char kSecondKey[] = "item_data";
inline constexpr auto& kPlayerIdKey = PurchaseService::kPlayerIdKey;
inline constexpr char kOrderKey[] = "order_id";
// The replies' members.
inline constexpr char kSuccessKey[] = "success";
inline constexpr char kParametersKey[] = "params";
inline constexpr char kPriceListKey[] = "price_list";
// The price list and its entries, in visiting order.
inline constexpr auto& kCurrencyKey = CommerceRecord::kCurrency;
inline constexpr char kPricesKey[] = "prices";
inline constexpr char kItemIdKey[] = "item_id";
inline constexpr char kPriceKey[] = "price";
// An order record made without an id.
inline constexpr char kDefaultOrderText[] = "0";
// Log lines.
inline constexpr char kPricesFailed[] = "SteamIAP: the price list request failed";
inline constexpr char kStartFailed[] = "SteamIAP: the purchase request failed";
inline constexpr char kStartRefused[] = "SteamIAP: the purchase was refused";
inline constexpr char kStartWithoutOrder[] = "SteamIAP: the purchase reply carries no order id";
inline constexpr char kStarted[] = "SteamIAP: purchase opened, order ";
inline constexpr char kConfirming[] = "SteamIAP: confirming order ";
inline constexpr char kConfirmFailed[] = "SteamIAP: the confirmation request failed";
inline constexpr char kConfirmed[] = "SteamIAP: confirmation answered ";
inline constexpr char kNoPriceFor[] = "SteamIAP: no price for item ";
inline constexpr char kBadBundlePrice[] = "SteamIAP: the bundle's price is no 32-bit integer: ";
inline constexpr char kBadOrderText[] = "SteamIAP: the order id is no unsigned decimal number: ";
}

// [SECTION] The VIP panel: its localisation keys, one value format per VipValues position (the
// tenth is never shown), the bullet before each line and the title's separator.
namespace Game::Protocol::VipPanelText
{
inline constexpr char kLevelFormatKey[] = "vip_level_format";       // {0} level
inline constexpr char kProgressFormatKey[] = "vip_progress_format"; // {0} points, {1} next threshold
inline constexpr char kLevelLabelKey[] = "vip_level_label";
inline constexpr char kTitleSeparator[] = " ";
inline constexpr char kUnlocksHeadingKey[] = "vip_heading_unlocks";
inline constexpr char kFirstValueHeadingKey[] = "vip_heading_bonus";
inline constexpr char kValuesHeadingKey[] = "vip_heading_values";
inline constexpr const char* kValueFormatKeys[] = {"vip_value_1", "vip_value_2", "vip_value_3", "vip_value_4",
                                                   "vip_value_5", "vip_value_6", "vip_value_7", "vip_value_8",
                                                   "vip_value_9", "vip_value_10", "vip_value_11"};
// The VipValues positions (from 0) under the values heading, in their order.
inline constexpr int kListedValues[] = {1, 2, 3, 6, 7, 8, 4, 5, 10};
inline constexpr char kBullet[] = "\xE2\x80\xA2 ";
inline constexpr char kLineBreak[] = "\n";
}

// [SECTION] The account's commerce record and the end of a credited real-money purchase
namespace Game::Protocol::RealMoney
{
inline constexpr char kLayawaysKey[] = "layaways";
// The popups: credited, and a refresh that failed (its title is the store tile's purchase failure).
inline constexpr char kCompleteTitleKey[] = "rmt_complete_title";
inline constexpr char kCompleteMessageKey[] = "rmt_complete_message";
inline constexpr char kPurchaseFailedTitleKey[] = "purchase_failed_title";
// The failure's diagnostic: label, player id, label, local time, then separator and reason.
inline constexpr char kPlayerLabel[] = "Player: ";
inline constexpr char kTimeLabel[] = "\nTime: ";
inline constexpr char kReasonSeparator[] = "\n";
inline constexpr char kInventoryFailedReason[] = "The inventory could not be refreshed";
// The wait-for-server panel, found by its class name.
inline constexpr char kWaitPanelClass[] = "LoadingServerPanel";
}

// [SECTION] The real-money purchase glue: the kit's catalogue details, analytics and attribution
namespace Game::Protocol::PurchaseGlue
{
// Each definition's details: under this key, each store's name maps to one entry whose key is the
// pattern with the store's name.
inline constexpr char kDetailsKey[] = "store_products";
inline constexpr char kStoreKeyPattern[] = "{0}_product_id";
// A failed purchase's analytics event: the prefix and the reason's name.
inline constexpr char kFailedEventPrefix[] = "PurchaseFailed_";
inline constexpr char kFailedCategory[] = "store";
inline constexpr char kFailedSubcategory[] = "real_money";
// The revenue report of a fulfilled purchase.
inline constexpr char kRevenueEvent[] = "purchase";
inline constexpr char kRevenueCurrencyKey[] = "currency";
inline constexpr char kRevenueKey[] = "revenue";
inline constexpr char kQuantityKey[] = "quantity";
inline constexpr char kQuantity[] = "1";
inline constexpr char kNoCurrencyCode[] = "PurchaseDelegate: no available product has a currency code";
inline constexpr char kRevenueReportFailed[] = "PurchaseDelegate: the revenue report failed";
inline constexpr char kReadyFailed[] = "PurchaseDelegate: the store's items could not be read: ";
inline constexpr char kFinishFailed[] = "PurchaseDelegate: finishing pending purchases failed: ";
}

// [SECTION] The purchase results
namespace Game::Protocol::PurchaseResults
{
// The buy-again kinds, the store tile's content kinds.
inline constexpr auto& kItemBundleKind = StoreLayoutRecord::kBundleKind;
inline constexpr auto& kDirectOfferKind = StoreLayoutRecord::kOfferKind;
inline constexpr auto& kGameItemKind = StoreLayoutRecord::kRewardKind;
// Where continue leads without an action of the opener.
inline constexpr char kStoreFrontName[] = "store_front";
inline constexpr char kBuyAgainLabelKey[] = "purchase_results_buy_again";
inline constexpr char kNewCrewKey[] = "purchase_results_new_crew";
inline constexpr char kStoredCrewKey[] = "purchase_results_stored_crew";
inline constexpr char kUnknownKindTitle[] = "Purchase";
inline constexpr char kUnknownKindMessageKey[] = "purchase_results_cannot_repeat";
inline constexpr char kNotEnoughTitleKey[] = "purchase_results_not_enough_title";
inline constexpr char kNotEnoughRealMoneyMessage[] = "Get more in the store.";
// The spending confirmation's own explanation, shown when real money is off.
inline constexpr auto& kNotEnoughMessageKey = PurchasePopup::kStoreExplanationKey;
inline constexpr auto& kConfirmLabelKey = PurchasePopup::kConfirmLabelKey;
inline constexpr char kFailedTitle[] = "Purchase failed";
inline constexpr char kFailedMessageKey[] = "purchase_results_failed";
inline constexpr char kChoiceRefusedTitleKey[] = "purchase_results_choice_refused_title";
inline constexpr char kChoiceRefusedMessageKey[] = "purchase_results_choice_refused";
inline constexpr int32_t kNotEnoughCurrencyCode = CommerceRecord::kNotEnoughCurrencyCode;
inline constexpr char kTraitSeparator[] = ", ";
}

// [SECTION] The store tile's purchase flows
namespace Game::Protocol::TilePurchase
{
inline constexpr char kEntitlementPrefix[] = "store_content:";
inline constexpr char kVoucherSymbol[] = "store_voucher";
inline constexpr char kRewardSeparator[] = ":";
inline constexpr char kHudMarker[] = "hud";
inline constexpr char kVipPointsName[] = "vip_points";
inline constexpr char kPremiumName[] = "premium";
inline constexpr char kUnavailableKey[] = "store_tile_unavailable";
inline constexpr char kLockedDefaultKey[] = "store_tile_locked";
inline constexpr char kClaimKey[] = "store_tile_claim";
inline constexpr char kNotAvailableKey[] = "store_tile_not_available";
inline constexpr char kNotEnoughTitleKey[] = "store_tile_not_enough_title";
inline constexpr char kNotEnoughRealMoneyKey[] = "store_tile_not_enough_rmt";
inline constexpr char kNotEnoughKey[] = "store_tile_not_enough";
inline constexpr char kNotEnoughConfirmKey[] = "store_tile_not_enough_confirm";
inline constexpr char kErrorTitleKey[] = "store_tile_purchase_error_title";
inline constexpr char kErrorMessageKey[] = "store_tile_purchase_error"; // {0} the diagnostic
inline constexpr char kCancelledTitleKey[] = "store_tile_cancelled_title";
inline constexpr char kCancelledMessageKey[] = "store_tile_cancelled";
inline constexpr char kDelayedTitleKey[] = "store_tile_delayed_title";
inline constexpr char kDelayedMessageKey[] = "store_tile_delayed";
inline constexpr char kDiagnosticPlayer[] = "player ";
inline constexpr char kDiagnosticTime[] = ", time ";
inline constexpr char kDiagnosticProduct[] = ", product ";
inline constexpr char kDiagnosticEnd[] = ".";
inline constexpr int32_t kUnlimitedBuys = 2147483647;
inline constexpr int32_t kNotEnoughCurrencyCode = 300;
}

// [SECTION] The store tile's reveals and its real-money wait
namespace Game::Protocol::TileReveal
{
// A HUD tile's first reward flies from the item card to the tile, and a supply kit's image from and
// to this point, over this time.
inline constexpr float kRevealSeconds = 2.0f;
inline constexpr float kSupplyKitPoint = 0.5f;
// After the store accepted a payment, how long the wait panel stays up for the credited-purchase
// push; then the tile refreshes the player's currencies and inventory itself.
inline constexpr float kCreditPushWaitSeconds = 30.0f;
}

// [SECTION] The store panels: each panel's default store-front name, the crew, monthly-card and
// event store fronts, the banner, the VIP progress texts and the voucher badge's marker.
namespace Game::Protocol::StorePanels
{
inline constexpr auto& kStoreFrontLayout = Hud::kDefaultStoreLayout;
inline constexpr char kCrewStoreFront[] = "crew";
// The currency store's layout is the key of a cost's currency; the honour store's, the honour code.
inline constexpr auto& kCurrencyLayout = Store::kCurrency;
inline constexpr char kMonthlyCardLayout[] = "monthly_card";
inline constexpr char kConsumablesLayout[] = "consumables";
inline constexpr auto& kHonorLayout = Currencies::kHonorCode;
inline constexpr char kSpecialOfferLayout[] = "special_offer";
inline constexpr char kEventStoreFront[] = "event_store";
inline constexpr char kBannerImage[] = "store_banner";
inline constexpr char kBannerAtlas[] = "store_images";
inline constexpr char kVipLevelPrefix[] = "VIP ";
inline constexpr char kVipProgressFormat[] = "{0} / {1}"; // {0} points, {1} next threshold
// A granted key counts on the badge when it holds both the voucher symbol and this marker.
inline constexpr auto& kVoucherSymbol = TilePurchase::kVoucherSymbol;
inline constexpr char kVoucherMarker[] = "bundle";
}

// [SECTION] The purchase results' voice line
namespace Game::Protocol::PurchaseResults
{
// The crew voice bundle played when an owned crew member is picked from a pack.
inline constexpr char kChosenVoiceSuffix[] = "chosen";
}

// [SECTION] The store portal effect
namespace Game::Protocol::StorePortal
{
// The portal material's float: 0 closed, 1 open.
inline constexpr char kOpenProperty[] = "_PortalOpen";
}

// [SECTION] The adaptive offer: its server keys, the tile it is shown in, the mini offer's link
// and the generated content's fixed texts.
namespace Game::Protocol::AdaptiveOfferRecord
{
inline constexpr auto& kOfferId = CommerceRecord::kOfferId;
inline constexpr auto& kSymbol = StoreLayoutRecord::kSymbol;
inline constexpr auto& kCrew = StorePanels::kCrewStoreFront;
inline constexpr char kCount[] = "count";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kOfferNumber[] = "offer_number";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr auto& kTitle = StoreLayoutRecord::kTitle;
inline constexpr auto& kDescription = StoreLayoutRecord::kDescription;
inline constexpr auto& kSubtitle = StoreLayoutRecord::kSubtitle;
inline constexpr char kImage[] = "image";
inline constexpr char kMiniImage[] = "mini_image";
inline constexpr char kTilePrefab[] = "adaptive_1x1";
inline constexpr auto& kLayoutSymbol = Hud::kPersonalisedLayout;
inline constexpr auto& kMiniLink = StoreTile::kSpecialOfferTarget;
inline constexpr char kVipFormat[] = "+{0} VIP";
inline constexpr char kButtonLabel[] = "Buy";
}

// [SECTION] The two monthly cards' texts, by place (1 to 13), and their categories.
namespace Game::Protocol::MonthlyCards
{
inline constexpr const char* kFirst[13] = {
    "monthly_card",                      // 1 claim id
    "monthly_card_standard",             // 2 entitlement symbol
    "monthly_card_standard_badge",       // 3 the HUD badge's symbol
    "MONTHLY_CARD_EXPIRED_DESCRIPTION",  // 4
    "MONTHLY_CARD_EXPIRED_TIMER",        // 5
    "MONTHLY_CARD_CLAIMED_COUNTDOWN",    // 6
    "MONTHLY_CARD_COUNTDOWN",            // 7
    "MONTHLY_CARD_DESCRIPTION",          // 8
    "monthly_card_standard_store",       // 9
    "MONTHLY_CARD_AD_DESCRIPTION",       // 10
    "MONTHLY_CARD_AD_TIMER",             // 11
    "MONTHLY_CARD_AD_BUTTON",            // 12
    "MONTHLY_CARD_CLAIM_BUTTON",         // 13
};
inline constexpr const char* kSecond[13] = {
    "monthly_card_premium",
    "monthly_card_premium",
    "monthly_card_premium_badge",
    "MONTHLY_CARD_PREMIUM_EXPIRED_DESCRIPTION",
    "MONTHLY_CARD_PREMIUM_EXPIRED_TIMER",
    "MONTHLY_CARD_PREMIUM_CLAIMED_COUNTDOWN",
    "MONTHLY_CARD_PREMIUM_COUNTDOWN",
    "MONTHLY_CARD_PREMIUM_DESCRIPTION",
    "monthly_card_premium_store",
    "",
    "",
    "",
    "MONTHLY_CARD_CLAIM_BUTTON",
};
inline constexpr int32_t kFirstNumbers[2] = {100, 101};
inline constexpr int32_t kSecondNumbers[2] = {200, 201};
}

// [SECTION] The daily activities: the record's keys, its categories' member names, the monthly-card
// entries' images and parameters, and the requests.
namespace Game::Protocol::DailyActivityRecord
{
inline constexpr char kDescription[] = "description";
inline constexpr char kExtraText[] = "extra_text";
inline constexpr char kGoal[] = "goal";
inline constexpr char kProgress[] = "progress";
inline constexpr char kStatus[] = "status";
inline constexpr char kCategory[] = "category";
inline constexpr char kSortPriority[] = "sort_priority";
inline constexpr char kLifetime[] = "lifetime";
inline constexpr char kIcon[] = "icon";
inline constexpr char kArea[] = "area";
inline constexpr char kRewards[] = "rewards"; // also the reward days' key
inline constexpr char kRequiredLevel[] = "required_level";
inline constexpr char kRarity[] = "rarity";
// A rank category's member name ends with this.
inline constexpr char kRankSuffix[] = "_rank";
// The monthly-card entries.
inline constexpr char kCardCurrencyImage[] = "daily/monthly_card_currency";
inline constexpr char kCardPackImage[] = "daily/monthly_card_pack";
inline constexpr char kRewardIconParam[] = "reward_icon";
inline constexpr char kRewardAmountParam[] = "reward_amount";
inline constexpr int32_t kCardRarity = 4;
// The requests.
inline constexpr char kCompletePath[] = "/daily_activity/complete";
inline constexpr char kRefreshPath[] = "/daily_activity/refresh";
inline constexpr auto& kProgressOneTimePath = Store::kProgressOneTimePath;
inline constexpr char kBoostWithAdPath[] = "/daily_activity/boost_kairons_with_ad";
inline constexpr auto& kIdKey = Store::kActivityIdParameter;
}

// [SECTION] One entry of the daily activities screen: its labels, countdowns, the boost window's
// texts, the sixteen area keys of its go-to action and the locked features' texts.
namespace Game::Protocol::DailyEntry
{
inline constexpr char kClaimKey[] = "DAILY_ACTIVITY_CLAIM";
inline constexpr char kLoginRewardKey[] = "DAILY_ACTIVITY_LOGIN_REWARD";
inline constexpr char kGoToKey[] = "DAILY_ACTIVITY_GO";
inline constexpr char kLoginWaitKey[] = "DAILY_ACTIVITY_NEXT_REWARD_IN"; // {0}: the time left
inline constexpr char kBoostWindowKey[] = "DAILY_ACTIVITY_BOOST_WINDOW";  // {0}, {1}: local start and end, HH:mm
inline constexpr char kBoostCountdownKey[] = "DAILY_ACTIVITY_BOOST_IN";   // {0}: the time left
// The go-to action's areas.
inline constexpr const char* kArenaAreas[2] = {"arena", "ship_battle"};
inline constexpr char kDailyRewardsArea[] = "daily_rewards";
inline constexpr char kSectorMapArea[] = "sector_map";
inline constexpr char kScanArea[] = "scan";
inline constexpr const char* kCrewAreas[4] = {"crew", "crew_level", "crew_equip", "crew_promote"};
inline constexpr char kCrewStoreArea[] = "crew_store";
inline constexpr char kShuttlesArea[] = "shuttles";
inline constexpr char kCadetArea[] = "cadet_challenge";
inline constexpr auto& kAccountLinkArea = AccountPanels::kSignupActivityType;
inline constexpr char kGauntletArea[] = "gauntlet";
inline constexpr char kFleetArea[] = "fleet";
inline constexpr char kEventArea[] = "event";
// The screens it leads to that sit above the store, entered by their registered names.
inline constexpr char kArenaPanelClass[] = "PvpDivisionsPanel";
inline constexpr char kCrewPanelClass[] = "CrewDetailsPanel";
inline constexpr char kShuttlesPanelClass[] = "ShuttleBayPanel";
inline constexpr char kCadetPanelClass[] = "CadetChallengePanel";
inline constexpr char kAccountLinkPanelClass[] = "UpdateAccountPanel";
inline constexpr char kGauntletPanelClass[] = "GauntletPanel";
inline constexpr char kFleetPanelClass[] = "FleetHubPanel";
// The feature gates' popups: {0} the unlock level.
inline constexpr char kLockedTitleKey[] = "DAILY_ACTIVITY_LOCKED_TITLE";
inline constexpr char kCadetLockedKey[] = "DAILY_ACTIVITY_CADET_LOCKED";
inline constexpr char kGauntletLockedKey[] = "DAILY_ACTIVITY_GAUNTLET_LOCKED";
inline constexpr char kFleetLockedKey[] = "DAILY_ACTIVITY_FLEET_LOCKED";
inline constexpr char kEventLockedKey[] = "DAILY_ACTIVITY_EVENT_LOCKED";
inline constexpr char kNoEventTitleKey[] = "DAILY_ACTIVITY_NO_EVENT_TITLE";
inline constexpr char kNoEventMessageKey[] = "DAILY_ACTIVITY_NO_EVENT";
// The claimed stamp's check mark, shown and hidden.
inline constexpr float kCheckShown[4] = {253.0f, 210.0f, 106.0f, 255.0f};
}

// [SECTION] The daily activities screen: the refresh countdown, the monthly cards' countdown suffix
// and their refresh.
namespace Game::Protocol::DailyScreen
{
inline constexpr char kRefreshKey[] = "DAILY_ACTIVITIES_REFRESH_IN"; // {0}: the time left
inline constexpr char kCardCountdownSuffix[] = " {0}";
inline constexpr float kCardRefreshDelay = 2.0f;
inline constexpr int32_t kLayer = 4;
// The screen's own labels.
inline constexpr char kTitleKey[] = "DAILY_ACTIVITIES_TITLE";
inline constexpr char kDailyTabKey[] = "DAILY_ACTIVITIES_TAB_DAILY";
inline constexpr char kAchievementTabKey[] = "DAILY_ACTIVITIES_TAB_ACHIEVEMENTS";
inline constexpr char kEmptyKey[] = "DAILY_ACTIVITIES_EMPTY";
}

// [SECTION] The daily login rewards: the state's and a day's keys, the requests, the reminder's key
// and its two definitions, and the panel's texts.
namespace Game::Protocol::DailyRewards
{
inline constexpr char kNextRewardIn[] = "seconds_until_next_reward";
inline constexpr char kDayIndex[] = "day_index";
inline constexpr char kDays[] = "days";
inline constexpr auto& kDayId = Response::kIdMember;
inline constexpr char kDaySymbol[] = "symbol";
inline constexpr char kDayVipLevel[] = "vip_level";
inline constexpr auto& kDayRewards = DailyActivityRecord::kRewards;
inline constexpr char kClaimTodayPath[] = "/daily_rewards/claim_today";
inline constexpr char kUpdateAllPath[] = "/daily_rewards/update_all";
inline constexpr char kUpdateSecondsPath[] = "/daily_rewards/update_seconds_until_next_reward";
inline constexpr char kNotificationKey[] = "daily_reward";
inline constexpr char kLocalDefinition[] = "daily_reward_local";
inline constexpr char kInGameDefinition[] = "daily_reward_in_game";
inline constexpr char kStatusKey[] = "DAILY_REWARDS_STATUS"; // {0}: the days claimed
inline constexpr float kSnapBelowTop = 100.0f;
inline constexpr float kVipDimmedAlpha = 0.5f;
inline constexpr char kTitleKey[] = "DAILY_REWARDS_TITLE";
inline constexpr char kClaimKey[] = "DAILY_REWARDS_CLAIM";
}

// [SECTION] The wheel of chance: the wheel's and a drop's keys, the spin and the loot preview.
namespace Game::Protocol::Wheel
{
inline constexpr auto& kId = Response::kIdMember;
inline constexpr char kCost[] = "cost";
inline constexpr char kRefreshIn[] = "seconds_until_refresh";
inline constexpr char kDrops[] = "drops";
inline constexpr auto& kDropId = Response::kIdMember;
inline constexpr char kDropReward[] = "reward";
inline constexpr char kDropClaimed[] = "claimed";
inline constexpr auto& kViewPath = CaptainRequest::kZelboViewPath;
inline constexpr char kSpinPath[] = "/zelbo/spin";
inline constexpr char kPriceKey[] = "price";
inline constexpr char kPreviewPath[] = "/loot/zelbo_preview";
inline constexpr char kPreviewFirstKey[] = "symbol";
inline constexpr char kPreviewSecondKey[] = "kind";
inline constexpr char kPreviewCountKey[] = "count";
}

// [SECTION] The wheel of chance's store tile and panel.
namespace Game::Protocol::WheelTile
{
inline constexpr char kRefreshKey[] = "ZELBO_REFRESHES_IN"; // {0}: the time left
inline constexpr char kSpinLabelKey[] = "ZELBO_SPIN";
inline constexpr char kWatchVideoKey[] = "ZELBO_WATCH_VIDEO";
inline constexpr char kWatchVideoImage[] = "store/zelbo_watch_video";
inline constexpr char kWatchVideoLog[] = "ZelboStorePrefab: the watch-video button has no action";
inline constexpr int32_t kPanelLayer = 7;
inline constexpr char kBackdropImage[] = "store/zelbo_backdrop";
inline constexpr char kCrewBurstImage[] = "store/zelbo_crew_burst";
inline constexpr char kNoWonTileLog[] = "ZelboWheelPanel: the answer marks no new drop as claimed";
}

// The named tile prefabs the stores hold beside their two plain ones (a layout grid names one). The
// store front: the two crew-pack rows (buy one, buy ten) and the wheel of chance's tile; the
// consumables store: the two boost-pack rows and the supply kit's row (one plain buy button); the
// honour store: the primary (two cells high) and secondary offers, each with its title and one buy
// button whose cost text is the honour price.
namespace Game::Protocol::StoreTiles
{
inline constexpr char kStandardPackRow[] = "StandardPackRow_1x1";
inline constexpr char kPremiumPackRow[] = "PremiumPackRow_1x1";
inline constexpr char kWheelButton[] = "ZelboWheelButton_1x1";
inline constexpr char kSupplyKitRow[] = "SupplyKitRow_1x1";
inline constexpr char kPrimaryOffer[] = "PrimaryOffer_1x2";
inline constexpr char kSecondaryOffer[] = "SecondaryOffer_1x1";
// The parts' object names.
inline constexpr char kBuyOne[] = "BuyOneButton";
inline constexpr char kBuyTen[] = "BuyTenButton";
inline constexpr char kPlainBuy[] = "BuyButton";
inline constexpr char kPriceLabel[] = "PriceLabel";
inline constexpr char kOfferTitle[] = "OfferTitle";
inline constexpr char kHonorPrice[] = "HonorPrice";
}
