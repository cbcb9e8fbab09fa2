#pragma once
// A paid store transaction waiting for the purchase service, its nonce/transaction pair, the list
// they are backed up as, and the backup text: Base64 of the UTF-8 JSON of the list object.
//
// Reading a backup never loses what reads: each entry is read alone, an entry that does not read
// is skipped and counted, and a pair that does not read is dropped (a new one is asked for).

#include "game/core/json/JsonValue.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class NonceTransactionPair final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NonceTransactionPair, ScriptingObject)
public:
    ScriptRuntime::String nonce;
    int64_t transactionId = 0;

    static ScriptRuntime::Ref<NonceTransactionPair> New();
    static ScriptRuntime::Ref<NonceTransactionPair> New(ScriptRuntime::String nonce, int64_t transactionId);
    ScriptRuntime::String get_Nonce() const { return nonce; }
    int64_t get_TransactionId() const { return transactionId; }
};

class PaymentTransaction final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PaymentTransaction, ScriptingObject)
public:
    ScriptRuntime::String dbid; // the player's id, decimal
    ScriptRuntime::String symbol; // the kit's product id
    ScriptRuntime::String receipt;
    ScriptRuntime::String priceInLocalCurrency;
    ScriptRuntime::String isoCurrencySymbol;
    ScriptRuntime::Ref<NonceTransactionPair> nonceTxPair;
    // The purchases kit's id of the store transaction, finished once the service has accepted it.
    ScriptRuntime::String storeTransactionId;

    // The empty transaction (for the reader), one of the product alone, and one with all values (no pair).
    static ScriptRuntime::Ref<PaymentTransaction> New();
    static ScriptRuntime::Ref<PaymentTransaction> New(ScriptRuntime::String symbol);
    static ScriptRuntime::Ref<PaymentTransaction> New(ScriptRuntime::String dbid, ScriptRuntime::String symbol, ScriptRuntime::String receipt,
                                                      ScriptRuntime::String price, ScriptRuntime::String isoCurrency);
    ScriptRuntime::String get_Dbid() const { return dbid; }
    ScriptRuntime::String get_Symbol() const { return symbol; }
    ScriptRuntime::String get_Receipt() const { return receipt; }
    ScriptRuntime::String get_PriceInLocalCurrency() const { return priceInLocalCurrency; }
    ScriptRuntime::String get_IsoCurrencySymbol() const { return isoCurrencySymbol; }
    ScriptRuntime::Ref<NonceTransactionPair> get_NonceTxPair() const { return nonceTxPair; }
    void set_NonceTxPair(ScriptRuntime::Ref<NonceTransactionPair> pair) { nonceTxPair = pair; }

    Json::Value ToJson() const;
    // Null for a value that is no transaction object with its texts.
    static ScriptRuntime::Ref<PaymentTransaction> FromJson(const Json::Value& value);
};

class PaymentTransactionList final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PaymentTransactionList, ScriptingObject)
public:
    std::vector<ScriptRuntime::Ref<PaymentTransaction>> PaymentTransactions;

    static ScriptRuntime::Ref<PaymentTransactionList> New();
    static ScriptRuntime::Ref<PaymentTransactionList> New(const std::vector<ScriptRuntime::Ref<PaymentTransaction>>& copied);
    static ScriptRuntime::Ref<PaymentTransactionList> Adopt(std::vector<ScriptRuntime::Ref<PaymentTransaction>>&& list);

    Json::Value ToJson() const;
};

namespace PaymentBackup
{
std::string Write(const std::vector<ScriptRuntime::Ref<PaymentTransaction>>& queue);
struct ReadResult
{
    bool readable = false; // Base64 of a JSON object whose list member is a list
    std::vector<ScriptRuntime::Ref<PaymentTransaction>> transactions;
    int skipped = 0;
};
// An empty text reads as an empty, readable backup.
ReadResult Read(const std::string& text);
}

void RegisterPaymentTransactionClasses(ScriptRuntime::ImageBuilder& image);
}
