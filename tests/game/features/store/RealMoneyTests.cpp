// Real-money purchases end to end on one steppable frame loop: the purchase glue over the purchases
// kit, the payment queue against the purchase service double on the loopback game server, and the
// double's credited-purchase push through the broker and the push dispatcher, alone and from a store
// tile's press to the popup. In every scenario the double's ledger holds exactly one credit per paid
// transaction.
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/game/features/social/notification/NotificationClientFixture.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/features/store/CommerceConfig.h"
#include "game/core/player/Account.h"
#include "game/features/store/PaymentManager.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "ReravUveruv.UI/Button.h"

#include "Kits/Purchases/Purchases.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/UserDefaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace NotificationFixture;
namespace Service = Protocol::PurchaseService;
namespace Glue = Protocol::PurchaseGlue;
namespace Request = Protocol::CommerceRequest;
using Fault = PurchaseServiceDouble::FaultKind;
using Action = PurchaseDelegate::Action;

constexpr char kMoneyRealm[] = "realm-a";
const std::string kReceiptKey = "e2e-receipt-signing-key";

std::string MoneyText(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

Ref<CurrencyBundle> Bundle(const char* symbol, const char* apple)
{
    const Ref<CurrencyBundle> bundle = ScriptRuntime::New<CurrencyBundle>();
    bundle->symbol = String(symbol);
    bundle->appleId = String(apple);
    bundle->googleId = String(std::string("gp.") + symbol);
    bundle->facebookId = String(std::string("fb.") + symbol);
    bundle->steamItemId = String(std::string("st.") + symbol);
    return bundle;
}

class RealMoneyTest : public NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        service.reset(new PurchaseServiceDouble(*server, kReceiptKey));
        service->Player(kPlayer);
        service->Sell("bundle_a", 100);
        service->Sell("bundle_b", 500);
        service->PushVia(broker, kNote, kMoneyRealm);
        const std::string folder = std::filesystem::path(prefs->Store().filePath()).parent_path().string();
        catalogue = folder + "/catalogue.json";
        std::ofstream(catalogue) << R"([{"id":"bundle_a","price":"4.99","currency":"USD","price_text":"$4.99"},)"
                                    R"({"id":"bundle_b","price":"19.90","currency":"USD"},{"id":"bundle_c","price":"1.00","currency":"EUR","available":false}])";
        namespace Key = Protocol::ConfigKey;
        AddTextResource("config/real-money", std::string("{\"") + Key::kGameServer + "\":\"" + server->BaseUrl() + "\",\"" + Key::kRequestRecording +
                                                 "\":false,\"" + Key::kRequestRecordingFile + "\":\"\",\"" + Service::kBaseAddressKey + "\":\"" +
                                                 service->BaseAddress() + "\",\"" + Service::kReceiptKeyKey + "\":\"" + kReceiptKey + "\",\"" +
                                                 Service::kCatalogueKey + "\":\"" + catalogue + "\",\"" + Service::kStoreModeKey + "\":\"3\"}");
        Config::Init(String("config/real-money"));
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->realm = ScriptRuntime::New<Realm>();
        config->gameConfig->realm->name = String(kMoneyRealm);
        config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
        config->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
        config->gameConfig->commerce->currencyBundles->Add(Bundle("bundle_a", "ios.a"));
        config->gameConfig->commerce->currencyBundles->Add(Bundle("bundle_b", "ios.b"));
        PurchaseDelegate::Reports reports;
        reports.analytics = [this](const std::string& name, const std::string& category, const std::string& subcategory, const std::string& value) {
            analytics.push_back(name + "|" + category + "|" + subcategory + "|" + value);
        };
        reports.attributionStarted = [this] { return attribution; };
        reports.setCurrencyCode = [this](const std::string& code) { reported.push_back("currency " + code); };
        reports.trackEvent = [this](const std::string& name, const std::map<std::string, std::string>& values) {
            std::string text = name;
            for (const auto& [key, value] : values)
                text += " " + key + "=" + value;
            reported.push_back(text);
        };
        PurchaseDelegate::SetReports(std::move(reports));
        SetLanguageText(Protocol::RealMoney::kCompleteTitleKey, "Purchase complete");
        PurchaseDelegate::add_PurchaseSuccessful(PurchaseDelegate::PurchaseHandler::From([this](Ref<PaymentTransaction> t) {
            events.push_back("successful " + MoneyText(t->symbol));
        }));
    }
    void TearDown() override
    {
        PurchaseDelegate::SetReports({});
        ClearLanguageTexts();
        PlatformService::Reset();
        NotificationClientTest::TearDown();
        service.reset();
    }

    // Signs in, starts the kit and waits for its ready.
    void Start()
    {
        SignIn();
        PushHandlers::RegisterPushHandlers(*note);
        PurchaseDelegate::InitCurrencyBundles();
        ASSERT_TRUE(Until([] { return Purchases::IsInitialised(); }));
    }
    Ref<LoadingServerPanel> OpenWaitPanel()
    {
        const Ref<LoadingServerPanel> panel = ReravUveruv::GameObject::New(String("Wait"))->AddComponent<LoadingServerPanel>();
        loop->Frames(2);
        panel->Open();
        return panel;
    }
    // The tile's four handlers, recording into events.
    void Buy(const std::string& product, const std::string& tile = "tile")
    {
        const auto record = [this, tile](const char* what) { return Action::From([this, tile, what] { events.push_back(tile + " " + what); }); };
        PurchaseDelegate::startPurchase(nullptr, String(product), String("Title of " + product), record("success"), record("fail"), record("cancelled"),
                                        record("delayed"));
    }
    Ref<ConfirmationPopupBuilder> ShownPopup()
    {
        const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        return popup && popup->get_Entered() ? popup->shown : nullptr;
    }
    size_t CallsOf(const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            count += call.path == path;
        return count;
    }
    bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    size_t Count(const std::string& event) const { return size_t(std::count(events.begin(), events.end(), event)); }
    // Frames enough for anything in flight to land.
    void Settle()
    {
        for (int i = 0; i < 200; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::unique_ptr<PurchaseServiceDouble> service;
    std::string catalogue;
    std::vector<std::string> events, analytics, reported;
    bool attribution = true;
};

TEST_F(RealMoneyTest, TheCatalogueHasOneDefinitionPerBundleWithItsStoreIds)
{
    const std::vector<Purchases::ProductDefinition> definitions = PurchaseDelegate::Catalogue(*ConfigFromServer::get_Instance()->gameConfig->commerce);
    ASSERT_EQ(definitions.size(), 2u);
    const Purchases::ProductDefinition& a = definitions[0];
    EXPECT_EQ(a.id, "bundle_a");
    EXPECT_EQ(a.platformId, "ios.a");
    EXPECT_EQ(a.type, Purchases::ProductType::Consumable);
    ASSERT_EQ(a.details.size(), 1u);
    const auto& stores = a.details.at(Glue::kDetailsKey);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {Purchases::kAppleAppStore, "ios.a"}, {Purchases::kGooglePlay, "gp.bundle_a"}, {Purchases::kTestStore, "bundle_a"},
        {Purchases::kFacebook, "fb.bundle_a"}, {Purchases::kSteam, "st.bundle_a"}};
    EXPECT_EQ(stores.size(), expected.size());
    for (const auto& [code, id] : expected)
    {
        const std::string name = Purchases::StoreName(code);
        ASSERT_TRUE(stores.count(name)) << name;
        EXPECT_EQ(stores.at(name), (std::map<std::string, std::string>{{name + "_product_id", id}}));
    }
    EXPECT_EQ(definitions[1].id, "bundle_b");
}

