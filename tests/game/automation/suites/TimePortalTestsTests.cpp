// The time portal suite: its attributes and offers against the tables it was written from, and
// its flows on fixture panels of the store's classes (the class set-up, the pack purchase with its
// lookup and store waits, the honor check, the wheel).
#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/automation/SuiteAttributes.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/TestAttributes.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/TimePortalTests.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;
using Names = std::vector<std::string>;
namespace N = StorePageNames;

// The script classes are registered by the game world, so each test also passes run alone.
class TimePortalSuite : public GameTests::GameWorld
{
};

TEST_F(TimePortalSuite, EveryTestIsASmokeTestOfOneStoreAndTheFixturesCarryTheirAttributes)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<TimePortalTests>();
    const std::vector<ScriptingAttribute> declared = ScriptRuntime::ClassAttributes(klass, false);
    ASSERT_EQ(1u, declared.size());
    EXPECT_EQ("AutomationClass", declared[0].klass->name);

    std::map<std::string, Names> stores;
    Names tests;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
    {
        if (method->declaringClass != klass || method->attributes.empty())
            continue;
        const Names attributes = GameTests::Described(method->attributes);
        if (method->name == "SetUpClass" || method->name == "TearDown")
        {
            EXPECT_EQ(method->name == "SetUpClass" ? Names{"SetUpClass(false)"} : Names{"TearDown"}, attributes);
            continue;
        }
        ASSERT_EQ(2u, attributes.size()) << method->name;
        EXPECT_EQ("\"SMOKETEST\"", attributes[0]) << method->name;
        stores[attributes[1]].push_back(method->name);
        tests.push_back(method->name);
    }
    EXPECT_EQ(26u, tests.size());
    EXPECT_EQ(14u, stores["\"Time Portal/Honor Hall\""].size());
    EXPECT_EQ((Names{"TimePortal_StandardCrew_Single_CanPurchase", "TimePortal_StandardCrew_Ten_CanPurchase",
                     "TimePortal_PremiumCrew_Single_CanPurchase", "TimePortal_PremiumCrew_Ten_CanPurchase",
                     "TimePortal_Zelbo_Spin_All_CanPurchase"}),
              stores["\"Time Portal/Crew Store\""]);
    EXPECT_EQ(7u, stores["\"Time Portal/Boosts Store\""].size());
    EXPECT_EQ(3u, stores.size());
    // The honor-hall tests run over the offers in the same order.
    Names offers;
    for (const TimePortalContent::HonorOffer& offer : TimePortalContent::kHonorOffers)
        offers.push_back(offer.test);
    EXPECT_EQ(offers, stores["\"Time Portal/Honor Hall\""]);
}

TEST_F(TimePortalSuite, TheHonorOffersCarryThePricesInDeclarationOrder)
{
    const std::vector<int32_t> prices = {100000, 3500, 45000, 16200, 500, 4500, 18000, 50000, 350, 750, 1500, 35, 150, 1500};
    std::vector<int32_t> declared, arguments;
    for (const TimePortalContent::HonorOffer& offer : TimePortalContent::kHonorOffers)
    {
        declared.push_back(offer.price);
        arguments.push_back(offer.priceArgument);
    }
    EXPECT_EQ(prices, declared);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150, 1500}), arguments);
    // The two dynamic trainings are one offer name told apart by the price alone.
    EXPECT_STREQ(TimePortalContent::kHonorOffers[12].itemName, TimePortalContent::kHonorOffers[13].itemName);
}

TEST_F(TimePortalSuite, TheSixPackKeysLookUpInOrderAndAnyOtherTextIsNone)
{
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(i, TimePortalTests::PackIndex(TimePortalContent::kPackKeys[size_t(i)]));
    for (const char* other : {"", "Premium_Single", "premium_single ", "gold_single"})
        EXPECT_EQ(-1, TimePortalTests::PackIndex(other)) << other;
}

