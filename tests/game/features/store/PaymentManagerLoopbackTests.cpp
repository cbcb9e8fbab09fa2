// The payment queue against the purchase service double over loopback HTTP: one transaction at a
// time with its nonce, the receipt form's fields in order under the fixed header, the backup after
// each settlement, restored transactions in backup order, faults that keep a paid transaction
// until it is credited, a refusal that drops it, and backups that do not read.
#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/Base64.h"
#include "game/core/config/Config.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/PaymentManager.h"

#include "Runtime/ScriptApi/Application.h"

#include "Kits/Purchases/Purchases.h"
#include "Kits/Purchases/Receipt.h"
#include "Platform/UserDefaults/UserDefaults.h"

#include "game/core/json/JsonReader.h"
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Service = Protocol::PurchaseService;
namespace QueueKey = Protocol::PaymentQueue;
using Fault = PurchaseServiceDouble::FaultKind;

const std::string kPurchaseKey = "test-receipt-key";

class PaymentManagerTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        server.reset(new GameServerDouble());
        service.reset(new PurchaseServiceDouble(*server, kPurchaseKey));
        service->Player(42);
        service->Sell("bundle_a", 100);
        service->Sell("bundle_b", 500);
        namespace Key = Protocol::ConfigKey;
        AddTextResource("config/payments", std::string("{\"") + Key::kGameServer + "\":\"" + server->BaseUrl() + "\",\"" + Key::kRequestRecording +
                                               "\":false,\"" + Key::kRequestRecordingFile + "\":\"\",\"" + Service::kBaseAddressKey + "\":\"" +
                                               service->BaseAddress() + "\"}");
        Config::Init(String("config/payments"));
    }
    void TearDown() override
    {
        PlatformService::Reset();
        loop->Frame();
        GameWorld::TearDown();
        service.reset();
        server.reset();
    }

    static Ref<PaymentTransaction> Paid(const std::string& product, const std::string& storeId)
    {
        const std::string receipt = Purchases::SignReceipt({"AppleAppStore", storeId, product, "", 1}, kPurchaseKey);
        return PaymentTransaction::New(String("42"), String(product), String(receipt), String("4.99"), String("USD"));
    }
    Ref<PaymentManager> Manager()
    {
        Ref<PaymentManager> manager = PaymentManager::get_Instance();
        manager->add_OnPaymentComplete(PaymentManager::TransactionHandler::From([this](Ref<PaymentTransaction> t) {
            events.push_back("complete " + t->symbol.ToUTF8());
            backups.push_back(PaymentBackup::Read(ReravUveruv::PlayerPrefs::GetString(String(QueueKey::kBackupKey)).ToUTF8()).transactions.size());
        }));
        manager->add_OnPaymentFailed(PaymentManager::TransactionHandler::From([this](Ref<PaymentTransaction> t) { events.push_back("failed " + t->symbol.ToUTF8()); }));
        manager->add_OnPaymentDelayed(PaymentManager::TransactionHandler::From([this](Ref<PaymentTransaction> t) { events.push_back("delayed " + t->symbol.ToUTF8()); }));
        return manager;
    }
    // Frames (with a little wall time for the loopback) until the condition holds.
    bool Until(const std::function<bool()>& done, int frames = 4000)
    {
        for (int i = 0; i < frames && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    size_t CallsOf(const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            count += call.path == path;
        return count;
    }
    void StoreBackup(const std::string& text) { ReravUveruv::PlayerPrefs::SetString(String(QueueKey::kBackupKey), String(text)); }

    std::unique_ptr<GameServerDouble> server;
    std::unique_ptr<PurchaseServiceDouble> service;
    std::vector<std::string> events;
    std::vector<size_t> backups; // the backup's size at each completion
};

TEST_F(PaymentManagerTest, ATransactionGetsItsPairAndIsPostedWithItsSixFieldsInOrderUnderTheHeader)
{
    const Ref<PaymentManager> manager = Manager();
    manager->Add(Paid("bundle_a", "1"));
    EXPECT_EQ(PaymentBackup::Read(ReravUveruv::PlayerPrefs::GetString(String(QueueKey::kBackupKey)).ToUTF8()).transactions.size(), 1u)
        << "backed up when added";
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a"});
    EXPECT_EQ(backups, std::vector<size_t>{0});
    ASSERT_EQ(service->Credits().size(), 1u);
    EXPECT_EQ(CallsOf(Service::kNoncePath), 1u);
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Service::kIosReceiptPath)
        {
            std::vector<std::string> names;
            for (const auto& field : call.form)
                names.push_back(field.first);
            EXPECT_EQ(names, (std::vector<std::string>{Service::kPlayerIdKey, Service::kReceiptKey, Service::kTransactionIdKey, Service::kNonceKey,
                                                       Service::kPriceKey, Service::kCurrencyKey}));
            EXPECT_EQ(call.headers.at(Service::kHeaderName), Service::kHeaderValue);
            EXPECT_EQ(call.form[2].second, std::to_string(service->Credits()[0].transactionId)) << "the id in decimal";
        }
    EXPECT_TRUE(manager->Queue().empty());
}

