// The store and purchase page objects on fixture panels of the real classes: the honor-hall
// look-up as a table and on offers, the store front's and the consumable store's rows, the
// purchase results' rewards and crew options (also on the built results panel), the wheel's
// rewards and the special offer.
#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/CrewPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/TimePortalTests.h"
#include "game/core/config/WebSprite.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/screens/PurchaseResultsScreen.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::HonorStorePanelTestObject;
using Game::PurchaseResultsPanelTestObject;
using Game::RewardPair;
using GameTests::Raised;
namespace N = Game::StorePageNames;

class StorePagesTest : public PageSideRig
{
protected:
    // An object whose image shows a texture of the name.
    GameObjectRef Picture(const char* name, const GameObjectRef& parent, const char* texture)
    {
        const GameObjectRef object = Rect(name, parent);
        const Ref<ReravUveruv::Texture2D> pixels = ReravUveruv::Texture2D::New(4, 4);
        pixels->set_name(String(texture));
        object->AddComponent<ReravUveruv::UI::Image>()->set_sprite(
            ReravUveruv::Sprite::Create(pixels, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0)));
        return object;
    }
    // A pack row with its buy-one and buy-ten buttons, each with a price label.
    GameObjectRef Row(const std::string& name, const GameObjectRef& parent, const char* single = "100", const char* ten = "900")
    {
        const GameObjectRef row = Rect(name.c_str(), parent);
        RichLabel(N::kPriceLabel, Button(N::kBuyOne, row), single);
        RichLabel(N::kPriceLabel, Button(N::kBuyTen, row), ten);
        return row;
    }
    // An honor offer: its title and, unless price is null, a price label under its buy button.
    GameObjectRef Offer(const char* kind, const GameObjectRef& parent, const char* title, const char* price)
    {
        const GameObjectRef offer = Rect(kind, parent);
        if (title)
            RichLabel(N::kOfferTitle, offer, title);
        const GameObjectRef buy = Button(N::kBuyOne, offer);
        if (price)
            RichLabel(N::kHonorPriceLabel, buy, price);
        return offer;
    }
    static GameObjectRef BuyOf(const GameObjectRef& offer) { return Game::Driver::FindIn(offer, Game::By::Name, String(N::kBuyOne), false); }
};

TEST_F(StorePagesTest, HonorOffersMatchTheirTitleExactlyOrByContainmentAndTheirPriceInTheFormat)
{
    struct Case
    {
        const char* title;
        const char* item;
        bool exact;
        bool matches;
    };
    const std::vector<Case> titles = {
        {"Pulser", "Pulser", true, true},          {"Pulser Mk II", "Pulser", true, false}, {"Pulser Mk II", "Pulser", false, true},
        {"pulser", "Pulser", false, false},        {"Pha", "Pulser", false, false},         {"\xC3\x89lan", "\xC3\x89lan", true, true},
        {"Any", "", false, true},
    };
    for (const Case& c : titles)
        EXPECT_EQ(c.matches, HonorStorePanelTestObject::TitleMatches(c.title, c.item, c.exact)) << c.title << " / " << c.item;
    EXPECT_TRUE(HonorStorePanelTestObject::PriceMatches("250 Honor", 250));
    EXPECT_TRUE(HonorStorePanelTestObject::PriceMatches("-5 Honor", -5));
    EXPECT_FALSE(HonorStorePanelTestObject::PriceMatches("250", 250));
    EXPECT_FALSE(HonorStorePanelTestObject::PriceMatches("0250 Honor", 250));
}

