// The spending confirmation on the UI harness: the skip rule and the four routes over one table,
// the confirm's second look at the balance, the exchanges against the loopback game server with
// their refusals, the store insert, the refill countdown, and the builder without a popup.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTile.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::PurchasePopup;

namespace Request = Protocol::CommerceRequest;
constexpr auto& kExchangePath = Request::kExchangePath;

GameServerDouble::Reply Ok()
{
    GameServerDouble::Reply reply;
    reply.body = GameServerDouble::PlainReply("");
    return reply;
}
GameServerDouble::Reply Refused()
{
    GameServerDouble::Reply reply;
    reply.status = 500;
    reply.body = "{}";
    return reply;
}

// Every key of the popup reads back as itself with its arguments: "key(a,b)".
void SetPopupTexts()
{
    const std::pair<const char*, int> keys[] = {
        {Texts::kConfirmLabelKey, 0},     {Texts::kConfirmFormatKey, 2},     {Texts::kNotEnoughTitleKey, 1},
        {Texts::kShortfallKey, 2},        {Texts::kNotEnoughKey, 1},         {Texts::kHonorHintKey, 0},
        {Texts::kMeritsHintKey, 0},       {Texts::kCrewQuartersLabelKey, 0}, {Texts::kDailyMissionsLabelKey, 0},
        {Texts::kExchangeTitleKey, 0},    {Texts::kExchangePromptKey, 0},    {Texts::kExchangeLabelKey, 0},
        {Texts::kExchangesUsedKey, 2},    {Texts::kLimitTitleKey, 1},        {Texts::kLimitTextKey, 2},
        {Texts::kVipLimitTitleKey, 0},    {Texts::kVipHintKey, 0},           {Texts::kVipBenefitsLabelKey, 0},
        {Texts::kStoreLabelKey, 0},       {Texts::kStoreExplanationKey, 0},  {Texts::kNoBundleTitleKey, 0},
        {Texts::kNoBundleMessageKey, 0},  {Texts::kWatchVideoTextKey, 0},
    };
    for (const auto& [key, arity] : keys)
    {
        std::string text = key;
        if (arity)
            text += arity == 1 ? "({0})" : "({0},{1})";
        SetLanguageText(key, text);
    }
    const char* names[] = {"credits", "veltrium", "merits", "kairons", "cadet", "match", "expedition", "honor"};
    for (int i = 0; i < 8; ++i)
    {
        SetLanguageText(Protocol::Currencies::kNameKeys[i], names[i]);
        SetLanguageText(Protocol::Currencies::kShortNameKeys[i], std::string(names[i]).substr(0, 2));
    }
    SetLanguageText(Protocol::EnergyMember::kTicketsRefillKey, "refill in {0}");
}

class SpendingConfirmationTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        SetPopupTexts();
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->exchanges = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyExchange>>>();
        MakePopup();
        vip = MakePanel<VipPanel>("Vip");
        daily = MakePanel<DailyActivityPanel>("Daily");
        crew = MakePanel<CrewDetailsPanel>("Crew");
        store = MakePanel<StoreFront>("Store");
        error = MakePanel<ErrorPanel>("Error");
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        popup = nullptr;
        vip = nullptr;
        daily = nullptr;
        crew = nullptr;
        store = nullptr;
        error = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    // The popup as the UI scene holds it.
    void MakePopup()
    {
        popup = Screens::BuildPurchasePopupPanel(Screens::ScreenStyle()).root->GetComponent<PurchasePopupPanel>();
    }

    void AddExchange(Currency target, std::vector<int32_t> rates, int32_t amount, int32_t done = 0, int32_t limit = -1)
    {
        const Ref<CurrencyExchange> exchange = ScriptRuntime::New<CurrencyExchange>();
        exchange->rates = ScriptRuntime::NewArray<int32_t>(rates.size());
        for (size_t i = 0; i < rates.size(); ++i)
            (*exchange->rates)[i] = rates[i];
        exchange->amount = amount;
        exchange->exchangesDone = done;
        exchange->limit = limit;
        exchange->targetCurrency = target;
        exchange->sourceCurrency = Currency::Veltrium;
        account->exchanges->Add(exchange);
    }
    void SetBalance(Currency currency, int32_t amount)
    {
        switch (currency)
        {
        case Currency::Credits: account->credits = amount; break;
        case Currency::Veltrium: account->veltrium = amount; break;
        case Currency::Merits: account->merits = amount; break;
        case Currency::Honor: account->honor = amount; break;
        default: FAIL() << "no plain balance";
        }
    }

    bool Shown(const Ref<GameObject>& object) const { return object->get_activeInHierarchy(); }
    bool Shown(const Ref<ReravUveruv::Component>& component) const { return Shown(component->get_gameObject()); }
    std::string Text(const Ref<Text::LumitextUI>& label) const
    {
        const String text = label->get_text();
        return text.IsNull() ? std::string() : text.ToUTF8();
    }
    std::string Title() const { return Text(popup->titleText); }
    std::string Body() const { return Text(popup->messageText); }
    std::string ConfirmLabel() const { return Text(popup->confirmButton->label); }
    // The confirm button's amount, or "" when it shows no cost.
    std::string ConfirmCost() const
    {
        const String amount = popup->confirmButton->ShownPrices().second;
        return popup->confirmButton->costGroup->get_activeSelf() && !amount.IsNull() ? amount.ToUTF8() : "";
    }
    void Confirm()
    {
        Click(popup->confirmButton->get_gameObject());
        RunFrames(1);
    }
    bool Await(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1500 && !done(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // The server's configuration with three currency bundles of 30, 80 and 500 veltrium ("small",
    // "medium", "large"); null when it could not be made.
    Ref<ConfigFromServer> UseCurrencyBundles()
    {
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        if (!config)
            return nullptr;
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
        config->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
        for (const auto& [symbol, amount] : std::vector<std::pair<const char*, int32_t>>{{"small", 30}, {"medium", 80}, {"large", 500}})
        {
            const Ref<CurrencyBundle> bundle = ScriptRuntime::New<CurrencyBundle>();
            bundle->symbol = String(symbol);
            bundle->obtain = ScriptRuntime::NewArray<Ref<CurrencyAmount>>(1);
            (*bundle->obtain)[0] = CurrencyAmount::Make(String(Protocol::CommerceRecord::kStandaloneCurrency), amount);
            config->gameConfig->commerce->currencyBundles->Add(bundle);
        }
        return config;
    }
    std::vector<GameServerDouble::Call> Exchanges() const
    {
        std::vector<GameServerDouble::Call> calls;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == kExchangePath)
                calls.push_back(call);
        return calls;
    }
    // The exchange's own parameters, in order.
    static std::vector<std::pair<std::string, std::string>> Own(const GameServerDouble::Call& call)
    {
        std::vector<std::pair<std::string, std::string>> own;
        for (const auto& pair : call.form)
            if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }
    static std::vector<std::pair<std::string, std::string>> ExchangeForm(Currency from, Currency to, int32_t count)
    {
        return {{Request::kFromKey, std::to_string(int32_t(from))}, {Request::kToKey, std::to_string(int32_t(to))}, {Request::kCountKey, std::to_string(count)}};
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<PurchasePopupPanel> popup;
    Ref<VipPanel> vip;
    Ref<DailyActivityPanel> daily;
    Ref<CrewDetailsPanel> crew;
    Ref<StoreFront> store;
    Ref<ErrorPanel> error;
};

// What the confirm button does in a row.
enum class Then
{
    Nothing,     // the popup was never opened
    Completes,   // closes and runs the completion
    Closes,      // closes, nothing else
    Exchanges,   // sends the exchange, closes once it succeeds
    VipBenefits, // closes and opens the VIP panel
    CrewScreen,  // closes and opens the crew screen
    DailyMissions,
};

// The account's exchange into credits in a row.
enum class Rates
{
    Open,   // from Veltrium at 5 for 50, no limit (a limit of 9 for the direct rows)
    Spent,  // 3 of 4 exchanges done
    Absent, // none
};

struct Row
{
    const char* name;
    Rates rates;
    std::optional<std::pair<int32_t, Currency>> cost;
    std::pair<Currency, int32_t> balance;
    const char* message;
    Currency exchange;
    bool vipFlag;
    // The expected popup ("" title: the label untouched).
    bool opens;
    std::string title, body, confirmLabel, confirmCost;
    Then then;
    bool completionRan;
    std::optional<std::vector<std::pair<std::string, std::string>>> exchangeForm = std::nullopt;
    bool exchangeShown = false;
    std::string limit = "";
};

TEST_F(SpendingConfirmationTest, TheSkipRuleAndTheFourRoutes)
{
    using C = Currency;
    const std::string confirm = Texts::kConfirmLabelKey;
    const std::string exchangeLabel = Texts::kExchangeLabelKey;
    const std::string vipLabel = Texts::kVipBenefitsLabelKey;
    const std::string prompt = std::string(Texts::kSeparator) + Texts::kExchangePromptKey;
    const std::string vipHint = std::string(Texts::kSeparator) + Texts::kVipHintKey;
    const std::vector<Row> rows = {
        {"no cost, no message", Rates::Open, std::nullopt, {C::Credits, 0}, "", C::None, false, false, "", "", "", "", Then::Nothing, true},
        {"no cost, whatever the message", Rates::Open, std::nullopt, {C::Credits, 0}, "Sure?", C::None, false, false, "", "", "", "", Then::Nothing, true},
        {"affordable, no message", Rates::Open, {{10, C::Credits}}, {C::Credits, 50}, "", C::None, false, false, "", "", "", "", Then::Nothing, true},
        {"affordable with a message: the confirmation", Rates::Open, {{10, C::Credits}}, {C::Credits, 50}, "Buy it", C::None, false, true, "",
         std::string(Texts::kConfirmFormatKey) + "(Buy it,10 credits)", confirm, "", Then::Completes, true},
        {"short of credits with an exchange", Rates::Open, {{100, C::Credits}}, {C::Credits, 10}, "", C::None, false, true,
         std::string(Texts::kNotEnoughTitleKey) + "(cr)", std::string(Texts::kShortfallKey) + "(90,credits)" + prompt, exchangeLabel,
         "10", Then::Exchanges, false, ExchangeForm(C::Veltrium, C::Credits, 2), true},
        {"the exchange over its limit", Rates::Spent, {{100, C::Credits}}, {C::Credits, 10}, "", C::None, false, true,
         std::string(Texts::kLimitTitleKey) + "(cr)", std::string(Texts::kLimitTextKey) + "(credits,4)" + vipHint, vipLabel, "",
         Then::VipBenefits, false},
        {"short of honor: the crew screen", Rates::Open, {{30, C::Honor}}, {C::Honor, 0}, "", C::None, false, true,
         "",
         std::string(Texts::kNotEnoughKey) + "(honor)" + Texts::kSeparator + Texts::kHonorHintKey, Texts::kCrewQuartersLabelKey, "",
         Then::CrewScreen, false},
        {"short of merits: the daily missions", Rates::Open, {{30, C::Merits}}, {C::Merits, 5}, "", C::None, false, true,
         "",
         std::string(Texts::kNotEnoughKey) + "(merits)" + Texts::kSeparator + Texts::kMeritsHintKey, Texts::kDailyMissionsLabelKey, "",
         Then::DailyMissions, false},
        {"short of credits without an exchange keeps the closing action", Rates::Absent, {{30, C::Credits}}, {C::Credits, 5}, "", C::None, false, true,
         "", "", confirm, "", Then::Closes, false},
        {"the direct exchange", Rates::Open, std::nullopt, {C::Credits, 0}, "", C::Credits, false, true, Texts::kExchangeTitleKey,
         Texts::kExchangePromptKey, exchangeLabel, "5", Then::Exchanges, false, ExchangeForm(C::Veltrium, C::Credits, 1), true,
         std::string(Texts::kExchangesUsedKey) + "(0,9)"},
        {"the direct exchange with a message", Rates::Open, std::nullopt, {C::Credits, 0}, "Top up", C::Credits, false, true,
         Texts::kExchangeTitleKey, std::string("Top up") + prompt, exchangeLabel, "5", Then::Exchanges, false,
         ExchangeForm(C::Veltrium, C::Credits, 1), true, std::string(Texts::kExchangesUsedKey) + "(0,9)"},
        {"the VIP flag, even when affordable", Rates::Open, {{10, C::Credits}}, {C::Credits, 50}, "Limit of 3 reached", C::None, true, true,
         Texts::kVipLimitTitleKey, std::string("Limit of 3 reached") + vipHint, vipLabel, "", Then::VipBenefits, false},
    };
    server.Route("POST", kExchangePath, {Ok()});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        server.ClearCalls();
        account->exchanges->Clear();
        if (row.rates == Rates::Spent)
            AddExchange(Currency::Credits, {5}, 50, 3, 4);
        else if (row.rates == Rates::Open)
            AddExchange(Currency::Credits, {5}, 50, 0, row.exchange == Currency::Credits ? 9 : -1);
        SetBalance(row.balance.first, row.balance.second);
        account->veltrium = 100;
        popup->titleText->set_text(String(""));

        int ran = 0;
        PurchasePopupPanel::Builder builder = PurchasePopupPanel::Build();
        builder.Message(String(row.message)).OnCompletion([&ran] { ++ran; });
        if (row.cost)
            builder.Cost(Cost::Make(row.cost->first, row.cost->second));
        if (row.exchange != Currency::None)
            builder.Exchange(row.exchange);
        if (row.vipFlag)
            builder.VipLimitHit();
        builder.Show();
        RunFrames(1);

        ASSERT_EQ(popup->get_Entered(), row.opens);
        if (row.opens)
        {
            EXPECT_EQ(Title(), row.title);
            EXPECT_EQ(Body(), row.body);
            EXPECT_EQ(ConfirmLabel(), row.confirmLabel);
            EXPECT_EQ(ConfirmCost(), row.confirmCost);
            EXPECT_EQ(Shown(popup->exchangeGroup), row.exchangeShown);
            EXPECT_EQ(Shown(popup->limitText), !row.limit.empty());
            if (!row.limit.empty())
                EXPECT_EQ(Text(popup->limitText), row.limit);
            EXPECT_EQ(ran, 0) << "nothing runs before the confirm";
            Confirm();
            switch (row.then)
            {
            case Then::Exchanges:
                ASSERT_TRUE(Await([&] { return !popup->get_Entered() && !UIMgr::get_Instance()->get_IsUILocked(); }))
                    << "closed once the exchange is done";
                ASSERT_EQ(Exchanges().size(), 1u);
                EXPECT_EQ(Own(Exchanges()[0]), *row.exchangeForm);
                break;
            case Then::VipBenefits:
                EXPECT_TRUE(vip->get_Entered());
                vip->Close();
                break;
            case Then::CrewScreen:
                EXPECT_TRUE(crew->get_Entered());
                crew->Close();
                break;
            case Then::DailyMissions:
                EXPECT_TRUE(daily->get_Entered());
                daily->Close();
                break;
            default:
                break;
            }
            EXPECT_FALSE(popup->get_Entered());
            RunFrames(1);
        }
        if (row.then != Then::Exchanges)
            EXPECT_TRUE(Exchanges().empty());
        EXPECT_EQ(ran, row.completionRan ? 1 : 0);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    }
}

