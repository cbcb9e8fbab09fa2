#pragma once
// SteamIAP: the desktop store's client. No store library is called: three requests to the game
// server through NetMsg (the player's price list, opening an order, confirming it) with their
// reply records. This build has no store client, so the store's user id and language are empty
// texts, and nothing calls the requests.
//
// Mended: a price asked for an item id the list lacks is no price (with a log line), not the
// price of the next higher item id.

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/DataRecord.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Game
{
class NetMsgResponse;

// One item's price, in the store's smallest unit.
KORVO_DATA_RECORD(PriceEntry)
    int64_t itemId = 0;
    int64_t price = 0;
};

// The player's price list: one currency for every price.
KORVO_DATA_RECORD(PriceDict)
    PriceDict();
    ScriptRuntime::String currency;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<PriceEntry>>> prices;

    // The price of the first entry with exactly this item id; none (logged) when there is none.
    std::optional<int64_t> getPrice(int64_t itemId) const;
};

// One order. The id travels as decimal text both ways, so every unsigned 64-bit id survives.
KORVO_DATA_RECORD(PurchaseInfo)
    PurchaseInfo();
    uint64_t orderId = 0;
    ScriptRuntime::String orderText;

    static ScriptRuntime::Ref<PurchaseInfo> Make();                  // id 0 and the default text
    static ScriptRuntime::Ref<PurchaseInfo> Make(uint64_t orderId);  // the id and its decimal text
    static ScriptRuntime::Ref<PurchaseInfo> Copy(const PurchaseInfo& other);
};

class SteamIAP
{
public:
    using PricesCallback = std::function<void(bool ok, ScriptRuntime::String currency, ScriptRuntime::Ref<PriceDict> prices)>;
    using StartCallback = std::function<void(bool ok, uint64_t orderId)>;
    using ConfirmCallback = std::function<void(bool ok)>;

    // GET of the store's user id. Success: the reply's price list (an empty one, and no currency,
    // when the reply has none). Error: logged, (false, "", an empty list).
    static void retrieveCurrencyInformation(PricesCallback callback);
    // POST of the store's user id, the language's name, the two caller texts as given and the
    // player id. Success with an order id: (true, id); a false or missing success entry, or a
    // missing or unreadable order id: (false, 0). Error: logged, (false, 0).
    static void startPurchase(ScriptRuntime::String item, ScriptRuntime::String second, StartCallback callback);
    // POST of the order id and the player id, as decimal texts; the reply's success entry, logged.
    static void confirmPurchase(uint64_t orderId, ConfirmCallback callback);

    // The desktop-store price of the first commerce bundle whose store item id is the symbol
    // exactly; 0 without configuration, without a match, or for a price that is no 32-bit integer.
    static int32_t getPriceForSymbol(const ScriptRuntime::String& symbol);

    static ScriptRuntime::String getSteamID();
    static ScriptRuntime::String getSteamLanguage();

    // A reply entry as a boolean: a flag, a number other than 0, or the text "true" in any case;
    // anything else, and a missing entry, is false.
    static bool ToBoolean(const Json::Value& value);
    // Base-10 digits only, within 64 bits; none otherwise.
    static std::optional<uint64_t> ParseOrderId(const std::string& text);

    // The success replies as the requests read them. Prices: the reply's price list, an empty
    // one (and no currency) without. Start: the order id; none, logged, for a false or missing
    // success entry or a missing or unreadable order id.
    static ScriptRuntime::Ref<PriceDict> ReadPricesReply(const ScriptRuntime::Ref<NetMsgResponse>& response);
    static std::optional<uint64_t> ReadStartReply(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

void RegisterSteamIAPClasses(ScriptRuntime::ImageBuilder& image);
}
