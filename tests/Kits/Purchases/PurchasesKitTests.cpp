// The purchases kit on the headless frame loop: each scripted outcome's events and ledger, ready
// and the null twin, the catalogue file, the ledger across a simulated restart with the store-mode
// rule of finishing incomplete purchases, injected refunds and restores, and handlers that call
// back into the kit.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "Kits/Purchases/Purchases.h"
#include "Kits/Purchases/Receipt.h"
#include "Platform/UserDefaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Purchases;
using ScriptRuntime::Ref;
using State = LedgerEntry::State;

// A key the tests' configuration holds; nothing outside the tests signs with it.
const std::string kKey = "test-receipt-key";

std::string Utf8(const ScriptRuntime::String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class PurchasesKitTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        folder = std::filesystem::path(prefs->Store().filePath()).parent_path().string();
        WriteCatalogue(R"([{"id":"bundle_a","price":"4.99","currency":"USD","price_text":"$4.99"},
                           {"id":"bundle_b","price":"19.99","currency":"EUR","available":true},
                           {"id":"bundle_off","price":"1.00","currency":"USD","available":false},
                           {"id":"unlock","price":"2.50","currency":"USD"}])");
        settings.receiptKey = kKey;
        settings.cataloguePath = folder + "/catalogue.json";
        settings.ledgerPath = LedgerPathBeside(prefs->Store().filePath());
        Configure(settings);
    }

    void WriteCatalogue(const std::string& text) { std::ofstream(folder + "/catalogue.json") << text; }

    static std::vector<ProductDefinition> Definitions()
    {
        std::vector<ProductDefinition> definitions;
        for (const char* id : {"bundle_a", "bundle_b", "bundle_off", "bundle_missing"})
            definitions.push_back({id, std::string("ios.") + id, ProductType::Consumable, {}});
        definitions.push_back({"unlock", "ios.unlock", ProductType::NonConsumable, {}});
        return definitions;
    }

    // Every event becomes one line of `events`.
    void Listen()
    {
        add_Ready(ReadyHandler::From([this](int32_t state) { events.push_back("ready " + std::to_string(state)); }));
        add_TransactionsRestored(RestoredHandler::From([this](bool ok) { events.push_back(std::string("restored ") + (ok ? "1" : "0")); }));
        add_PurchaseFailed(FailedHandler::From([this](Ref<PurchaseFailedEvent> e) {
            events.push_back("failed " + Utf8(e->purchasedItem->id) + " " + std::to_string(e->reason));
        }));
        add_PurchaseComplete(PurchaseHandler::From([this](Ref<PurchaseEvent> e) {
            events.push_back("complete " + Utf8(e->purchasedItem->id) + " " + Utf8(e->transactionId));
            receipts.push_back(Utf8(e->receipt));
        }));
        add_PurchaseBegun(PurchaseHandler::From([this](Ref<PurchaseEvent> e) {
            events.push_back("begun " + Utf8(e->purchasedItem->id) + " " + Utf8(e->transactionId));
            receipts.push_back(Utf8(e->receipt));
        }));
        add_PurchaseDeferred(ItemHandler::From([this](Ref<PurchasableItem> item) { events.push_back("deferred " + Utf8(item->id)); }));
        add_PurchaseRefunded(ItemHandler::From([this](Ref<PurchasableItem> item) { events.push_back("refunded " + Utf8(item->id)); }));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop->Frame();
    }
    // Initialised and ready, with the events so far forgotten.
    void Ready()
    {
        Listen();
        Initialise(Definitions());
        Frames(1);
        ASSERT_TRUE(IsInitialised());
        events.clear();
    }

    std::string folder;
    Settings settings;
    std::vector<std::string> events;
    std::vector<std::string> receipts;
};

