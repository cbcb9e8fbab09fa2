// The purchase service double over loopback HTTP: a verified receipt is credited once and pushed,
// a repeat is accepted without a second credit, every check refuses with the error member, and the
// fault script's answers.
#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include "Platform/Messaging/Messaging.h"
#include "Kits/Purchases/Receipt.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
namespace Path = Game::Protocol::PurchaseService;
using Fault = PurchaseServiceDouble::FaultKind;
using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string kKey = "test-receipt-key";
const std::string kChannel = "note_42";

class PurchaseServiceDoubleTest : public ::testing::Test
{
protected:
    PurchaseServiceDoubleTest() : service(server, kKey), client(server.BaseUrl())
    {
        service.Player(42, 1);
        service.Sell("bundle_a", 100);
        service.PushVia(broker, kChannel, "Alpha");
    }

    std::pair<std::string, int64_t> Nonce()
    {
        const httplib::Result result = client.Get(Path::kNoncePath);
        EXPECT_TRUE(result);
        const nlohmann::json json = nlohmann::json::parse(result ? result->body : "", nullptr, false);
        if (!json.is_object())
            return {};
        return {json.value(Path::kNonceKey, std::string()), json.value(Path::kTransactionIdKey, int64_t(0))};
    }
    static std::string Receipt(const std::string& product, const std::string& storeTransaction = "1", const std::string& key = kKey)
    {
        return Purchases::SignReceipt({"AppleAppStore", storeTransaction, product, "Crate", 1}, key);
    }
    static Fields ReceiptForm(const std::string& receipt, const std::pair<std::string, int64_t>& pair, const std::string& player = "42")
    {
        return {{Path::kPlayerIdKey, player}, {Path::kReceiptKey, receipt}, {Path::kTransactionIdKey, std::to_string(pair.second)},
                {Path::kNonceKey, pair.first}, {Path::kPriceKey, "4.99"}, {Path::kCurrencyKey, "USD"}};
    }
    httplib::Result Post(const std::string& path, const Fields& fields, bool header = true)
    {
        httplib::Headers headers;
        if (header)
            headers.emplace(Path::kHeaderName, Path::kHeaderValue);
        std::string body; // in the order given
        for (const auto& [name, value] : fields)
            body += (body.empty() ? "" : "&") + httplib::detail::encode_query_param(name) + "=" + httplib::detail::encode_query_param(value);
        return client.Post(path, headers, body, "application/x-www-form-urlencoded");
    }
    // The body's status member, or its error member after "error ".
    static std::string Answer(const httplib::Result& result)
    {
        if (!result)
            return "transport error";
        const nlohmann::json json = nlohmann::json::parse(result->body, nullptr, false);
        if (!json.is_object())
            return std::to_string(result->status) + " " + result->body;
        if (json.contains(Path::kErrorKey))
            return "error " + json[Path::kErrorKey].get<std::string>();
        return std::to_string(result->status) + " " + json.value("status", std::string());
    }

    GameServerDouble server;
    std::shared_ptr<Messaging::Broker> broker = std::make_shared<Messaging::Broker>();
    PurchaseServiceDouble service;
    httplib::Client client;
};

TEST_F(PurchaseServiceDoubleTest, AVerifiedReceiptIsCreditedOncePushedAndRefreshed)
{
    const auto pair = Nonce();
    EXPECT_FALSE(pair.first.empty());
    EXPECT_GT(pair.second, int64_t(1) << 32) << "transaction ids beyond 32 bits";
    const std::string receipt = Receipt("bundle_a");
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(receipt, pair))), "200 credited");
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(receipt, pair))), "200 repeat");
    EXPECT_EQ(Answer(Post(Path::kAndroidReceiptPath, ReceiptForm(receipt, Nonce()))), "200 repeat") << "a repeat under a new pair";
    ASSERT_EQ(service.Credits().size(), 1u);
    const PurchaseServiceDouble::Credit credit = service.Credits()[0];
    EXPECT_EQ(credit.productId, "bundle_a");
    EXPECT_EQ(credit.playerId, "42");
    EXPECT_EQ(credit.transactionId, pair.second);
    EXPECT_EQ(service.Repeats(), 2);
    EXPECT_EQ(service.Premium(), 100);
    EXPECT_EQ(broker->HistorySize(kChannel), 1u) << "one push per credit";

    // A second purchase of the product is a second credit.
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(Receipt("bundle_a", "2"), Nonce()))), "200 credited");
    EXPECT_EQ(service.Premium(), 200);
    EXPECT_EQ(broker->HistorySize(kChannel), 2u);
    // The currency refresh (a game-server request with its client parameter and token) answers the credits.
    const httplib::Result refreshed = client.Get(std::string(Game::Protocol::CommerceRequest::kRefreshCurrencyPath) + "?" +
                                                 Game::Protocol::Request::kClientParameter + "=" + Game::Protocol::Request::kClientValue + "&" +
                                                 Game::Protocol::Request::kTokenParameter + "=");
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed->body.find(std::string("\"") + Game::Protocol::AccountMember::kPremium + "\":200"), std::string::npos) << refreshed->body;
}