TEST_F(SpendingConfirmationTest, TheConfirmLooksAtTheBalanceAgain)
{
    account->credits = 50;
    int ran = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(40, Currency::Credits)).Message(String("Buy it")).OnCompletion([&ran] { ++ran; }).Show();
    RunFrames(1);
    ASSERT_TRUE(popup->get_Entered());
    account->credits = 15; // spent elsewhere while the popup was open
    AddExchange(Currency::Credits, {5}, 50);
    Confirm();
    EXPECT_TRUE(popup->get_Entered()) << "the popup stays, on the insufficient-funds route";
    EXPECT_EQ(Body(), std::string(Texts::kShortfallKey) + "(25,credits)" + Texts::kSeparator + Texts::kExchangePromptKey);
    EXPECT_EQ(ConfirmLabel(), Texts::kExchangeLabelKey);
    EXPECT_EQ(ran, 0);
    Click(popup->cancelButton->get_gameObject());
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(ran, 0);
}

TEST_F(SpendingConfirmationTest, ARefusedExchangeLeavesTheDirectPopupClosedAndTheShortfallPopupOpen)
{
    server.Route("POST", kExchangePath, {Refused(), Refused(), Ok()});
    AddExchange(Currency::Credits, {5}, 50);
    account->veltrium = 100;

    PurchasePopupPanel::OpenExchange(Currency::Credits, String(""));
    RunFrames(1);
    ASSERT_TRUE(popup->get_Entered());
    Click(popup->confirmButton->get_gameObject());
    // Checked before a frame runs: on a slow machine the refusal can arrive within the next one.
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "locked while the exchange is out";
    RunFrames(1);
    EXPECT_FALSE(popup->get_Entered()) << "the direct route closes at once";
    ASSERT_TRUE(Await([&] { return error->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    error->Close();

    account->credits = 0;
    int ran = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(60, Currency::Credits)).OnCompletion([&ran] { ++ran; }).Show();
    RunFrames(1);
    Confirm();
    ASSERT_TRUE(Await([&] { return error->get_Entered(); }));
    EXPECT_TRUE(popup->get_Entered()) << "the shortfall route waits for a successful exchange";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    error->Close();
    Confirm();
    ASSERT_TRUE(Await([&] { return !popup->get_Entered(); }));
    ASSERT_EQ(Exchanges().size(), 3u);
    EXPECT_EQ(Own(Exchanges()[2]), ExchangeForm(Currency::Veltrium, Currency::Credits, 2));
    EXPECT_EQ(ran, 0) << "the feature's own button spends after the exchange";
}

TEST_F(SpendingConfirmationTest, AnExchangeThePlayerCannotPayForLeadsToTheStore)
{
    AddExchange(Currency::Credits, {5}, 50);
    account->veltrium = 2;
    PurchasePopupPanel::OpenExchange(Currency::Credits, String(""));
    RunFrames(1);
    Confirm();
    EXPECT_TRUE(Exchanges().empty());
    // No commerce configuration, so no bundle to offer: the popup closes on the standard error.
    EXPECT_FALSE(popup->get_Entered());
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), Texts::kNoBundleTitleKey);
    EXPECT_EQ(error->message.ToUTF8(), Texts::kNoBundleMessageKey);
    error->Close();
}