TEST_F(RealMoneyTest, TheKitTakesItsSettingsFromTheConfigurationAndItsLedgerBesideThePreferences)
{
    const Purchases::Settings settings = PurchaseDelegate::KitSettings();
    EXPECT_EQ(settings.receiptKey, kReceiptKey);
    EXPECT_EQ(settings.cataloguePath, catalogue);
    EXPECT_EQ(settings.storeMode, Purchases::kAppleAppStore);
    EXPECT_EQ(settings.ledgerPath, Purchases::LedgerPathBeside(prefs->Store().filePath()));
    EXPECT_TRUE(Protocol::IsCredentialName(Service::kReceiptKeyKey)) << "redacted from recordings and logs";
}

TEST_F(RealMoneyTest, NoBundlesLeaveTheKitUninitialisedAndASecondStartChangesNothing)
{
    SignIn();
    ConfigFromServer::get_Instance()->gameConfig->commerce->currencyBundles = nullptr;
    PurchaseDelegate::InitCurrencyBundles();
    Settle();
    EXPECT_FALSE(Purchases::IsInitialised());
    ConfigFromServer::get_Instance()->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
    ConfigFromServer::get_Instance()->gameConfig->commerce->currencyBundles->Add(Bundle("bundle_a", "ios.a"));
    PurchaseDelegate::InitCurrencyBundles();
    PurchaseDelegate::InitCurrencyBundles(); // before ready
    ASSERT_TRUE(Until([] { return Purchases::IsInitialised(); }));
    PurchaseDelegate::InitCurrencyBundles(); // after
    EXPECT_FALSE(log->Take(2, "Purchases: Initialise called again")) << "the kit was asked once";
    EXPECT_EQ(Purchases::AllPurchasableItems().size(), 1u);
    EXPECT_EQ(reported, std::vector<std::string>{"currency USD"}) << "ready's currency code, once";
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile success"); }));
    EXPECT_EQ(service->Credits().size(), 1u) << "one subscription to the queue's completion";
    EXPECT_EQ(Count("tile success"), 1u);
}

