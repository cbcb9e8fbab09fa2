// Costs and currencies: the fixed values and orders, parsing of server names and console codes,
// the localised names and icons, the server form, and the exchange predictions.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace GameTests
{
namespace
{
using Game::Cost;
using Game::Currency;
using Game::CurrencyExchange;
using Game::JsonSerializable;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace CurrencyUtils = Game::CurrencyUtils;

class CurrencyTest : public GameWorld
{
protected:
    static Ref<CurrencyExchange> Exchange(std::vector<int32_t> rates, int32_t amount, int32_t bonus, int32_t done, int32_t limit = -1)
    {
        const Ref<CurrencyExchange> exchange = ScriptRuntime::New<CurrencyExchange>();
        exchange->rates = ScriptRuntime::NewArray<int32_t>(rates.size());
        for (size_t i = 0; i < rates.size(); ++i)
            (*exchange->rates)[i] = rates[i];
        exchange->amount = amount;
        exchange->bonus = bonus;
        exchange->exchangesDone = done;
        exchange->limit = limit;
        exchange->targetCurrency = Currency::Kairons;
        exchange->sourceCurrency = Currency::Veltrium;
        return exchange;
    }
};

TEST_F(CurrencyTest, TheValuesAndTheDisplayOrderAreFixed)
{
    const std::vector<std::pair<Currency, int>> values = {
        {Currency::Credits, 0},      {Currency::Veltrium, 1},          {Currency::Merits, 2}, {Currency::Kairons, 3}, {Currency::CadetTickets, 4},
        {Currency::MatchTickets, 5}, {Currency::ExpeditionTickets, 6}, {Currency::Honor, 7},  {Currency::None, 8},
    };
    for (const auto& [currency, value] : values)
        EXPECT_EQ(int(currency), value);
    const std::vector<Currency> order(std::begin(CurrencyUtils::DisplayOrder), std::end(CurrencyUtils::DisplayOrder));
    EXPECT_EQ(order, (std::vector<Currency>{Currency::Veltrium, Currency::Merits, Currency::Credits, Currency::Honor, Currency::MatchTickets,
                                            Currency::CadetTickets, Currency::Kairons, Currency::None}));
    EXPECT_EQ(CurrencyUtils::DisplayPosition(Currency::Credits), 2);
    EXPECT_EQ(CurrencyUtils::DisplayPosition(Currency::ExpeditionTickets), 8) << "not listed: after every listed one";
}

TEST_F(CurrencyTest, ServerNamesParseOrdinallyIgnoringCaseAndCodesExactly)
{
    namespace Names = Game::Protocol::Currencies;
    const std::vector<std::pair<const char*, Currency>> names = {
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
    for (const auto& [name, currency] : names)
    {
        SCOPED_TRACE(name);
        std::string upper = name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CurrencyUtils::FromString(String(name)), currency);
        EXPECT_EQ(CurrencyUtils::FromString(String(upper)), currency);
        EXPECT_EQ(CurrencyUtils::FromCode(String(name)), Currency::None) << "names are no codes";
    }
    // Any other text, a culture's case rule (the dotless capital I) included, is no currency.
    for (const char* other : {"", "credit", " credits", "credits ", "MERİTS", "\xff", "None", "8"})
        EXPECT_EQ(CurrencyUtils::FromString(String(other)), Currency::None) << other;
    EXPECT_EQ(CurrencyUtils::FromString(String()), Currency::None);

    const std::vector<std::pair<const char*, Currency>> codes = {
        {Names::kCreditsCode, Currency::Credits},   {Names::kMeritsCode, Currency::Merits},
        {Names::kHonorCode, Currency::Honor},       {Names::kVeltriumCode, Currency::Veltrium},
        {Names::kKaironsCode, Currency::Kairons},   {Names::kCadetTicketsCode, Currency::CadetTickets},
        {Names::kMatchTicketsCode, Currency::MatchTickets},
    };
    for (const auto& [code, currency] : codes)
    {
        EXPECT_EQ(CurrencyUtils::FromCode(String(code)), currency) << code;
        std::string lower = code;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(CurrencyUtils::FromCode(String(lower)), Currency::None) << "exact: " << lower;
    }
    EXPECT_EQ(CurrencyUtils::FromCode(String()), Currency::None);
}

TEST_F(CurrencyTest, ACostKnowsItsKindAndShowsTheGenericNameOutsideTheListedCurrencies)
{
    const Ref<Cost> energy = Cost::Make(5, Currency::Kairons);
    EXPECT_EQ(energy->get_Amount(), 5) << "the amount comes first";
    EXPECT_EQ(energy->get_Currency(), Currency::Kairons);
    EXPECT_FALSE(energy->get_Premium());
    EXPECT_FALSE(energy->get_Nonpremium());
    EXPECT_TRUE(Cost::Make(5, Currency::Merits)->get_Premium());
    EXPECT_TRUE(Cost::Make(5, Currency::Veltrium)->get_Premium());
    EXPECT_TRUE(Cost::Make(5, Currency::Credits)->get_Nonpremium());
    EXPECT_TRUE(Cost::Make(5, Currency::Honor)->get_Honor());
    const Ref<Cost> fresh = ScriptRuntime::New<Cost>();
    EXPECT_EQ(fresh->get_Currency(), Currency::Credits);
    EXPECT_EQ(fresh->get_Amount(), 0);

    const String generic = Game::LanguageManager::Get(String(Game::Protocol::Currencies::kGenericKey));
    for (Currency outside : {Currency::None, Currency(-1), Currency(INT32_MIN), Currency(42)})
    {
        SCOPED_TRACE(int(outside));
        EXPECT_EQ(CurrencyUtils::ToLocalizedName(outside), generic);
        EXPECT_EQ(CurrencyUtils::ToLocalizedShortName(outside), generic);
        EXPECT_EQ(CurrencyUtils::ToLocalizedFlavor(outside), generic);
        EXPECT_EQ(CurrencyUtils::ToIconRef(outside)->path, String("icon_currency")) << "the fallback icon";
    }
    EXPECT_EQ(Cost::Make(-3, Currency(-2))->get_CurrencyLocalizedName(), generic) << "a negative currency of a cost";
    EXPECT_EQ(CurrencyUtils::ToLocalizedShortName(Currency::Credits), Game::LanguageManager::Get(String("currency_short_0")));
    const Ref<Game::ImageRef> icon = energy->get_CurrencyIconRef();
    EXPECT_EQ(icon->path, String("icon_kairons"));
    EXPECT_EQ(icon->atlas, String(Game::Protocol::Currencies::kIconAtlas));
    EXPECT_NE(icon.Get(), energy->get_CurrencyIconRef().Get()) << "a new reference each time";
}

TEST_F(CurrencyTest, TheServerFormsCarryTheCurrencyAsItsEnumFormAndTheExchangeInItsKeyOrder)
{
    const Ref<Cost> cost = Cost::Make(12, Currency::MatchTickets);
    const Game::Json::Value saved = JsonSerializable::Serialize(cost.Get());
    EXPECT_EQ(Game::Json::Write(saved), R"({"currency":"MatchTickets","amount":12})");
    const Ref<Cost> loaded = ScriptRuntime::New<Cost>();
    JsonSerializable::Deserialize(loaded.Get(), Game::Json::Read(R"({"currency":3,"amount":7})"), 1);
    EXPECT_EQ(loaded->get_Currency(), Currency::Kairons) << "a number is the value";
    EXPECT_EQ(loaded->get_Amount(), 7);

    const Ref<CurrencyExchange> fresh = ScriptRuntime::New<CurrencyExchange>();
    EXPECT_EQ(fresh->limit, -1) << "a new exchange has no limit";
    JsonSerializable::Deserialize(fresh.Get(),
                                  Game::Json::Read(R"({"id":4,"bonus":5,"amount":100,"limit":2,"target_currency":"Credits",)"
                                                   R"("source_currency":1,"rates":[10,20],"exchanges_done":1})"),
                                  1);
    EXPECT_EQ(Game::Json::Write(JsonSerializable::Serialize(fresh.Get())),
              R"({"id":4,"bonus":5,"amount":100,"limit":2,"target_currency":"Credits","source_currency":"Veltrium","rates":[10,20],"exchanges_done":1})");
    EXPECT_EQ(fresh->get_AmountPlusBonus(), 105);
    EXPECT_EQ(fresh->get_Currency(), Currency::Credits) << "found by its target";
}

TEST_F(CurrencyTest, PredictionsWalkTheRatesAndTheLastRateRepeats)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> rates;
        int32_t amount, bonus, done, limit, cost, balance;
        int32_t price, received, count;
        bool overLimit;
    };
    const Case cases[] = {
        {"the worked example", {10, 20, 40}, 100, 0, 1, -1, 250, 20, 100, 300, 3, false},
        {"the example with a limit of 3", {10, 20, 40}, 100, 0, 1, 3, 250, 20, 100, 300, 3, true},
        {"within the limit", {10, 20, 40}, 100, 0, 1, 4, 250, 20, 100, 300, 3, false},
        {"done beyond the rates: the last rate each time", {10, 20, 40}, 100, 0, 9, -1, 250, 20, 120, 300, 3, false},
        {"negative done starts at the first rate", {10, 20, 40}, 100, 0, -4, -1, 250, 20, 70, 300, 3, false},
        {"the bonus counts", {10, 20, 40}, 90, 10, 0, -1, 250, 20, 70, 300, 3, false},
        {"covered: nothing", {10, 20, 40}, 100, 0, 1, -1, 20, 20, 0, 0, 0, false},
        {"a limit of 0 with one done", {10}, 100, 0, 1, 0, 20, 20, 0, 0, 0, true},
        {"a huge shortfall saturates", {INT32_MAX}, 1, 0, 0, -1, INT32_MAX, INT32_MIN + 1, INT32_MAX, INT32_MAX, INT32_MAX, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<CurrencyExchange> exchange = Exchange(c.rates, c.amount, c.bonus, c.done, c.limit);
        CurrencyExchange::Prediction prediction;
        ASSERT_TRUE(exchange->PredictExchange(Cost(c.cost, Currency::Kairons), c.balance, prediction));
        EXPECT_EQ(prediction.source->get_Amount(), c.price);
        EXPECT_EQ(prediction.source->get_Currency(), Currency::Veltrium);
        EXPECT_EQ(prediction.received->get_Amount(), c.received);
        EXPECT_EQ(prediction.received->get_Currency(), Currency::Kairons);
        EXPECT_EQ(prediction.count, c.count);
        EXPECT_EQ(prediction.exchangesDone, c.done);
        EXPECT_EQ(prediction.HasLimit(), c.limit >= 0);
        EXPECT_EQ(prediction.OverLimit(), c.overLimit);
    }

    const CurrencyExchange::Prediction none = Exchange({10, 20, 40}, 100, 0, 1)->ExchangeRate(0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.source->get_Amount(), 0);
    EXPECT_EQ(none.received->get_Amount(), 0);
    const CurrencyExchange::Prediction two = Exchange({10, 20, 40}, 100, 5, 1)->ExchangeRate(2);
    EXPECT_EQ(two.source->get_Amount(), 60);
    EXPECT_EQ(two.received->get_Amount(), 210);
    EXPECT_EQ(two.received->get_Currency(), Currency::Kairons) << "the target currency";
    EXPECT_EQ(Exchange({7}, 1, 0, 0)->ExchangeRate(INT32_MAX).source->get_Amount(), INT32_MAX) << "saturates, at once";
    EXPECT_EQ(Exchange({10}, 1, 0, 0)->ExchangeRate(-3).count, 0);
}

TEST_F(CurrencyTest, AnExchangeThatCannotPriceAShortfallGivesNoPrediction)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> rates;
        int32_t amount, bonus;
    };
    for (const Case& c : {Case{"no rates", {}, 100, 0}, Case{"nothing received", {10}, 0, 0}, Case{"less than nothing", {10}, 5, -9}})
    {
        SCOPED_TRACE(c.name);
        const Ref<CurrencyExchange> exchange = Exchange(c.rates, c.amount, c.bonus, 0);
        CurrencyExchange::Prediction prediction;
        EXPECT_FALSE(exchange->PredictExchange(Cost(50, Currency::Kairons), 10, prediction));
        EXPECT_FALSE(prediction.source);
        EXPECT_EQ(prediction.count, 0);
        EXPECT_TRUE(exchange->PredictExchange(Cost(5, Currency::Kairons), 10, prediction)) << "nothing lacking";
        EXPECT_EQ(prediction.count, 0);
    }
    CurrencyExchange::Prediction prediction;
    EXPECT_FALSE(Exchange({}, 100, 0, 0)->ExchangeRate(1, prediction));
    EXPECT_TRUE(Exchange({}, 100, 0, 0)->ExchangeRate(0, prediction));
}
}
}