// [SECTION] Outcomes
TEST_F(PurchasesKitTest, EachScriptedOutcomeRaisesItsEventsOnLaterFramesAndLeavesItsLedgerState)
{
    struct Row
    {
        const char* line;
        std::vector<std::string> events; // "<kind> <product> [<transaction id>|<reason>]"
        std::vector<State> ledger;
    };
    const std::vector<Row> rows = {
        {"bundle_a complete", {"complete bundle_a 1"}, {State::Paid}},
        {"bundle_a fail 3", {"failed bundle_a 3"}, {}},
        {"bundle_a cancel", {"failed bundle_a 5"}, {}},
        {"bundle_a begun-complete 2", {"begun bundle_a 1", "complete bundle_a 1"}, {State::Paid}},
        {"bundle_a deferred-approve", {"deferred bundle_a", "complete bundle_a 1"}, {State::Paid}},
        {"bundle_a deferred-decline", {"deferred bundle_a", "failed bundle_a 3"}, {State::Declined}},
        {"bundle_a silent", {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        std::filesystem::remove(settings.ledgerPath);
        Restart();
        events.clear();
        Ready();
        ASSERT_TRUE(ScriptLine(row.line));
        StartPurchase("bundle_a", "Crate of 100");
        EXPECT_TRUE(events.empty()) << "nothing inside the call";
        Frames(1);
        if (!row.events.empty())
            EXPECT_EQ(events, std::vector<std::string>{row.events[0]}) << "the first event on the next frame alone";
        Frames(8);
        EXPECT_EQ(events, row.events);
        std::vector<State> states;
        for (const LedgerEntry& entry : Ledger())
        {
            states.push_back(entry.state);
            EXPECT_EQ(entry.payload, "Crate of 100");
        }
        EXPECT_EQ(states, row.ledger);
        EXPECT_EQ(Payloads(), std::vector<std::string>{"Crate of 100"});
    }
}

TEST_F(PurchasesKitTest, BegunThenCompleteCarriesOneSignedReceiptTwice)
{
    Ready();
    Script("bundle_b", {OutcomeKind::BegunThenComplete, 0, 3});
    StartPurchase("bundle_b", "Vault");
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"begun bundle_b 1"});
    Frames(3);
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0], receipts[1]);
    ReceiptRecord record;
    ASSERT_TRUE(VerifyReceipt(receipts[1], kKey, &record));
    EXPECT_EQ(record.productId, "bundle_b");
    EXPECT_EQ(record.transactionId, "1");
    EXPECT_EQ(record.payload, "Vault");
    EXPECT_EQ(record.store, StoreName(kAppleAppStore));
}

TEST_F(PurchasesKitTest, PurchasesTheStoreCannotSellFailAtOnceWithTheirReason)
{
    Listen();
    StartPurchase("bundle_a", "");
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"failed bundle_a 0"}) << "before ready the store is unavailable";
    events.clear();
    Initialise(Definitions());
    Frames(1);
    events.clear();
    StartPurchase("bundle_off", "");
    StartPurchase("bundle_missing", "");
    StartPurchase("nothing", "");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed bundle_off 2", "failed bundle_missing 2", "failed nothing 2"}));
    EXPECT_TRUE(Ledger().empty());
}

// [SECTION] Ready and the null twin
TEST_F(PurchasesKitTest, ReadyComesOnceOnALaterFrameWithTheScriptedState)
{
    for (int32_t state : {0, 1, 2})
    {
        SCOPED_TRACE(state);
        Restart();
        events.clear();
        settings.readyState = state;
        Configure(settings);
        Listen();
        Initialise(Definitions());
        EXPECT_FALSE(IsInitialised());
        EXPECT_TRUE(AllPurchasableItems().empty());
        Initialise(Definitions());
        EXPECT_TRUE(log->Take(2, "Initialise called again"));
        Frames(4);
        EXPECT_EQ(events, std::vector<std::string>{"ready " + std::to_string(state)});
        EXPECT_TRUE(IsInitialised()) << "initialised whatever the state";
        EXPECT_EQ(AllPurchasableItems().size(), state == 2 ? 0u : 4u);
    }
}

TEST_F(PurchasesKitTest, WithoutAReceiptKeySetupFailsAndNothingIsSold)
{
    settings.receiptKey.clear();
    Configure(settings);
    Listen();
    Initialise(Definitions());
    Frames(1);
    EXPECT_TRUE(log->Take(2, "no receipt key"));
    EXPECT_EQ(events, std::vector<std::string>{"ready 2"});
    StartPurchase("bundle_a", "");
    Frames(1);
    EXPECT_EQ(events.back(), "failed bundle_a 0");
}