TEST_F(RealMoneyTest, TheHappyPathGoesFromTheKitThroughTheServiceAndThePushToOnePopup)
{
    Start();
    const Ref<LoadingServerPanel> wait = OpenWaitPanel();
    server->ClearCalls();
    Buy("bundle_a");
    EXPECT_EQ(Purchases::Payloads(), std::vector<std::string>{"Title of bundle_a"});
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(events, (std::vector<std::string>{"tile success", "successful bundle_a"}));
    ASSERT_EQ(service->Credits().size(), 1u);
    EXPECT_EQ(service->Credits()[0].productId, "bundle_a");
    std::vector<std::string> order;
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Service::kNoncePath || call.path == Service::kIosReceiptPath || call.path == Request::kRefreshCurrencyPath ||
            call.path == Request::kRefreshInventoryPath)
            order.push_back(call.path);
    EXPECT_EQ(order, (std::vector<std::string>{Service::kNoncePath, Service::kIosReceiptPath, Request::kRefreshCurrencyPath, Request::kRefreshInventoryPath}));
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Service::kIosReceiptPath)
        {
            ASSERT_EQ(call.form.size(), 6u);
            EXPECT_EQ(call.form[0], (std::pair<std::string, std::string>{Service::kPlayerIdKey, "42"}));
            EXPECT_EQ(call.form[4], (std::pair<std::string, std::string>{Service::kPriceKey, "4.99"}));
            EXPECT_EQ(call.form[5], (std::pair<std::string, std::string>{Service::kCurrencyKey, "USD"}));
            EXPECT_EQ(call.headers.at(Service::kHeaderName), Service::kHeaderValue);
        }
    EXPECT_EQ(MoneyText(ShownPopup()->title), "Purchase complete");
    EXPECT_FALSE(wait->get_Entered());
    EXPECT_EQ(reported, (std::vector<std::string>{"currency USD", "purchase currency=USD quantity=1 revenue=4.99"}));
    EXPECT_EQ(Purchases::Ledger().at(0).state, Purchases::LedgerEntry::State::Finished) << "finished after acceptance";
    EXPECT_TRUE(analytics.empty());
    EXPECT_EQ(PurchaseDelegate::StoredCallbacks(), (std::vector<size_t>{0, 1, 1, 1})) << "the others wait for the next purchase";
    for (const auto& line : log->Lines())
        EXPECT_EQ(line.message.find(kReceiptKey), std::string::npos) << "the receipt key is never logged";
    log->TakeAll(0);
}

TEST_F(RealMoneyTest, ACancelFiresOnlyTheCancelledCallbackAndAnotherReasonTheFailureWithAnalytics)
{
    Start();
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Cancel});
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    Settle();
    EXPECT_EQ(events, std::vector<std::string>{"tile cancelled"});
    EXPECT_TRUE(analytics.empty()) << "no analytics for a cancellation";

    events.clear();
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Fail, int32_t(Purchases::FailureReason::PaymentDeclined)});
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"tile fail", "tile fail"})) << "the first purchase's unfired failure handler is still stored";
    EXPECT_EQ(analytics, (std::vector<std::string>{std::string(Glue::kFailedEventPrefix) + "PaymentDeclined|" + Glue::kFailedCategory + "|" +
                                                  Glue::kFailedSubcategory + "|bundle_a"}));
    EXPECT_TRUE(service->Credits().empty()) << "no credit without a payment";
}

