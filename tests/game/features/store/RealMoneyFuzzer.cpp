// Arbitrary bytes through the real-money readers, the reader chosen by the first byte:
//   0 the payment backup's text as stored (Base64 of the JSON)
//   1 the backup's JSON, encoded here
//   2 the backup's transaction list, wrapped in its object and encoded here
//   3 a purchase-service reply body, as the nonce and receipt replies read it
//   4 the account's commerce record's layaways
//   5 a desktop-store reply: prices, a started order and a confirmation
//   6 a started order whose order id is the bytes as JSON (a number or text of any length)
//   7 a started order whose order id is the bytes as text
// What must hold: no crash, a backup that reads back as it was written and never holds more
// entries than its list, an accepted or refused reply that is an object, and an order id that is
// exactly the unsigned 64-bit value of its decimal text and reads back as the same text.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceInfo.h"
#include "game/features/store/PaymentManager.h"
#include "game/features/store/PaymentTransaction.h"
#include "game/features/store/SteamIAP.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Queue = Game::Protocol::PaymentQueue;
namespace Service = Game::Protocol::PurchaseService;
namespace Desk = Game::Protocol::DesktopStore;
using Game::Json::Value;

// Bounded: a long object or list is read in part.
constexpr int32_t kMaxVisited = 64;

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

template <class T>
int32_t CountOf(const Ref<ScriptRuntime::List<Ref<T>>>& list)
{
    return list ? list->Count() : 0;
}

size_t ListSize(const Value* value) { return value && value->IsList() ? value->AsList()->size() : 0; }

const Value* Member(const Value& object, std::string_view key) { return object.IsDict() ? object.AsDict()->Find(key) : nullptr; }

// [SECTION] The payment backup

void CheckForms(const Ref<Game::PaymentTransaction>& transaction)
{
    const bool full = !transaction->dbid.IsNull() && !transaction->receipt.IsNull() && transaction->nonceTxPair;
    Check(Game::InAppPurchaseService::ReceiptFields(transaction).size() == (full ? 6u : 1u));
    Check(Game::InAppPurchaseService::TestFields(transaction).size() == (transaction->nonceTxPair ? 4u : 1u));
}

void ReadBackup(const std::string& text)
{
    const Game::PaymentBackup::ReadResult read = Game::PaymentBackup::Read(text);
    std::string json;
    const bool decoded = Game::Base64::Decode(text, json);
    if (text.empty())
        Check(read.readable && read.transactions.empty());
    else if (!decoded)
        Check(!read.readable);
    else
    {
        // Every entry of the list is read or counted as skipped, and nothing else.
        const Value object = Game::Json::Read(json);
        const Value* list = Member(object, Queue::kListKey);
        Check(read.readable == (list && list->IsList()));
        Check(read.transactions.size() + size_t(read.skipped) == ListSize(list));
        // An entry needs at least its two texts.
        Check(read.transactions.size() * 4 <= json.size());
    }
    if (!read.readable)
    {
        Check(read.transactions.empty());
        return;
    }
    for (const Ref<Game::PaymentTransaction>& transaction : read.transactions)
    {
        Check(transaction && !transaction->symbol.IsNull() && !transaction->receipt.IsNull());
        CheckForms(transaction);
    }
    // What was read is written and read again without loss, and then writes the same text.
    const std::string written = Game::PaymentBackup::Write(read.transactions);
    const Game::PaymentBackup::ReadResult again = Game::PaymentBackup::Read(written);
    Check(again.readable && again.skipped == 0 && again.transactions.size() == read.transactions.size());
    Check(Game::PaymentBackup::Write(again.transactions) == written);
}

std::string Encoded(std::string_view json) { return Game::Base64::Encode(json); }

// [SECTION] The purchase service's replies

