#pragma once
// The purchases kit, a layer of our own in place of a device store: product definitions, a catalogue
// of prices read from the kit's catalogue file, purchases whose outcome a test or scenario scripts
// per product, signed receipts (Receipt.h) and a ledger file that keeps every transaction across
// restarts. Every event is queued and delivered on the main thread by a hidden host's Update, on a
// frame after the call that caused it, never inside it. The null twin never gets ready.
//
// Written against the script API and the script runtime (the host, the time, the log), libcrypto
// and the JSON reader, so that game code may link it. Main thread only.
//
//     Purchases::Configure({key, cataloguePath, ledgerPath});
//     Purchases::Script("bundle_a", {Purchases::OutcomeKind::BegunThenComplete});
//     Purchases::add_PurchaseComplete(handler);
//     Purchases::Initialise(definitions);    // ready follows on a later frame
//     Purchases::StartPurchase("bundle_a", "Crate of 100");

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Purchases
{
// The stores by the kit's platform code.
inline constexpr int32_t kGooglePlay = 0;
inline constexpr int32_t kAppleAppStore = 3;
inline constexpr int32_t kTestStore = 7;
inline constexpr int32_t kFacebook = 8;
inline constexpr int32_t kSteam = 9;
// The kit's name of a store ("" for a code it does not know).
std::string StoreName(int32_t code);

enum class ProductType : int32_t
{
    Consumable = 0,
    NonConsumable = 1,
    Subscription = 2,
};

// Why a purchase failed; 5 is the player's cancellation.
enum class FailureReason : int32_t
{
    StoreUnavailable = 0,
    PurchasePending = 1,
    ProductUnavailable = 2,
    PaymentDeclined = 3,
    ReceiptInvalid = 4,
    UserCancelled = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};
// The enumerator's name ("Unknown" for a code outside the list).
std::string ReasonName(int32_t reason);

// What the game hands to Initialise, one per product.
struct ProductDefinition
{
    std::string id;         // the kit's product id
    std::string platformId; // the store-specific id of the store the kit stands for
    ProductType type = ProductType::Consumable;
    // Named detail entries: each maps a store name to a map of texts.
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> details;
};

class PurchasableItem final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PurchasableItem, ScriptingObject)
public:
    ScriptRuntime::String id;
    ScriptRuntime::String platformId;
    int32_t purchaseType = 0;
    bool availableToPurchase = false;
    // The price in local currency: its decimal text in the invariant form ("4.99") and its value.
    ScriptRuntime::String localizedPriceDecimal;
    double localizedPrice = 0.0;
    ScriptRuntime::String isoCurrencySymbol;
    ScriptRuntime::String localizedPriceString; // as the store shows it ("$4.99")
};

// Purchase complete and purchase begun.
class PurchaseEvent final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PurchaseEvent, ScriptingObject)
public:
    ScriptRuntime::Ref<PurchasableItem> purchasedItem;
    ScriptRuntime::String receipt;
    ScriptRuntime::String transactionId;
};

class PurchaseFailedEvent final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PurchaseFailedEvent, ScriptingObject)
public:
    // Never null: a product the catalogue lacks comes as an unavailable item of that id.
    ScriptRuntime::Ref<PurchasableItem> purchasedItem;
    int32_t reason = 0;
};

// Deferred and refunded carry the item.
using ReadyHandler = ScriptRuntime::Delegate<void(int32_t)>;
using RestoredHandler = ScriptRuntime::Delegate<void(bool)>;
using PurchaseHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PurchaseEvent>)>;
using FailedHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PurchaseFailedEvent>)>;
using ItemHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PurchasableItem>)>;

// Where the kit keeps its files and which key signs its receipts: settings the caller takes from
// its configuration, never literals.
struct Settings
{
    std::string receiptKey;
    std::string cataloguePath;
    std::string ledgerPath; // beside the preferences file (LedgerPathBeside)
    int32_t storeMode = kAppleAppStore;
    int32_t readyState = 0; // what ready reports: 0 ready, 1 ready with errors, 2 setup failed
};
void Configure(const Settings& settings);
const Settings& CurrentSettings();
// The ledger's path in the folder of the preferences file.
std::string LedgerPathBeside(const std::string& preferencesFile);