TEST_F(RealMoneyTest, BegunThenCompleteQueuesTwoAndIsCreditedOnceAndADeferralIsDelayedThenCredited)
{
    Start();
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::BegunThenComplete, 0, 3});
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile delayed"); }));
    ASSERT_TRUE(Until([&] { return service->Repeats() == 1; }));
    EXPECT_EQ(service->Credits().size(), 1u) << "the server decides: one credit";
    EXPECT_EQ(CallsOf(Service::kIosReceiptPath), 2u) << "two transactions posted";
    EXPECT_EQ(Count("tile success"), 1u);

    events.clear();
    Purchases::Script("bundle_b", {Purchases::OutcomeKind::DeferredThenApproved, 0, 20});
    Buy("bundle_b");
    ASSERT_TRUE(Until([&] { return Has("tile delayed"); }));
    EXPECT_EQ(service->Credits().size(), 1u) << "nothing before the approval";
    ASSERT_TRUE(Until([&] { return service->Credits().size() == 2; }));
    EXPECT_EQ(service->Credits()[1].productId, "bundle_b");
    log->TakeAll(0);
}

TEST_F(RealMoneyTest, FailuresThatMayPassAreRetriedAndARefusalShowsTheFailure)
{
    Start();
    service->Fault(Service::kIosReceiptPath, Fault::TransportError);
    service->Fault(Service::kNoncePath, Fault::ServerError);
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile success"); }));
    EXPECT_EQ(events.front(), "tile delayed") << "the wait panel learns of the delay once";
    EXPECT_EQ(service->Credits().size(), 1u);

    events.clear();
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    Buy("bundle_b");
    ASSERT_TRUE(Until([&] { return Has("tile fail"); }));
    Settle();
    EXPECT_EQ(service->Credits().size(), 1u) << "refused: no credit";
    EXPECT_TRUE(PaymentManager::get_Instance()->Queue().empty());
    EXPECT_EQ(Purchases::Ledger().at(1).state, Purchases::LedgerEntry::State::Paid) << "left unfinished for the store to deliver again";
    log->TakeAll(0);
}

TEST_F(RealMoneyTest, TwoStartsBeforeAResultAreBothFiredByItAndResetKeepsTheSuccessEvent)
{
    Start();
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::NoAnswer});
    Buy("bundle_a", "first");
    Purchases::Script("bundle_b", {Purchases::OutcomeKind::Complete});
    Buy("bundle_b", "second");
    ASSERT_TRUE(Until([&] { return Has("second success"); }));
    Settle();
    EXPECT_EQ(Count("first success"), 1u);
    EXPECT_EQ(Count("second success"), 1u);
    EXPECT_EQ(PurchaseDelegate::StoredCallbacks(), (std::vector<size_t>{0, 2, 2, 2}));

    events.clear();
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Complete});
    Buy("bundle_a", "reset");
    PurchaseDelegate::Reset();
    EXPECT_EQ(PurchaseDelegate::StoredCallbacks(), (std::vector<size_t>{0, 0, 0, 0}));
    ASSERT_TRUE(Until([&] { return Has("successful bundle_a"); }));
    EXPECT_FALSE(Has("reset success")) << "forgotten by Reset";
    EXPECT_EQ(service->Credits().size(), 2u) << "still credited";
}

TEST_F(RealMoneyTest, ARefundChangesNothingAndAnUnfinishedTransactionIsDeliveredAgainAndCreditedOnce)
{
    Start();
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile success"); }));
    ASSERT_TRUE(Purchases::InjectRefund(Purchases::Ledger().at(0).transactionId));
    Settle();
    EXPECT_EQ(service->Credits().size(), 1u);

    // Refused once: the store still holds it unfinished, and finishing pending purchases (as at
    // the kit's ready) delivers it again.
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    Buy("bundle_b");
    ASSERT_TRUE(Until([&] { return Has("tile fail"); }));
    EXPECT_EQ(service->Credits().size(), 1u);
    PurchaseDelegate::FinishPendingPurchases();
    ASSERT_TRUE(Until([&] { return service->Credits().size() == 2; }));
    EXPECT_EQ(service->Credits()[1].productId, "bundle_b");
    PurchaseDelegate::FinishPendingPurchases();
    Settle();
    EXPECT_EQ(service->Credits().size(), 2u) << "finished: not delivered again";

    events.clear();
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile fail"); }));
    FileAccount()->playerId = 0;
    const size_t before = CallsOf(Service::kNoncePath);
    PurchaseDelegate::FinishPendingPurchases();
    Settle();
    EXPECT_EQ(CallsOf(Service::kNoncePath), before) << "no player: nothing asked of the kit";
    log->TakeAll(0);
}