TEST_F(PaymentManagerTest, ATransactionWithItsPairSkipsTheNonceRequest)
{
    // A pair the service issued before (a nonce request made before a restart).
    httplib::Client client(server->BaseUrl());
    const httplib::Result issued = client.Get(Service::kNoncePath);
    ASSERT_TRUE(issued);
    const Json::Value reply = Json::Read(issued->body);
    ASSERT_TRUE(reply.IsDict());
    const Ref<PaymentTransaction> transaction = Paid("bundle_a", "1");
    transaction->set_NonceTxPair(NonceTransactionPair::New(InAppPurchaseService::GetString(Service::kNonceKey, *reply.AsDict()),
                                                           InAppPurchaseService::GetInteger(Service::kTransactionIdKey, *reply.AsDict())));
    Manager()->Add(transaction);
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a"});
    EXPECT_EQ(CallsOf(Service::kNoncePath), 1u) << "the test's own";
}

TEST_F(PaymentManagerTest, RestoredTransactionsAreSentOneAtATimeInBackupOrder)
{
    StoreBackup(PaymentBackup::Write({Paid("bundle_a", "1"), Paid("bundle_b", "2"), Paid("bundle_a", "3")}));
    const Ref<PaymentManager> manager = Manager();
    EXPECT_EQ(manager->Queue().size(), 3u) << "restored when made, before any Add";
    ASSERT_TRUE(Until([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (std::vector<std::string>{"complete bundle_a", "complete bundle_b", "complete bundle_a"}));
    EXPECT_EQ(backups, (std::vector<size_t>{2, 1, 0})) << "each completion rewrites the backup with the rest";
    std::vector<std::string> credited;
    for (const PurchaseServiceDouble::Credit& credit : service->Credits())
        credited.push_back(credit.storeTransactionId);
    EXPECT_EQ(credited, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(PaymentManagerTest, AFailureThatMayPassKeepsThePaidTransactionUntilItIsCredited)
{
    struct Row
    {
        const char* what;
        const char* path;
        Fault fault;
    };
    const std::vector<Row> rows = {
        {"a transport error", Service::kIosReceiptPath, Fault::TransportError},
        {"a 500", Service::kIosReceiptPath, Fault::ServerError},
        {"a plain-text body", Service::kIosReceiptPath, Fault::PlainText},
        {"a nonce request that fails", Service::kNoncePath, Fault::ServerError},
    };
    const Ref<PaymentManager> manager = Manager();
    int store = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        events.clear();
        service->Fault(row.path, row.fault, 2);
        manager->Add(Paid("bundle_a", std::to_string(++store)));
        ASSERT_TRUE(Until([&] { return !events.empty() && events.back() == "complete bundle_a"; }));
        EXPECT_EQ(events, (std::vector<std::string>{"delayed bundle_a", "complete bundle_a"})) << "delayed once over two failures";
        EXPECT_EQ(int(service->Credits().size()), store);
        if (row.path == std::string(Service::kNoncePath))
            EXPECT_TRUE(log->Take(0, Service::kNonceFailed));
    }
    log->TakeAll(0);
}

TEST_F(PaymentManagerTest, ARefusalDropsTheTransactionAndTheQueueGoesOn)
{
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    const Ref<PaymentManager> manager = Manager();
    manager->Add(Paid("bundle_a", "1"));
    manager->Add(Paid("bundle_b", "2"));
    ASSERT_TRUE(Until([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"failed bundle_a", "complete bundle_b"}));
    ASSERT_EQ(service->Credits().size(), 1u);
    EXPECT_EQ(service->Credits()[0].productId, "bundle_b");
    EXPECT_TRUE(manager->Queue().empty());
}

TEST_F(PaymentManagerTest, ABackupThatDoesNotReadIsKeptAsideAndNotWrittenOver)
{
    StoreBackup("not base64!");
    const Ref<PaymentManager> manager = Manager();
    EXPECT_TRUE(log->Take(2, QueueKey::kBackupUnreadable));
    EXPECT_TRUE(manager->Queue().empty());
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(QueueKey::kQuarantineKey)).ToUTF8(), "not base64!");
    manager->Add(Paid("bundle_a", "1"));
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(QueueKey::kQuarantineKey)).ToUTF8(), "not base64!");
}

