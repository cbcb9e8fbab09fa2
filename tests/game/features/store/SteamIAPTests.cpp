// The desktop store's client: its three requests as the loopback game server receives them (verb,
// path, ordered parameters), what each reply gives the caller, the order record's decimal id both
// ways, and the two price lookups.
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/SteamIAP.h"
#include "game/ui/framework/LanguageManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Desk = Protocol::DesktopStore;
using Reply = GameServerDouble::Reply;

std::string Q(const std::string& text) { return "\"" + text + "\""; }
std::string M(const char* key) { return Q(key) + ":"; }
Reply Answer(int status, const std::string& body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

class SteamIAPTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        account->playerId = 9007199254740993; // above a double's exact range
    }
    void TearDown() override
    {
        account = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    // Frames until the callback has run.
    void Await(const bool& done)
    {
        for (int i = 0; i < 5000 && !done; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done);
    }
    struct Started
    {
        bool ok = false;
        uint64_t orderId = 77;
    };
    Started Start(const Reply& reply)
    {
        server->Route("POST", Desk::kStartPurchasePath, {reply});
        Started result;
        bool done = false;
        SteamIAP::startPurchase(String("item_1"), String("extra"), [&](bool ok, uint64_t id) {
            result = {ok, id};
            done = true;
        });
        Await(done);
        return result;
    }
    Ref<Account> account;
};

TEST_F(SteamIAPTest, EachRequestSendsItsVerbPathAndOrderedParameters)
{
    const std::string player = std::to_string(account->playerId);
    const std::string language = LanguageManager::MemberName(LanguageManager::get_CurrentLanguage());
    const std::vector<RequestCase> cases = {
        {"GET", Desk::kPricesPath,
         [this](auto, auto) { SteamIAP::retrieveCurrencyInformation([this](bool, String, Ref<PriceDict>) { events.push_back("ok:"); }); },
         {{Desk::kStoreUserKey, ""}}},
        {"POST", Desk::kStartPurchasePath,
         [this](auto, auto) { SteamIAP::startPurchase(String("item 7"), String("a&b"), [this](bool, uint64_t) { events.push_back("ok:"); }); },
         {{Desk::kStoreUserKey, ""}, {Desk::kLanguageKey, language}, {Desk::kItemKey, "item 7"}, {Desk::kSecondKey, "a&b"},
          {Desk::kPlayerIdKey, player}}},
        {"POST", Desk::kConfirmPurchasePath,
         [this](auto, auto) { SteamIAP::confirmPurchase(18446744073709551615ull, [this](bool) { events.push_back("ok:"); }); },
         {{Desk::kOrderKey, "18446744073709551615"}, {Desk::kPlayerIdKey, player}}},
    };
    ExpectEachSent(cases);
    log->TakeAll(3); // the confirmation's log lines
    log->TakeAll(0); // the empty replies' refusals
    static_assert(&Desk::kPlayerIdKey == &Protocol::PurchaseService::kPlayerIdKey, "the purchase service's player-id key");
    EXPECT_EQ(SteamIAP::getSteamID().ToUTF8(), "");
    EXPECT_EQ(SteamIAP::getSteamLanguage().ToUTF8(), "");
}

TEST_F(SteamIAPTest, TheStartReplyGivesAnOrderIdOnlyWithSuccessAndAReadableId)
{
    const auto params = [](const std::string& members) { return "," + M(Desk::kParametersKey) + "{" + members + "}"; };
    const std::string order = M(Desk::kOrderKey);
    struct Case
    {
        const char* name;
        Reply reply;
        Started expected;
        const char* errorLine; // null: none
    };
    const std::vector<Case> cases = {
        {"largest id", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true" + params(order + Q("18446744073709551615")))),
         {true, std::numeric_limits<uint64_t>::max()}, nullptr},
        {"success as text", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + Q("True") + params(order + Q("42")))), {true, 42}, nullptr},
        {"success false", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "false" + params(order + Q("42")))), {false, 0},
         Desk::kStartRefused},
        {"no success entry", Answer(200, GameServerDouble::PlainReply(params(order + Q("42")).substr(1))), {false, 0}, Desk::kStartRefused},
        {"no parameters", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true")), {false, 0}, Desk::kStartWithoutOrder},
        {"no order id", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true" + params(Q("other") + ":1"))), {false, 0},
         Desk::kStartWithoutOrder},
        {"id past 64 bits", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true" + params(order + Q("18446744073709551616")))),
         {false, 0}, Desk::kStartWithoutOrder},
        {"id not decimal", Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true" + params(order + Q("-5")))), {false, 0},
         Desk::kStartWithoutOrder},
        {"server error", Answer(500, "{}"), {false, 0}, Desk::kStartFailed},
    };
    for (const Case& c : cases)
    {
        const Started got = Start(c.reply);
        EXPECT_EQ(got.ok, c.expected.ok) << c.name;
        EXPECT_EQ(got.orderId, c.expected.orderId) << c.name;
        if (c.errorLine)
            EXPECT_TRUE(log->Take(0, c.errorLine)) << c.name;
        else
            EXPECT_TRUE(log->Take(3, Desk::kStarted + std::to_string(got.orderId))) << c.name;
    }
}