TEST_F(RealMoneyTest, APushThatNeverComesOrComesWithoutTheWaitPanelShowsNoPopup)
{
    Start();
    service->PushVia(nullptr, kNote, kMoneyRealm);
    Buy("bundle_a");
    ASSERT_TRUE(Until([&] { return Has("tile success"); }));
    Settle();
    EXPECT_FALSE(ShownPopup());
    EXPECT_EQ(CallsOf(Request::kRefreshCurrencyPath), 0u) << "nothing without the push";
    service->PushVia(broker, kNote, kMoneyRealm);
    Buy("bundle_b");
    ASSERT_TRUE(Until([&] { return CallsOf(Request::kRefreshInventoryPath) == 1; }));
    Settle();
    EXPECT_FALSE(ShownPopup()) << "no wait panel: the refreshes alone";
}
}
}

namespace GameTests
{
namespace
{
TEST_F(RealMoneyTest, ReadyGivesTheFirstAvailableCurrencyCodeToAttributionOrWarns)
{
    struct Row
    {
        const char* what;
        const char* catalogue;
        bool attributionStarted;
        std::vector<std::string> reported;
        bool warns;
    };
    const std::vector<Row> rows = {
        {"the first available item's code", R"([{"id":"bundle_a","price":"1.00","currency":"EUR","available":false},{"id":"bundle_b","price":"2.00","currency":""},)"
                                            R"({"id":"bundle_c","price":"3.00","currency":"GBP"}])",
         true, {"currency GBP"}, false},
        {"no item with a code", R"([{"id":"bundle_a","price":"1.00","currency":""}])", true, {}, true},
        {"attribution not started", R"([{"id":"bundle_a","price":"1.00","currency":"USD"}])", false, {}, false},
    };
    SignIn();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::ofstream(catalogue) << row.catalogue;
        Purchases::Restart();
        Purchases::Configure(PurchaseDelegate::KitSettings());
        Purchases::Initialise({{"bundle_a", "", Purchases::ProductType::Consumable, {}},
                               {"bundle_b", "", Purchases::ProductType::Consumable, {}},
                               {"bundle_c", "", Purchases::ProductType::Consumable, {}}});
        ASSERT_TRUE(Until([] { return Purchases::IsInitialised(); }));
        reported.clear();
        attribution = row.attributionStarted;
        PurchaseDelegate::onBillerReady(0);
        EXPECT_EQ(reported, row.reported);
        EXPECT_EQ(log->Take(2, Glue::kNoCurrencyCode), row.warns);
    }
    reported.clear();
    attribution = true;
    PurchaseDelegate::onBillerReady(2);
    EXPECT_TRUE(reported.empty()) << "setup failed: no code is taken";
}

TEST_F(RealMoneyTest, AnOfferIsRegisteredForTheSignedInPlayerBeforeThePurchase)
{
    Start();
    std::vector<std::string> results;
    PurchaseDelegate::InitateOfferPurchaseRequest(String("bundle_b"), String("offer-7"),
                                                  PurchaseDelegate::OfferSuccess::From([&](String offer) { results.push_back("ok " + MoneyText(offer)); }),
                                                  PurchaseDelegate::OfferError::From([&](String product, Ref<NetMsgResponse>) {
                                                      results.push_back("error " + MoneyText(product));
                                                  }));
    PurchaseDelegate::InitateOfferPurchaseRequest(String("unsold"), String("offer-8"),
                                                  PurchaseDelegate::OfferSuccess::From([&](String offer) { results.push_back("ok " + MoneyText(offer)); }),
                                                  PurchaseDelegate::OfferError::From([&](String product, Ref<NetMsgResponse>) {
                                                      results.push_back("error " + MoneyText(product));
                                                  }));
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"error unsold", "ok offer-7"}));
    EXPECT_EQ(service->RefusalReasons(), std::vector<std::string>{"product"});
    EXPECT_TRUE(service->Credits().empty()) << "registering is no payment";
    log->TakeAll(0);
}
}
}

