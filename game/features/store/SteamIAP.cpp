#include "game/features/store/SteamIAP.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Desk = Protocol::DesktopStore;

namespace
{
void DeskLog(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
void DeskLogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }
void DeskLogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

std::string DeskUtf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

String DeskPlayerIdText()
{
    const Ref<Account> account = Account::get_Instance();
    return String(std::to_string(account ? account->playerId : 0));
}

CallbackDelegate DeskHandler(std::function<void(Ref<NetMsgResponse>)> body)
{
    return CallbackDelegate::From([body = std::move(body)](Ref<NetMsgResponse> response) { body(std::move(response)); });
}

Ref<PriceDict> DeskEmptyPrices() { return ScriptRuntime::New<PriceDict>(); }
}

// [SECTION] Records

void PriceEntry::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Desk::kItemIdKey, itemId);
    stream.Serialize(Desk::kPriceKey, price);
}

PriceDict::PriceDict() : prices(ScriptRuntime::New<ScriptRuntime::List<Ref<PriceEntry>>>()) {}

void PriceDict::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Desk::kCurrencyKey, currency);
    stream.SerializeList(Desk::kPricesKey, prices);
}

std::optional<int64_t> PriceDict::getPrice(int64_t itemId) const
{
    if (prices)
        for (int32_t i = 0; i < prices->Count(); ++i)
            if (const Ref<PriceEntry>& entry = (*prices)[i]; entry && entry->itemId == itemId)
                return entry->price;
    DeskLogWarning(Desk::kNoPriceFor + std::to_string(itemId));
    return std::nullopt;
}

PurchaseInfo::PurchaseInfo() : orderText(Desk::kDefaultOrderText) {}

Ref<PurchaseInfo> PurchaseInfo::Make() { return ScriptRuntime::New<PurchaseInfo>(); }

Ref<PurchaseInfo> PurchaseInfo::Make(uint64_t id)
{
    const Ref<PurchaseInfo> info = ScriptRuntime::New<PurchaseInfo>();
    info->orderId = id;
    info->orderText = String(std::to_string(id));
    return info;
}

Ref<PurchaseInfo> PurchaseInfo::Copy(const PurchaseInfo& other)
{
    const Ref<PurchaseInfo> info = ScriptRuntime::New<PurchaseInfo>();
    info->orderId = other.orderId;
    info->orderText = other.orderText;
    return info;
}

void PurchaseInfo::Serialize(IStreamSerializer& stream)
{
    orderText = String(std::to_string(orderId));
    stream.Serialize(Desk::kOrderKey, orderText);
    const std::string text = DeskUtf8(orderText);
    if (const std::optional<uint64_t> id = SteamIAP::ParseOrderId(text))
        orderId = *id;
    else
    {
        DeskLogWarning(Desk::kBadOrderText + text);
        orderId = 0;
    }
}

// [SECTION] Conversions

bool SteamIAP::ToBoolean(const Json::Value& value)
{
    if (value.IsBool())
        return value.AsBool();
    if (value.IsNumber())
        return value.NumberAsDouble() != 0.0;
    if (value.IsText())
    {
        std::string text(value.AsText());
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text == "true";
    }
    return false;
}