TEST_F(StorePagesTest, TheHonorHallFindsAnOfferByTitleAndPrice)
{
    const Ref<Game::HonorStorePanel> panel = FieldPanel<Game::HonorStorePanel>("HonorStorePanel");
    const GameObjectRef root = panel->get_gameObject();
    Offer(N::kPrimaryOffer, root, "", "10 Honor");                    // an empty title is skipped
    Offer(N::kPrimaryOffer, root, nullptr, "10 Honor");               // so is a missing one
    const GameObjectRef bare = Offer(N::kPrimaryOffer, root, "Medkit", nullptr); // no price label
    const GameObjectRef priced = Offer(N::kSecondaryOffer, root, "Medkit", "40 Honor");
    const GameObjectRef longer = Offer(N::kSecondaryOffer, root, "Medkit Deluxe", "75 Honor");

    EXPECT_EQ(BuyOf(bare).Get(), HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Medkit", true, 0).Get());
    EXPECT_EQ(BuyOf(priced).Get(), HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Medkit", true, 40).Get());
    EXPECT_FALSE(HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Medkit", true, 75));
    EXPECT_EQ(BuyOf(longer).Get(), HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Medkit", false, 75).Get());
    EXPECT_FALSE(HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Medkit", false, 99));
    EXPECT_FALSE(HonorStorePanelTestObject::GetPurchaseButtonForHonorItem("Sensorkit", false, 0));
    EXPECT_EQ(3u, HonorStorePanelTestObject::get_objs_primaryPurchases().size());
    EXPECT_EQ(2u, HonorStorePanelTestObject::get_objs_secondaryPurchases().size());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(StorePagesTest, TheStoreFrontsPackButtonsPriceLabelsAndTheFreeTutorialPack)
{
    const Ref<Game::StoreFront> panel = ShownPanel<Game::StoreFront>("StoreFront");
    // An inactive buy-one button that reads the free price comes first and is passed over.
    const GameObjectRef hidden = Row(std::string(N::kPremiumPackRow) + ".hidden", panel->get_gameObject(), N::kFreePrice);
    hidden->SetActive(false);
    panel->insert = Rect("insert", panel->get_gameObject())->AddComponent<Game::LayoutInsert>();
    panel->honorTab = UIButton("tab.honor");
    panel->consumablesTab = UIButton("tab.consumables");
    panel->backButton = UIButton("close");
    const GameObjectRef insert = panel->insert->get_gameObject();
    const GameObjectRef standard = Row(std::string(N::kStandardPackRow) + ".0", insert, "280", "2520");
    const GameObjectRef premium = Row(std::string(N::kPremiumPackRow) + ".0", insert, N::kFreePrice, "9000");
    Button(N::kWheelButton, insert);

    EXPECT_EQ(panel->honorTab.Get(), Game::StoreFrontTestObject::get_button_honorHall().Get());
    EXPECT_EQ(panel->consumablesTab.Get(), Game::StoreFrontTestObject::get_button_boostsAndKitsStore().Get());
    EXPECT_EQ(panel->backButton.Get(), Game::StoreFrontTestObject::get_button_close().Get());
    EXPECT_EQ(standard.Get(), Game::StoreFrontTestObject::get_button_buy_crew_standard_single()->get_transform()->get_parent()->get_gameObject().Get());
    EXPECT_EQ("BuyTenButton", Game::StoreFrontTestObject::get_button_buy_crew_premium_ten()->get_name().ToUTF8());
    EXPECT_EQ("280", Game::StoreFrontTestObject::get_gui_buy_crew_standard_single()->get_text().ToUTF8());
    EXPECT_EQ("2520", Game::StoreFrontTestObject::get_gui_buy_crew_standard_ten()->get_text().ToUTF8());
    EXPECT_EQ(N::kFreePrice, Game::StoreFrontTestObject::get_gui_free_buy_crew_premium_single()->get_text().ToUTF8());
    const GameObjectRef free = Game::StoreFrontTestObject::get_button_buy_free_tutorial();
    ASSERT_TRUE(free);
    EXPECT_EQ(premium.Get(), free->get_transform()->get_parent()->get_gameObject().Get());
    EXPECT_EQ(N::kWheelButton, Game::StoreFrontTestObject::get_button_open_zelbo()->get_name().ToUTF8());
    EXPECT_TRUE(Game::StoreFrontTestObject::get_buttons_store_normalPacks().empty());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    premium->SetActive(false);
    EXPECT_FALSE(Game::StoreFrontTestObject::get_button_buy_free_tutorial());
}

TEST_F(StorePagesTest, TheConsumableStoresBoostsComeFromTheStandardRowsAndTheLastAndFirstPremiumRows)
{
    const Ref<Game::ConsumableStorePanel> panel = ShownPanel<Game::ConsumableStorePanel>("ConsumableStorePanel");
    const GameObjectRef root = panel->get_gameObject();
    const GameObjectRef kit = Rect((std::string(N::kSupplyKitRow) + ".0").c_str(), root);
    Button(N::kPlainBuy, kit);
    Row(std::string(N::kStandardPackRow) + ".0", root, "basic1", "basic10");
    Row(std::string(N::kPremiumPackRow) + ".0", root, "first1", "first10");
    Row(std::string(N::kPremiumPackRow) + ".1", root, "last1", "last10");
    const auto price = [](const GameObjectRef& button) {
        return Game::Driver::FindIn(button, Game::By::Name, String(N::kPriceLabel), true)->GetComponent<Game::Text::LumitextUI>()->get_text().ToUTF8();
    };
    using C = Game::ConsumableStoreTestObject;
    EXPECT_EQ("basic1", price(C::get_button_buy_boosts_basic_single()));
    EXPECT_EQ("basic10", price(C::get_button_buy_boosts_basic_ten()));
    EXPECT_EQ("last1", price(C::get_button_buy_boosts_standard_single()));
    EXPECT_EQ("last10", price(C::get_button_buy_boosts_standard_ten()));
    EXPECT_EQ("first1", price(C::get_button_buy_boosts_premium_single()));
    EXPECT_EQ("first10", price(C::get_button_buy_boosts_premium_ten()));
    EXPECT_EQ(kit.Get(), C::get_button_buy_supplyKit()->get_transform()->get_parent()->get_gameObject().Get());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(StorePagesTest, PurchaseResultsListRewardsWithoutTheExcludedOneAndPickCrewOptionsByNameOrIndex)
{
    const Ref<Game::PurchaseResultsPanel> panel = FieldPanel<Game::PurchaseResultsPanel>("PurchaseResultsPanel");
    const GameObjectRef root = panel->get_gameObject();
    Picture(N::kRewardImage, Rect(Game::PageNames::kRewardTile, root), "crew_rhee_captain_portrait");
    Picture(N::kRewardImage, Rect(Game::PageNames::kRewardTile, root), "HoNoR");
    Picture(N::kRewardImage, Rect(Game::PageNames::kRewardTile, root), "Medkit_Mk2");
    Picture(N::kRewardImage, Rect(Game::PageNames::kRewardTile, root), "crew_tavin");
    Rect(Game::PageNames::kRewardTile, root); // no image: the empty name
    EXPECT_EQ((std::vector<RewardPair>{{"crew_rhee_captain", true}, {"Medkit_Mk2", false}, {"crew_tavin", true}, {"", false}}),
              PurchaseResultsPanelTestObject::get_keyvals_rewards());
    EXPECT_EQ("", PurchaseResultsPanelTestObject::GetPortraitNameFromReward(nullptr));

    std::vector<GameObjectRef> selects;
    for (const char* name : {"Oriel", "Dace"})
    {
        const GameObjectRef option = Rect(N::kCrewOption, root);
        RichLabel(N::kCrewNameLabel, option, name);
        selects.push_back(Button(N::kSelectButton, option));
    }
    EXPECT_EQ(2u, PurchaseResultsPanelTestObject::get_buttons_crewSelect().size());
    EXPECT_EQ(selects[1].Get(), PurchaseResultsPanelTestObject::SelectCrewOption(std::string("Dace")).Get());
    EXPECT_FALSE(PurchaseResultsPanelTestObject::SelectCrewOption(std::string("dace")));
    EXPECT_EQ(selects[0].Get(), PurchaseResultsPanelTestObject::SelectCrewOption(0).Get());
    EXPECT_EQ(selects[1].Get(), PurchaseResultsPanelTestObject::SelectCrewOption(1).Get());
    EXPECT_EQ("System.ArgumentOutOfRangeException", Raised([] { PurchaseResultsPanelTestObject::SelectCrewOption(2); }));
    EXPECT_EQ("Oriel", PurchaseResultsPanelTestObject::GetCrewName(selects[0]->get_transform()->get_parent()->get_gameObject()));
    EXPECT_EQ("", PurchaseResultsPanelTestObject::GetCrewName(selects[0]));

    // A name label without its text component raises.
    Rect(N::kCrewNameLabel, Rect(N::kCrewOption, root));
    EXPECT_EQ("System.NullReferenceException", Raised([] { PurchaseResultsPanelTestObject::SelectCrewOption(std::string("Pashin")); }));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

// The panels scene's own results panel, as the time portal reads it after a purchase of two
// rewards: the shown slots' pictures are the rewards (the unused slots and the flying holder card
// are not), and a crew option's portrait is the object the suite takes a chosen crew's portrait from.
TEST_F(StorePagesTest, TheBuiltResultsListTheirShownSlotsAndTheirCrewOptionsShowTheirPortraits)
{
    const Game::Screens::BuiltScreen built = Game::Screens::BuildPurchaseResultsPanel(Game::Screens::ScreenStyle());
    const Ref<Game::PurchaseResultsPanel> panel = built.root->GetComponent<Game::PurchaseResultsPanel>();
    ASSERT_TRUE(panel && panel->slots && panel->holderCard);
    ASSERT_EQ(PurchaseResultsPanelTestObject::get_primary().Get(), panel.Get()) << "registered as it woke";
    const auto show = [](const Ref<Game::WebSprite>& picture, const char* texture) {
        const Ref<ReravUveruv::Texture2D> pixels = ReravUveruv::Texture2D::New(4, 4);
        pixels->set_name(String(texture));
        const Ref<ReravUveruv::UI::Image> image = picture->get_ImageCom();
        ASSERT_TRUE(image) << "a picture shows on an image: " << texture;
        image->set_sprite(ReravUveruv::Sprite::Create(pixels, ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0)));
    };
    const char* const shown[] = {"crew_vekra_portrait_icon", "citation"};
    for (int32_t i = 0; i < panel->slots->Count(); ++i)
    {
        const Ref<Game::ItemDisplay> slot = (*panel->slots)[i];
        slot->get_gameObject()->SetActive(i < 2);
        if (i < 2)
            show(slot->icon, shown[i]);
    }
    show(panel->holderCard->icon, "citation");
    EXPECT_EQ((std::vector<RewardPair>{{"crew_vekra_portrait", true}, {"citation", false}}), PurchaseResultsPanelTestObject::get_keyvals_rewards());

    const Game::Pages::GameObjects options = PurchaseResultsPanelTestObject::get_buttons_crewSelect();
    ASSERT_EQ(options.size(), 3u);
    show(panel->crewChoices[1]->portrait, "crew_behold_legendary_1_portrait");
    EXPECT_EQ("crew_behold_legendary_1",
              Game::CrewDetailsPanelTestObject::GetPortraitNameFromCrew(options[1], String(Game::TimePortalContent::kPortraitObject)).ToUTF8());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(built.root.Get()));
}

TEST_F(StorePagesTest, WithoutSelectButtonsTheIndexedOptionIsNullAndMissingPanelsRaiseOrRecord)
{
    FieldPanel<Game::PurchaseResultsPanel>("PurchaseResultsPanel");
    EXPECT_FALSE(PurchaseResultsPanelTestObject::SelectCrewOption(5));
    EXPECT_FALSE(Game::SpecialOfferPanelTestObject::get_button_close());
    EXPECT_EQ("System.NullReferenceException", Raised([] { Game::PurchasePopupPanelTestObject::get_button_confirm(); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { Game::StoreFrontTestObject::get_button_buy_crew_standard_single(); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { Game::ZelboWheelPanelTestObject::get_button_spin(); }));
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(HonorStorePanelTestObject::get_objs_primaryPurchases().empty());
    EXPECT_EQ(1u, Failures().size()); // the find under the missing panel

    const Ref<Game::SpecialOfferPanel> offer = FieldPanel<Game::SpecialOfferPanel>("SpecialOfferPanel");
    offer->closeButton = UIButton("OfferClose");
    EXPECT_EQ(offer->closeButton.Get(), Game::SpecialOfferPanelTestObject::get_button_close().Get());
    const Ref<Game::PurchasePopupPanel> popup = FieldPanel<Game::PurchasePopupPanel>("PurchasePopupPanel");
    const GameObjectRef confirm = Button("Confirm", canvas);
    popup->confirmButton = confirm->AddComponent<Game::BuyButton>();
    EXPECT_EQ(confirm.Get(), Game::PurchasePopupPanelTestObject::get_button_confirm().Get());
    EXPECT_EQ(Game::SpecialOfferPanelTestObject::get_steps().Get(), Game::SpecialOfferPanelTestObject::get_steps().Get());
}

TEST_F(StorePagesTest, TheWheelListsFeaturedThenOtherRewardsWithTheCrewMarkerTakenOut)
{
    const Ref<Game::ZelboWheelPanel> panel = FieldPanel<Game::ZelboWheelPanel>("ZelboWheelPanel");
    const GameObjectRef root = panel->get_gameObject();
    const auto tile = [&](const char* kind, const char* texture) {
        const Ref<Game::ItemDisplay> display = Rect(kind, root)->AddComponent<Game::ItemDisplay>();
        const GameObjectRef icon = texture ? Picture("icon", display->get_gameObject(), texture) : Rect("icon", display->get_gameObject());
        display->icon = icon->AddComponent<Game::WebSprite>();
        return display;
    };
    tile(N::kOtherWheelReward, "Credits");
    tile(N::kFeaturedWheelReward, "crew_rhee_wheel_portrait_wheel");
    tile(N::kOtherWheelReward, nullptr); // no image: left out
    tile(N::kFeaturedWheelReward, "Merits_wheel");
    EXPECT_EQ((std::vector<RewardPair>{{"crew_rhee_portrait", true}, {"Merits_wheel", false}, {"Credits", false}}),
              Game::ZelboWheelPanelTestObject::get_keyvals_allRewards());
    EXPECT_EQ(4u, Game::ZelboWheelPanelTestObject::get_itemDisplay_allRewards().size());

    tile(N::kOtherWheelReward, "Honor")->icon = nullptr; // the image control missing
    EXPECT_EQ("System.NullReferenceException", Raised([] { Game::ZelboWheelPanelTestObject::get_keyvals_allRewards(); }));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}
}
}