// [SECTION] From a store tile's press
namespace GameTests
{
namespace
{
namespace Tile = Protocol::TilePurchase;
namespace Layout = Protocol::StoreLayoutRecord;

// The run-time platform the glue reads: the headless player's 8 unless a test moves it.
int32_t s_TilePlatform = 8;
int32_t TilePlatform() { return s_TilePlatform; }

class RealMoneyTileTest : public RealMoneyTest
{
protected:
    void SetUp() override
    {
        RealMoneyTest::SetUp();
        for (const char* key : {Tile::kErrorTitleKey, Tile::kCancelledTitleKey, Tile::kCancelledMessageKey, Tile::kDelayedTitleKey,
                                Tile::kDelayedMessageKey, Tile::kUnavailableKey})
            SetLanguageText(key, key);
        SetLanguageText(Tile::kErrorMessageKey, "failed: {0}");
        scripting_add_internal_call("ReravUveruv.Application::get_platform()", (const void*)&TilePlatform);
        wait = Panel<LoadingServerPanel>("Wait");
        offers = Panel<SpecialOfferPanel>("Offers");
        currency = Panel<CurrencyStorePanel>("Currency");
        loop->Frames(2);
        PurchaseDelegate::add_PurchaseSuccessful(PurchaseDelegate::PurchaseHandler::From([this](Ref<PaymentTransaction>) {
            events.push_back(std::string("fulfilled: wait ") + (wait->get_Entered() ? "open" : "closed") + ", ui " +
                             (UIMgr::get_Instance()->get_IsUILocked() ? "locked" : "unlocked") + ", offers " + (offers->get_Entered() ? "open" : "closed"));
        }));
    }
    void TearDown() override
    {
        s_TilePlatform = 8;
        if (UIMgr::get_exists())
            UIMgr::get_Instance()->set_IsUILocked(false);
        tile = nullptr;
        wait = nullptr;
        offers = nullptr;
        currency = nullptr;
        RealMoneyTest::TearDown();
    }
    template <class T>
    Ref<T> Panel(const char* name)
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(name));
        object->AddComponent<ReravUveruv::CanvasGroup>();
        return object->AddComponent<T>();
    }
    // A one-button tile on the store front: a real-money pack of the product, or an offer of the
    // content symbol whose product is the offer id.
    void ShowTile(const char* kind, const char* symbol, const char* offerId = nullptr)
    {
        tile = nullptr;
        const Ref<StoreLayoutGridContent> content = ScriptRuntime::New<StoreLayoutGridContent>();
        content->symbol = String(symbol);
        content->kind = String(kind);
        if (offerId)
        {
            content->offer = ScriptRuntime::New<Offer>();
            content->offer->id = String(offerId);
            content->offer->availability = 1;
        }
        const Ref<StoreLayoutGrid> grid = ScriptRuntime::New<StoreLayoutGrid>();
        grid->prefab = String("tile_1x1");
        grid->content = content;
        grid->clickAction = ScriptRuntime::New<StoreClickAction>();
        grid->clickAction->type = String(Layout::kPurchaseAction);
        ShowGrid(grid);
    }
    // The same tile filled with a given grid.
    void ShowGrid(const Ref<StoreLayoutGrid>& grid)
    {
        if (!tile)
        {
            const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Tile"));
            tile = host->AddComponent<StoreContentPrefab>();
            const Ref<ReravUveruv::GameObject> buttonObject = ReravUveruv::GameObject::New(String("Tile.buy"));
            buttonObject->get_transform()->SetParent(host->get_transform(), false);
            const Ref<BuyButton> buy = buttonObject->AddComponent<BuyButton>();
            buy->button = buttonObject->AddComponent<ReravUveruv::UI::Button>();
            tile->storeButtons = ScriptRuntime::NewArray<Ref<StoreButton>>(1);
            (*tile->storeButtons)[0] = ScriptRuntime::New<StoreButton>();
            (*tile->storeButtons)[0]->buyButton = buy;
        }
        tile->Set(grid, String("store_front"), 0, nullptr);
        loop->Frame();
    }
    bool Pressable() const { return tile->Button(0)->button->get_interactable(); }
    void Press() { tile->Button(0)->button->Press(); }
    std::string PopupTitle() { return ShownPopup() ? MoneyText(ShownPopup()->title) : "<none>"; }
    std::vector<std::string> RefreshOrder() const
    {
        std::vector<std::string> order;
        for (const GameServerDouble::Call& call : server->Calls())
            if (call.path == Request::kRefreshCurrencyPath || call.path == Request::kRefreshInventoryPath)
                order.push_back(call.path);
        return order;
    }

