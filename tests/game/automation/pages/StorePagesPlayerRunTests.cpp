// The store scenario's purchases and wheel, and the store's page objects on the real store panels of the signed-in game, on the road's store
// scenario: the HUD's time portal opens the store front, its honor tab the honor store, whose
// consumables tab opens the boosts store. On each, the page objects find the buttons of the tiles
// the scenario's layout shows, each button the one of the content it names (its tile's store
// button symbol), and the honor hall's look-up finds every offer of the time-portal suite by its
// title and its honor price. The player has no language tables, so the test gives the honor's
// short currency name its text ("Honor"), which the price labels show.
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/TimePortalTests.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/StoreTypes.h"

#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/automation/PanelStepsRun.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/scenarios/StoreScenario.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

constexpr int kFrameLimit = 30000;

PanelStepsRun s_Watch;

// The symbol of the store button whose buy button is the object ("" for none).
std::string SymbolOf(const Pages::GameObjectRef& button)
{
    if (!button)
        return "";
    const Ref<StoreContentPrefab> tile = button->GetComponentInParent<StoreContentPrefab>();
    if (!tile || !tile->storeButtons)
        return "<no tile>";
    for (const Ref<StoreButton>& slot : *tile->storeButtons)
        if (slot && slot->buyButton && slot->buyButton->get_gameObject() == button)
            return slot->symbol.ToUTF8();
    return "<no store button>";
}

// The symbol the member's button buys must be the expected one; a raised script error counts as a miss.
void Buys(const std::string& member, const std::function<Pages::GameObjectRef()>& answer, const std::string& expected)
{
    std::string got;
    try
    {
        got = SymbolOf(answer());
    }
    catch (const ScriptRuntime::ThrownScriptException& raised)
    {
        got = "raised " + raised.GetTypeName();
    }
    if (got != expected)
        s_Watch.missing.push_back(member + ": " + got);
}

void Finds(const std::string& member, const std::function<bool()>& answer) { s_Watch.Finds(member, answer); }
template <class Page>
void Shown(const char* name)
{
    s_Watch.Shown<Page>(name);
}
void Press(const Pages::ButtonRef& button) { PanelStepsRun::Press(button); }

// The honor hall's offers as the suite asks for them, and by their exact titles and prices.
void HonorOffersFound()
{
    using Honor = HonorStorePanelTestObject;
    const auto& suite = TimePortalContent::kHonorOffers;
    const auto& shown = StoreScenario::kHonorOffers;
    for (size_t i = 0; i < suite.size(); ++i)
    {
        const TimePortalContent::HonorOffer& offer = suite[i];
        const std::string name = std::string("GetPurchaseButtonForHonorItem(") + offer.itemName;
        Buys(name + ", exact, " + std::to_string(offer.price) + ")",
             [&] { return Honor::GetPurchaseButtonForHonorItem(offer.itemName, true, offer.price); }, shown[i].symbol);
        Buys(name + ", " + (offer.exactName ? "exact" : "contained") + ", " + std::to_string(offer.priceArgument) + ")",
             [&] { return Honor::GetPurchaseButtonForHonorItem(offer.itemName, offer.exactName, offer.priceArgument); }, shown[i].symbol);
    }
    // A price no offer shows.
    Buys("GetPurchaseButtonForHonorItem(Vekra, exact, 99999)", [] { return Honor::GetPurchaseButtonForHonorItem("Vekra", true, 99999); }, "");
}

const std::vector<std::function<void()>>& Steps()
{
    using Front = StoreFrontTestObject;
    using Boosts = ConsumableStoreTestObject;
    using Tiles = StoreScenario;
    static const std::vector<std::function<void()>> s_Steps = {
        [] {
            SetLanguageText(Protocol::Currencies::kShortNameKeys[int32_t(Currency::Honor)], "Honor");
            Press(HUDTestObject::get_button_timePortal());
        },
        [] {
            Shown<Front>("StoreFront");
            Buys("get_button_buy_crew_standard_single", [] { return Front::get_button_buy_crew_standard_single(); }, Tiles::kCrewPacks[0]);
            Buys("get_button_buy_crew_standard_ten", [] { return Front::get_button_buy_crew_standard_ten(); }, Tiles::kCrewPacks[1]);
            Buys("get_button_buy_crew_premium_single", [] { return Front::get_button_buy_crew_premium_single(); }, Tiles::kCrewPacks[2]);
            Buys("get_button_buy_crew_premium_ten", [] { return Front::get_button_buy_crew_premium_ten(); }, Tiles::kCrewPacks[3]);
            Finds("get_gui_buy_crew_standard_ten", [] { return bool(Front::get_gui_buy_crew_standard_ten()); });
            Finds("get_button_open_zelbo", [] { return bool(Front::get_button_open_zelbo()); });
            Finds("get_button_boostsAndKitsStore", [] { return bool(Front::get_button_boostsAndKitsStore()); });
            Finds("get_button_close", [] { return bool(Front::get_button_close()); });
            Press(Front::get_button_honorHall());
        },
        [] {
            Shown<HonorStorePanelTestObject>("HonorStorePanel");
            HonorOffersFound();
            Finds("HonorStorePanelTestObject::get_button_close", [] { return bool(HonorStorePanelTestObject::get_button_close()); });
            Press(HonorStorePanelTestObject::get_primary() ? HonorStorePanelTestObject::get_primary()->consumablesTab : nullptr);
        },
        [] {
            Shown<Boosts>("ConsumableStorePanel");
            Buys("get_button_buy_boosts_basic_single", [] { return Boosts::get_button_buy_boosts_basic_single(); }, Tiles::kBoostPacks[0]);
            Buys("get_button_buy_boosts_basic_ten", [] { return Boosts::get_button_buy_boosts_basic_ten(); }, Tiles::kBoostPacks[1]);
            Buys("get_button_buy_boosts_premium_single", [] { return Boosts::get_button_buy_boosts_premium_single(); }, Tiles::kBoostPacks[2]);
            Buys("get_button_buy_boosts_premium_ten", [] { return Boosts::get_button_buy_boosts_premium_ten(); }, Tiles::kBoostPacks[3]);
            Buys("get_button_buy_boosts_standard_single", [] { return Boosts::get_button_buy_boosts_standard_single(); }, Tiles::kBoostPacks[4]);
            Buys("get_button_buy_boosts_standard_ten", [] { return Boosts::get_button_buy_boosts_standard_ten(); }, Tiles::kBoostPacks[5]);
            Buys("get_button_buy_supplyKit", [] { return Boosts::get_button_buy_supplyKit(); }, Tiles::kSupplyKit);
            Press(Boosts::get_button_close());
        },
    };
    return s_Steps;
}

