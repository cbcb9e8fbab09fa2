#pragma once
// What other subsystems read of the store: a price (a currency and an amount), the store's record
// inside the server configuration with the realm the player plays in.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
// The currencies: 0 credits, 1 the premium currency, 2 merits, 3 energy, 4 to 6 the three ticket
// currencies, 7 honor, 8 none.
enum class Currency : int32_t
{
    Credits = 0,
    Premium = 1,
    Merits = 2,
    Energy = 3,
    CadetTickets = 4,
    PvpTickets = 5,
    ThirdTickets = 6,
    Honor = 7,
    None = 8,
};

namespace CurrencyUtils
{
// The currency a server name names (ignoring ASCII case, with the premium currency's alias);
// None for any other text or null.
Currency FromString(const ScriptRuntime::String& serverName);
// The server name of credits, the premium currency, merits and honor; null for the others.
const char* ServerName(Currency currency);
// The currency's localised short name (key "currency_short_<value>").
ScriptRuntime::String ToLocalizedShortName(Currency currency);
// The order in which screens list currencies.
inline constexpr Currency kDisplayOrder[] = {Currency::Premium, Currency::Credits, Currency::Merits, Currency::Honor,
                                             Currency::Energy, Currency::CadetTickets, Currency::PvpTickets, Currency::ThirdTickets};
// The currency's position in the display order; one past the end for None and unknown values.
int32_t DisplayPosition(Currency currency);
}

class Cost final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Cost, ScriptingObject)
public:
    int32_t currency;
    int32_t amount;
    Currency get_Currency() const { return Currency(currency); }
    int32_t get_Amount() const { return amount; }

    void Serialize(IStreamSerializer& stream) override;
};

// The server realm: its id and name, in that order.
class Realm final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Realm, ScriptingObject)
public:
    int64_t id;
    ScriptRuntime::String name;

    void Serialize(IStreamSerializer& stream) override;
};

namespace Store
{
// The store's configuration record (not the client's local configuration, Game::Config).
class Config final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Config, ScriptingObject)
public:
    ScriptRuntime::Ref<Realm> realm;

    void Serialize(IStreamSerializer& stream) override;
};
}

void RegisterStoreTypeClasses(ScriptRuntime::ImageBuilder& image);
}