// [SECTION] Flows on fixture panels
class TimePortalFlowTest : public PageSideRig
{
protected:
    void SetUp() override
    {
        PageSideRig::SetUp();
        account = GameTests::FileAccount();
        ASSERT_TRUE(account->character);
        suite = host->AddComponent<TimePortalTests>();
        FieldPanel<HUD>("HUD")->btnTimePortal = UIButton("HudTimePortal");
        // The inventory the item rewards are checked against.
        pages->hudMenu = PanelButton("HudMenu");
        pages->menuEquipment = PanelButton("Equipment");
        pages->inventoryClose = PanelButton("InventoryClose");
        for (const char* image : {"items/citation", "items/training", "items/replicator_ration"})
        {
            Ref<Item> item = ScriptRuntime::New<Item>();
            item->image = ImageRef::New(String(image));
            item->quantity = 50;
            pages->items.push_back(item);
        }
        results = FieldPanel<PurchaseResultsPanel>("PurchaseResultsPanel");
        results->continueButton = UIButton("Continue");
        results->purchaseButtonsGroup = Rect("PurchaseButtons")->AddComponent<ReravUveruv::CanvasGroup>();
    }
    // A shown panel of the class, as the UI manager's Show leaves it: interactable.
    template <class P>
    Ref<P> OpenPanel(const char* name)
    {
        const Ref<P> panel = ShownPanel<P>(name);
        const Ref<ReravUveruv::CanvasGroup> group = panel->get_gameObject()->template GetComponent<ReravUveruv::CanvasGroup>();
        group->set_alpha(1);
        group->set_interactable(true);
        return panel;
    }
    // The store front with its crew rows and, unless told otherwise, its wheel button.
    void StoreFront(bool wheel = true)
    {
        front = OpenPanel<Game::StoreFront>("StoreFront");
        front->insert = Rect("insert", front->get_gameObject())->AddComponent<LayoutInsert>();
        front->honorTab = UIButton("HonorTab");
        front->consumablesTab = UIButton("BoostsTab");
        front->backButton = UIButton("StoreClose");
        const GameObjectRef insert = front->insert->get_gameObject();
        standardRow = Row(std::string(N::kStandardPackRow) + ".0", insert, "crew.standard");
        Row(std::string(N::kPremiumPackRow) + ".0", insert, "crew.premium");
        if (wheel)
            Button(N::kWheelButton, insert);
    }
    void BoostsStore()
    {
        boosts = OpenPanel<ConsumableStorePanel>("ConsumableStorePanel");
        boosts->backButton = UIButton("BoostsClose");
        const GameObjectRef root = boosts->get_gameObject();
        Button(N::kPlainBuy, Rect((std::string(N::kSupplyKitRow) + ".0").c_str(), root));
        Row(std::string(N::kStandardPackRow) + ".0", root, "boosts.basic");
        Row(std::string(N::kPremiumPackRow) + ".0", root, "boosts.premium");
        Row(std::string(N::kPremiumPackRow) + ".1", root, "boosts.standard");
    }
    // A pack row whose two buy buttons note "bought:<what>.one" and "bought:<what>.ten".
    GameObjectRef Row(const std::string& name, const GameObjectRef& parent, const std::string& what)
    {
        const GameObjectRef row = Rect(name.c_str(), parent);
        for (const auto& [button, size] : {std::pair{N::kBuyOne, ".one"}, std::pair{N::kBuyTen, ".ten"}})
            Bought(Button(button, row), what + size);
        return row;
    }
    void Bought(const GameObjectRef& button, const std::string& what)
    {
        button->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(
            ReravUveruv::KorvoAction<>::From([what] { Event("bought:" + what); }));
    }
    // A reward tile of the results showing the texture.
    void Reward(const char* texture)
    {
        const GameObjectRef tile = Rect(PageNames::kRewardTile, results->get_gameObject());
        const GameObjectRef image = Rect(N::kRewardImage, tile);
        const Ref<ReravUveruv::Texture2D> pixels = ReravUveruv::Texture2D::New(4, 4);
        pixels->set_name(String(texture));
        image->AddComponent<ReravUveruv::UI::Image>()->set_sprite(
            ReravUveruv::Sprite::Create(pixels, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0)));
    }
    static Names Bought()
    {
        Names bought;
        for (const std::string& entry : EventsStarting("bought:"))
            bought.push_back(entry.substr(7, entry.find('@') - 7));
        return bought;
    }
    int Run(const IEnumeratorRef& routine) { return DriverRig::Run(routine, 900); }
    void TearDown() override
    {
        account = nullptr;
        suite = nullptr;
        results = nullptr;
        front = nullptr;
        boosts = nullptr;
        standardRow = nullptr;
        NetMsg::Reset();
        PageSideRig::TearDown();
    }

    Ref<Account> account;
    Ref<TimePortalTests> suite;
    Ref<PurchaseResultsPanel> results;
    Ref<Game::StoreFront> front;
    Ref<ConsumableStorePanel> boosts;
    GameObjectRef standardRow;
};

TEST_F(TimePortalFlowTest, TheClassSetUpGrantsTheCurrenciesAndSkipsTheTutorialOnlyBelowLevelFour)
{
    account->honor = 5;
    account->veltrium = 5;
    account->character->level = 3;
    Run(suite->SetUpClass());
    EXPECT_EQ((Names{"premium [999999]", "credits [999999]", "Honor [999999]", "tutorialskip"}), Typed());

    Typed().clear();
    account->character->level = 4;
    Run(suite->SetUpClass());
    EXPECT_EQ((Names{"premium [999999]", "credits [999999]", "Honor [999999]"}), Typed());
}

