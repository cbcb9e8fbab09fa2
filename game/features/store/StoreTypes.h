#pragma once
// Prices and currencies: Cost, Currency with its name tables (CurrencyUtils), and the realm the
// player plays in. The server configuration's record (Store::Config) is in CommerceConfig.h,
// included at the end.

#include "game/core/serialize/StreamSerializer.h"
#include "game/util/ImageRef.h"

namespace Game
{
// The game's currencies; the values are fixed (the server and stored data use them).
enum class Currency : int32_t
{
    Credits = 0,           // the common earned currency, the only non-premium one
    Veltrium = 1,          // the premium currency
    Merits = 2,            // the second premium currency
    Kairons = 3,           // energy, which regenerates
    CadetTickets = 4,
    MatchTickets = 5,
    ExpeditionTickets = 6,
    Honor = 7,
    None = 8,              // no currency, or a name that was not recognised
};
KORVO_SERIALIZED_ENUM(Currency, {"Credits", Currency::Credits}, {"Veltrium", Currency::Veltrium}, {"Merits", Currency::Merits},
                      {"Kairons", Currency::Kairons}, {"CadetTickets", Currency::CadetTickets}, {"MatchTickets", Currency::MatchTickets},
                      {"ExpeditionTickets", Currency::ExpeditionTickets}, {"Honor", Currency::Honor}, {"None", Currency::None})

namespace CurrencyUtils
{
// The currency a server name names (ordinal, ignoring case, with the aliases); None for any other
// text or null.
Currency FromString(const ScriptRuntime::String& serverName);
// The currency of a console code (exact); None for any other code. Expedition tickets have none.
Currency FromCode(const ScriptRuntime::String& code);
// The server name of a currency; null for None and values outside 0 to 7.
const char* ServerName(Currency currency);
// The localised name, short name and flavour text; the generic text for a value outside 0 to 7.
ScriptRuntime::String ToLocalizedName(Currency currency);
ScriptRuntime::String ToLocalizedShortName(Currency currency);
ScriptRuntime::String ToLocalizedFlavor(Currency currency);
// A new reference to the currency's icon (the fallback icon outside 0 to 7).
ScriptRuntime::Ref<ImageRef> ToIconRef(Currency currency);
// The order in which screens and reward lists place currencies.
inline constexpr Currency kDisplayOrder[] = {Currency::Veltrium,     Currency::Merits,       Currency::Credits, Currency::Honor,
                                             Currency::MatchTickets, Currency::CadetTickets, Currency::Kairons, Currency::None};
inline constexpr const Currency (&DisplayOrder)[8] = kDisplayOrder;
// The currency's position in the display order; one past the end for currencies not in it.
int32_t DisplayPosition(Currency currency);
}

// A price: an amount of one currency. A null cost is free of charge.
class Cost final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Cost, ScriptingObject)
public:
    int32_t currency = int32_t(Currency::Credits);
    int32_t amount = 0;

    Cost() = default;
    // The amount first, as every caller writes it.
    Cost(int32_t amount, Currency currency) : currency(int32_t(currency)), amount(amount) {}
    static ScriptRuntime::Ref<Cost> Make(int32_t amount, Currency currency);

    Currency get_Currency() const { return Currency(currency); }
    int32_t get_Amount() const { return amount; }
    bool get_Premium() const { return get_Currency() == Currency::Veltrium || get_Currency() == Currency::Merits; }
    bool get_Nonpremium() const { return get_Currency() == Currency::Credits; }
    bool get_Honor() const { return get_Currency() == Currency::Honor; }
    ScriptRuntime::String get_CurrencyLocalizedName() const { return CurrencyUtils::ToLocalizedName(get_Currency()); }
    ScriptRuntime::String get_CurrencyLocalizedShortName() const { return CurrencyUtils::ToLocalizedShortName(get_Currency()); }
    ScriptRuntime::Ref<ImageRef> get_CurrencyIconRef() const { return CurrencyUtils::ToIconRef(get_Currency()); }

    // The currency in its enum form, then the amount.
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

void RegisterStoreTypeClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/features/store/CommerceConfig.h"
