#include "Kits/Purchases/Receipt.h"
#include "Kits/Purchases/PurchasesProtocol.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

namespace Purchases
{
namespace
{
namespace Member = Protocol::Record;

std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string Signature(const std::string& text, const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size))
        return std::string();
    return Hex(digest, size);
}

std::string Base64(const std::string& bytes)
{
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int size = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), size_t(size));
}

bool FromBase64(const std::string& text, std::string* bytes)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    const int size = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (size < 0)
        return false;
    size_t length = size_t(size);
    // EVP_DecodeBlock counts the padding as data.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && length > 0; --i)
        --length;
    bytes->assign(reinterpret_cast<const char*>(out.data()), length);
    return true;
}

const std::string* Text(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}
}

std::string SignReceipt(const ReceiptRecord& record, const std::string& key)
{
    if (key.empty())
        return std::string();
    nlohmann::ordered_json json;
    json[Member::kStore] = record.store;
    json[Member::kTransactionId] = record.transactionId;
    json[Member::kProductId] = record.productId;
    json[Member::kPayload] = record.payload;
    json[Member::kPurchaseTime] = record.purchaseTime;
    const std::string body = Base64(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return body + Protocol::kReceiptSeparator + Signature(body, key);
}

bool VerifyReceipt(const std::string& receipt, const std::string& key, ReceiptRecord* record)
{
    if (key.empty() || receipt.size() > kMaxReceiptSize)
        return false;
    const size_t separator = receipt.rfind(Protocol::kReceiptSeparator);
    if (separator == std::string::npos)
        return false;
    const std::string body = receipt.substr(0, separator);
    const std::string given = receipt.substr(separator + 1);
    const std::string expected = Signature(body, key);
    if (expected.empty() || given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return false;
    std::string text;
    if (!FromBase64(body, &text))
        return false;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return false;
    const std::string* store = Text(json, Member::kStore);
    const std::string* id = Text(json, Member::kTransactionId);
    const std::string* product = Text(json, Member::kProductId);
    const std::string* payload = Text(json, Member::kPayload);
    const auto time = json.find(Member::kPurchaseTime);
    if (!store || !id || !product || !payload || time == json.end() || !time->is_number_integer())
        return false;
    if (record)
        *record = ReceiptRecord{*store, *id, *product, *payload, time->get<int64_t>()};
    return true;
}
}