// [SECTION] What the game calls
// True once ready has been delivered, whatever its state.
bool IsInitialised();
// Records the definitions and reads the catalogue and the ledger; ready follows on a later frame.
// A second call is ignored with a warning.
void Initialise(const std::vector<ProductDefinition>& definitions);
// Records the payload; the product's scripted outcome follows on later frames.
void StartPurchase(const std::string& productId, const std::string& payload);
// In store mode 3 only: purchase complete again for every paid, unfinished transaction.
void FinishIncompletePurchases();
// The service has accepted the transaction: it is finished and never delivered again.
void Finish(const std::string& transactionId);
// The catalogue's items of the defined products, in definition order (empty before ready).
std::vector<ScriptRuntime::Ref<PurchasableItem>> AllPurchasableItems();
ScriptRuntime::Ref<PurchasableItem> PurchasableItemById(const std::string& id);

void add_Ready(const ReadyHandler& handler);
void remove_Ready(const ReadyHandler& handler);
void add_TransactionsRestored(const RestoredHandler& handler);
void remove_TransactionsRestored(const RestoredHandler& handler);
void add_PurchaseFailed(const FailedHandler& handler);
void remove_PurchaseFailed(const FailedHandler& handler);
void add_PurchaseComplete(const PurchaseHandler& handler);
void remove_PurchaseComplete(const PurchaseHandler& handler);
void add_PurchaseDeferred(const ItemHandler& handler);
void remove_PurchaseDeferred(const ItemHandler& handler);
void add_PurchaseRefunded(const ItemHandler& handler);
void remove_PurchaseRefunded(const ItemHandler& handler);
void add_PurchaseBegun(const PurchaseHandler& handler);
void remove_PurchaseBegun(const PurchaseHandler& handler);

// [SECTION] What tests and scenarios control
enum class OutcomeKind
{
    Complete,
    Fail,
    Cancel, // fails with reason 5
    BegunThenComplete,
    DeferredThenApproved,
    DeferredThenDeclined, // fails with PaymentDeclined
    NoAnswer,
};
struct Outcome
{
    OutcomeKind kind = OutcomeKind::Complete;
    int32_t reason = int32_t(FailureReason::Unknown); // for Fail
    int32_t laterFrames = 1;                           // between the first and the second event
};
// A product without a script completes.
void Script(const std::string& productId, const Outcome& outcome);
// "<product> complete|fail <reason>|cancel|begun-complete [frames]|deferred-approve [frames]|
// deferred-decline [frames]|silent"; false (with a warning) for a line it does not understand.
bool ScriptLine(const std::string& line);
// The null twin: Initialise records, nothing gets ready, nothing answers.
void UseNullStore(bool null);

struct LedgerEntry
{
    enum class State
    {
        Pending,  // begun or deferred, not yet paid
        Paid,     // complete, not finished
        Finished, // the service accepted it
        Declined,
        Refunded,
    };
    std::string transactionId;
    std::string productId;
    std::string payload;
    State state = State::Pending;
    int64_t purchaseTime = 0;
    std::string receipt;
};
std::vector<LedgerEntry> Ledger();
// The payloads StartPurchase was given, in order.
std::vector<std::string> Payloads();
// A refund of the transaction (purchase refunded follows); false for an unknown one.
bool InjectRefund(const std::string& transactionId);
// A restore (transactions restored follows); a successful one first delivers complete again for
// every paid non-consumable.
void InjectRestore(bool success);
// A simulated restart: everything in memory goes (queued events, handlers, catalogue, scripts);
// the settings and the ledger file stay.
void Restart();

void RegisterPurchasesClasses(ScriptRuntime::ImageBuilder& image);
}