TEST_F(SpendingConfirmationTest, AnUnaffordableVeltriumCostShowsTheAdequateBundleInsideThePopup)
{
    ASSERT_TRUE(UseCurrencyBundles());
    account->veltrium = 10;
    int ran = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(50, Currency::Veltrium)).OnCompletion([&ran] { ++ran; }).Show();
    RunFrames(1);
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_TRUE(Shown(popup->storeGroup));
    EXPECT_FALSE(Shown(popup->defaultGroup));
    EXPECT_FALSE(Shown(popup->footerGroup));
    EXPECT_EQ(popup->storeInsert->layoutName.ToUTF8(), std::string(Protocol::CommerceRecord::kStandalonePrefix) + "medium")
        << "the smallest bundle that covers the whole cost";
    EXPECT_EQ(popup->storeInsert->cellSize.x, float(popup->insertCellWidth));
    EXPECT_EQ(popup->storeInsert->cellSize.y, float(popup->insertCellHeight));
    EXPECT_EQ(popup->storeInsert->spacing, popup->insertSpacing);
    EXPECT_EQ(Title(), std::string(Texts::kNotEnoughTitleKey) + "(ve)");
    EXPECT_EQ(Body(), std::string(Texts::kShortfallKey) + "(40,veltrium)");
    EXPECT_FALSE(Shown(popup->exchangeGroup));
    Click(popup->cancelButton->get_gameObject());
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(ran, 0);
}