void WatchFrame(int frame, double) { s_Watch.Frame(frame, Steps()); }

class StorePagesPlayerRun : public AutomationPlayerRun
{
protected:
    StorePagesPlayerRun() : AutomationPlayerRun("store", "store-pages-home", WatchFrame) { s_Watch = PanelStepsRun(); }
};
}

TEST_F(StorePagesPlayerRun, TheStorePagesFindEachShownOfferAndTheHonorHallFindsEachOfferByTitleAndPrice)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const PanelStepsRun w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_TRUE(w.done) << "every step ran within the frames\n" << console;
    EXPECT_EQ(w.panelsShown, (std::vector<std::string>{"StoreFront", "HonorStorePanel", "ConsumableStorePanel"}));
    EXPECT_EQ(w.missing, std::vector<std::string>{}) << console;
    // Finding buys nothing.
    EXPECT_EQ(road.store->Purchases(), std::vector<std::string>{});
}

// The scenario's honor offers are the suite's, in its order, at its prices.
TEST(StoreScenarioTests, TheHonorOffersAreTheTimePortalSuitesAtItsPrices)
{
    ASSERT_EQ(StoreScenario::kHonorOffers.size(), Game::TimePortalContent::kHonorOffers.size());
    for (size_t i = 0; i < StoreScenario::kHonorOffers.size(); ++i)
    {
        EXPECT_STREQ(StoreScenario::kHonorOffers[i].title, Game::TimePortalContent::kHonorOffers[i].itemName) << i;
        EXPECT_EQ(StoreScenario::kHonorOffers[i].price, Game::TimePortalContent::kHonorOffers[i].price) << i;
    }
}

// A purchase answers the offer's known rewards with the honor lowered by exactly its price; a
// symbol the store does not sell is refused and not counted.
TEST(StoreScenarioTests, APurchaseAnswersItsRewardsAndAnHonorOfferTakesExactlyItsPrice)
{
    GameServerDouble server;
    long long honor = 1000000;
    StoreScenario store(server, [&honor](long long change) { return honor += change; });
    std::vector<std::string> bought;
    for (const StoreScenario::HonorOffer& offer : StoreScenario::kHonorOffers)
    {
        const long long before = honor;
        const GameServerDouble::Reply reply = server.Dispatch("POST", Game::Protocol::CommerceRequest::kGameItemPurchasePath,
                                                              std::string(Game::Protocol::CommerceRequest::kProductKey) + "=" + offer.symbol,
                                                              {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_EQ(reply.status, 200) << offer.symbol;
        EXPECT_EQ(before - honor, offer.price) << offer.symbol;
        EXPECT_NE(reply.body.find("\"honor\":" + std::to_string(honor) + "}"), std::string::npos) << reply.body;
        EXPECT_NE(reply.body.find(offer.reward), std::string::npos) << reply.body;
        bought.push_back(offer.symbol);
    }
    const GameServerDouble::Reply kit = store.PurchaseReply(StoreScenario::kSupplyKit);
    EXPECT_EQ(kit.status, 200);
    EXPECT_EQ(kit.body.find("honor"), std::string::npos) << kit.body;
    bought.push_back(StoreScenario::kSupplyKit);
    const long long before = honor;
    EXPECT_EQ(store.PurchaseReply("not_sold").status, 400);
    EXPECT_EQ(honor, before);
    EXPECT_EQ(store.Purchases(), bought);
}

// The wheel answers a reward for each of its spins, then refuses.
TEST(StoreScenarioTests, TheWheelSpinsUntilNoneAreLeft)
{
    GameServerDouble server;
    StoreScenario store(server, [](long long) { return 0LL; });
    for (int spin = 0; spin < StoreScenario::kWheelSpins; ++spin)
        EXPECT_EQ(server.Dispatch("POST", Game::Protocol::Wheel::kSpinPath).status, 200) << spin;
    EXPECT_EQ(server.Dispatch("POST", Game::Protocol::Wheel::kSpinPath).status, 400);
    EXPECT_EQ(store.Purchases().size(), size_t(StoreScenario::kWheelSpins));
}
}