TEST_F(PaymentManagerTest, ABackedUpEntryThatDoesNotReadIsSkippedAndTheRestAreSent)
{
    const std::string good = Json::Write(Paid("bundle_a", "1")->ToJson());
    const std::string text = Base64::Encode(std::string("{\"") + QueueKey::kListKey + "\":[7," + good + "]}");
    StoreBackup(text);
    const Ref<PaymentManager> manager = Manager();
    EXPECT_TRUE(log->Take(2, QueueKey::kEntriesSkipped));
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(QueueKey::kQuarantineKey)).ToUTF8(), text) << "the whole text kept aside";
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a"});
}

TEST_F(PaymentManagerTest, ARestartBetweenPostingAndAcceptanceCreditsTheTransactionOnce)
{
    service->Fault(Service::kIosReceiptPath, Fault::Delay, 1, 300);
    Ref<PaymentManager> manager = Manager();
    manager->Add(Paid("bundle_a", "1"));
    ASSERT_TRUE(Until([&] { return CallsOf(Service::kIosReceiptPath) == 1; }));
    // The process goes while the reply is on its way: nothing calls back.
    PlatformService::Reset();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(manager->get_gameObject().Get()));
    manager = nullptr;
    ASSERT_TRUE(Until([&] { return service->Credits().size() == 1; }));
    EXPECT_TRUE(events.empty());

    manager = Manager();
    EXPECT_EQ(manager->Queue().size(), 1u) << "restored from the backup";
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"complete bundle_a"});
    EXPECT_EQ(service->Credits().size(), 1u);
    EXPECT_EQ(service->Repeats(), 1) << "posted again under a new pair, accepted as a repeat";
}

TEST_F(PaymentManagerTest, TheKitsTransactionIsFinishedOnlyOnceTheServiceHasAcceptedIt)
{
    Purchases::Settings settings;
    settings.receiptKey = kPurchaseKey;
    settings.cataloguePath = std::filesystem::path(prefs->Store().filePath()).parent_path().string() + "/catalogue.json";
    settings.ledgerPath = Purchases::LedgerPathBeside(prefs->Store().filePath());
    std::ofstream(settings.cataloguePath) << R"([{"id":"bundle_a","price":"4.99","currency":"USD"},{"id":"bundle_b","price":"9.99","currency":"USD"}])";
    Purchases::Configure(settings);
    const Ref<PaymentManager> manager = Manager();
    Purchases::add_PurchaseComplete(Purchases::PurchaseHandler::From([&](Ref<Purchases::PurchaseEvent> e) {
        Ref<PaymentTransaction> transaction = PaymentTransaction::New(String("42"), e->purchasedItem->id, e->receipt, e->purchasedItem->localizedPriceDecimal,
                                                                      e->purchasedItem->isoCurrencySymbol);
        transaction->storeTransactionId = e->transactionId;
        manager->Add(transaction);
    }));
    Purchases::Initialise({{"bundle_a", "ios.a", Purchases::ProductType::Consumable, {}}, {"bundle_b", "ios.b", Purchases::ProductType::Consumable, {}}});
    ASSERT_TRUE(Until([] { return Purchases::IsInitialised(); }));
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    Purchases::StartPurchase("bundle_b", "");
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    Purchases::StartPurchase("bundle_a", "");
    ASSERT_TRUE(Until([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"failed bundle_b", "complete bundle_a"}));
    const std::vector<Purchases::LedgerEntry> ledger = Purchases::Ledger();
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].state, Purchases::LedgerEntry::State::Paid) << "refused: left for the store to deliver again";
    EXPECT_EQ(ledger[1].state, Purchases::LedgerEntry::State::Finished);
}