TEST_F(SteamIAPTest, TheConfirmationGivesTheSuccessEntryAndAFailureIsFalse)
{
    const std::vector<std::pair<Reply, bool>> cases = {
        {Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "true")), true},
        {Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "1")), true},
        {Answer(200, GameServerDouble::PlainReply(M(Desk::kSuccessKey) + "false")), false},
        {Answer(200, GameServerDouble::PlainReply("")), false},
        {Answer(503, ""), false},
    };
    for (const auto& [reply, expected] : cases)
    {
        server->Route("POST", Desk::kConfirmPurchasePath, {reply});
        std::optional<bool> got;
        bool done = false;
        SteamIAP::confirmPurchase(5, [&](bool ok) {
            got = ok;
            done = true;
        });
        Await(done);
        EXPECT_EQ(got, expected) << reply.body;
        EXPECT_TRUE(log->Take(3, std::string(Desk::kConfirming) + "5"));
        EXPECT_EQ(log->Take(0, Desk::kConfirmFailed), reply.status != 200);
    }
}

TEST_F(SteamIAPTest, ThePriceListArrivesWithItsCurrencyAndAReplyWithoutOneIsAnEmptySuccess)
{
    struct Got
    {
        bool ok = false;
        std::string currency;
        std::vector<std::pair<int64_t, int64_t>> prices;
    };
    const auto fetch = [&](const Reply& reply) {
        server->Route("GET", Desk::kPricesPath, {reply});
        Got got;
        bool done = false;
        SteamIAP::retrieveCurrencyInformation([&](bool ok, String currency, Ref<PriceDict> prices) {
            got.ok = ok;
            got.currency = currency.IsNull() ? "<null>" : currency.ToUTF8();
            EXPECT_TRUE(prices && prices->prices);
            if (prices && prices->prices)
                for (int32_t i = 0; i < prices->prices->Count(); ++i)
                    got.prices.push_back({(*prices->prices)[i]->itemId, (*prices->prices)[i]->price});
            done = true;
        });
        Await(done);
        return got;
    };
    const std::string list = M(Desk::kPriceListKey) + "{" + M(Desk::kCurrencyKey) + Q("EUR") + "," + M(Desk::kPricesKey) + "[{" +
                             M(Desk::kItemIdKey) + "3," + M(Desk::kPriceKey) + "199},{" + M(Desk::kItemIdKey) + "9223372036854775807," +
                             M(Desk::kPriceKey) + Q("4999") + "}]}";
    const Got full = fetch(Answer(200, GameServerDouble::PlainReply(list)));
    EXPECT_TRUE(full.ok);
    EXPECT_EQ(full.currency, "EUR");
    EXPECT_EQ(full.prices, (std::vector<std::pair<int64_t, int64_t>>{{3, 199}, {INT64_MAX, 4999}})) << "a price as integer text reads too";

    const Got none = fetch(Answer(200, GameServerDouble::PlainReply("")));
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.currency, "");
    EXPECT_TRUE(none.prices.empty());

    const Got failed = fetch(Answer(500, ""));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.currency, "");
    EXPECT_TRUE(failed.prices.empty());
    EXPECT_TRUE(log->Take(0, Desk::kPricesFailed));
}

// [SECTION] Records and lookups, without the server

class SteamRecordsTest : public GameWorld
{
};