TEST_F(PurchaseServiceDoubleTest, EveryCheckRefusesWithTheErrorMemberAndCreditsNothing)
{
    const auto issued = Nonce();
    const std::string receipt = Receipt("bundle_a");
    Fields reordered = ReceiptForm(receipt, issued);
    std::swap(reordered[2], reordered[3]);
    struct Row
    {
        const char* what;
        Fields fields;
        bool header;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"no header", ReceiptForm(receipt, issued), false, "header"},
        {"fields out of order", reordered, true, "fields"},
        {"the one-field form", {{Path::kEmptyFormKey, ""}}, true, "fields"},
        {"another player", ReceiptForm(receipt, issued, "43"), true, "player"},
        {"a pair never issued", ReceiptForm(receipt, {"forged", 7}), true, "nonce"},
        {"another key's signature", ReceiptForm(Receipt("bundle_a", "1", "other"), issued), true, "signature"},
        {"a tampered receipt", ReceiptForm("x" + receipt, issued), true, "signature"},
        {"a product not sold", ReceiptForm(Receipt("bundle_z"), issued), true, "product"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, row.fields, row.header)), std::string("error ") + row.reason) << row.what;
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(receipt, issued))), "200 credited");
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(Receipt("bundle_a", "2"), issued))), "error nonce") << "a pair serves one receipt";
    EXPECT_EQ(service.Credits().size(), 1u);
    EXPECT_EQ(service.Refusals(), int(rows.size()) + 1);
    EXPECT_EQ(broker->HistorySize(kChannel), 1u);
}

TEST_F(PurchaseServiceDoubleTest, TheFaultScriptAnswersEachFaultOnceThenServesAgain)
{
    struct Row
    {
        Fault fault;
        const char* answer;
        bool credited;
    };
    const std::vector<Row> rows = {
        {Fault::TransportError, "transport error", false},
        {Fault::ServerError, "500 failure", false},
        {Fault::PlainText, "200 Service temporarily unavailable", false},
        {Fault::ErrorKey, "error scripted", false},
        {Fault::Delay, "200 credited", true},
    };
    int credits = 0;
    int store = 1;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.fault));
        const std::string receipt = Receipt("bundle_a", std::to_string(store++));
        const auto pair = Nonce();
        service.Fault(Path::kIosReceiptPath, row.fault);
        EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(receipt, pair))), row.answer);
        credits += row.credited;
        EXPECT_EQ(int(service.Credits().size()), credits);
        // The retry goes through, and is a repeat when the faulted call was credited.
        EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(receipt, pair))), row.credited ? "200 repeat" : "200 credited");
        credits += !row.credited;
        EXPECT_EQ(int(service.Credits().size()), credits);
    }
}

TEST_F(PurchaseServiceDoubleTest, ANonceReplyCanLackItsNonceOrItsIdAndThatPairStillServes)
{
    service.Fault(Path::kNoncePath, Fault::NonceWithoutId);
    service.Fault(Path::kNoncePath, Fault::NonceWithoutNonce);
    const httplib::Result withoutId = client.Get(Path::kNoncePath);
    ASSERT_TRUE(withoutId);
    const nlohmann::json first = nlohmann::json::parse(withoutId->body);
    EXPECT_FALSE(first.contains(Path::kTransactionIdKey));
    const httplib::Result withoutNonce = client.Get(Path::kNoncePath);
    ASSERT_TRUE(withoutNonce);
    const nlohmann::json second = nlohmann::json::parse(withoutNonce->body);
    EXPECT_FALSE(second.contains(Path::kNonceKey));
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(Receipt("bundle_a", "1"), {first[Path::kNonceKey].get<std::string>(), 0}))),
              "200 credited") << "id 0, as the client posts it";
    EXPECT_EQ(Answer(Post(Path::kIosReceiptPath, ReceiptForm(Receipt("bundle_a", "2"), {"", second[Path::kTransactionIdKey].get<int64_t>()}))),
              "200 credited");
    EXPECT_EQ(service.Credits().size(), 2u);
}

TEST_F(PurchaseServiceDoubleTest, TheTestAndOfferRoutesCheckTheirForms)
{
    const auto pair = Nonce();
    const Fields test = {{Path::kPlayerIdKey, "42"}, {Path::kSymbolKey, "bundle_a"}, {Path::kTransactionIdKey, std::to_string(pair.second)},
                         {Path::kNonceKey, pair.first}};
    EXPECT_EQ(Answer(Post(Path::kTestReceiptPath, test)), "200 credited");
    EXPECT_EQ(Answer(Post(Path::kTestReceiptPath, test)), "200 repeat");
    EXPECT_EQ(Answer(Post(Path::kTestReceiptPath, test, false)), "error header");
    EXPECT_EQ(Answer(Post(Path::kOfferPurchasePath, {{Path::kPlayerIdKey, "42"}, {Path::kProductKey, "bundle_a"}})), "200 registered");
    EXPECT_EQ(Answer(Post(Path::kOfferPurchasePath, {{Path::kProductKey, "bundle_a"}, {Path::kPlayerIdKey, "42"}})), "error fields");
    EXPECT_EQ(Answer(Post(Path::kOfferPurchasePath, {{Path::kPlayerIdKey, "42"}, {Path::kProductKey, "bundle_z"}})), "error product");
    EXPECT_EQ(service.Credits().size(), 1u);
}
}
}
