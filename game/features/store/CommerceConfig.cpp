#include "game/features/store/CommerceConfig.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Commerce = Protocol::CommerceRecord;

namespace
{
bool SameCurrencyName(const String& text, std::string_view name)
{
    const std::u16string_view units = text.Units();
    if (text.IsNull() || units.size() != name.size())
        return false;
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] != char16_t(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}
}

// [SECTION] Prices and bundles
CurrencyAmount::CurrencyAmount() : currency(Commerce::kDefaultCurrency) {}

Ref<CurrencyAmount> CurrencyAmount::Make(String currencyName, int32_t value)
{
    const Ref<CurrencyAmount> price = ScriptRuntime::New<CurrencyAmount>();
    price->currency = currencyName;
    price->amount = value;
    return price;
}

void CurrencyAmount::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kCurrency, currency);
    stream.Serialize(Commerce::kAmount, amount);
}

Ref<Cost> CurrencyAmount::ToCost() const { return Cost::Make(amount, CurrencyUtils::FromString(currency)); }

void StoreFronts::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kName, name);
    stream.Serialize(Commerce::kSymbol, layout);
}

void CurrencyBundle::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kSymbol, symbol);
    stream.SerializeArray(Commerce::kObtain, obtain);
    stream.Serialize(Commerce::kBundleText1, text1);
    stream.Serialize(Commerce::kBundleText2, text2);
    stream.Serialize(Commerce::kBundleText3, text3);
    stream.Serialize(Commerce::kAppleId, appleId);
    stream.Serialize(Commerce::kGoogleId, googleId);
    stream.Serialize(Commerce::kFacebookId, facebookId);
    stream.Serialize(Commerce::kSteamItemId, steamItemId);
    stream.Serialize(Commerce::kSteamPrice, steamPrice);
}

int64_t CurrencyBundle::TotalObtain(std::string_view currencyName) const
{
    int64_t total = 0;
    if (obtain)
        for (size_t i = 0; i < obtain->GetLength(); ++i)
            if (const Ref<CurrencyAmount>& entry = (*obtain)[i]; entry && SameCurrencyName(entry->currency, currencyName))
                total += entry->amount;
    return total;
}

int64_t CurrencyBundle::TotalObtain(const String& currencyName) const
{
    return currencyName.IsNull() ? 0 : TotalObtain(std::string_view(currencyName.ToUTF8()));
}

// [SECTION] The commerce section
void CommerceConfig::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Commerce::kStoreFronts, storefronts);
    stream.SerializeList(Commerce::kCurrencyBundles, currencyBundles);
    stream.SerializeList(Commerce::kTexts, texts);
}

void CommerceConfig::ReplaceStorefront(const String& name, const String& layoutSymbol)
{
    if (!storefronts)
        return;
    for (int32_t i = 0; i < storefronts->Count(); ++i)
        if (const Ref<StoreFronts>& front = (*storefronts)[i]; front && front->name == name)
            front->layout = layoutSymbol;
}

Ref<StoreFronts> CommerceConfig::FindStorefront(const String& name) const
{
    if (storefronts)
        for (int32_t i = 0; i < storefronts->Count(); ++i)
            if (const Ref<StoreFronts>& front = (*storefronts)[i]; front && front->name == name)
                return front;
    return nullptr;
}

std::string CommerceConfig::StandaloneName(const String& bundleSymbol)
{
    return std::string(Commerce::kStandalonePrefix) + (bundleSymbol.IsNull() ? std::string() : bundleSymbol.ToUTF8());
}

