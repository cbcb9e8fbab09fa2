#include "game/features/store/StoreTypes.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/ui/framework/LanguageManager.h"

#include <string>

#include <iterator>

namespace Game
{
namespace Installation = Protocol::ServerInstallation;

namespace Names = Protocol::Currencies;

namespace
{
struct CurrencyName
{
    const char* name;
    Currency currency;
};
// In the order FromString compares them.
constexpr CurrencyName kCurrencyNames[] = {
    {Names::kCreditsName, Currency::Credits},
    {Names::kVeltriumName, Currency::Veltrium},
    {Names::kVeltriumAlias, Currency::Veltrium},
    {Names::kMeritsName, Currency::Merits},
    {Names::kMeritsAlias, Currency::Merits},
    {Names::kHonorName, Currency::Honor},
    {Names::kKaironsName, Currency::Kairons},
    {Names::kCadetTicketsName, Currency::CadetTickets},
    {Names::kMatchTicketsName, Currency::MatchTickets},
    {Names::kExpeditionTicketsName, Currency::ExpeditionTickets},
};
constexpr CurrencyName kCurrencyCodes[] = {
    {Names::kCreditsCode, Currency::Credits},   {Names::kMeritsCode, Currency::Merits},
    {Names::kHonorCode, Currency::Honor},       {Names::kVeltriumCode, Currency::Veltrium},
    {Names::kKaironsCode, Currency::Kairons},   {Names::kCadetTicketsCode, Currency::CadetTickets},
    {Names::kMatchTicketsCode, Currency::MatchTickets},
};

bool SameIgnoringCase(const ScriptRuntime::String& text, const char* name)
{
    const std::u16string_view units = text.Units();
    const std::string_view ascii(name);
    if (units.size() != ascii.size())
        return false;
    for (size_t i = 0; i < units.size(); ++i)
        if (ScriptRuntime::AsciiUpper(units[i]) != ScriptRuntime::AsciiUpper(char16_t(ascii[i])))
            return false;
    return true;
}

bool Listed(Currency currency) { return int32_t(currency) >= 0 && int32_t(currency) < int32_t(Currency::None); }

ScriptRuntime::String Localized(const char* const (&keys)[8], Currency currency)
{
    return LanguageManager::Get(ScriptRuntime::String(Listed(currency) ? keys[int32_t(currency)] : Names::kGenericKey));
}
}

Currency CurrencyUtils::FromString(const ScriptRuntime::String& serverName)
{
    if (serverName.IsNull())
        return Currency::None;
    for (const CurrencyName& entry : kCurrencyNames)
        if (SameIgnoringCase(serverName, entry.name))
            return entry.currency;
    return Currency::None;
}

Currency CurrencyUtils::FromCode(const ScriptRuntime::String& code)
{
    if (code.IsNull())
        return Currency::None;
    const std::string text = code.ToUTF8();
    for (const CurrencyName& entry : kCurrencyCodes)
        if (text == entry.name)
            return entry.currency;
    return Currency::None;
}

int32_t CurrencyUtils::DisplayPosition(Currency currency)
{
    for (size_t i = 0; i < std::size(kDisplayOrder); ++i)
        if (kDisplayOrder[i] == currency)
            return int32_t(i);
    return int32_t(std::size(kDisplayOrder));
}

const char* CurrencyUtils::ServerName(Currency currency)
{
    for (const CurrencyName& entry : kCurrencyNames)
        if (entry.currency == currency)
            return entry.name;
    return nullptr;
}

ScriptRuntime::String CurrencyUtils::ToLocalizedName(Currency currency) { return Localized(Names::kNameKeys, currency); }
ScriptRuntime::String CurrencyUtils::ToLocalizedShortName(Currency currency) { return Localized(Names::kShortNameKeys, currency); }
ScriptRuntime::String CurrencyUtils::ToLocalizedFlavor(Currency currency) { return Localized(Names::kFlavorKeys, currency); }

ScriptRuntime::Ref<ImageRef> CurrencyUtils::ToIconRef(Currency currency)
{
    const char* name = Names::kIconNames[Listed(currency) ? int32_t(currency) : int32_t(std::size(Names::kIconNames)) - 1];
    return ImageRef::New(ScriptRuntime::String(name), ScriptRuntime::String(Names::kIconAtlas));
}

ScriptRuntime::Ref<Cost> Cost::Make(int32_t amount, Currency currency)
{
    const ScriptRuntime::Ref<Cost> cost = ScriptRuntime::New<Cost>();
    cost->amount = amount;
    cost->currency = int32_t(currency);
    return cost;
}

void Cost::Serialize(IStreamSerializer& stream)
{
    Currency value = get_Currency();
    if (ISerializableExtension::SerializeEnum(stream, Protocol::Store::kCurrency, value) && stream.isLoading())
        currency = int32_t(value);
    stream.Serialize(Protocol::Store::kAmount, amount);
}

void Realm::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Installation::kRealmId, id);
    stream.Serialize(Installation::kRealmName, name);
}

void RegisterStoreTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Cost>("", "Cost").Field("currency", &Cost::currency).Field("amount", &Cost::amount);
    image.Class<Realm>("", "Realm").Field("id", &Realm::id).Field("name", &Realm::name);
    RegisterCommerceConfigClasses(image);
}
}