void ReadServiceReply(const std::string& bytes)
{
    using Reply = Game::InAppPurchaseService::Reply;
    const String body(bytes);
    Check(Game::InAppPurchaseService::ReadReply(String("transport error"), body) == Reply::Unreadable);
    Value object;
    const Reply kind = Game::InAppPurchaseService::ReadReply(String(), body, &object);
    if (kind == Reply::Unreadable)
        return;
    const Game::Json::ArrayDict* members = object.AsDict();
    Check(members != nullptr);
    Check((kind == Reply::Refused) == (members->Find(Service::kErrorKey) != nullptr));
    // The nonce reply's two members, as the queue takes them.
    (void)Game::NonceTransactionPair::New(Game::InAppPurchaseService::GetString(Service::kNonceKey, *members),
                                          Game::InAppPurchaseService::GetInteger(Service::kTransactionIdKey, *members));
    for (int32_t i = 0; i < members->get_Count() && i < kMaxVisited; ++i)
    {
        const std::string_view key = members->KeyAt(i);
        const Value* first = members->Find(key);
        Check(first != nullptr);
        Check(Game::InAppPurchaseService::GetString(key, *members).IsNull() == !first->IsText());
        const Value table = Game::InAppPurchaseService::GetTable(key, *members);
        Check(first->IsDict() ? table.IsDict() : table.IsNull());
        const int64_t number = Game::InAppPurchaseService::GetInteger(key, *members);
        Check(!first->IsInt64() || number == first->AsInt64());
        Check(first->IsNumber() || number == 0);
    }
}

// [SECTION] The commerce record's layaways

void ReadLayaways(const std::string& bytes)
{
    const Value data = Game::Json::Read(R"({")" + std::string(Game::Protocol::RealMoney::kLayawaysKey) + R"(":)" + bytes + "}");
    const size_t listed = ListSize(Member(data, Game::Protocol::RealMoney::kLayawaysKey));
    for (const int32_t mode : {0, 1})
    {
        const Ref<Game::CommerceInfo> info = ScriptRuntime::New<Game::CommerceInfo>();
        int loaded = 0;
        info->add_OnLayawaysLoaded(ScriptRuntime::Delegate<void()>::From([&loaded] { ++loaded; }));
        Game::NetMsg::StartedProcessingResponse();
        const bool visited = Game::JsonSerializable::Deserialize(info.Get(), data, mode);
        Game::NetMsg::FinishedProcessingResponse(nullptr);
        Check(loaded == (visited ? 1 : 0));
        Check(size_t(CountOf(info->layaways)) <= listed);
        for (int32_t i = 0; i < CountOf(info->layaways) && i < kMaxVisited; ++i)
            if (const Ref<Game::CommerceLayaway>& layaway = (*info->layaways)[i])
                (void)layaway->symbol.IsEmpty();
    }
}

// [SECTION] The desktop store's replies

// The unsigned 64-bit value of a decimal text of any length (leading zeros allowed); none for
// anything else or a value beyond 64 bits.
std::optional<uint64_t> DecimalValue(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const size_t first = text.find_first_not_of('0');
    const std::string_view digits = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
    if (digits.size() > 20 || (digits.size() == 20 && digits > "18446744073709551615"))
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + uint64_t(c - '0');
    return value;
}

// An order made with the id is saved as its decimal text and loads as the same id.
void CheckOrderRoundTrip(uint64_t id)
{
    const Ref<Game::PurchaseInfo> made = Game::PurchaseInfo::Make(id);
    Check(made->orderText.ToUTF8() == std::to_string(id));
    const Value saved = Game::JsonSerializable::Serialize(made.Get());
    const Value* text = Member(saved, Desk::kOrderKey);
    Check(text && text->IsText() && text->AsText() == std::to_string(id));
    const Ref<Game::PurchaseInfo> loaded = ScriptRuntime::New<Game::PurchaseInfo>();
    Check(Game::JsonSerializable::Deserialize(loaded.Get(), saved, 0));
    Check(loaded->orderId == id && loaded->orderText.ToUTF8() == std::to_string(id));
    Check(Game::PurchaseInfo::Copy(*loaded)->orderId == id);
}

Ref<Game::NetMsgResponse> Response(const Value& data)
{
    const Ref<Game::NetMsgResponse> response = Game::NetMsgResponse::New(nullptr);
    response->AddResponseData(data);
    return response;
}

// The started order's id from the reply, checked against the reply's order member.
std::optional<uint64_t> ReadStartedOrder(const Value& data)
{
    const std::optional<uint64_t> id = Game::SteamIAP::ReadStartReply(Response(data));
    const Value* success = Member(data, Desk::kSuccessKey);
    const Value* parameters = Member(data, Desk::kParametersKey);
    const Value* order = parameters ? Member(*parameters, Desk::kOrderKey) : nullptr;
    const bool started = success && Game::SteamIAP::ToBoolean(*success);
    if (!started || !order)
        Check(!id);
    else if (order->IsText())
        Check(id == DecimalValue(order->AsText()));
    else if (order->IsInt64() && order->AsInt64() >= 0)
        Check(id == uint64_t(order->AsInt64()));
    else
        Check(!id);
    if (id)
        CheckOrderRoundTrip(*id);
    // The order record loaded from the parameters holds the id of its text, or 0.
    if (parameters && parameters->IsDict())
    {
        const Ref<Game::PurchaseInfo> info = GameTests::FuzzWorld::LoadInResponse<Game::PurchaseInfo>(*parameters);
        const std::string text = info->orderText.IsNull() ? std::string() : info->orderText.ToUTF8();
        Check(info->orderId == DecimalValue(text).value_or(0));
    }
    return id;
}