// The store front the popup names lays out its tiles from the insert's own prefabs, one and two
// cells high (an entry whose prefab is missing gets no tile).
TEST_F(SpendingConfirmationTest, TheBundlesStoreFrontInsideThePopupShowsItsTiles)
{
    const Ref<ConfigFromServer> config = UseCurrencyBundles();
    ASSERT_TRUE(config);
    config->storeLayouts = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreLayoutInfo>>>();
    const Ref<StoreLayoutInfo> front = ScriptRuntime::New<StoreLayoutInfo>();
    front->name = String(std::string(Protocol::CommerceRecord::kStandalonePrefix) + "medium");
    front->id = String("bundle_front");
    config->storeLayouts->Add(front);
    const auto grid = [](const char* prefab, const char* title) {
        return std::string(R"({"name":")") + prefab + R"(","contents":[{"title":")" + title + R"("}]})";
    };
    server.Route("GET", std::string(Protocol::Hud::kStoreLayoutPath) + "bundle_front",
                 {GameServerDouble::MakeReply(200, R"({"action":"data","symbol":"standalone_medium","grids":[)" + grid("tile_1x1", "80 Veltrium") +
                                                       "," + grid("tile_1x2", "Best value") + "]}")});
    account->veltrium = 10;
    PurchasePopupPanel::Build().Cost(Cost::Make(50, Currency::Veltrium)).Show();
    const Ref<ReravUveruv::Transform> strip = popup->storeInsert->content->get_transform();
    ASSERT_TRUE(Await([&] { return strip->get_childCount() == 2; })) << "both tiles placed";
    for (const auto& [index, name, title] : std::vector<std::tuple<int32_t, const char*, const char*>>{{0, "tile_1x1", "80 Veltrium"},
                                                                                                      {1, "tile_1x2", "Best value"}})
    {
        const Ref<StoreContentPrefab> tile = strip->GetChild(index)->GetComponent<StoreContentPrefab>();
        ASSERT_TRUE(tile && tile->titleLabel) << name;
        EXPECT_TRUE(Shown(tile->get_gameObject())) << name;
        EXPECT_EQ(Text(tile->titleLabel), title) << name;
    }
    Click(popup->cancelButton->get_gameObject());
}

TEST_F(SpendingConfirmationTest, AnUnaffordableVeltriumCostWithoutABundleShowsTheNoBundleError)
{
    account->veltrium = 10;
    int ran = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(50, Currency::Veltrium)).OnCompletion([&ran] { ++ran; }).Show();
    RunFrames(1);
    EXPECT_FALSE(popup->get_Entered());
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), Texts::kNoBundleTitleKey);
    EXPECT_EQ(error->message.ToUTF8(), Texts::kNoBundleMessageKey);
    EXPECT_FALSE(popup->get_TimerSubscribed());
    EXPECT_EQ(ran, 0);
    error->Close();
}