    Ref<StoreContentPrefab> tile;
    Ref<LoadingServerPanel> wait;
    Ref<SpecialOfferPanel> offers;
    Ref<CurrencyStorePanel> currency;
};

TEST_F(RealMoneyTileTest, ATapOnAnOfferTileKeepsTheWaitPanelThroughTheUnlockUntilThePushConfirmsIt)
{
    Start();
    ShowTile(Layout::kOfferKind, "bundle_b", "bundle_a");
    ASSERT_TRUE(Pressable());
    UIMgr::get_Instance()->GotoPanel<SpecialOfferPanel>();
    UIMgr::get_Instance()->set_IsUILocked(true); // a screen that still holds the lock when the payment lands
    loop->Frame();
    server->ClearCalls();
    Press();
    ASSERT_TRUE(Until([&] { return wait->get_Entered(); })) << "the offer is registered, then the wait panel opens";
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(events, (std::vector<std::string>{"successful bundle_a", "fulfilled: wait open, ui unlocked, offers closed"}))
        << "the success handler unlocked and closed the offer; the wait panel stayed";
    EXPECT_EQ(PopupTitle(), "Purchase complete");
    EXPECT_FALSE(wait->get_Entered()) << "the push closed it";
    EXPECT_EQ(Purchases::Payloads(), std::vector<std::string>{""}) << "the tile's title text";
    ASSERT_EQ(service->Credits().size(), 1u);
    EXPECT_EQ(service->Credits()[0].productId, "bundle_a");
    std::vector<std::string> order;
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Service::kNoncePath || call.path == Service::kIosReceiptPath || call.path == Request::kRefreshCurrencyPath ||
            call.path == Request::kRefreshInventoryPath)
            order.push_back(call.path);
    EXPECT_EQ(order, (std::vector<std::string>{Service::kNoncePath, Service::kIosReceiptPath, Request::kRefreshCurrencyPath, Request::kRefreshInventoryPath}));
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Service::kIosReceiptPath)
        {
            EXPECT_EQ(call.form.size(), 6u);
            EXPECT_EQ(call.headers.at(Service::kHeaderName), Service::kHeaderValue);
        }
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    log->TakeAll(0);
}

TEST_F(RealMoneyTileTest, TheAdaptiveOffersTileSellsAtTheKitsPriceOnlyWhenTheKitKnowsTheProduct)
{
    Start();
    const Ref<AdaptiveOffer> offer = ScriptRuntime::New<AdaptiveOffer>();
    offer->offerId = String("bundle_a");
    offer->symbol = String("adaptive");
    offer->offerNumber = 1;
    FileAccount()->adaptiveOffer = offer;
    ShowGrid(AdaptiveOffer::GenerateStoreLayoutGrid());
    EXPECT_TRUE(Pressable()) << "the kit's localised price";
    offer->offerId = String("bundle_unknown");
    ShowGrid(AdaptiveOffer::GenerateStoreLayoutGrid());
    EXPECT_FALSE(Pressable()) << "the unavailable caption";
}

TEST_F(RealMoneyTileTest, APushThatNeverComesEndsTheWaitWithTheRefreshesAloneAndNoPopup)
{
    Start();
    service->PushVia(nullptr, kNote, kMoneyRealm);
    ShowTile(Layout::kRealMoneyPackKind, "bundle_a");
    UIMgr::get_Instance()->GotoPanel<CurrencyStorePanel>();
    loop->Frame();
    ASSERT_TRUE(currency->get_Entered());
    server->ClearCalls();
    Press();
    EXPECT_TRUE(wait->get_Entered());
    EXPECT_TRUE(currency->get_Entered()) << "under the wait panel while the payment runs";
    ASSERT_TRUE(Until([&] { return service->Credits().size() == 1; }));
    Settle();
    EXPECT_FALSE(currency->get_Entered()) << "the success closed the currency store";
    EXPECT_TRUE(wait->get_Entered()) << "waiting for the push";
    EXPECT_TRUE(RefreshOrder().empty());
    Advance(Protocol::TileReveal::kCreditPushWaitSeconds);
    ASSERT_TRUE(Until([&] { return RefreshOrder().size() == 2; }));
    EXPECT_FALSE(wait->get_Entered());
    EXPECT_EQ(RefreshOrder(), (std::vector<std::string>{Request::kRefreshCurrencyPath, Request::kRefreshInventoryPath}));
    Settle();
    EXPECT_FALSE(ShownPopup());
    EXPECT_EQ(service->Credits().size(), 1u);
    log->TakeAll(0);
}