void CheckPrices(const Ref<Game::PriceDict>& prices, size_t listed)
{
    Check(prices && prices->prices);
    Check(size_t(CountOf(prices->prices)) <= listed);
    // An exact entry's price, the first of its id; no price for an id the list lacks.
    const auto expected = [&prices](int64_t itemId) -> std::optional<int64_t> {
        for (int32_t i = 0; i < CountOf(prices->prices); ++i)
            if (const Ref<Game::PriceEntry>& entry = (*prices->prices)[i]; entry && entry->itemId == itemId)
                return entry->price;
        return std::nullopt;
    };
    for (int32_t i = 0; i < CountOf(prices->prices) && i < kMaxVisited; ++i)
        if (const Ref<Game::PriceEntry>& entry = (*prices->prices)[i])
            Check(prices->getPrice(entry->itemId) == expected(entry->itemId));
    for (const int64_t itemId : {INT64_MIN, int64_t(-1), int64_t(0), int64_t(1), INT64_MAX})
        Check(prices->getPrice(itemId) == expected(itemId));
}

void ReadDesktopReply(const std::string& bytes)
{
    const Value data = Game::Json::Read(bytes);
    Game::NetMsg::StartedProcessingResponse();
    const Value* list = Member(data, Desk::kPriceListKey);
    CheckPrices(Game::SteamIAP::ReadPricesReply(Response(data)), list ? ListSize(Member(*list, Desk::kPricesKey)) : 0);
    (void)ReadStartedOrder(data);
    (void)Game::SteamIAP::ToBoolean(Response(data)->GetObjectByKey(Desk::kSuccessKey));
    Game::NetMsg::FinishedProcessingResponse(nullptr);
}

Value StartReply(Value order)
{
    Value parameters = Value::NewDict();
    parameters.AsDict()->Add(Desk::kOrderKey, order);
    Value reply = Value::NewDict();
    reply.AsDict()->Add(Desk::kSuccessKey, Value::Bool(true));
    reply.AsDict()->Add(Desk::kParametersKey, parameters);
    return reply;
}

// The bytes as the order member's JSON: a bare decimal number of any length is an id only when it
// is one exactly.
void ReadOrderJson(const std::string& bytes)
{
    const Value order = Game::Json::Read(bytes);
    Game::NetMsg::StartedProcessingResponse();
    const std::optional<uint64_t> id = ReadStartedOrder(StartReply(order));
    Game::NetMsg::FinishedProcessingResponse(nullptr);
    const std::optional<uint64_t> exact = DecimalValue(bytes);
    if (id && exact && order.IsNumber())
        Check(*id == *exact);
    if (exact && bytes.size() > 1 && bytes[0] == '0')
        return; // JSON has no leading zeros
    if (exact && *exact <= uint64_t(INT64_MAX))
        Check(id == exact);
}

void ReadOrderText(const std::string& bytes)
{
    Game::NetMsg::StartedProcessingResponse();
    const std::optional<uint64_t> id = ReadStartedOrder(StartReply(Value::FromText(std::string_view(bytes))));
    Game::NetMsg::FinishedProcessingResponse(nullptr);
    Check(id == DecimalValue(bytes));
    Check(Game::SteamIAP::ParseOrderId(bytes) == DecimalValue(bytes));
}

void ReadFromBytes(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 8)
    {
    case 0: ReadBackup(bytes); break;
    case 1: ReadBackup(Encoded(bytes)); break;
    case 2: ReadBackup(Encoded(R"({")" + std::string(Queue::kListKey) + R"(":)" + bytes + "}")); break;
    case 3: ReadServiceReply(bytes); break;
    case 4: ReadLayaways(bytes); break;
    case 5: ReadDesktopReply(bytes); break;
    case 6: ReadOrderJson(bytes); break;
    default: ReadOrderText(bytes); break;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    ReadFromBytes(data, size);
    GameTests::FuzzWorld::Leave();
    return 0;
}