namespace
{
// The bundle symbols that have a standalone store front (each front name after the prefix), by
// hash: one sort, then a look-up per bundle that compares texts only on equal hashes.
class StandaloneSymbols
{
public:
    explicit StandaloneSymbols(const CommerceList<StoreFronts>& storefronts)
    {
        const std::string_view prefix(Commerce::kStandalonePrefix);
        m_Entries.reserve(size_t(storefronts->Count()));
        for (int32_t i = 0; i < storefronts->Count(); ++i)
            if (const Ref<StoreFronts>& front = (*storefronts)[i]; front && !front->name.IsNull())
            {
                const std::u16string_view name = front->name.Units();
                if (name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(),
                                                               [](char a, char16_t b) { return char16_t(static_cast<unsigned char>(a)) == b; }))
                    m_Entries.push_back({Hash(name.substr(prefix.size())), name.substr(prefix.size())});
            }
        std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    }
    bool Contains(std::u16string_view symbol) const
    {
        const size_t hash = Hash(symbol);
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, [](const Entry& e, size_t h) { return e.hash < h; });
        for (; it != m_Entries.end() && it->hash == hash; ++it)
            if (it->symbol == symbol)
                return true;
        return false;
    }

private:
    struct Entry
    {
        size_t hash;
        std::u16string_view symbol;
    };
    static size_t Hash(std::u16string_view text) { return std::hash<std::u16string_view>()(text); }
    std::vector<Entry> m_Entries;
};
}

Ref<CurrencyBundle> CommerceConfig::FirstAdequateStandaloneBundle(int32_t required) const
{
    if (!currencyBundles)
        return nullptr;
    const std::optional<StandaloneSymbols> standalone = storefronts ? std::optional<StandaloneSymbols>(storefronts) : std::nullopt;
    Ref<CurrencyBundle> best, largest;
    int64_t bestAmount = 0, largestAmount = 0;
    for (int32_t i = 0; i < currencyBundles->Count(); ++i)
    {
        const Ref<CurrencyBundle>& bundle = (*currencyBundles)[i];
        if (!bundle)
            continue;
        const int64_t amount = bundle->TotalObtain(std::string_view(Commerce::kStandaloneCurrency));
        if (amount <= 0)
            continue;
        if (standalone && !standalone->Contains(bundle->symbol.Units()))
            continue;
        if (!largest || amount > largestAmount)
        {
            largest = bundle;
            largestAmount = amount;
        }
        if (amount >= required && (!best || amount < bestAmount))
        {
            best = bundle;
            bestAmount = amount;
        }
    }
    return best ? best : largest;
}

// [SECTION] Layout payloads
void ItemBundle::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kNumber, number);
    stream.Serialize(Commerce::kPrice, price);
}

Offer::~Offer() = default;

void Offer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kOfferId, id);
    stream.Serialize(Commerce::kPrice, price);
    stream.Serialize(Commerce::kOfferFirstNumber, firstNumber);
    stream.Serialize(Commerce::kOfferSecondNumber, secondNumber);
    stream.Serialize(Commerce::kAvailability, availability);
    stream.Serialize(Commerce::kOfferFourthNumber, fourthNumber);
    stream.Serialize(Commerce::kReward, reward);
    JsonSerializableExtensions::SerializeTimestamp(stream, Commerce::kExpiresIn, expiry);
}

// [SECTION] What a purchase delivered
void CommerceDirect::Serialize(IStreamSerializer& stream)
{
    const bool kindRead = stream.Serialize(Commerce::kKind, kind);
    stream.Serialize(Commerce::kSymbol, symbol);
    stream.Serialize(Commerce::kCount, count);
    stream.Serialize(Commerce::kName, name);
    stream.Serialize(Commerce::kImage, image);
    if (stream.isLoading())
    {
        pack = nullptr;
        if (kindRead && kind == String(Commerce::kPackKind))
        {
            pack = ScriptRuntime::New<OpenPack>();
            pack->Serialize(stream); // the pack's members lie beside the grant's
        }
    }
}

void CommerceLayaway::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kKind, kind);
    stream.Serialize(Commerce::kSymbol, symbol);
    stream.Serialize(Commerce::kCount, count);
    stream.Serialize(Commerce::kName, name);
    stream.Serialize(Commerce::kImage, image);
}

void CommerceLink::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kLinkText, text);
    stream.Serialize(Commerce::kLinkImage, image);
    stream.Serialize(Commerce::kLinkTarget, target);
    stream.Serialize(Commerce::kLinkArgument, argument);
}

void PurchaseFailResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Commerce::kCode, code); }

bool PurchaseFailResponse::get_NotEnoughCurrency() const { return code == Commerce::kNotEnoughCurrencyCode; }

ScriptRuntime::Ref<PurchaseFailResponse> PurchaseFailResponse::From(const ScriptRuntime::Ref<NetMsgResponse>& response)
{
    const ScriptRuntime::Ref<PurchaseFailResponse> failure = ScriptRuntime::New<PurchaseFailResponse>();
    if (response && !response->responseData.empty())
        response->DeserializeInto(failure.Get());
    else if (response && response->www)
    {
        std::string unreadable;
        const ScriptRuntime::String body = response->www->get_text();
        const Json::Value parsed = Json::Read(body.IsNull() ? std::string() : body.ToUTF8(), &unreadable);
        if (unreadable.empty() && parsed.IsDict())
            JsonSerializable::Deserialize(failure.Get(), parsed, 0);
    }
    return failure;
}

void PurchaseSuccessResponse::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Commerce::kDirect, direct);
    stream.SerializeList(Commerce::kLayaway, layaway);
}

// [SECTION] The server configuration record
Store::Config::~Config() = default;

void Store::Config::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Commerce::kRealm, realm);
    stream.Serialize(Commerce::kCommerce, commerce);
    CommerceList<NotificationDef> definitions = ScriptRuntime::New<ScriptRuntime::List<Ref<NotificationDef>>>();
    stream.SerializeList(Commerce::kNotifications, definitions);
    // Later definitions of one key replace earlier ones; entries without a name are dropped.
    notifications = ScriptRuntime::Dictionary<String, Ref<NotificationDef>>::New();
    for (int32_t i = 0; definitions && i < definitions->Count(); ++i)
        if (const Ref<NotificationDef>& definition = (*definitions)[i]; definition && !definition->name.IsNull())
            notifications->set_Item(definition->name, definition);
}

void RegisterCommerceConfigClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CurrencyAmount>("", "CurrencyAmount").Field("currency", &CurrencyAmount::currency).Field("amount", &CurrencyAmount::amount);
    image.Class<StoreFronts>("", "StoreFronts").Field("name", &StoreFronts::name).Field("layout", &StoreFronts::layout);
    image.Class<CurrencyBundle>("", "CurrencyBundle").Field("symbol", &CurrencyBundle::symbol).Field("obtain", &CurrencyBundle::obtain);
    image.Class<CommerceConfig>("", "CommerceConfig")
        .Field("storefronts", &CommerceConfig::storefronts)
        .Field("currencyBundles", &CommerceConfig::currencyBundles)
        .Field("texts", &CommerceConfig::texts);
    image.Class<ItemBundle>("", "ItemBundle").Field("number", &ItemBundle::number).Field("price", &ItemBundle::price);
    image.Class<Offer>("", "Offer")
        .Field("id", &Offer::id)
        .Field("price", &Offer::price)
        .Field("availability", &Offer::availability);
    image.Class<CommerceDirect>("", "CommerceDirect")
        .Field("kind", &CommerceDirect::kind)
        .Field("symbol", &CommerceDirect::symbol)
        .Field("count", &CommerceDirect::count)
        .Field("pack", &CommerceDirect::pack);
    image.Class<CommerceLayaway>("", "CommerceLayaway").Field("kind", &CommerceLayaway::kind).Field("symbol", &CommerceLayaway::symbol);
    image.Class<CommerceLink>("", "CommerceLink").Field("text", &CommerceLink::text);
    image.Class<PurchaseFailResponse>("", "PurchaseFailResponse").Field("code", &PurchaseFailResponse::code);
    image.Class<PurchaseSuccessResponse>("", "PurchaseSuccessResponse")
        .Field("direct", &PurchaseSuccessResponse::direct)
        .Field("layaway", &PurchaseSuccessResponse::layaway);
    image.Class<Store::Config>("Store", "Config").Field("realm", &Store::Config::realm).Field("commerce", &Store::Config::commerce);
}
}