std::optional<uint64_t> SteamIAP::ParseOrderId(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// [SECTION] Replies

Ref<PriceDict> SteamIAP::ReadPricesReply(const Ref<NetMsgResponse>& response)
{
    const Ref<PriceDict> prices = DeskEmptyPrices();
    prices->currency = String("");
    if (response)
        response->DeserializeInto(Desk::kPriceListKey, prices.Get());
    if (!prices->prices)
        prices->prices = ScriptRuntime::New<ScriptRuntime::List<Ref<PriceEntry>>>();
    return prices;
}

std::optional<uint64_t> SteamIAP::ReadStartReply(const Ref<NetMsgResponse>& response)
{
    if (!response || !ToBoolean(response->GetObjectByKey(Desk::kSuccessKey)))
    {
        DeskLogError(Desk::kStartRefused);
        return std::nullopt;
    }
    const Json::Value parameters = response->GetObjectByKey(Desk::kParametersKey);
    const Json::Value* order = parameters.IsDict() ? parameters.AsDict()->Find(Desk::kOrderKey) : nullptr;
    std::optional<uint64_t> id;
    if (order && order->IsText())
        id = ParseOrderId(std::string(order->AsText()));
    else if (order && order->IsInt64() && order->AsInt64() >= 0)
        id = uint64_t(order->AsInt64());
    if (!id)
        DeskLogError(Desk::kStartWithoutOrder);
    return id;
}

// [SECTION] Requests

void SteamIAP::retrieveCurrencyInformation(PricesCallback callback)
{
    auto shared = std::make_shared<PricesCallback>(std::move(callback));
    NetMsg::Get(String(Desk::kPricesPath))
        ->Param(String(Desk::kStoreUserKey), getSteamID())
        ->OnSuccess(DeskHandler([shared](Ref<NetMsgResponse> response) {
            const Ref<PriceDict> prices = ReadPricesReply(response);
            if (*shared)
                (*shared)(true, prices->currency, prices);
        }))
        ->OnError(DeskHandler([shared](Ref<NetMsgResponse>) {
            DeskLogError(Desk::kPricesFailed);
            if (*shared)
                (*shared)(false, String(""), DeskEmptyPrices());
        }))
        ->Send();
}

void SteamIAP::startPurchase(String item, String second, StartCallback callback)
{
    auto shared = std::make_shared<StartCallback>(std::move(callback));
    const auto answer = [shared](bool ok, uint64_t id) {
        if (*shared)
            (*shared)(ok, id);
    };
    NetMsg::Post(String(Desk::kStartPurchasePath))
        ->Param(String(Desk::kStoreUserKey), getSteamID())
        ->Param(String(Desk::kLanguageKey), String(LanguageManager::MemberName(LanguageManager::get_CurrentLanguage())))
        ->Param(String(Desk::kItemKey), item)
        ->Param(String(Desk::kSecondKey), second)
        ->Param(String(Desk::kPlayerIdKey), DeskPlayerIdText())
        ->OnSuccess(DeskHandler([answer](Ref<NetMsgResponse> response) {
            const std::optional<uint64_t> id = ReadStartReply(response);
            answer(id.has_value(), id.value_or(0));
            if (id)
                DeskLog(Desk::kStarted + std::to_string(*id));
        }))
        ->OnError(DeskHandler([answer](Ref<NetMsgResponse>) {
            DeskLogError(Desk::kStartFailed);
            answer(false, 0);
        }))
        ->Send();
}

void SteamIAP::confirmPurchase(uint64_t orderId, ConfirmCallback callback)
{
    auto shared = std::make_shared<ConfirmCallback>(std::move(callback));
    DeskLog(Desk::kConfirming + std::to_string(orderId));
    NetMsg::Post(String(Desk::kConfirmPurchasePath))
        ->Param(String(Desk::kOrderKey), String(std::to_string(orderId)))
        ->Param(String(Desk::kPlayerIdKey), DeskPlayerIdText())
        ->OnSuccess(DeskHandler([shared](Ref<NetMsgResponse> response) {
            const bool ok = response && ToBoolean(response->GetObjectByKey(Desk::kSuccessKey));
            DeskLog(Desk::kConfirmed + std::string(ok ? "true" : "false"));
            if (*shared)
                (*shared)(ok);
        }))
        ->OnError(DeskHandler([shared](Ref<NetMsgResponse>) {
            DeskLogError(Desk::kConfirmFailed);
            if (*shared)
                (*shared)(false);
        }))
        ->Send();
}

// [SECTION] Prices and the store client

int32_t SteamIAP::getPriceForSymbol(const String& symbol)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<CommerceConfig> commerce = config && config->gameConfig ? config->gameConfig->commerce : nullptr;
    if (!commerce || !commerce->currencyBundles)
        return 0;
    for (int32_t i = 0; i < commerce->currencyBundles->Count(); ++i)
    {
        const Ref<CurrencyBundle>& bundle = (*commerce->currencyBundles)[i];
        if (!bundle || bundle->steamItemId.IsNull() || symbol.IsNull() || !(bundle->steamItemId == symbol))
            continue;
        const std::string text = DeskUtf8(bundle->steamPrice);
        int32_t price = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        const auto [last, error] = std::from_chars(begin, end, price, 10);
        if (begin == end || error != std::errc() || last != end)
        {
            DeskLogWarning(Desk::kBadBundlePrice + text);
            return 0;
        }
        return price;
    }
    return 0;
}

String SteamIAP::getSteamID() { return String(""); }

String SteamIAP::getSteamLanguage() { return String(""); }

void RegisterSteamIAPClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PriceEntry>("", "PriceEntry").Field("itemId", &PriceEntry::itemId).Field("price", &PriceEntry::price);
    image.Class<PriceDict>("", "PriceDict").Field("currency", &PriceDict::currency).Field("prices", &PriceDict::prices);
    image.Class<PurchaseInfo>("", "PurchaseInfo").Field("orderText", &PurchaseInfo::orderText);
}
}