TEST_F(PurchasesKitTest, TheNullTwinNeverGetsReadyAndNeverAnswers)
{
    UseNullStore(true);
    Listen();
    Initialise(Definitions());
    StartPurchase("bundle_a", "Crate");
    FinishIncompletePurchases();
    Frames(10);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(IsInitialised());
    EXPECT_TRUE(AllPurchasableItems().empty());
    EXPECT_FALSE(PurchasableItemById("bundle_a"));
    EXPECT_EQ(Payloads(), std::vector<std::string>{"Crate"});
}

// [SECTION] The catalogue
TEST_F(PurchasesKitTest, TheCatalogueGivesTheDefinedProductsInDefinitionOrder)
{
    Ready();
    std::vector<std::string> seen;
    for (const Ref<PurchasableItem>& item : AllPurchasableItems())
        seen.push_back(Utf8(item->id) + " " + Utf8(item->platformId) + " " + (item->availableToPurchase ? "on" : "off") + " " +
                       Utf8(item->localizedPriceDecimal) + " " + Utf8(item->isoCurrencySymbol) + " " + Utf8(item->localizedPriceString));
    EXPECT_EQ(seen, (std::vector<std::string>{"bundle_a ios.bundle_a on 4.99 USD $4.99", "bundle_b ios.bundle_b on 19.99 EUR 19.99 EUR",
                                              "bundle_off ios.bundle_off off 1.00 USD 1.00 USD", "unlock ios.unlock on 2.50 USD 2.50 USD"}));
    EXPECT_DOUBLE_EQ(PurchasableItemById("bundle_b")->localizedPrice, 19.99);
    EXPECT_EQ(PurchasableItemById("unlock")->purchaseType, int32_t(ProductType::NonConsumable));
    EXPECT_FALSE(PurchasableItemById("bundle_missing")) << "defined, but the store does not know it";
}

TEST_F(PurchasesKitTest, BadCatalogueEntriesAreSkippedOneByOneAndAnUnreadableFileSellsNothing)
{
    WriteCatalogue(R"([{"id":"bundle_a","price":"4,99","currency":"USD"}, 7, {"id":"bundle_b","currency":"EUR"},
                       {"id":"bundle_b","price":"1e3","currency":"EUR"}, {"id":"unlock","price":"2.50","currency":"USD"}])");
    Ready();
    EXPECT_EQ(log->TakeAll(2), 4);
    ASSERT_EQ(AllPurchasableItems().size(), 1u);
    EXPECT_EQ(Utf8(AllPurchasableItems()[0]->id), "unlock");

    Restart();
    WriteCatalogue("{\"not\":\"a list\"");
    Ready();
    EXPECT_TRUE(log->Take(2, "catalogue could not be read"));
    EXPECT_TRUE(AllPurchasableItems().empty());
}

// [SECTION] The ledger across a restart, and the store mode
TEST_F(PurchasesKitTest, AnUnfinishedTransactionIsDeliveredAgainAfterARestartUntilItIsFinished)
{
    Ready();
    StartPurchase("bundle_a", "Crate");
    StartPurchase("bundle_b", "Vault");
    Frames(1);
    ASSERT_EQ(receipts.size(), 2u);
    const std::vector<std::string> paid = receipts;
    Finish("2");

    Restart(); // the process goes; the ledger file stays
    receipts.clear();
    Ready();
    FinishIncompletePurchases();
    EXPECT_TRUE(events.empty()) << "on a later frame";
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a 1"});
    EXPECT_EQ(receipts, std::vector<std::string>{paid[0]}) << "the same receipt";

    Finish("1");
    Finish("1");
    Restart();
    Ready();
    FinishIncompletePurchases();
    Frames(2);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(Ledger().size(), 2u);
    EXPECT_EQ(Ledger()[0].state, State::Finished);
    EXPECT_EQ(Ledger()[1].state, State::Finished);
    StartPurchase("bundle_a", "Again");
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a 3"}) << "ids go on after the ledger's";
}