TEST_F(PaymentManagerTest, TheSteamRoutePostsOnTheKitsNextEventWithTheKeptArguments)
{
    Purchases::Settings settings;
    settings.receiptKey = kPurchaseKey;
    settings.cataloguePath = std::filesystem::path(prefs->Store().filePath()).parent_path().string() + "/catalogue.json";
    std::ofstream(settings.cataloguePath) << R"([{"id":"bundle_a","price":"4.99","currency":"USD"}])";
    Purchases::Configure(settings);
    Purchases::Initialise({{"bundle_a", "ios.a", Purchases::ProductType::Consumable, {}}});
    ASSERT_TRUE(Until([] { return Purchases::IsInitialised(); }));
    log->TakeAll(2); // no ledger path

    httplib::Client client(server->BaseUrl());
    const Json::Value reply = Json::Read(client.Get(Service::kNoncePath)->body);
    const Ref<PaymentTransaction> transaction = Paid("bundle_a", "1");
    transaction->set_NonceTxPair(NonceTransactionPair::New(InAppPurchaseService::GetString(Service::kNonceKey, *reply.AsDict()),
                                                           InAppPurchaseService::GetInteger(Service::kTransactionIdKey, *reply.AsDict())));
    const Ref<InAppPurchaseService> steam = InAppPurchaseService::New(String(service->BaseAddress()));
    int completed = 0;
    const auto complete = InAppPurchaseService::CompleteCallback::From([&](Ref<PaymentTransaction> t) { completed += t == transaction; });
    for (int i = 0; i < 2; ++i)
        steam->steamPurchase(transaction, complete, nullptr);
    EXPECT_EQ(CallsOf(Service::kSteamReceiptPath), 0u) << "nothing before the kit's event";
    Purchases::StartPurchase("bundle_a", "");
    ASSERT_TRUE(Until([&] { return completed == 1; }));
    Until([] { return false; }, 20);
    EXPECT_EQ(CallsOf(Service::kSteamReceiptPath), 1u) << "one subscription however often called";
    EXPECT_EQ(service->Credits().size(), 1u);
}

TEST_F(PaymentManagerTest, TheReplyReadersFollowTheirTables)
{
    using Reply = InAppPurchaseService::Reply;
    struct Row
    {
        const char* error;
        const char* body;
        Reply reply;
    };
    const std::vector<Row> rows = {
        {"", "{\"status\":1}", Reply::Accepted},  {"", "{\"error\":\"no\"}", Reply::Refused}, {"timeout", "{\"status\":1}", Reply::Unreadable},
        {"", "plain", Reply::Unreadable},         {"", "[1]", Reply::Unreadable},             {"", "", Reply::Unreadable},
    };
    for (const Row& row : rows)
        EXPECT_EQ(InAppPurchaseService::ReadReply(String(row.error), String(row.body)), row.reply) << row.body;

    const Json::Value table = Json::Read(R"({"s":"x","n":5000000001,"f":2.9,"o":{"a":1},"l":[1]})");
    const Json::ArrayDict& t = *table.AsDict();
    EXPECT_EQ(InAppPurchaseService::GetString("s", t).ToUTF8(), "x");
    EXPECT_TRUE(InAppPurchaseService::GetString("n", t).IsNull());
    EXPECT_EQ(InAppPurchaseService::GetString("absent", t).ToUTF8(), "");
    EXPECT_EQ(InAppPurchaseService::GetInteger("n", t), 5000000001);
    EXPECT_EQ(InAppPurchaseService::GetInteger("f", t), 2);
    EXPECT_EQ(InAppPurchaseService::GetInteger("absent", t), 0);
    EXPECT_TRUE(InAppPurchaseService::GetTable("o", t).IsDict());
    EXPECT_TRUE(InAppPurchaseService::GetTable("l", t).IsNull());
    EXPECT_TRUE(InAppPurchaseService::GetTable("absent", t).IsDict());

    EXPECT_EQ(InAppPurchaseService::ReceiptFields(PaymentTransaction::New(String("bundle_a"))).size(), 1u) << "without player id, receipt or pair";
    EXPECT_EQ(InAppPurchaseService::ReceiptFields(nullptr)[0].first, Service::kEmptyFormKey);
}
}
}
