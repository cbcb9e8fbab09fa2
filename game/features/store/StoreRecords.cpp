#include "game/features/store/StoreRecords.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreTypes.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/Rewards.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/util/SafeEvent.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
namespace Exchange = Protocol::Currencies;
namespace WheelKey = Protocol::Wheel;
using ScriptRuntime::String;

Drop::~Drop() = default;

void Drop::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(WheelKey::kDropId, id);
    stream.Serialize(WheelKey::kDropReward, reward);
    stream.Serialize(WheelKey::kDropClaimed, claimed);
    if (stream.isLoading() && reward)
    {
        reward->hasClaimedState = true;
        reward->claimed = claimed;
    }
}

void ZelboWheel::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(WheelKey::kId, id);
    stream.Serialize(WheelKey::kCost, cost);
    JsonSerializableExtensions::SerializeTimestamp(stream, WheelKey::kRefreshIn, refreshAt);
    stream.Serialize(WheelKey::kDrops, drops);
}

void CurrencyExchange::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Exchange::kExchangeId, id);
    stream.Serialize(Exchange::kExchangeBonus, bonus);
    stream.Serialize(Exchange::kExchangeAmount, amount);
    stream.Serialize(Exchange::kExchangeLimit, limit);
    ISerializableExtension::SerializeEnum(stream, Exchange::kExchangeTargetCurrency, targetCurrency);
    ISerializableExtension::SerializeEnum(stream, Exchange::kExchangeSourceCurrency, sourceCurrency);
    stream.Serialize(Exchange::kExchangeRates, rates);
    stream.Serialize(Exchange::kExchangesDone, exchangesDone);
}

namespace
{
int32_t Clamped(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Walks the rates from the tier the exchanges done select: the price of `count` exchanges. The
// last rate repeats, so the walk ends once the list runs out.
int64_t PriceOf(const ScriptRuntime::Array<int32_t>& rates, int32_t exchangesDone, int64_t count)
{
    const int64_t last = int64_t(rates.GetLength()) - 1;
    int64_t tier = std::clamp<int64_t>(exchangesDone, 0, last);
    int64_t price = 0;
    for (; count > 0 && tier < last; --count, ++tier)
        price += rates[size_t(tier)];
    const __int128 total = __int128(price) + __int128(count) * rates[size_t(last)];
    return int64_t(std::clamp<__int128>(total, INT64_MIN, INT64_MAX));
}
}

int32_t CurrencyExchange::get_AmountPlusBonus() const { return Clamped(int64_t(amount) + bonus); }

bool CurrencyExchange::CanPrice() const { return rates && rates->GetLength() > 0 && int64_t(amount) + bonus > 0; }

bool CurrencyExchange::PredictExchange(const Cost& cost, int32_t balance, Prediction& prediction) const
{
    prediction = Prediction();
    const int64_t shortfall = int64_t(cost.amount) - balance;
    if (shortfall > 0 && !CanPrice())
        return false;
    const int64_t perExchange = int64_t(amount) + bonus;
    const int64_t count = shortfall > 0 ? (shortfall + perExchange - 1) / perExchange : 0;
    prediction.source = Cost::Make(count > 0 ? Clamped(PriceOf(*rates, exchangesDone, count)) : 0, sourceCurrency);
    prediction.received = Cost::Make(Clamped(count * std::max<int64_t>(perExchange, 0)), cost.get_Currency());
    prediction.count = Clamped(count);
    prediction.exchangesDone = exchangesDone;
    prediction.limit = limit;
    return true;
}

CurrencyExchange::Prediction CurrencyExchange::PredictExchange(const Cost& cost) const
{
    const Ref<Account> account = Account::get_Instance();
    Prediction prediction;
    PredictExchange(cost, account ? account->GetCurrency(cost.get_Currency()) : 0, prediction);
    return prediction;
}

bool CurrencyExchange::ExchangeRate(int32_t n, Prediction& prediction) const
{
    prediction = Prediction();
    const int64_t count = std::max<int32_t>(n, 0);
    if (count > 0 && (!rates || rates->GetLength() == 0))
        return false;
    prediction.source = Cost::Make(count > 0 ? Clamped(PriceOf(*rates, exchangesDone, count)) : 0, sourceCurrency);
    prediction.received = Cost::Make(Clamped(count * (int64_t(amount) + bonus)), targetCurrency);
    prediction.count = int32_t(count);
    prediction.exchangesDone = exchangesDone;
    prediction.limit = limit;
    return true;
}

CurrencyExchange::Prediction CurrencyExchange::ExchangeRate(int32_t n) const
{
    Prediction prediction;
    ExchangeRate(n, prediction);
    return prediction;
}

void StimPackMessages::AcknowledgeExpiration(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Protocol::CaptainRequest::kStimPackAcknowledgePath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void ZelboMessages::View(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(WheelKey::kViewPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void ZelboMessages::Spin(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ZelboWheel> wheel = captain ? captain->zelboWheel : nullptr;
    const int32_t amount = wheel && wheel->cost ? wheel->cost->amount : 0;
    NetMsg::Post(String(WheelKey::kSpinPath))->Param(String(WheelKey::kPriceKey), String(std::to_string(amount)))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void LootMessages::GetZelboPreviewLoot(String first, String second, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(WheelKey::kPreviewPath))
        ->Param(String(WheelKey::kPreviewFirstKey), first.IsNull() ? String("") : first)
        ->Param(String(WheelKey::kPreviewSecondKey), second.IsNull() ? String("") : second)
        ->Param(String(WheelKey::kPreviewCountKey), String(std::to_string(count)))
        ->OnSuccess(onSuccess)
        ->OnError(onError)
        ->Send();
}

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterStoreTypeClasses(image);
    RegisterPurchaseDelegateClasses(image);
    RegisterDailyActivityClasses(image);
    RegisterDailyRewardsClasses(image);
    image.Class<Drop>("", "Drop").Field("id", &Drop::id).Field("claimed", &Drop::claimed);
    image.Class<ZelboWheel>("", "ZelboWheel").Field("id", &ZelboWheel::id).Field("cost", &ZelboWheel::cost).Field("drops", &ZelboWheel::drops);
    image.Class<StimPack>("", "StimPack").Field("percent", &StimPack::percent);
    image.Class<CurrencyExchange>("", "CurrencyExchange")
        .Field("id", &CurrencyExchange::id)
        .Field("amount", &CurrencyExchange::amount)
        .Field("bonus", &CurrencyExchange::bonus)
        .Field("limit", &CurrencyExchange::limit)
        .Field("rates", &CurrencyExchange::rates)
        .Field("exchangesDone", &CurrencyExchange::exchangesDone);
    RegisterCommerceInfoClasses(image);
    RegisterAdaptiveOfferClasses(image);
    RegisterEntitlementClasses(image);
}
}
