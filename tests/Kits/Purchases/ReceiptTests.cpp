// Store receipts: a signed record reads back under its key, and any change to the record, the
// signature or the key, or a receipt that is not of the form, is refused.
#include "Kits/Purchases/Receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Purchases::ReceiptRecord;

const std::string kSigningKey = "test-receipt-key";

TEST(ReceiptTest, ASignedRecordVerifiesAndReadsBackWhole)
{
    const ReceiptRecord record{"AppleAppStore", "18446744073709551615", "bundle_a", "Crate \"of\" 100\n\xC3\xA9", 1700000000};
    const std::string receipt = Purchases::SignReceipt(record, kSigningKey);
    ReceiptRecord read;
    ASSERT_TRUE(Purchases::VerifyReceipt(receipt, kSigningKey, &read));
    EXPECT_EQ(read.store, record.store);
    EXPECT_EQ(read.transactionId, record.transactionId);
    EXPECT_EQ(read.productId, record.productId);
    EXPECT_EQ(read.payload, record.payload);
    EXPECT_EQ(read.purchaseTime, record.purchaseTime);
    EXPECT_EQ(Purchases::SignReceipt(record, ""), "") << "nothing is signed without a key";
}

TEST(ReceiptTest, ATamperedOrMalformedReceiptIsRefused)
{
    const std::string receipt = Purchases::SignReceipt({"AppleAppStore", "1", "bundle_a", "", 1}, kSigningKey);
    const std::string other = Purchases::SignReceipt({"AppleAppStore", "1", "bundle_z", "", 1}, kSigningKey);
    const size_t dot = receipt.rfind('.');
    ASSERT_NE(dot, std::string::npos);
    std::string body = receipt;
    body[dot / 2] = body[dot / 2] == 'A' ? 'B' : 'A';
    std::string signature = receipt;
    signature.back() = signature.back() == '0' ? '1' : '0';
    struct Row
    {
        const char* what;
        std::string receipt, key;
    };
    const std::vector<Row> rows = {
        {"a changed record", body, kSigningKey},
        {"a changed signature", signature, kSigningKey},
        {"another record's signature", receipt.substr(0, dot) + other.substr(other.rfind('.')), kSigningKey},
        {"another key", receipt, "other-key"},
        {"no key", receipt, ""},
        {"no separator", receipt.substr(0, dot), kSigningKey},
        {"a signature cut short", receipt.substr(0, receipt.size() - 2), kSigningKey},
        {"nothing", "", kSigningKey},
        {"too long", receipt + std::string(Purchases::kMaxReceiptSize, 'a'), kSigningKey},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(Purchases::VerifyReceipt(row.receipt, row.key)) << row.what;
    EXPECT_TRUE(Purchases::VerifyReceipt(receipt, kSigningKey));
}
}
}
