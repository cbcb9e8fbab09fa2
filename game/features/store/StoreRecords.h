#pragma once
// The server object classes of this folder, the store records the account and the captain hold,
// and the requests others make of it.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/CommerceInfo.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string>

namespace Game
{
class NetMsgResponse;
class Reward;

// One prize of the wheel of chance: its reward carries the claimed mark.
KORVO_DATA_RECORD(Drop)
    int32_t id = 0;
    ScriptRuntime::Ref<Reward> reward;
    bool claimed = false;

    ~Drop() override; // where the reward is complete
};

// The wheel-of-chance state: the price of a spin (none while no spin is offered), when it
// refreshes, and its prizes.
KORVO_DATA_RECORD(ZelboWheel)
    int32_t id = 0;
    ScriptRuntime::Ref<Cost> cost;
    Timestamp refreshAt;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Drop>>> drops;

    int32_t DropCount() const { return drops ? drops->Count() : 0; }
};

// The captain's timed boost: energy costs are lowered by a percentage until it expires. Server
// data, loaded only: the expiry arrives as seconds from now (defined in Boosts.cpp).
KORVO_DATA_RECORD(StimPack)
    Timestamp expiresAt; // 0 or less: not set
    int32_t percent = 0;
    float firstFactor = 0.0f;
    float secondFactor = 0.0f;

    // Set, and time is left.
    bool get_IsActive() const;
    // cost x percent / 100 (truncated) while active, else 0.
    int32_t DiscountForEnergyCost(int32_t cost) const;
    // The time left, the percent and both factors, for the debug console.
    ScriptRuntime::String GetDebugInfo() const;
};

// The server's offer to buy one currency with another, at prices that rise with each exchange in
// a period: Rates[i] is the price of exchange i + 1, the last rate applying beyond the list.
KORVO_DATA_RECORD(CurrencyExchange)
    int32_t id = 0;
    int32_t amount = 0; // units received per exchange
    int32_t bonus = 0;  // extra units received per exchange
    int32_t limit = -1; // the most exchanges in the period; -1 for no limit
    Currency targetCurrency = Currency::None;
    Currency sourceCurrency = Currency::None;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> rates;
    int32_t exchangesDone = 0;

    // What a number of exchanges costs and gives; all zero by default.
    struct Prediction
    {
        ScriptRuntime::Ref<Cost> source;   // paid, in the source currency
        ScriptRuntime::Ref<Cost> received; // received, in the target currency
        int32_t count = 0;
        int32_t exchangesDone = 0;
        int32_t limit = 0;

        bool HasLimit() const { return limit >= 0; }
        bool OverLimit() const { return HasLimit() && int64_t(limit) < int64_t(count) + exchangesDone; }
    };
    Currency get_Currency() const { return targetCurrency; }
    int32_t get_AmountPlusBonus() const;
    // Whether the exchange can price anything: it has rates and gives something per exchange.
    bool CanPrice() const;
    // The exchanges that cover what the balance lacks of the cost; false (and an all-zero
    // prediction) when the exchange cannot price a shortfall.
    bool PredictExchange(const Cost& cost, int32_t balance, Prediction& prediction) const;
    // The same against the account's balance of the cost's currency.
    Prediction PredictExchange(const Cost& cost) const;
    // The price of n exchanges; false (and an all-zero prediction) for n > 0 without rates.
    bool ExchangeRate(int32_t n, Prediction& prediction) const;
    Prediction ExchangeRate(int32_t n) const;
};

// The stim pack's and the wheel of chance's requests of the captain's record.
class StimPackMessages
{
public:
    // POST without parameters.
    static void AcknowledgeExpiration(ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onSuccess,
                                      ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onError);
};

class ZelboMessages
{
public:
    // GET without parameters; the response replaces the captain's wheel.
    static void View(ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onSuccess,
                     ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onError);
    // POST of the captain's wheel's spin price; the response carries the prize and the wheel.
    static void Spin(ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onSuccess,
                     ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onError);
};

class LootMessages
{
public:
    // GET of the wheel's loot preview: two texts and a count.
    static void GetZelboPreviewLoot(ScriptRuntime::String first, ScriptRuntime::String second, int32_t count,
                                    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onSuccess,
                                    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)> onError);
};

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image);
}