TEST_F(SteamRecordsTest, TheOrderIdTravelsAsDecimalTextBothWays)
{
    const Ref<PurchaseInfo> empty = PurchaseInfo::Make();
    EXPECT_EQ(empty->orderId, 0u);
    EXPECT_EQ(empty->orderText.ToUTF8(), Desk::kDefaultOrderText);

    const uint64_t big = 18446744073709551000ull; // above the signed 64-bit range
    const Ref<PurchaseInfo> made = PurchaseInfo::Make(big);
    EXPECT_EQ(made->orderText.ToUTF8(), "18446744073709551000");
    const Json::Value saved = JsonSerializable::Serialize(made.Get());
    ASSERT_TRUE(saved.IsDict());
    const Json::Value* text = saved.AsDict()->Find(Desk::kOrderKey);
    ASSERT_TRUE(text && text->IsText());
    EXPECT_EQ(text->AsText(), "18446744073709551000");

    const Ref<PurchaseInfo> loaded = ScriptRuntime::New<PurchaseInfo>();
    ASSERT_TRUE(JsonSerializable::Deserialize(loaded.Get(), saved, 0));
    EXPECT_EQ(loaded->orderId, big);
    const Ref<PurchaseInfo> copy = PurchaseInfo::Copy(*loaded);
    EXPECT_EQ(copy->orderId, big);
    EXPECT_EQ(copy->orderText.ToUTF8(), "18446744073709551000");

    const Ref<PurchaseInfo> bad = ScriptRuntime::New<PurchaseInfo>();
    JsonSerializable::Deserialize(bad.Get(), Json::Read("{" + M(Desk::kOrderKey) + Q("12ab") + "}"), 0);
    EXPECT_EQ(bad->orderId, 0u) << "an unreadable id is 0";
    EXPECT_TRUE(log->Take(2, Desk::kBadOrderText));
}

TEST_F(SteamRecordsTest, APriceIsAnExactEntrysAndAnUnknownIdHasNone)
{
    const Ref<PriceDict> dict = ScriptRuntime::New<PriceDict>();
    ASSERT_TRUE(JsonSerializable::Deserialize(
        dict.Get(),
        Json::Read("{" + M(Desk::kPricesKey) + "[{" + M(Desk::kItemIdKey) + "-4," + M(Desk::kPriceKey) + "10},{" + M(Desk::kItemIdKey) +
                   "2," + M(Desk::kPriceKey) + "20},{" + M(Desk::kItemIdKey) + "8," + M(Desk::kPriceKey) + "80}]}"),
        0));
    EXPECT_EQ(dict->getPrice(2), std::optional<int64_t>(20));
    EXPECT_EQ(dict->getPrice(-4), std::optional<int64_t>(10));
    EXPECT_EQ(dict->getPrice(8), std::optional<int64_t>(80));
    for (const int64_t unknown : {int64_t(3), int64_t(-10), int64_t(9)})
    {
        EXPECT_EQ(dict->getPrice(unknown), std::nullopt) << unknown << ": not the next higher entry's price";
        EXPECT_TRUE(log->Take(2, Desk::kNoPriceFor + std::to_string(unknown)));
    }
    EXPECT_EQ(ScriptRuntime::New<PriceDict>()->getPrice(1), std::nullopt);
    EXPECT_TRUE(log->Take(2, Desk::kNoPriceFor));
}

TEST_F(SteamRecordsTest, ABundlesPriceIsFoundByItsExactStoreItemId)
{
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("700")), 0) << "no configuration";
    const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
    made->id = 1;
    NetMsg::OnObjectCreated(*made);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    ASSERT_TRUE(config);
    config->gameConfig = ScriptRuntime::New<Store::Config>();
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("700")), 0) << "no commerce section";
    config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("700")), 0) << "no bundle list";
    config->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
    for (const auto& [id, price] : std::vector<std::pair<const char*, const char*>>{
             {"7000", "1"}, {"700", "499"}, {"700", "999"}, {"800", "x"}, {"900", "2147483648"}})
    {
        const Ref<CurrencyBundle> bundle = ScriptRuntime::New<CurrencyBundle>();
        bundle->steamItemId = String(id);
        bundle->steamPrice = String(price);
        config->gameConfig->commerce->currencyBundles->Add(bundle);
    }
    config->gameConfig->commerce->currencyBundles->Add(nullptr);
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("700")), 499) << "the first exact match";
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("70")), 0);
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String()), 0);
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("800")), 0);
    EXPECT_TRUE(log->Take(2, std::string(Desk::kBadBundlePrice) + "x"));
    EXPECT_EQ(SteamIAP::getPriceForSymbol(String("900")), 0) << "beyond 32 bits";
    EXPECT_TRUE(log->Take(2, Desk::kBadBundlePrice));
}
}
}