TEST_F(TimePortalFlowTest, TheBalanceWaitGivesUpAfterSixteenPausesWithoutFailing)
{
    account->character->level = 20;
    account->honor = 5;
    account->veltrium = 7;
    const int granted = Run(suite->SetUpClass());
    account->honor = 0;
    const int waited = Run(suite->SetUpClass());
    EXPECT_EQ(16, waited - granted) << "no honor: sixteen one-second pauses";
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(TimePortalFlowTest, AKeyOutsideTheSixBuysNothingAndVerifiesWhatTheResultsList)
{
    StoreFront();
    Reward("citation");
    Run(suite->MakePackPurchase("gold_single", true));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_TRUE(Bought().empty());
    EXPECT_EQ((Names{"click:HudTimePortal", "click:Continue", "click:StoreClose", "click:HudMenu", "click:Equipment", "click:InventoryClose"}),
              Clicks());
}

TEST_F(TimePortalFlowTest, EachKeyBuysItsStoresButtonAndTheBasicPacksAreAlwaysTheBoostsStores)
{
    StoreFront();
    BoostsStore();
    Reward("citation");
    const struct
    {
        int key;
        bool crewStore;
        const char* bought;
        const char* close;
    } cases[] = {{0, true, "crew.premium.one", "click:StoreClose"},   {3, true, "crew.standard.ten", "click:StoreClose"},
                 {4, true, "boosts.basic.one", "click:StoreClose"},   {5, true, "boosts.basic.ten", "click:StoreClose"},
                 {1, false, "boosts.premium.ten", "click:BoostsClose"}, {2, false, "boosts.standard.one", "click:BoostsClose"},
                 {4, false, "boosts.basic.one", "click:BoostsClose"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bought);
        EventLog().clear();
        Run(suite->MakePackPurchase(TimePortalContent::kPackKeys[size_t(c.key)], c.crewStore));
        EXPECT_EQ(Names{c.bought}, Bought()) << ::testing::PrintToString(EventLog());
        const Names clicks = Clicks();
        EXPECT_EQ(c.crewStore ? 0 : 1, std::count(clicks.begin(), clicks.end(), "click:BoostsTab"));
        EXPECT_EQ(1, std::count(clicks.begin(), clicks.end(), c.close));
    }
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(TimePortalFlowTest, WithoutTheWheelButtonThePurchaseGoesOnAfterSixteenPausesAndAMissingBuyButtonFails)
{
    StoreFront(false);
    Start(suite->MakePackPurchase(TimePortalContent::kPackKeys[2], true));
    Seconds(15);
    EXPECT_TRUE(Bought().empty());
    EXPECT_GE(Finish(900), 16);
    EXPECT_EQ(Names{"crew.standard.one"}, Bought()) << "the store-front wait ended by its limit, not by a failure";
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    // The pack's row is gone: the buy click fails.
    standardRow->set_name(String("Gone"));
    EventLog().clear();
    Run(suite->MakePackPurchase(TimePortalContent::kPackKeys[2], true));
    ASSERT_FALSE(Failures().empty());
    EXPECT_NE(std::string::npos, Failures().back().find("buy button")) << ::testing::PrintToString(Failures());
}

// The crew results never show their button container: the look for crew choices ends after 30
// one-second rounds and the purchase goes on to the continue button.
TEST_F(TimePortalFlowTest, CrewResultsThatNeverShowTheirButtonsEndTheChoiceLookAfterThirtyRounds)
{
    StoreFront();
    Reward("citation");
    results->purchaseButtonsGroup->get_gameObject()->SetActive(false);
    const int seconds = Run(suite->MakePackPurchase(TimePortalContent::kPackKeys[0], true));
    EXPECT_GE(seconds, 30);
    EXPECT_LT(seconds, 60);
    EXPECT_EQ(Names{"crew.premium.one"}, Bought());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

// [SECTION] The honor hall
class HonorHallTest : public TimePortalFlowTest
{
protected:
    void SetUp() override
    {
        TimePortalFlowTest::SetUp();
        StoreFront();
        const Ref<HonorStorePanel> store = OpenPanel<HonorStorePanel>(TimePortalContent::kHonorStoreObject);
        store->closeButton = UIButton("HonorClose");
        const GameObjectRef root = store->get_gameObject();
        Offer(N::kPrimaryOffer, root, "Uncommon Citation", "500 Honor", "citation.uncommon");
        Offer(N::kPrimaryOffer, root, "Dynamic Training", "150 Honor", "training.5x");
        Offer(N::kSecondaryOffer, root, "Dynamic Training", "1500 Honor", "training.50x");
        account->honor = 999999;
    }
    // An offer whose buy button takes `charge` honor from the account and notes what it bought.
    void Offer(const char* kind, const GameObjectRef& parent, const char* title, const char* price, const std::string& what)
    {
        const GameObjectRef offer = Rect(kind, parent);
        RichLabel(N::kOfferTitle, offer, title);
        const GameObjectRef buy = Button(N::kBuyOne, offer);
        RichLabel(N::kHonorPriceLabel, buy, price);
        Bought(buy, what);
        buy->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] { account->honor -= charge; }));
    }
    int32_t charge = 0;
};