TEST_F(PurchasesKitTest, FinishingIncompletePurchasesRedeliversInStoreMode3Only)
{
    for (int32_t mode : {kAppleAppStore, kGooglePlay, kTestStore, kFacebook, kSteam})
    {
        SCOPED_TRACE(mode);
        std::filesystem::remove(settings.ledgerPath);
        Restart();
        events.clear();
        settings.storeMode = mode;
        Configure(settings);
        Ready();
        StartPurchase("bundle_a", "");
        Frames(1);
        events.clear();
        FinishIncompletePurchases();
        Frames(1);
        EXPECT_EQ(events.size(), mode == kAppleAppStore ? 1u : 0u);
    }
}

TEST_F(PurchasesKitTest, ALedgerLineThatDoesNotReadIsSkippedAndKept)
{
    std::ofstream(settings.ledgerPath) << "korvo-purchases-ledger 1\n"
                                       << "7\tbundle_a\tpaid\t0\t100\tCrate\treceipt-7\n"
                                       << "garbage line\n"
                                       << "x\tbundle_b\tpaid\t0\t100\t\t\n";
    Ready();
    EXPECT_TRUE(log->Take(2, "ledger lines skipped: 2"));
    ASSERT_EQ(Ledger().size(), 1u);
    EXPECT_EQ(Ledger()[0].transactionId, "7");
    StartPurchase("bundle_a", "");
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a 8"});
    std::ifstream in(settings.ledgerPath);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("garbage line\n"), std::string::npos) << "what did not read is written back as it was";
    EXPECT_NE(text.find("x\tbundle_b"), std::string::npos);
}

// [SECTION] Refunds and restores
TEST_F(PurchasesKitTest, InjectedRefundsAndRestoresRaiseTheirEvents)
{
    Ready();
    StartPurchase("bundle_a", "");
    StartPurchase("unlock", "");
    Frames(1);
    events.clear();
    EXPECT_TRUE(InjectRefund("1"));
    EXPECT_FALSE(InjectRefund("1")) << "refunded once";
    EXPECT_FALSE(InjectRefund("99"));
    InjectRestore(true);
    InjectRestore(false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"refunded bundle_a", "complete unlock 2", "restored 1", "restored 0"}))
        << "a restore delivers the paid non-consumables alone";
    EXPECT_EQ(Ledger()[0].state, State::Refunded);
}

// [SECTION] Handlers that call back
TEST_F(PurchasesKitTest, AHandlerMayStartAPurchaseOrRestartTheKit)
{
    Ready();
    int completes = 0;
    add_PurchaseComplete(PurchaseHandler::From([&](Ref<PurchaseEvent> e) {
        if (++completes == 1)
            StartPurchase(Utf8(e->purchasedItem->id), "again");
    }));
    StartPurchase("bundle_a", "");
    Frames(1);
    EXPECT_EQ(completes, 1) << "the purchase a handler starts answers on a later frame";
    Frames(1);
    EXPECT_EQ(completes, 2);

    add_PurchaseComplete(PurchaseHandler::From([&](Ref<PurchaseEvent>) { Restart(); }));
    events.clear();
    StartPurchase("bundle_a", "");
    StartPurchase("bundle_b", "");
    Frames(3);
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a 3"}) << "a restart inside a delivery drops the rest";
}

TEST_F(PurchasesKitTest, ScenarioLinesThatDoNotReadAreRefused)
{
    for (const char* line : {"", "bundle_a", "bundle_a explode", "bundle_a fail", "bundle_a fail x", "bundle_a complete 3", "bundle_a cancel 1",
                             "bundle_a begun-complete -1", "bundle_a deferred-approve 2 3"})
    {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ScriptLine(line));
        EXPECT_TRUE(log->Take(2, "scenario line not understood"));
    }
    EXPECT_TRUE(ScriptLine("bundle_a fail 6"));
    Ready();
    StartPurchase("bundle_a", "");
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"failed bundle_a 6"});
    EXPECT_EQ(ReasonName(6), "DuplicateTransaction");
    EXPECT_EQ(ReasonName(5), "UserCancelled");
    EXPECT_EQ(ReasonName(42), "Unknown");
}
}
}
