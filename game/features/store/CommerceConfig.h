#pragma once
// The server's commerce records: the server configuration record (realm, commerce section,
// notification definitions), the store fronts and the currency bundles sold for real money with
// the rules over them, prices, item bundles and offers inside layouts, what a purchase delivered
// (direct grants and layaways), the link record and the two purchase replies. All are read through
// the streaming serializer and never sent back.

#include "game/core/serialize/DataRecord.h"
#include "game/features/store/Packs.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Game
{
class NotificationDef;
class Reward;

template <class T>
using CommerceList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

// A price or an obtained amount: a currency's server name and an amount.
KORVO_DATA_RECORD(CurrencyAmount)
    CurrencyAmount();
    ScriptRuntime::String currency;
    int32_t amount = 0;

    static ScriptRuntime::Ref<CurrencyAmount> Make(ScriptRuntime::String currency, int32_t amount);
    // The price as a cost (an unknown name gives the None currency).
    ScriptRuntime::Ref<Cost> ToCost() const;
};

// One store front: the name screens ask for and the symbol of the layout it shows.
KORVO_DATA_RECORD(StoreFronts)
    ScriptRuntime::String name;
    ScriptRuntime::String layout;
};

// A real-money product: its symbol (also the purchases kit's product id), what it gives, and its
// ids in the outside stores.
KORVO_DATA_RECORD(CurrencyBundle)
    ScriptRuntime::String symbol;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<CurrencyAmount>>> obtain;
    ScriptRuntime::String text1, text2, text3; // sent by the server, not read
    ScriptRuntime::String appleId;
    ScriptRuntime::String googleId;
    ScriptRuntime::String facebookId;
    ScriptRuntime::String steamItemId;
    ScriptRuntime::String steamPrice;

    // The sum of the obtain amounts whose currency is exactly the name (64-bit, so no sum wraps).
    int64_t TotalObtain(const ScriptRuntime::String& currencyName) const;
    int64_t TotalObtain(std::string_view currencyName) const;
};

// The commerce section of the server configuration.
KORVO_DATA_RECORD(CommerceConfig)
    CommerceList<StoreFronts> storefronts;
    CommerceList<CurrencyBundle> currencyBundles;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> texts;

    // Points every store front of that name at the layout; nothing when none matches.
    void ReplaceStorefront(const ScriptRuntime::String& name, const ScriptRuntime::String& layoutSymbol);
    // The bundle to suggest when the player lacks `required` units of the premium currency: the
    // smallest bundle that covers it, else the largest; with a store-front list, only bundles that
    // have their standalone store front count. Null when no bundle counts.
    ScriptRuntime::Ref<CurrencyBundle> FirstAdequateStandaloneBundle(int32_t required) const;
    // The first store front of that name; null when none.
    ScriptRuntime::Ref<StoreFronts> FindStorefront(const ScriptRuntime::String& name) const;
    // The standalone store-front name of a bundle symbol.
    static std::string StandaloneName(const ScriptRuntime::String& bundleSymbol);
};

// A layout's bundle payload.
KORVO_DATA_RECORD(ItemBundle)
    float number = 0.0f;
    ScriptRuntime::Ref<CurrencyAmount> price;
};

// A layout's offer payload. Its reward is visited before its expiry; `rewards` is filled only for
// offers the client builds itself.
KORVO_DATA_RECORD(Offer)
    ScriptRuntime::String id;
    ScriptRuntime::Ref<CurrencyAmount> price;
    int32_t firstNumber = -1;
    int32_t secondNumber = -1;
    int32_t availability = -1; // 0: not available now
    int32_t fourthNumber = -1;
    Timestamp expiry;
    ScriptRuntime::Ref<Reward> reward;
    CommerceList<Reward> rewards;

    ~Offer() override; // where the reward is complete
};

// What a purchase granted directly. A grant of the pack kind carries its open pack, read from the
// same object as the grant.
KORVO_DATA_RECORD(CommerceDirect)
    ScriptRuntime::String kind;
    ScriptRuntime::String symbol;
    int32_t count = 0;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<OpenPack> pack;
};

// A purchased item held for the player to redeem later.
KORVO_DATA_RECORD(CommerceLayaway)
    ScriptRuntime::String kind;
    ScriptRuntime::String symbol;
    int32_t count = 0;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> image;
};

// A link the server may send: a text, an image and two more texts.
KORVO_DATA_RECORD(CommerceLink)
    ScriptRuntime::String text;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::String target;
    ScriptRuntime::String argument;
};

class NetMsgResponse;

// A refused purchase's reply.
KORVO_DATA_RECORD(PurchaseFailResponse)
    int32_t code = 0;
    bool get_NotEnoughCurrency() const;
    // Read from the response's data, else from its body (a refusal's body is the record itself); an
    // unreadable or missing reply gives the generic failure (code 0).
    static ScriptRuntime::Ref<PurchaseFailResponse> From(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

// An accepted purchase's reply: the direct grants, then the layaways.
KORVO_DATA_RECORD(PurchaseSuccessResponse)
    CommerceList<CommerceDirect> direct;
    CommerceList<CommerceLayaway> layaway;
};

namespace Store
{
// The server configuration record (not the client's local configuration, Game::Config): the
// realm, the commerce section and the notification definitions by their key. The definitions
// arrive as a list; every pass starts a new dictionary, so a save writes an empty list.
class Config final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Config, ScriptingObject)
public:
    ScriptRuntime::Ref<Realm> realm;
    ScriptRuntime::Ref<CommerceConfig> commerce;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<NotificationDef>>> notifications;

    ~Config() override; // where the definitions are complete
    void Serialize(IStreamSerializer& stream) override;
};
}

void RegisterCommerceConfigClasses(ScriptRuntime::ImageBuilder& image);
}