TEST_F(HonorHallTest, TheHonorTakenMustBeTheOffersPriceExactly)
{
    const struct
    {
        int32_t charge;
        size_t failures;
    } cases[] = {{500, 0}, {499, 1}, {501, 1}, {0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.charge);
        const size_t before = Failures().size();
        charge = c.charge;
        EventLog().clear();
        Run(suite->TimePortal_HonorHall_UncommonCitation_CanPurchase());
        EXPECT_EQ(Names{"citation.uncommon"}, Bought());
        EXPECT_EQ(999999, suite->honorBeforePurchase);
        ASSERT_EQ(before + c.failures, Failures().size()) << ::testing::PrintToString(Failures());
        if (c.failures)
            EXPECT_NE(std::string::npos, Failures().back().find("costs 500")) << Failures().back();
        account->honor = 999999;
    }
}

TEST_F(HonorHallTest, TheTwoDynamicTrainingsAreToldApartByTheirPrice)
{
    charge = 1500;
    Run(suite->TimePortal_HonorHall_DynamicTraining_50x_CanPurchase());
    charge = 150;
    Run(suite->TimePortal_HonorHall_DynamicTraining_5x_CanPurchase());
    EXPECT_EQ((Names{"training.50x", "training.5x"}), Bought());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    const Names clicks = Clicks();
    EXPECT_EQ((Names{"click:HudTimePortal", "click:HonorTab"}), Names(clicks.begin(), clicks.begin() + 2));
    EXPECT_EQ(2, std::count(clicks.begin(), clicks.end(), "click:HonorClose"));
}

// [SECTION] The wheel
class WheelTest : public TimePortalFlowTest
{
protected:
    void SetUp() override
    {
        TimePortalFlowTest::SetUp();
        StoreFront();
        wheel = FieldPanel<ZelboWheelPanel>("ZelboWheelPanel");
        const GameObjectRef spinObject = Rect("SpinHolder");
        spinObject->SetActive(false);
        wheel->spinButton = spinObject->AddComponent<BuyButton>();
        spin = wheel->spinButton->button = UIButton("Spin");
        spin->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] {
            if (--spins <= 0)
                spin->get_gameObject()->SetActive(false);
        }));
        wheel->skipButton = UIButton("Expedite");
        wheel->closeButton = UIButton("WheelClose");
        const Ref<ItemDisplay> tile = Rect(N::kOtherWheelReward, wheel->get_gameObject())->AddComponent<ItemDisplay>();
        const GameObjectRef icon = Rect("icon", tile->get_gameObject());
        const Ref<ReravUveruv::Texture2D> pixels = ReravUveruv::Texture2D::New(4, 4);
        pixels->set_name(String("citation"));
        icon->AddComponent<ReravUveruv::UI::Image>()->set_sprite(ReravUveruv::Sprite::Create(pixels, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0)));
        tile->icon = icon->AddComponent<WebSprite>();
    }
    void TearDown() override
    {
        wheel = nullptr;
        spin = nullptr;
        TimePortalFlowTest::TearDown();
    }
    Ref<ZelboWheelPanel> wheel;
    Ref<ReravUveruv::UI::Button> spin;
    int spins = 0;
};

TEST_F(WheelTest, TheWheelSpinsUntilTheSpinButtonGoesAndThenVerifiesItsRewards)
{
    spins = 3;
    Run(suite->TimePortal_Zelbo_Spin_All_CanPurchase());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_EQ((Names{"click:HudTimePortal", "click:ZelboWheelButton", "click:Spin", "click:Expedite", "click:Spin", "click:Expedite",
                     "click:Spin", "click:Expedite", "click:WheelClose", "click:HudMenu", "click:Equipment", "click:InventoryClose"}),
              Clicks());
}

TEST_F(WheelTest, WithoutASpinTheWheelClosesAtOnce)
{
    spin->get_gameObject()->SetActive(false);
    Run(suite->TimePortal_Zelbo_Spin_All_CanPurchase());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_EQ((Names{"click:HudTimePortal", "click:ZelboWheelButton", "click:WheelClose", "click:HudMenu", "click:Equipment", "click:InventoryClose"}),
              Clicks());
}
}
}