TEST_F(SpendingConfirmationTest, TheRefillCountdownShowsForKaironsAndTicketsOnly)
{
    const Ref<Character> captain = account->character;
    captain->cadetTickets = ScriptRuntime::New<Character::Tickets>();
    captain->cadetTickets->count = 0;
    captain->cadetTickets->refillAmount = 5;
    captain->cadetTickets->refillTime = Timestamp::FromOffset(100);
    const size_t ticks = Notification::EverySecondCount();

    PurchasePopupPanel::Build().Cost(Cost::Make(1, Currency::CadetTickets)).Show();
    RunFrames(1);
    ASSERT_TRUE(popup->get_Entered());
    ASSERT_TRUE(Shown(popup->timerText));
    const std::string first = Text(popup->timerText);
    EXPECT_EQ(first.rfind("refill in ", 0), 0u) << first;
    EXPECT_EQ(Notification::EverySecondCount(), ticks + 1);
    RunFrames(70, 1.0 / 60.0);
    EXPECT_NE(Text(popup->timerText), first) << "refreshed every second";
    popup->Close();
    EXPECT_EQ(Notification::EverySecondCount(), ticks) << "the refresh ends with the popup";

    // The exchange's currency counts before the cost's.
    captain->replayEnergy = ScriptRuntime::New<Character::ReplayEnergy>();
    SetLanguageText(Protocol::EnergyMember::kEnergyFullKey, "energy full");
    PurchasePopupPanel::Build().Cost(Cost::Make(1, Currency::Credits)).Exchange(Currency::Kairons).Show();
    RunFrames(1);
    EXPECT_TRUE(Shown(popup->timerText));
    EXPECT_EQ(Text(popup->timerText), "energy full");
    popup->Close();

    PurchasePopupPanel::Build().Cost(Cost::Make(1, Currency::CadetTickets)).DisableKaironTimerText().Show();
    RunFrames(1);
    EXPECT_FALSE(Shown(popup->timerText));
    popup->Close();

    for (Currency currency : {Currency::Credits, Currency::Veltrium, Currency::Merits, Currency::Honor})
    {
        SCOPED_TRACE(int(currency));
        PurchasePopupPanel::Build().Cost(Cost::Make(1, currency)).VipLimitHit().Show();
        RunFrames(1);
        ASSERT_TRUE(popup->get_Entered());
        EXPECT_FALSE(Shown(popup->timerText));
        EXPECT_FALSE(popup->get_TimerSubscribed());
        popup->Close();
    }
}

