#pragma once
// The fixed texts of the purchases kit: the ledger's file name and columns, the catalogue's and the
// receipt record's members, the store names and the scenario words, and its log lines.

namespace Purchases::Protocol
{
// The ledger, one file beside the preferences file.
inline constexpr char kLedgerFileName[] = "purchases.ledger";
inline constexpr char kLedgerHeader[] = "korvo-purchases-ledger 1";

// The catalogue file: a JSON array of products.
namespace Catalogue
{
inline constexpr char kId[] = "id";
inline constexpr char kAvailable[] = "available";
inline constexpr char kPrice[] = "price"; // decimal text, "4.99"
inline constexpr char kCurrency[] = "currency";
inline constexpr char kPriceText[] = "price_text";
}

// The members of a receipt's signed record, in their written order.
namespace Record
{
inline constexpr char kStore[] = "store";
inline constexpr char kTransactionId[] = "transaction_id";
inline constexpr char kProductId[] = "product_id";
inline constexpr char kPayload[] = "payload";
inline constexpr char kPurchaseTime[] = "purchase_time";
}
inline constexpr char kReceiptSeparator = '.';

// The kit's names of the stores by platform code.
inline constexpr char kGooglePlayName[] = "GooglePlay";
inline constexpr char kAppleAppStoreName[] = "AppleAppStore";
inline constexpr char kTestStoreName[] = "TestStore";
inline constexpr char kFacebookName[] = "Facebook";
inline constexpr char kSteamName[] = "Steam";

// The words of a scenario line: "<product> <outcome> [number]".
namespace Scenario
{
inline constexpr char kComplete[] = "complete";
inline constexpr char kFail[] = "fail";       // followed by the reason code
inline constexpr char kCancel[] = "cancel";
inline constexpr char kBegunThenComplete[] = "begun-complete";
inline constexpr char kDeferredThenApproved[] = "deferred-approve";
inline constexpr char kDeferredThenDeclined[] = "deferred-decline";
inline constexpr char kNoAnswer[] = "silent";
}

namespace Log
{
inline constexpr char kAlreadyInitialised[] = "Purchases: Initialise called again; the first catalogue stays";
inline constexpr char kNoReceiptKey[] = "Purchases: no receipt key is configured; setup failed";
inline constexpr char kNoLedger[] = "Purchases: no ledger path is configured; transactions are kept in memory only";
inline constexpr char kLedgerUnreadable[] = "Purchases: the ledger could not be read: ";
inline constexpr char kLedgerLinesSkipped[] = "Purchases: ledger lines skipped: ";
inline constexpr char kLedgerWriteFailed[] = "Purchases: the ledger could not be written: ";
inline constexpr char kCatalogueUnreadable[] = "Purchases: the catalogue could not be read: ";
inline constexpr char kCatalogueEntrySkipped[] = "Purchases: catalogue entry skipped: ";
inline constexpr char kBadScenarioLine[] = "Purchases: scenario line not understood: ";
inline constexpr char kUnknownTransaction[] = "Purchases: no such transaction: ";
}
}
