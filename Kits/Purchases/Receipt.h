#pragma once
// Store receipts: the transaction record as JSON, its Base64, a separator and the lower-case hex
// HMAC-SHA256 of that Base64 text under the receipt key. The purchases kit signs; the purchase
// service verifies. Self-contained (libcrypto and the JSON reader), so that both sides may link it.

#include <cstdint>
#include <string>

namespace Purchases
{
struct ReceiptRecord
{
    std::string store; // the store's name (StoreName)
    std::string transactionId;
    std::string productId;
    std::string payload;
    int64_t purchaseTime = 0; // seconds since 1970
};

// The longest receipt that is read.
inline constexpr size_t kMaxReceiptSize = size_t(64) << 10;

// Empty for an empty key: nothing is signed without one.
std::string SignReceipt(const ReceiptRecord& record, const std::string& key);
// True, with the record, when the receipt is well formed, its signature matches under the key
// (compared in constant time) and the record reads. An empty key verifies nothing.
bool VerifyReceipt(const std::string& receipt, const std::string& key, ReceiptRecord* record = nullptr);
}
