#include "game/features/store/StoreTypes.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include <string>

#include <iterator>

namespace Game
{
namespace Installation = Protocol::ServerInstallation;

namespace
{
struct CurrencyName
{
    const char* name;
    Currency currency;
};
constexpr CurrencyName kCurrencyNames[] = {
    {Protocol::AccountMember::kCredits, Currency::Credits},
    {Protocol::AccountMember::kPremium, Currency::Premium},
    {"premium", Currency::Premium},
    {Protocol::AccountMember::kMerits, Currency::Merits},
    {Protocol::AccountMember::kHonor, Currency::Honor},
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

ScriptRuntime::String CurrencyUtils::ToLocalizedShortName(Currency currency)
{
    return LanguageManager::Get(ScriptRuntime::String("currency_short_" + std::to_string(int32_t(currency))));
}

void Cost::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Store::kCurrency, currency);
    stream.Serialize(Protocol::Store::kAmount, amount);
}

void Realm::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Installation::kRealmId, id);
    stream.Serialize(Installation::kRealmName, name);
}

void Store::Config::Serialize(IStreamSerializer& stream) { stream.Serialize(Installation::kRealm, realm); }

void RegisterStoreTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Cost>("", "Cost").Field("currency", &Cost::currency).Field("amount", &Cost::amount);
    image.Class<Realm>("", "Realm").Field("id", &Realm::id).Field("name", &Realm::name);
    image.Class<Store::Config>("Store", "Config").Field("realm", &Store::Config::realm);
}
}
