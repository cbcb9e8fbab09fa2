#include "game/features/store/StoreRecords.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreTypes.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/util/SafeEvent.h"
#include "game/util/StandIns.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
namespace Member
{
inline constexpr char kNextClaimIn[] = "seconds_until_next_reward";
inline constexpr char kPercent[] = "percent";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kOtherCurrency[] = "other_currency";
inline constexpr char kRate[] = "rate";
inline constexpr char kCount[] = "count";
inline constexpr char kGranted[] = "granted";
inline constexpr char kClaimed[] = "claimed";
}
inline constexpr char kExchangePath[] = "/commerce/exchange";
inline constexpr char kFromParameter[] = "from";
inline constexpr char kToParameter[] = "to";
inline constexpr char kCountParameter[] = "count";
}

void DailyActivity::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Store::kActivityName, name);
    stream.Serialize(Protocol::Store::kActivityType, type);
    if (stream.isLoading())
        AfterLoad();
}

void DailyActivity::DispatchChanged() { RaiseEvent(Changed); }

void DailyRewardsState::Serialize(IStreamSerializer& stream)
{
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kNextClaimIn, nextClaimAt);
}

void DailyRewardsState::UpdateNotifications() { StandInCalls::Record("DailyRewardsState.UpdateNotifications"); }

void ZelboWheel::Serialize(IStreamSerializer&) {}

void StimPack::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kPercent, percent);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kExpiresIn, expiresAt);
}

int32_t StimPack::DiscountForEnergyCost(int32_t cost) const
{
    return expiresAt.get_IsIncomplete() ? int32_t(int64_t(cost) * percent / 100) : 0;
}

void CurrencyExchange::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Store::kCurrency, currency);
    stream.Serialize(Member::kOtherCurrency, otherCurrency);
    stream.Serialize(Member::kRate, rate);
}

CurrencyExchange::Prediction CurrencyExchange::PredictExchange(const Cost& cost) const
{
    Prediction prediction;
    prediction.currency = Currency(otherCurrency);
    prediction.count = cost.amount > 0 ? cost.amount : 0;
    prediction.cost = int32_t(std::min<int64_t>(int64_t(prediction.count) * (rate > 0 ? rate : 0), INT32_MAX));
    return prediction;
}

CurrencyExchange::Prediction CurrencyExchange::ExchangeRate(int32_t amount) const
{
    Cost cost;
    cost.amount = amount;
    return PredictExchange(cost);
}

void CommerceInfo::Serialize(IStreamSerializer&) {}

void AdaptiveOffer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kCount, count);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kExpiresIn, expiresAt);
}

void EntitlementInfo::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Member::kGranted, granted);
    stream.SerializeList(Member::kClaimed, claimed);
}

void OwnedEntitlement::Serialize(IStreamSerializer&) {}

int32_t EntitlementInfo::CountGrantedWithoutSpec(const ScriptRuntime::String& kind) const
{
    if (!granted || kind.IsNull())
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < granted->Count(); ++i)
        count += (*granted)[i] == kind;
    return count;
}

ScriptRuntime::Ref<OwnedEntitlement> EntitlementInfo::FindOwnedDetailed(const ScriptRuntime::String& symbol) const
{
    if (!owned || symbol.IsNull())
        return nullptr;
    for (int32_t i = 0; i < owned->Count(); ++i)
        if (const ScriptRuntime::Ref<OwnedEntitlement>& entry = (*owned)[i]; entry && entry->symbol == symbol)
            return entry;
    return nullptr;
}

namespace
{
ScriptRuntime::Delegate<void()>& EntitlementsUpdated()
{
    static ScriptRuntime::Delegate<void()> s_Event;
    return s_Event;
}
[[maybe_unused]] const bool s_EntitlementsEventReset =
    (ScriptRuntime::RegisterResetHook("EntitlementInfo.OnEntitlementsUpdated", [] { EntitlementsUpdated() = {}; }), true);
}

ScriptRuntime::Delegate<void()>& EntitlementInfo::OnEntitlementsUpdated() { return EntitlementsUpdated(); }

std::set<std::string> EntitlementInfo::GetClaimed() const
{
    std::set<std::string> keys;
    if (claimed)
        for (int32_t i = 0; i < claimed->Count(); ++i)
            if (!(*claimed)[i].IsNull())
                keys.insert((*claimed)[i].ToUTF8());
    return keys;
}

void DailyActivityMessages::ProgressOneTime(int32_t activityId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Protocol::Store::kProgressOneTimePath))->Param(String(Protocol::Store::kActivityIdParameter), String(std::to_string(activityId)))
        ->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void CommerceMessages::ExecuteExchange(Currency first, Currency second, int32_t count, CallbackDelegate onSuccess,
                                       CallbackDelegate onError)
{
    NetMsg::Post(String(kExchangePath))
        ->Param(String(kFromParameter), String(std::to_string(int32_t(first))))
        ->Param(String(kToParameter), String(std::to_string(int32_t(second))))
        ->Param(String(kCountParameter), String(std::to_string(count)))
        ->OnSuccess(onSuccess)
        ->OnError(onError)
        ->Send();
}

void StimPackMessages::AcknowledgeExpiration(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Protocol::CaptainRequest::kStimPackAcknowledgePath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void ZelboMessages::View(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(Protocol::CaptainRequest::kZelboViewPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterStoreTypeClasses(image);
    RegisterPurchaseDelegateClasses(image);
    image.Class<DailyActivity>("", "DailyActivity").Field("name", &DailyActivity::name).Field("type", &DailyActivity::type);
    image.Class<DailyRewardsState>("", "DailyRewardsState");
    image.Class<ZelboWheel>("", "ZelboWheel");
    image.Class<StimPack>("", "StimPack").Field("percent", &StimPack::percent);
    image.Class<CurrencyExchange>("", "CurrencyExchange")
        .Field("currency", &CurrencyExchange::currency)
        .Field("otherCurrency", &CurrencyExchange::otherCurrency)
        .Field("rate", &CurrencyExchange::rate);
    image.Class<CommerceInfo>("", "CommerceInfo");
    image.Class<AdaptiveOffer>("", "AdaptiveOffer").Field("count", &AdaptiveOffer::count);
    image.Class<OwnedEntitlement>("", "OwnedEntitlement");
    image.Class<EntitlementInfo>("", "EntitlementInfo").Field("granted", &EntitlementInfo::granted).Field("claimed", &EntitlementInfo::claimed);
}
}