TEST_F(RealMoneyTileTest, ACancelAFailureADelayADeferralAndARefusalEachCloseTheWaitPanelWithTheirPopup)
{
    Start();
    ShowTile(Layout::kRealMoneyPackKind, "bundle_a");
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Cancel});
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kCancelledTitleKey);
    EXPECT_FALSE(wait->get_Entered());
    EXPECT_TRUE(analytics.empty());
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();
    Settle();

    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Fail, int32_t(Purchases::FailureReason::PaymentDeclined)});
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kErrorTitleKey);
    const std::string message = MoneyText(ShownPopup()->message);
    EXPECT_NE(message.find(std::string(Tile::kDiagnosticPlayer) + "42"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(Tile::kDiagnosticProduct) + "bundle_a"), std::string::npos) << message;
    EXPECT_FALSE(wait->get_Entered());
    EXPECT_EQ(analytics.size(), 1u) << "the failure is reported with its reason";
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();
    Settle();

    Purchases::Script("bundle_a", {Purchases::OutcomeKind::BegunThenComplete, 0, 3});
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kDelayedTitleKey);
    EXPECT_FALSE(wait->get_Entered());
    ASSERT_TRUE(Until([&] { return service->Repeats() == 1; }));
    Settle();
    EXPECT_EQ(service->Credits().size(), 1u) << "begun then complete: two posted, one credit";
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();

    Purchases::Script("bundle_a", {Purchases::OutcomeKind::DeferredThenApproved, 0, 20});
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kDelayedTitleKey);
    EXPECT_FALSE(wait->get_Entered());
    ASSERT_TRUE(Until([&] { return service->Credits().size() == 2; })) << "the approval is credited";
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();
    Settle();

    // The service's definitive refusal drops the transaction and explains it.
    service->Fault(Service::kIosReceiptPath, Fault::ErrorKey);
    Purchases::Script("bundle_a", {Purchases::OutcomeKind::Complete});
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kErrorTitleKey);
    EXPECT_FALSE(wait->get_Entered());
    Settle();
    EXPECT_EQ(service->Credits().size(), 2u) << "refused: no credit";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    log->TakeAll(0);
}

TEST_F(RealMoneyTileTest, ARefusedOfferRegistrationOrAnotherPlatformNeverReachesTheKitAndAnUnknownProductCannotBePressed)
{
    Start();
    ShowTile(Layout::kOfferKind, "unsold", "bundle_a");
    ASSERT_TRUE(Pressable());
    Press();
    ASSERT_TRUE(Until([&] { return ShownPopup() != nullptr; }));
    EXPECT_EQ(PopupTitle(), Tile::kErrorTitleKey);
    EXPECT_NE(MoneyText(ShownPopup()->message).find("unsold"), std::string::npos);
    EXPECT_TRUE(Purchases::Payloads().empty()) << "no purchase started";
    EXPECT_FALSE(wait->get_Entered());
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();

    // Off the store platforms a purchase fails at once.
    ShowTile(Layout::kRealMoneyPackKind, "bundle_a");
    s_TilePlatform = 2;
    Press();
    s_TilePlatform = 8;
    EXPECT_EQ(PopupTitle(), Tile::kErrorTitleKey) << "at once";
    EXPECT_FALSE(wait->get_Entered());
    Settle();
    EXPECT_TRUE(Purchases::Payloads().empty());
    UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()->Close();

    ShowTile(Layout::kRealMoneyPackKind, "bundle_zzz"); // not in the kit
    EXPECT_FALSE(Pressable());
    Press();
    Settle();
    EXPECT_FALSE(wait->get_Entered());
    EXPECT_TRUE(Purchases::Payloads().empty());
    EXPECT_TRUE(service->Credits().empty()) << "no credit without a payment";
    log->TakeAll(0);
}
}
}
