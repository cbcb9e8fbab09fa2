// The payment queue's records and their backup: a queue round-trips through Base64 of its JSON,
// each entry that does not read is skipped alone, and a text that is no backup reads as unreadable.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/PaymentTransaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::PaymentQueue;

std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }
std::string Describe(const Ref<PaymentTransaction>& t)
{
    std::string text = Utf8(t->dbid) + "|" + Utf8(t->symbol) + "|" + Utf8(t->receipt) + "|" + Utf8(t->priceInLocalCurrency) + "|" +
                       Utf8(t->isoCurrencySymbol);
    return text + (t->nonceTxPair ? "|" + Utf8(t->nonceTxPair->nonce) + "/" + std::to_string(t->nonceTxPair->transactionId) : "|no pair");
}

class PaymentTransactionTest : public GameWorld
{
};

TEST_F(PaymentTransactionTest, AQueueRoundTripsThroughItsBackupInOrder)
{
    std::vector<Ref<PaymentTransaction>> queue = {
        PaymentTransaction::New(String("42"), String("bundle_a"), String("r.1"), String("4,99"), String("EUR")),
        PaymentTransaction::New(String("42"), String("bundle_b"), String("r=+/2"), String("19.99"), String("USD")),
        PaymentTransaction::New(String("42"), String("bundle_\xC3\xA9"), String("r3"), String(""), String("")),
    };
    queue[1]->set_NonceTxPair(NonceTransactionPair::New(String("n-1"), INT64_MAX));
    queue[2]->set_NonceTxPair(NonceTransactionPair::New(String(""), 0));
    const std::string backup = PaymentBackup::Write(queue);

    std::string json;
    ASSERT_TRUE(Base64::Decode(backup, json));
    const Json::Value value = Json::Read(json);
    ASSERT_TRUE(value.IsDict());
    const Json::Value* list = value.AsDict()->Find(Key::kListKey);
    ASSERT_TRUE(list && list->IsList());
    EXPECT_EQ(list->AsList()->size(), 3u);

    const PaymentBackup::ReadResult read = PaymentBackup::Read(backup);
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(read.skipped, 0);
    ASSERT_EQ(read.transactions.size(), 3u);
    for (size_t i = 0; i < queue.size(); ++i)
        EXPECT_EQ(Describe(read.transactions[i]), Describe(queue[i]));
    EXPECT_EQ(PaymentBackup::Write(read.transactions), backup) << "the same text again";
}

TEST_F(PaymentTransactionTest, AnEntryThatDoesNotReadIsSkippedAloneAndABadPairIsDropped)
{
    const std::string good = std::string("{\"") + Key::kDbidKey + "\":\"42\",\"" + Key::kSymbolKey + "\":\"bundle_a\",\"" + Key::kReceiptKey + "\":\"r\"";
    const std::string text = std::string("{\"") + Key::kListKey + "\":[" + good + "}, 7, {\"" + Key::kSymbolKey + "\":5,\"" + Key::kReceiptKey +
                             "\":\"r\"}, {\"" + Key::kSymbolKey + "\":\"bundle_b\"}, " + good + ",\"" + Key::kPairKey + "\":{\"" + Key::kNonceKey +
                             "\":\"n\",\"" + Key::kPairTransactionIdKey + "\":\"not a number\"}}, null]}";
    const PaymentBackup::ReadResult read = PaymentBackup::Read(Base64::Encode(text));
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(read.skipped, 4);
    ASSERT_EQ(read.transactions.size(), 2u);
    EXPECT_EQ(Describe(read.transactions[0]), "42|bundle_a|r|<null>|<null>|no pair");
    EXPECT_EQ(Describe(read.transactions[1]), "42|bundle_a|r|<null>|<null>|no pair") << "a new pair is asked for";
}

TEST_F(PaymentTransactionTest, ATextThatIsNoBackupIsUnreadable)
{
    const std::vector<std::string> texts = {"not base64!", Base64::Encode("plain text"), Base64::Encode("[1,2]"), Base64::Encode("{}"),
                                            Base64::Encode(std::string("{\"") + Key::kListKey + "\":{}}")};
    for (const std::string& text : texts)
    {
        const PaymentBackup::ReadResult read = PaymentBackup::Read(text);
        EXPECT_FALSE(read.readable) << text;
        EXPECT_TRUE(read.transactions.empty());
    }
    EXPECT_TRUE(PaymentBackup::Read("").readable) << "no backup is an empty queue";
}
}
}
