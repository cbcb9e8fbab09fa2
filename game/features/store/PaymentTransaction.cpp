#include "game/features/store/PaymentTransaction.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/StoreProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::PaymentQueue;

Json::Value JsonText(const String& text) { return text.IsNull() ? Json::Value() : Json::Value::FromText(text.ToUTF8()); }

// The member's text; false when it is there and not a text (absent and null read as null).
bool ReadText(const Json::ArrayDict& object, std::string_view key, String* out)
{
    const Json::Value* member = object.Find(key);
    if (!member || member->IsNull())
    {
        *out = String();
        return true;
    }
    if (!member->IsText())
        return false;
    *out = member->ToString();
    return true;
}

Ref<NonceTransactionPair> ReadPair(const Json::Value* value)
{
    const Json::ArrayDict* object = value ? value->AsDict() : nullptr;
    if (!object)
        return nullptr;
    String nonce;
    const Json::Value* id = object->Find(Key::kPairTransactionIdKey);
    if (!ReadText(*object, Key::kNonceKey, &nonce) || !id || !id->IsNumber())
        return nullptr;
    return NonceTransactionPair::New(nonce, id->NumberAsInt64());
}
}

Ref<NonceTransactionPair> NonceTransactionPair::New() { return New(String(), 0); }
Ref<NonceTransactionPair> NonceTransactionPair::New(String nonce, int64_t transactionId)
{
    Ref<NonceTransactionPair> pair = ScriptRuntime::New<NonceTransactionPair>();
    pair->nonce = nonce;
    pair->transactionId = transactionId;
    return pair;
}

Ref<PaymentTransaction> PaymentTransaction::New() { return ScriptRuntime::New<PaymentTransaction>(); }
Ref<PaymentTransaction> PaymentTransaction::New(String symbol)
{
    Ref<PaymentTransaction> transaction = New();
    transaction->symbol = symbol;
    return transaction;
}
Ref<PaymentTransaction> PaymentTransaction::New(String dbid, String symbol, String receipt, String price, String isoCurrency)
{
    Ref<PaymentTransaction> transaction = New(symbol);
    transaction->dbid = dbid;
    transaction->receipt = receipt;
    transaction->priceInLocalCurrency = price;
    transaction->isoCurrencySymbol = isoCurrency;
    return transaction;
}

Json::Value PaymentTransaction::ToJson() const
{
    Json::Value object = Json::Value::NewDict();
    Json::ArrayDict& members = *object.AsDict();
    members.Add(Key::kDbidKey, JsonText(dbid));
    members.Add(Key::kSymbolKey, JsonText(symbol));
    members.Add(Key::kReceiptKey, JsonText(receipt));
    members.Add(Key::kPriceKey, JsonText(priceInLocalCurrency));
    members.Add(Key::kIsoCurrencyKey, JsonText(isoCurrencySymbol));
    Json::Value pair;
    if (nonceTxPair)
    {
        pair = Json::Value::NewDict();
        pair.AsDict()->Add(Key::kNonceKey, JsonText(nonceTxPair->nonce));
        pair.AsDict()->Add(Key::kPairTransactionIdKey, Json::Value::Int64(nonceTxPair->transactionId));
    }
    members.Add(Key::kPairKey, pair);
    members.Add(Key::kStoreTransactionIdKey, JsonText(storeTransactionId));
    return object;
}

Ref<PaymentTransaction> PaymentTransaction::FromJson(const Json::Value& value)
{
    const Json::ArrayDict* object = value.AsDict();
    if (!object)
        return nullptr;
    Ref<PaymentTransaction> transaction = New();
    if (!ReadText(*object, Key::kDbidKey, &transaction->dbid) || !ReadText(*object, Key::kSymbolKey, &transaction->symbol) ||
        !ReadText(*object, Key::kReceiptKey, &transaction->receipt) || !ReadText(*object, Key::kPriceKey, &transaction->priceInLocalCurrency) ||
        !ReadText(*object, Key::kIsoCurrencyKey, &transaction->isoCurrencySymbol) ||
        !ReadText(*object, Key::kStoreTransactionIdKey, &transaction->storeTransactionId))
        return nullptr;
    // Without its product and receipt an entry can never be fulfilled.
    if (transaction->symbol.IsNull() || transaction->receipt.IsNull())
        return nullptr;
    transaction->nonceTxPair = ReadPair(object->Find(Key::kPairKey));
    return transaction;
}

Ref<PaymentTransactionList> PaymentTransactionList::New() { return ScriptRuntime::New<PaymentTransactionList>(); }
Ref<PaymentTransactionList> PaymentTransactionList::New(const std::vector<Ref<PaymentTransaction>>& copied)
{
    Ref<PaymentTransactionList> list = New();
    list->PaymentTransactions = copied;
    return list;
}
Ref<PaymentTransactionList> PaymentTransactionList::Adopt(std::vector<Ref<PaymentTransaction>>&& adopted)
{
    Ref<PaymentTransactionList> list = New();
    list->PaymentTransactions = std::move(adopted);
    return list;
}

Json::Value PaymentTransactionList::ToJson() const
{
    Json::Value items = Json::Value::NewList();
    for (const Ref<PaymentTransaction>& transaction : PaymentTransactions)
        items.AsList()->push_back(transaction ? transaction->ToJson() : Json::Value());
    Json::Value object = Json::Value::NewDict();
    object.AsDict()->Add(Key::kListKey, items);
    return object;
}

namespace PaymentBackup
{
std::string Write(const std::vector<Ref<PaymentTransaction>>& queue)
{
    return Base64::Encode(Json::Write(PaymentTransactionList::New(queue)->ToJson()));
}

ReadResult Read(const std::string& text)
{
    ReadResult result;
    if (text.empty())
    {
        result.readable = true;
        return result;
    }
    std::string json;
    if (!Base64::Decode(text, json))
        return result;
    const Json::Value value = Json::Read(json);
    const Json::ArrayDict* object = value.AsDict();
    const Json::Value* items = object ? object->Find(Key::kListKey) : nullptr;
    if (!items || !items->IsList())
        return result;
    result.readable = true;
    for (const Json::Value& item : *items->AsList())
    {
        if (Ref<PaymentTransaction> transaction = PaymentTransaction::FromJson(item))
            result.transactions.push_back(transaction);
        else
            ++result.skipped;
    }
    return result;
}
}

void RegisterPaymentManagerClasses(ScriptRuntime::ImageBuilder& image);

void RegisterPaymentTransactionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NonceTransactionPair>("", "NonceTransactionPair")
        .Field("nonce", &NonceTransactionPair::nonce)
        .Field("transactionId", &NonceTransactionPair::transactionId);
    image.Class<PaymentTransaction>("", "PaymentTransaction")
        .Field("dbid", &PaymentTransaction::dbid)
        .Field("symbol", &PaymentTransaction::symbol)
        .Field("receipt", &PaymentTransaction::receipt)
        .Field("priceInLocalCurrency", &PaymentTransaction::priceInLocalCurrency)
        .Field("isoCurrencySymbol", &PaymentTransaction::isoCurrencySymbol)
        .Field("nonceTxPair", &PaymentTransaction::nonceTxPair)
        .Field("storeTransactionId", &PaymentTransaction::storeTransactionId)
        .Method<&PaymentTransaction::get_Symbol>("get_Symbol");
    image.Class<PaymentTransactionList>("", "PaymentTransactionList");
    RegisterPaymentManagerClasses(image);
}
}