TEST_F(SpendingConfirmationTest, ShowingAgainWhileOpenReplacesTheRoute)
{
    account->credits = 50;
    int first = 0, second = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(10, Currency::Credits)).Message(String("A")).OnCompletion([&first] { ++first; }).Show();
    RunFrames(1);
    PurchasePopupPanel::Build().Cost(Cost::Make(20, Currency::Credits)).Message(String("B")).OnCompletion([&second] { ++second; }).Show();
    RunFrames(1);
    EXPECT_EQ(Body(), std::string(Texts::kConfirmFormatKey) + "(B,20 credits)");
    Confirm();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SpendingConfirmationTest, ACompletionThatDestroysThePopupIsSurvived)
{
    account->credits = 50;
    PurchasePopupPanel::Build()
        .Cost(Cost::Make(10, Currency::Credits))
        .Message(String("Buy it"))
        .OnCompletion([this] { ReravUveruv::Object::DestroyImmediate(popup->get_gameObject()); })
        .Show();
    RunFrames(1);
    popup->OnConfirmClick();
    RunFrames(1);
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<PurchasePopupPanel>());
}

TEST_F(SpendingConfirmationTest, WithoutARegisteredPopupTheBuilderRunsOrWarns)
{
    ReravUveruv::Object::DestroyImmediate(popup->get_gameObject());
    RunFrames(1);
    account->credits = 5;
    PurchasePopupPanel::Build().Cost(Cost::Make(10, Currency::Credits)).Show();
    PurchasePopupPanel::OpenExchange(Currency::Kairons, String(""));
    PurchasePopupPanel::Build().Message(String("Limit")).VipLimitHit().Show();
    int ran = 0;
    PurchasePopupPanel::Build().Cost(Cost::Make(5, Currency::Credits)).OnCompletion([&ran] { ++ran; }).Show();
    EXPECT_EQ(ran, 1) << "payable with nothing to say";
    for (const char* what : {"unpayable", "an exchange", "a limit"})
        EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, Texts::kNoPanel)) << what;
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, Texts::kNoPanel)) << "one each";
}
}
}
