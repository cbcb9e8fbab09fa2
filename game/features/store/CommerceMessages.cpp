#include "game/features/store/CommerceMessages.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/StoreProtocol.h"

#include <string>

namespace Game
{
using ScriptRuntime::String;
namespace Request = Protocol::CommerceRequest;

namespace
{
using Callback = CommerceMessages::Callback;

std::string SymbolText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
String DecimalText(int64_t value) { return String(std::to_string(value)); }

void GetPath(const std::string& path, Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(path))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void PostPurchase(const char* path, const char* symbolKey, const String& symbol, bool granted, const String& layoutSymbol, Callback onSuccess,
              Callback onError)
{
    NetMsg::Post(String(path))
        ->Param(String(symbolKey), symbol)
        ->Param(String(Request::kLayoutKey), layoutSymbol)
        ->Param(String(Request::kFlagKey), String(granted ? Request::kTrue : Request::kFalse))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void PostSymbol(const char* path, const String& symbol, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(path))->Param(String(Request::kIdKey), symbol)->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}
}

void CommerceMessages::GetStoreLayout(String layoutSymbol, Callback onSuccess, Callback onError)
{
    GetPath(std::string(Request::kStoreLayoutPrefix) + SymbolText(layoutSymbol), std::move(onSuccess), std::move(onError));
}

void CommerceMessages::RefreshStoreLayout(String layoutSymbol, Callback onSuccess, Callback onError)
{
    GetPath(std::string(Request::kRefreshStoreLayoutPrefix) + SymbolText(layoutSymbol), std::move(onSuccess), std::move(onError));
}

void CommerceMessages::RefreshPlayerCurrency(Callback onSuccess, Callback onError)
{
    GetPath(Request::kRefreshCurrencyPath, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::RefreshPlayerInventory(Callback onSuccess, Callback onError)
{
    GetPath(Request::kRefreshInventoryPath, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::RefreshFeaturedOffers(Callback onSuccess, Callback onError)
{
    GetPath(Request::kRefreshFeaturedOffersPath, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::ClaimMonthlyCardReward(Callback onSuccess, Callback onError, String claimId)
{
    NetMsg::Get(String(Request::kClaimMonthlyCardPath))
        ->Param(String(Request::kMonthlyCardKey), claimId)
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void CommerceMessages::ExecuteExchange(Currency fromCurrency, Currency toCurrency, int32_t count, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Request::kExchangePath))
        ->Param(String(Request::kFromKey), DecimalText(int32_t(fromCurrency)))
        ->Param(String(Request::kToKey), DecimalText(int32_t(toCurrency)))
        ->Param(String(Request::kCountKey), DecimalText(count))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void CommerceMessages::ExecuteItemBundlePurchase(String symbol, bool granted, String layoutSymbol, Callback onSuccess, Callback onError)
{
    PostPurchase(Request::kItemBundlePurchasePath, Request::kIdKey, symbol, granted, layoutSymbol, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::ExecuteGameItemPurchase(String symbol, bool granted, String layoutSymbol, Callback onSuccess, Callback onError)
{
    PostPurchase(Request::kGameItemPurchasePath, Request::kProductKey, symbol, granted, layoutSymbol, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::ExecuteDirectOfferPurchase(String symbol, bool granted, String layoutSymbol, Callback onSuccess, Callback onError)
{
    PostPurchase(Request::kDirectOfferPurchasePath, Request::kIdKey, symbol, granted, layoutSymbol, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::ExecuteEntitlementCurrencyPurchase(String symbol, Callback onSuccess, Callback onError)
{
    PostSymbol(Request::kEntitlementCurrencyPurchasePath, symbol, std::move(onSuccess), std::move(onError));
}

void CommerceMessages::ExecuteLayawayRedeem(String symbol, Callback onSuccess, Callback onError)
{
    PostSymbol(Request::kLayawayRedeemPath, symbol, std::move(onSuccess), std::move(onError));
}
}
