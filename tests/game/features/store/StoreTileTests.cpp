// The store tile: what it shows of a content (its item card and an offer's reward list among it),
// its countdown on the one-second tick, its expired states, its click actions with their tutorial
// ids and links, and the supply-kit tile's refresh; then its presses against the loopback game
// server: the request per kind, one purchase at a time for all tiles, the results screen or the
// HUD's reveal with the insert's completion, the supply kit's reveal, failures and redemptions.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"

#include "game/GameClasses.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/AdaptiveOffer.h"
#include "game/features/store/BuyButton.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/core/json/JsonReader.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/util/TextFormat.h"
#include "game/core/player/Account.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/ZelboWheel.h"
#include "game/ui/screens/ZelboWheelScreen.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/core/account/AccessToken.h"
#include "game/core/player/Character.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/ImageRef.h"
#include "game/util/UIExtensions.h"

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace TileText = Protocol::StoreTile;
namespace LayoutKey = Protocol::StoreLayoutRecord;

Ref<StoreClickAction> Action(const char* type, const char* argument = nullptr)
{
    const Ref<StoreClickAction> action = New<StoreClickAction>();
    action->type = String(type);
    if (argument)
        action->argument = String(argument);
    return action;
}

Ref<StoreLayoutGridContent> Content(const char* symbol)
{
    const Ref<StoreLayoutGridContent> content = New<StoreLayoutGridContent>();
    content->symbol = String(symbol);
    content->title = String("Title");
    content->kind = String(Protocol::StoreLayoutRecord::kRewardKind);
    content->buttonLabel = String("Buy");
    content->price = CurrencyAmount::Make(String("credits"), 120);
    return content;
}

Ref<StoreLayoutGrid> Grid(Ref<StoreLayoutGridContent> content, Ref<StoreClickAction> action)
{
    const Ref<StoreLayoutGrid> grid = New<StoreLayoutGrid>();
    grid->prefab = String("tile_1x1");
    grid->content = std::move(content);
    grid->clickAction = std::move(action);
    return grid;
}

Ref<ReravUveruv::RectTransform> RectOf(const Ref<ReravUveruv::GameObject>& object)
{
    return ReravUveruv::As<ReravUveruv::RectTransform>(object->get_transform().Get());
}

Ref<Reward> MakeReward(const char* name, int32_t rarity)
{
    const Ref<Reward> reward = New<Reward>();
    reward->type = Reward::Type::Currency;
    reward->id = 5;
    reward->name = String(name);
    reward->fullNameText = String(std::string(name) + " (full)");
    reward->icon = ImageRef::New(String(std::string("icons/") + name));
    reward->rarity = rarity;
    reward->quantity = 1;
    return reward;
}

Ref<Offer> TimedOffer(float secondsLeft)
{
    const Ref<Offer> offer = New<Offer>();
    offer->id = String("41");
    offer->expiry = secondsLeft == 0.0f ? Timestamp() : Timestamp(Timestamp::Now() + secondsLeft);
    return offer;
}

class StoreTileTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        tile = nullptr;
        built = {};
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects(); // while the job queue lives
        GameUITest::TearDown();
    }
    template <class T = StoreContentPrefab>
    Ref<T> MakeTile(int buttons)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("tile");
        const Ref<T> made = host->AddComponent<T>();
        const Screens::ScreenStyle style;
        made->image1 = Screens::Parts::NewWebSprite(built, "tile.image1", host);
        made->image2 = Screens::Parts::NewWebSprite(built, "tile.image2", host);
        made->image3 = Screens::Parts::NewWebSprite(built, "tile.image3", host);
        made->titleLabel = Screens::Parts::NewText(built, "tile.title", host, style);
        made->subtitleLabel = Screens::Parts::NewText(built, "tile.subtitle", host, style);
        made->descriptionLabel = Screens::Parts::NewText(built, "tile.description", host, style);
        made->subtitleBackground = MakeRect("tile.subtitleBackground", host);
        made->countdownLabel = Screens::Parts::NewText(built, "tile.countdown", host, style);
        made->countdownGroup = made->countdownLabel->get_gameObject();
        made->infoPanel = MakeRect("tile.info", host);
        made->infoLabel = Screens::Parts::NewText(built, "tile.info.label", made->infoPanel, style);
        made->purchaseGroup = MakeRect("tile.purchase", host);
        made->linkButton = Screens::NewButton("tile.link", host, "", ReravUveruv::Color(1, 1, 1, 1), style)
                               ->template GetComponent<ReravUveruv::UI::Button>();
        made->storeButtons = ScriptRuntime::NewArray<Ref<StoreButton>>(size_t(buttons));
        for (int i = 0; i < buttons; ++i)
        {
            const Ref<StoreButton> button = New<StoreButton>();
            button->buyButton = Screens::Parts::NewBuyButton(built, "tile.buy" + std::to_string(i), made->purchaseGroup, style);
            (*made->storeButtons)[size_t(i)] = button;
        }
        tile = made;
        return made;
    }
    // A full item card on the tile.
    Ref<ItemDisplay> AddItemCard()
    {
        const Screens::BuiltScreen card = Screens::BuildItemDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, tile->get_gameObject());
        tile->itemDisplay = card.root->GetComponent<ItemDisplay>();
        return tile->itemDisplay;
    }
    // A vertical list of 64-point rows in a 180 x 300 view, its cells an item card with an offer row,
    // and its content as the tile's reward container (holding a stale child).
    Ref<VirtualVerticalList> AddRewardList()
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("tile.rewards", tile->get_gameObject());
        RectOf(host)->set_sizeDelta(ReravUveruv::Vector2(180, 300));
        const Ref<ReravUveruv::GameObject> content = MakeRect("tile.rewards.content", host);
        const Ref<ReravUveruv::RectTransform> contentRect = RectOf(content);
        contentRect->set_anchorMin(ReravUveruv::Vector2(0, 1));
        contentRect->set_anchorMax(ReravUveruv::Vector2(1, 1));
        contentRect->set_pivot(ReravUveruv::Vector2(0, 1));
        MakeRect("stale", content);
        const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
        scroll->set_content(contentRect);
        const Ref<ReravUveruv::GameObject> holder = MakeRect("tile.rewards.templates");
        holder->SetActive(false);
        const Ref<ReravUveruv::GameObject> cell = Screens::BuildItemDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, holder).root;
        cell->AddComponent<OfferListItem>()->itemDisplay = cell->GetComponent<ItemDisplay>();
        const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
        list->scrollRect = scroll;
        list->cellPrefab = cell;
        list->rowHeight = 64;
        tile->rewardList = list;
        tile->rewardContainer = content->get_transform();
        return list;
    }
    static std::string CardName(const Ref<ItemDisplay>& card) { return card->nameLabel->get_text().ToUTF8(); }
    bool Shown(const Ref<ReravUveruv::GameObject>& object) const { return object->get_activeSelf(); }
    template <class C>
    bool Shown(const Ref<C>& component) const { return component->get_gameObject()->get_activeSelf(); }
    std::string ButtonText(int i) const { return tile->Button(i)->label->get_text().ToUTF8(); }
    bool Interactable(int i) const { return tile->Button(i)->button->get_interactable(); }

    Screens::BuiltScreen built;
    Ref<StoreContentPrefab> tile;
};

TEST_F(StoreTileTest, ShowsTheContentsTextsImagesAndInfoLine)
{
    MakeTile(1);
    const Ref<StoreLayoutGridContent> content = Content("kit");
    content->subtitle = String("Sub");
    content->description = String("Desc");
    content->image1 = New<ImageRef>();
    content->info = String("Only today");
    tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 2, nullptr);
    EXPECT_EQ(tile->titleLabel->get_text().ToUTF8(), "Title");
    EXPECT_EQ(tile->subtitleLabel->get_text().ToUTF8(), "Sub");
    EXPECT_EQ(tile->descriptionLabel->get_text().ToUTF8(), "Desc");
    EXPECT_EQ(tile->image1->get_ImageRef(), content->image1);
    EXPECT_FALSE(Shown(tile->image2)) << "no second image";
    EXPECT_FALSE(Shown(tile->image3));
    EXPECT_TRUE(Shown(tile->infoPanel));
    EXPECT_EQ(tile->infoLabel->get_text().ToUTF8(), "Only today");
    EXPECT_EQ(ButtonText(0), "Buy");

    // Missing texts hide their labels (the subtitle's background with it); an empty info hides the panel.
    const Ref<StoreLayoutGridContent> bare = Content("bare");
    bare->info = String("");
    bare->subtitle = String();
    tile->Set(Grid(bare, Action(LayoutKey::kPurchaseAction)), String("store_front"), 3, nullptr);
    EXPECT_FALSE(Shown(tile->subtitleLabel));
    EXPECT_FALSE(Shown(tile->subtitleBackground));
    EXPECT_FALSE(Shown(tile->descriptionLabel));
    EXPECT_FALSE(Shown(tile->infoPanel));
}

TEST_F(StoreTileTest, WithoutTitleAndSubtitleTheRewardNamesTheTile)
{
    struct Case
    {
        const char* name;
        const char* kind;
        bool onOffer;
        const char* title;
    } const cases[] = {
        {"reward kind", LayoutKey::kRewardKind, false, "Full Name"},
        {"offer kind, the offer's reward", LayoutKey::kOfferKind, true, "Full Name"},
        {"bundle kind: no reward", LayoutKey::kBundleKind, false, nullptr},
    };
    MakeTile(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<StoreLayoutGridContent> content = Content("r");
        content->title = String();
        content->kind = String(c.kind);
        const Ref<Reward> reward = New<Reward>();
        reward->name = String("Short");
        reward->fullNameText = String("Full Name");
        reward->flavor = String("A fine thing");
        if (c.onOffer)
        {
            content->offer = TimedOffer(600.0f);
            content->offer->reward = reward;
        }
        else
            content->reward = reward;
        tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
        if (c.title)
        {
            EXPECT_TRUE(Shown(tile->titleLabel));
            EXPECT_EQ(tile->titleLabel->get_text().ToUTF8(), c.title);
            EXPECT_EQ(tile->subtitleLabel->get_text().ToUTF8(), "A fine thing");
            // A reward's buy button hides the subtitle once it is set up.
            EXPECT_EQ(Shown(tile->subtitleLabel), !c.kind || std::string(c.kind) != LayoutKey::kRewardKind);
        }
        else
        {
            EXPECT_FALSE(Shown(tile->titleLabel));
            EXPECT_FALSE(Shown(tile->subtitleLabel));
        }
    }
}

TEST_F(StoreTileTest, OnlyAnExpiryASecondAheadCountsDown)
{
    struct Case
    {
        const char* name;
        float secondsLeft;
        bool counting;
    } const cases[] = {
        {"a minute ahead", 60.0f, true},
        {"passed", -5.0f, false},
        {"under a second ahead", 0.5f, false},
        {"undefined", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(1);
        const Ref<StoreLayoutGridContent> content = Content("timed");
        content->offer = TimedOffer(c.secondsLeft);
        tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String(TileText::kExpiringOfferLayout), 0, nullptr);
        EXPECT_EQ(tile->countdownRunning, c.counting);
        EXPECT_EQ(Shown(tile->countdownGroup), c.counting);
        EXPECT_EQ(Notification::EverySecondCount(), c.counting ? 1u : 0u);
        EXPECT_EQ(ButtonText(0), c.counting ? "Buy" : TileText::kExpiredCaption);
        EXPECT_EQ(Interactable(0), c.counting);
        ReravUveruv::Object::DestroyImmediate(tile->get_gameObject());
        EXPECT_EQ(Notification::EverySecondCount(), 0u) << "a destroyed tile leaves the tick";
    }
}

TEST_F(StoreTileTest, TheCountdownTicksEverySecondAndExpiresTheTile)
{
    MakeTile(1);
    const Ref<StoreLayoutGridContent> content = Content("timed");
    content->offer = TimedOffer(3.5f);
    tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String(TileText::kExpiringOfferLayout), 0, nullptr);
    RunFrames(20, 0.1);
    ASSERT_TRUE(tile->countdownRunning);
    EXPECT_EQ(tile->countdownLabel->get_text().ToUTF8().rfind(TileText::kCountdownPrefix, 0), 0u) << "prefix, time left";
    RunFrames(30, 0.1);
    EXPECT_FALSE(tile->countdownRunning);
    EXPECT_EQ(ButtonText(0), TileText::kExpiredCaption);
    EXPECT_EQ(Notification::EverySecondCount(), 0u);

    // Another layout keeps its button as it was.
    MakeTile(1);
    const Ref<StoreLayoutGridContent> passed = Content("gone");
    passed->offer = TimedOffer(-1.0f);
    tile->Set(Grid(passed, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    EXPECT_EQ(ButtonText(0), "Buy");
    EXPECT_TRUE(Interactable(0));
}

TEST_F(StoreTileTest, WithoutAClickActionTheContentIsLocked)
{
    MakeTile(1);
    const Ref<StoreLayoutGridContent> content = Content("free");
    content->locked = false;
    tile->Set(Grid(content, nullptr), String("store_front"), 0, nullptr);
    EXPECT_TRUE(content->locked);
    EXPECT_FALSE(Interactable(0));
    EXPECT_TRUE(TutorialManager::FindTutorialID(String("StoreTile_free_0")).IsNull());
}

TEST_F(StoreTileTest, APurchaseTileRegistersItsButtonsUntilDestroyed)
{
    struct Case
    {
        const char* name;
        int buttons;
        bool second;
        bool secondRegistered, secondShown;
    } const cases[] = {
        {"one button ignores the second content", 1, true, false, false},
        {"two buttons, two contents", 2, true, true, true},
        {"two buttons, one content", 2, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(c.buttons);
        const Ref<StoreLayoutGrid> grid = Grid(Content("gem"), Action(LayoutKey::kPurchaseAction));
        if (c.second)
            grid->secondContent = Content("gold");
        tile->Set(grid, String("store_front"), 7, nullptr);
        const String first(std::string(TileText::kTutorialPrefix) + "gem" + TileText::kTutorialSeparator + "7");
        const String second(std::string(TileText::kTutorialPrefix) + "gold" + TileText::kTutorialSeparator + "7");
        EXPECT_EQ(TutorialManager::FindTutorialID(first), tile->Button(0)->get_gameObject());
        EXPECT_EQ(!TutorialManager::FindTutorialID(second).IsNull(), c.secondRegistered);
        EXPECT_EQ((*tile->storeButtons)[0]->symbol.ToUTF8(), "gem");
        if (c.buttons > 1)
            EXPECT_EQ(Shown(tile->Button(1)), c.secondShown);
        EXPECT_FALSE(tile->linkButton->get_enabled());
        ReravUveruv::Object::DestroyImmediate(tile->get_gameObject());
        EXPECT_TRUE(TutorialManager::FindTutorialID(first).IsNull()) << "released with the tile";
        EXPECT_TRUE(TutorialManager::FindTutorialID(second).IsNull());
    }
}

TEST_F(StoreTileTest, OnlyTheSpecialOfferLinkOpensAPanel)
{
    const Ref<SpecialOfferPanel> special = MakePanel<SpecialOfferPanel>("SpecialOffer");
    RunFrames(1);
    struct Case
    {
        const char* name;
        const char* argument;
        bool opens;
    } const cases[] = {
        {"another target", "crew:vault", false},
        {"no colon: the whole argument is the target", "special_offer", true},
        {"empty", "", false},
        {"special offer", "special_offer:weekend", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(1);
        tile->Set(Grid(Content("link"), Action(LayoutKey::kLinkAction, c.argument)), String("store_front"), 0, nullptr);
        EXPECT_FALSE(Shown(tile->purchaseGroup));
        const Ref<UIPanel> opened = tile->GotoAndReturnLink();
        EXPECT_EQ(opened.Get() == special.Get(), c.opens);
        RunFrames(2);
        EXPECT_EQ(special->get_Entered(), c.opens);
        if (c.opens)
            EXPECT_EQ(special->layoutName, tile->linkParameter);
        special->Close();
        RunFrames(2);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    }
    EXPECT_EQ(special->layoutName.ToUTF8(), "weekend");
}

TEST_F(StoreTileTest, ASupplyKitTileSetsItselfUpAgainOnAnEntitlementUpdate)
{
    const Ref<SupplyKitStorePrefab> kit = MakeTile<SupplyKitStorePrefab>(1);
    const Ref<StoreLayoutGridContent> content = Content("kit");
    kit->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    kit->OnEnable();
    content->buttonLabel = String("Buy again");
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_EQ(ButtonText(0), "Buy again");

    kit->OnDisable();
    content->buttonLabel = String("Not now");
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_EQ(ButtonText(0), "Buy again") << "unsubscribed while disabled";
}

TEST_F(StoreTileTest, TheItemCardShowsTheContentsRewardElseItsTitleAndOpensTheRewardsDetails)
{
    struct Case
    {
        const char* name;
        bool ownReward, offerReward;
        int32_t number;
        const char* card;
        int32_t rarity;
        bool quantityShown;
    } const cases[] = {
        {"its own reward", true, false, 4, "Medal (full)", 3, true},
        {"its own reward before its offer's", true, true, -1, "Medal (full)", 3, false},
        {"its offer's main reward", false, true, 2, "Badge (full)", 2, true},
        {"no reward: its title and first image", false, false, 6, "Title", -1, true},
    };
    const InfoPopupProbe info;
    RunFrames(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(1);
        const Ref<ItemDisplay> card = AddItemCard();
        const Ref<StoreLayoutGridContent> content = Content("card");
        content->kind = String(LayoutKey::kRewardKind);
        content->image1 = ImageRef::New(String("tiles/card"));
        content->number = c.number;
        if (c.ownReward)
            content->reward = MakeReward("Medal", 3);
        if (c.offerReward)
        {
            content->offer = TimedOffer(600.0f);
            content->offer->reward = MakeReward("Badge", 2);
        }
        tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
        EXPECT_EQ(CardName(card), c.card);
        EXPECT_EQ(card->rarity, c.rarity);
        ASSERT_TRUE(card->icon->get_ImageRef());
        EXPECT_EQ(card->icon->get_ImageRef()->path.ToUTF8(),
                  c.ownReward ? "icons/Medal" : c.offerReward ? "icons/Badge" : "tiles/card");
        EXPECT_EQ(card->get_amount(), c.quantityShown ? c.number : 0);
        Click(card->button->get_gameObject());
        const bool reward = c.ownReward || c.offerReward;
        EXPECT_EQ(info.Shown() != "closed", reward) << info.Shown();
        info.Close();
        ReravUveruv::Object::DestroyImmediate(tile->get_gameObject());
    }
}

TEST_F(StoreTileTest, AnOffersRewardsFillTheRewardListInPlaceOfTheContainersChildren)
{
    const InfoPopupProbe info;
    MakeTile(1);
    const Ref<VirtualVerticalList> list = AddRewardList();
    const Ref<StoreLayoutGridContent> content = Content("bundle");
    content->kind = String(LayoutKey::kOfferKind);
    content->offer = TimedOffer(600.0f);
    content->offer->rewards = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        content->offer->rewards->Add(MakeReward(name, 1));
    content->offer->rewards->Add(nullptr);
    tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    RunFrames(1);
    ASSERT_EQ(list->ItemCount(), 3) << "a null entry shows no row";
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<ReravUveruv::GameObject> cell = list->GetCell(i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(CardName(cell->GetComponent<OfferListItem>()->itemDisplay), (*content->offer->rewards)[i]->name.ToUTF8());
    }
    EXPECT_FALSE(tile->rewardContainer->Find(String("stale"))) << "the container was cleared";
    Click(list->GetCell(1)->GetComponent<ItemDisplay>()->button->get_gameObject());
    EXPECT_NE(info.Shown(), "closed") << "a row opens its reward's details";
    info.Close();

    // Filled again with two rewards, the list holds those two only; an offer without rewards
    // leaves the list as it was.
    content->offer->rewards->Clear();
    content->offer->rewards->Add(MakeReward("Delta", 2));
    content->offer->rewards->Add(MakeReward("Epsilon", 2));
    tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    RunFrames(1);
    ASSERT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(CardName(list->GetCell(0)->GetComponent<ItemDisplay>()), "Delta");
    EXPECT_EQ(list->get_ActiveCells(), 2);
    const Ref<StoreLayoutGridContent> plain = Content("plain");
    plain->offer = TimedOffer(600.0f);
    tile->Set(Grid(plain, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    EXPECT_EQ(list->ItemCount(), 2);
}

TEST_F(StoreTileTest, TheHudsTwoOfferLayoutsExpireTheirOwnHudTile)
{
    const Ref<HUD> hud = MakePanel<HUD>("HUD");
    hud->specialOfferGroup = MakeRect("HUD.special", hud->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
    hud->adaptiveOfferGroup = MakeRect("HUD.adaptive", hud->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
    ASSERT_EQ(UIMgr::get_Instance()->FindPanel<HUD>().Get(), hud.Get());
    struct Case
    {
        const char* layout;
        bool flag, special, adaptive; // after the tile expired
    } const cases[] = {
        {Protocol::Hud::kSpecialOfferLayout, false, false, true},
        {Protocol::Hud::kAdaptiveTileLayout, true, true, false},
        {"store_front", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        hud->featuredOfferIsActive = true;
        UIExtensions::SetVisible(hud->specialOfferGroup, true);
        UIExtensions::SetVisible(hud->adaptiveOfferGroup, true);
        MakeTile(1);
        const Ref<StoreLayoutGridContent> content = Content("hud");
        content->offer = TimedOffer(-30.0f);
        tile->Set(Grid(content, Action(LayoutKey::kLinkAction, "special_offer:weekend")), String(c.layout), 0, nullptr);
        EXPECT_EQ(hud->featuredOfferIsActive, c.flag);
        EXPECT_EQ(hud->specialOfferGroup->get_alpha() > 0.0f, c.special);
        EXPECT_EQ(hud->adaptiveOfferGroup->get_alpha() > 0.0f, c.adaptive);
        EXPECT_FALSE(tile->countdownRunning);
        EXPECT_NE(ButtonText(0), TileText::kExpiredCaption) << "only the expiring-offer layout changes the button";
        ReravUveruv::Object::DestroyImmediate(tile->get_gameObject());
    }
    // Without a HUD the two layouts change nothing.
    ReravUveruv::Object::DestroyImmediate(hud->get_gameObject());
    MakeTile(1);
    const Ref<StoreLayoutGridContent> content = Content("hud");
    content->offer = TimedOffer(-30.0f);
    tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String(Protocol::Hud::kSpecialOfferLayout), 0, nullptr);
    EXPECT_EQ(ButtonText(0), "Buy");
}

TEST_F(StoreTileTest, ACopyOfATilePrefabFillsItsOwnParts)
{
    const GameUITests::GameAssemblyListed listed;
    const Ref<StoreContentPrefab> prefab = MakeTile(2);
    AddItemCard();
    AddRewardList();
    const Ref<StoreContentPrefab> copy = ReravUveruv::Object::Instantiate<StoreContentPrefab>(prefab);
    tile = copy;
    const Ref<ReravUveruv::Transform> root = copy->get_transform();
    const auto own = [&](const auto& part) { return part && part->get_transform()->IsChildOf(root); };
    ASSERT_EQ(copy->ButtonCount(), 2u);
    for (bool kept : {own(copy->image1), own(copy->titleLabel), own(copy->subtitleBackground), own(copy->countdownGroup), own(copy->linkButton),
                      own(copy->purchaseGroup), own(copy->infoLabel), own(copy->itemDisplay), own(copy->rewardList), own(copy->rewardContainer),
                      own(copy->Button(0)), own(copy->Button(1))})
        EXPECT_TRUE(kept);

    const Ref<StoreLayoutGrid> grid = Grid(Content("copy"), Action(LayoutKey::kPurchaseAction));
    grid->content->title = String("Copied");
    grid->secondContent = Content("second");
    copy->Set(grid, String("store_front"), 0, nullptr);
    EXPECT_EQ(copy->titleLabel->get_text().ToUTF8(), "Copied");
    EXPECT_EQ(CardName(copy->itemDisplay), "Copied");
    EXPECT_EQ((*copy->storeButtons)[1]->symbol.ToUTF8(), "second");
    EXPECT_NE(prefab->titleLabel->get_text().ToUTF8(), "Copied") << "the prefab keeps its own look";
    EXPECT_TRUE((*prefab->storeButtons)[1]->symbol.IsNull());
}

// [SECTION] Buy buttons per content kind
TEST_F(StoreTileTest, EachContentKindSetsItsButtonsCaptionCostBadgeAndState)
{
    namespace Buy = Protocol::TilePurchase;
    const Ref<Account> account = FileAccount();
    ASSERT_TRUE(account);
    if (!account->entitlements)
        account->entitlements = New<EntitlementInfo>();
    const auto grant = [&](const char* symbol, const char* qualifier) {
        if (!account->entitlements->granted)
            account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        const Ref<Entitlement> entitlement = New<Entitlement>();
        entitlement->symbol = String(symbol);
        entitlement->qualifier = String(qualifier);
        account->entitlements->granted->Add(entitlement);
    };
    const std::string entitled(Buy::kEntitlementPrefix);
    grant(Buy::kVoucherSymbol, "vouchered");
    grant(Buy::kVoucherSymbol, "vouchered");
    grant(entitled.substr(0, entitled.size() - 1).c_str(), "gifted");
    grant(entitled.substr(0, entitled.size() - 1).c_str(), "gifted_pack");
    const std::string claim = LanguageManager::Get(String(Buy::kClaimKey)).ToUTF8();
    const std::string unavailable = LanguageManager::Get(String(Buy::kUnavailableKey)).ToUTF8();
    const std::string notAvailable = LanguageManager::Get(String(Buy::kNotAvailableKey)).ToUTF8();

    struct Case
    {
        const char* name;
        const char* kind;
        const char* symbol;
        bool locked;
        int32_t availability;   // offers only; -2: no offer price (real money)
        std::string caption;
        bool interactable;
        int32_t badge;
    };
    const Case cases[] = {
        {"locked", LayoutKey::kBundleKind, "locked", true, -1, unavailable, false, 0},
        {"bundle at a price", LayoutKey::kBundleKind, "plain", false, -1, "Buy", true, 0},
        {"bundle with two vouchers", LayoutKey::kBundleKind, "vouchered", false, -1, claim, true, 2},
        {"offer at a game price", LayoutKey::kOfferKind, "offer", false, 3, "Buy", true, 0},
        {"offer not available, even with a price", LayoutKey::kOfferKind, "gone", false, 0, notAvailable, false, 0},
        {"granted offer", LayoutKey::kOfferKind, "gifted", false, 0, claim, true, 0},
        {"real-money offer the kit does not know", LayoutKey::kOfferKind, "rmt", false, -2, unavailable, false, 0},
        {"reward", LayoutKey::kRewardKind, "reward", false, -1, "Buy", true, 0},
        {"real-money pack the kit does not know", LayoutKey::kRealMoneyPackKind, "pack", false, -1, "", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(1);
        const Ref<NotificationIcon> badge = MakeRect("tile.badge", tile->get_gameObject())->AddComponent<NotificationIcon>();
        (*tile->storeButtons)[0]->badge = badge;
        const Ref<StoreLayoutGridContent> content = Content(c.symbol);
        content->kind = String(c.kind);
        content->locked = c.locked;
        if (c.locked)
        {
            content->prereq = New<StoreLayoutPrereq>();
            content->prereq->text = String("Needs rank 5");
        }
        content->bundle = New<ItemBundle>();
        content->bundle->price = CurrencyAmount::Make(String("credits"), 80);
        content->offer = New<Offer>();
        content->offer->id = String("product.rmt");
        content->offer->availability = c.availability == -2 ? 1 : c.availability;
        if (c.availability != -2)
            content->offer->price = CurrencyAmount::Make(String("credits"), 60);
        tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
        EXPECT_EQ(ButtonText(0), c.caption);
        EXPECT_EQ(Interactable(0), c.interactable);
        EXPECT_EQ(badge->get_Count() > 0 ? badge->get_Count() : 0, c.badge);
        if (c.locked)
        {
            EXPECT_TRUE(Shown(tile->subtitleLabel));
            EXPECT_EQ(tile->subtitleLabel->get_text().ToUTF8(), "Needs rank 5");
        }
    }
    EXPECT_FALSE(StoreContentPrefab::purchaseInProgress);
}
}
}

// [SECTION] Presses
namespace GameTests
{
namespace
{
namespace Buy = Protocol::TilePurchase;
namespace Request = Protocol::CommerceRequest;
using Call = GameServerDouble::Call;

GameServerDouble::Reply Reply(int status, std::string body)
{
    GameServerDouble::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Two rewards, the first a currency with an icon.
std::string LootReply()
{
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::RewardMember::kRewards + "\":{\"" + Protocol::RewardMember::kLoot +
                                        "\":[{\"type\":2,\"id\":100,\"quantity\":3,\"rarity\":2},{\"type\":2,\"id\":101,\"quantity\":1,\"rarity\":1}]}");
}

Ref<StoreLayoutGridContent> BundleContent(const char* symbol)
{
    const Ref<StoreLayoutGridContent> content = Content(symbol);
    content->kind = String(LayoutKey::kBundleKind);
    content->bundle = New<ItemBundle>();
    content->bundle->price = CurrencyAmount::Make(String("credits"), 80);
    return content;
}

// The value of a form key, or "<none>".
std::string FormValue(const Call& call, const std::string& key)
{
    for (const auto& [name, value] : call.form)
        if (name == key)
            return value;
    return "<none>";
}

// The supply kit's reveal plays the popup's particle system.
const bool s_ParticleClasses = (UILibraryTests::UIExtraClasses() =
                                    [] {
                                        RegisterClass_Renderer();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleSystemRenderer();
                                    },
                                true);

class StoreTilePressTest : public StoreTileTest
{
protected:
    void SetUp() override
    {
        StoreTileTest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        for (const char* key : {Buy::kNotEnoughTitleKey, Buy::kNotEnoughRealMoneyKey, Buy::kNotEnoughKey, Buy::kErrorTitleKey, Buy::kClaimKey})
            SetLanguageText(key, key);
        SetLanguageText(Buy::kErrorMessageKey, std::string(Buy::kErrorMessageKey) + "({0})");
        account = FileAccount();
        account->playerId = 42;
        account->environment = PlayerEnvironment::New();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->credits = 1000000;
        account->veltrium = 1000000;
        account->entitlements = New<EntitlementInfo>();
        Screens::BuildPurchasePopupPanel(Screens::ScreenStyle());
        confirmation = Screens::BuildConfirmationPopup(Screens::ScreenStyle()).root->GetComponent<ConfirmationPopupPanel>();
        results = MakePanel<PurchaseResultsPanel>("Results");
        special = MakePanel<SpecialRewardPopup>("Special");
        offers = MakePanel<SpecialOfferPanel>("Offers");
        MakePanel<StoreFront>("Store");
        MakePanel<ErrorPanel>("Error");
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        EXPECT_FALSE(StoreContentPrefab::purchaseInProgress);
        StoreContentPrefab::purchaseInProgress = false;
        confirmation = nullptr;
        results = nullptr;
        special = nullptr;
        offers = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        StoreTileTest::TearDown();
    }

    void Grant(const std::string& symbol)
    {
        if (!account->entitlements->granted)
            account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        const std::string key = StoreContentPrefab::EntitlementKey(String(symbol)).ToUTF8();
        const size_t colon = key.find(':');
        const Ref<Entitlement> entitlement = New<Entitlement>();
        entitlement->symbol = String(key.substr(0, colon));
        entitlement->qualifier = String(key.substr(colon + 1));
        account->entitlements->granted->Add(entitlement);
        ASSERT_TRUE(StoreContentPrefab::IsGranted(String(symbol)));
    }
    // A one-button tile on the layout, showing the content, with the completion (none: null).
    Ref<StoreContentPrefab> Shown(const Ref<StoreLayoutGridContent>& content, const char* layout, ScriptRuntime::Delegate<void()> done = nullptr)
    {
        MakeTile(1);
        AddItemCard();
        tile->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String(layout), 0, done ? StoreContentPrefab::Completion(done) : nullptr);
        return tile;
    }
    void Press(const Ref<StoreContentPrefab>& pressed) { Click(pressed->Button(0)->button->get_gameObject()); }
    std::vector<Call> CallsTo(const char* path) const
    {
        std::vector<Call> calls;
        for (const Call& call : server.Calls())
            if (call.path == path)
                calls.push_back(call);
        return calls;
    }
    bool PopupShown() const { return confirmation->get_Entered() && confirmation->shown; }
    // The server configuration with an empty commerce section; its bundles added one by one.
    static Ref<ConfigFromServer> UseCommerceConfig()
    {
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->gameConfig = New<Store::Config>();
        config->gameConfig->commerce = New<CommerceConfig>();
        config->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
        return config;
    }
    static void AddBundle(const char* symbol, std::vector<std::pair<const char*, int32_t>> amounts)
    {
        const Ref<CurrencyBundle> made = New<CurrencyBundle>();
        made->symbol = String(symbol);
        made->obtain = ScriptRuntime::NewArray<Ref<CurrencyAmount>>(amounts.size());
        for (size_t i = 0; i < amounts.size(); ++i)
            (*made->obtain)[i] = CurrencyAmount::Make(String(amounts[i].first), amounts[i].second);
        ConfigFromServer::get_Instance()->gameConfig->commerce->currencyBundles->Add(made);
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<ConfirmationPopupPanel> confirmation;
    Ref<PurchaseResultsPanel> results;
    Ref<SpecialRewardPopup> special;
    Ref<SpecialOfferPanel> offers;
};

TEST_F(StoreTilePressTest, SetObtainTextShowsTheFirstAmountOfTheCurrencyAndTheVipBonusLine)
{
    const Ref<ConfigFromServer> config = UseCommerceConfig();
    ASSERT_TRUE(config);
    config->vip = New<VipConfig>();
    config->vip->values = New<VipValues>();
    config->vip->values->arrays[0] = ScriptRuntime::NewArray<int32_t>(2);
    (*config->vip->values->arrays[0])[0] = 0;
    (*config->vip->values->arrays[0])[1] = 5; // level 1: 5 % more
    AddBundle("pack", {{Buy::kPremiumName, 300}, {Buy::kVipPointsName, 200}, {Buy::kVipPointsName, 999}});
    AddBundle("pack", {{Buy::kVipPointsName, 1}}); // a later bundle of the same symbol is not read
    AddBundle("free", {{Buy::kVipPointsName, 0}});
    struct Case
    {
        const char* name;
        const char* bundle;
        const char* currency;
        int32_t vipLevel;
        bool shown;
        const char* text;
        bool bonusShown;
        const char* bonus;
    };
    const Case cases[] = {
        {"VIP points with a bonus", "pack", Buy::kVipPointsName, 1, true, "200 points", true, "+10"},
        {"VIP points without a bonus", "pack", Buy::kVipPointsName, 0, true, "200 points", false, "before"},
        {"another currency leaves the bonus alone", "pack", Buy::kPremiumName, 1, true, "300 points", true, "before"},
        {"an amount of 0 hides the label", "free", Buy::kVipPointsName, 1, false, "before", true, "before"},
        {"a bundle without the currency changes nothing", "free", Buy::kPremiumName, 1, true, "before", true, "before"},
        {"no such bundle changes nothing", "none", Buy::kVipPointsName, 1, true, "before", true, "before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeTile(1);
        tile->bonusLabel = Screens::Parts::NewText(built, "tile.bonus", tile->get_gameObject(), Screens::ScreenStyle());
        tile->detail2Label = tile->descriptionLabel;
        for (const StoreContentPrefab::Label& label : {tile->detail2Label, tile->bonusLabel})
        {
            label->set_text(String("before"));
            label->get_gameObject()->SetActive(true);
        }
        account->vipLevel = c.vipLevel;
        StoreContentPrefab::SetObtainText(String(c.bundle), tile->detail2Label, String(c.currency), String("{0} points"), tile->bonusLabel,
                                          String("+{0}"));
        EXPECT_EQ(StoreTileTest::Shown(tile->detail2Label), c.shown);
        EXPECT_EQ(tile->detail2Label->get_text().ToUTF8(), c.text);
        EXPECT_EQ(StoreTileTest::Shown(tile->bonusLabel), c.bonusShown);
        EXPECT_EQ(tile->bonusLabel->get_text().ToUTF8(), c.bonus);
    }
    config->vip = nullptr;
    config->gameConfig = nullptr;
}

TEST_F(StoreTilePressTest, EachKindsPressSendsItsRequestAndFillsTheResultsScreen)
{
    struct Case
    {
        const char* name;
        const char* kind;
        const char* symbol;
        bool granted;
        const char* path;
        const char* idKey;
        const char* sent;
        const char* flag;
        int32_t remainingBuys;
        bool cost;
    };
    const Case cases[] = {
        {"a bundle buys again without limit", LayoutKey::kBundleKind, "crate", false, Request::kItemBundlePurchasePath, Request::kIdKey, "crate",
         Request::kFalse, Buy::kUnlimitedBuys, true},
        {"a granted bundle: no cost, the granted flag, bought once", LayoutKey::kBundleKind, "gifted", true, Request::kItemBundlePurchasePath,
         Request::kIdKey, "gifted", Request::kTrue, 1, false},
        {"an offer at a game price: its main reward's symbol, its availability", LayoutKey::kOfferKind, "deal", false,
         Request::kDirectOfferPurchasePath, Request::kIdKey, "deal:medal", Request::kFalse, 3, true},
        {"a reward: its store identifier under the product key", LayoutKey::kRewardKind, "item", false, Request::kGameItemPurchasePath,
         Request::kProductKey, "medal", Request::kFalse, Buy::kUnlimitedBuys, true},
    };
    for (const char* path : {Request::kItemBundlePurchasePath, Request::kDirectOfferPurchasePath, Request::kGameItemPurchasePath})
        server.Route("POST", path, {Reply(200, LootReply())});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.granted)
            Grant(c.symbol);
        server.ClearCalls();
        const Ref<StoreLayoutGridContent> content = Content(c.symbol);
        content->kind = String(c.kind);
        content->bundle = New<ItemBundle>();
        content->bundle->price = CurrencyAmount::Make(String("credits"), 80);
        content->reward = MakeReward("Medal", 2);
        content->reward->symbol = String("medal");
        content->offer = New<Offer>();
        content->offer->id = String("product.deal");
        content->offer->availability = 3;
        content->offer->price = CurrencyAmount::Make(String("credits"), 60);
        content->offer->reward = content->reward;
        Shown(content, "store_front");
        Press(tile);
        EXPECT_TRUE(StoreContentPrefab::purchaseInProgress);
        EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "locked while the request runs";
        ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
        const std::vector<Call> sent = CallsTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(FormValue(sent[0], c.idKey), c.sent);
        EXPECT_EQ(FormValue(sent[0], Request::kLayoutKey), "store_front");
        EXPECT_EQ(FormValue(sent[0], Request::kFlagKey), c.flag);
        EXPECT_FALSE(StoreContentPrefab::purchaseInProgress);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(results->purchaseId.ToUTF8(), c.sent);
        EXPECT_EQ(results->purchaseKind.ToUTF8(), c.kind);
        EXPECT_EQ(results->productSymbol.ToUTF8(), "store_front");
        EXPECT_EQ(results->remainingBuys, c.remainingBuys);
        EXPECT_EQ(bool(results->repurchaseCost), c.cost);
        ASSERT_TRUE(results->rewards);
        EXPECT_EQ(results->rewards->Count(), 2) << "the payload's rewards, in order";
        EXPECT_FALSE(results->closeAction) << "no completion: continue returns to the store";
        if (c.granted)
            EXPECT_FALSE(results->OffersBuyAgain()) << "a granted purchase is never offered again";
        results->Close();
        RunFrames(1);
    }
}

TEST_F(StoreTilePressTest, ASecondPressEvenOnAnotherTileDoesNothingUntilTheFirstEnds)
{
    GameServerDouble::Reply held = Reply(200, LootReply());
    held.hold = true;
    server.Route("POST", Request::kItemBundlePurchasePath, {held, Reply(200, LootReply())});
    const Ref<StoreContentPrefab> first = Shown(BundleContent("first"), "store_front");
    const Ref<StoreContentPrefab> second = Shown(BundleContent("second"), "store_front");
    Press(first);
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    Press(second);
    Press(first);
    RunFrames(5);
    EXPECT_EQ(CallsTo(Request::kItemBundlePurchasePath).size(), 1u) << "one game-currency purchase at a time";
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
    EXPECT_EQ(results->purchaseId.ToUTF8(), "first");
    results->Close();
    Press(second);
    ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
    const std::vector<Call> sent = CallsTo(Request::kItemBundlePurchasePath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(FormValue(sent[1], Request::kIdKey), "second");
    results->Close();
}

TEST_F(StoreTilePressTest, AFailureWithCode300OffersTheCurrencyStoreAndAnyOtherTheGenericError)
{
    server.Route("POST", Request::kItemBundlePurchasePath,
                 {Reply(400, "{\"code\":" + std::to_string(Buy::kNotEnoughCurrencyCode) + "}"), Reply(400, "{\"code\":7}"), Reply(500, "not json")});
    const Ref<StoreContentPrefab> shown = Shown(BundleContent("crate"), "store_front");
    ASSERT_TRUE(Account::RmtEnabled());
    for (const char* expected : {Buy::kNotEnoughTitleKey, Buy::kErrorTitleKey, Buy::kErrorTitleKey})
    {
        SCOPED_TRACE(expected);
        const Ref<CurrencyStorePanel> store = MakePanel<CurrencyStorePanel>("CurrencyStore");
        RunFrames(1);
        Press(shown);
        ASSERT_TRUE(WaitUntil([&] { return !StoreContentPrefab::purchaseInProgress; }));
        ASSERT_TRUE(WaitUntil([&] { return PopupShown(); }));
        EXPECT_EQ(confirmation->shown->title.ToUTF8(), expected);
        const bool notEnough = std::string(expected) == Buy::kNotEnoughTitleKey;
        const std::string message = confirmation->shown->message.ToUTF8();
        EXPECT_EQ(message.rfind(notEnough ? Buy::kNotEnoughRealMoneyKey : Buy::kErrorMessageKey, 0), 0u) << message;
        EXPECT_TRUE(confirmation->shown->useBigConfirm);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        confirmation->Confirm();
        RunFrames(2);
        EXPECT_EQ(store->get_Entered(), notEnough) << "the currency store when the currency is short";
        EXPECT_FALSE(results->get_Entered());
        ReravUveruv::Object::DestroyImmediate(store->get_gameObject());
        RunFrames(1);
    }
}

TEST_F(StoreTilePressTest, AHudTileRevealsItsFirstRewardAndRunsItsCompletionOrWithoutOneShowsNothing)
{
    server.Route("POST", Request::kGameItemPurchasePath, {Reply(200, LootReply())});
    const std::string hudLayout = std::string("offers_") + Buy::kHudMarker;
    int done = 0;
    Ref<StoreContentPrefab> shown;
    enum class Completion
    {
        None,
        Counts,
        DestroysTheTile, // as a reopening of the tile's panel does
    };
    for (const Completion completion : {Completion::None, Completion::Counts, Completion::DestroysTheTile})
    {
        SCOPED_TRACE(int(completion));
        done = 0;
        ScriptRuntime::Delegate<void()> action;
        if (completion == Completion::Counts)
            action = ScriptRuntime::Delegate<void()>::From([&] { ++done; });
        else if (completion == Completion::DestroysTheTile)
            action = ScriptRuntime::Delegate<void()>::From([&] {
                ++done;
                ReravUveruv::Object::DestroyImmediate(shown->get_gameObject());
            });
        shown = Shown(Content("hud_item"), hudLayout.c_str(), action);
        shown->get_transform()->set_position(ReravUveruv::Vector3(30, 40, 0));
        shown->itemDisplay->get_transform()->set_position(ReravUveruv::Vector3(5, 6, 0));
        Press(shown);
        ASSERT_TRUE(WaitUntil([&] { return !StoreContentPrefab::purchaseInProgress; }));
        RunFrames(1);
        const bool ran = completion != Completion::None;
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_FALSE(results->get_Entered()) << "a HUD tile has no results screen";
        EXPECT_EQ(done, ran ? 1 : 0);
        EXPECT_EQ(special->get_Entered(), ran);
        if (ran)
        {
            ASSERT_TRUE(special->reward);
            EXPECT_EQ(special->reward->id, 100) << "the payload's first reward";
            EXPECT_EQ(special->from, ReravUveruv::Vector3(5, 6, 0)) << "from the item card";
            EXPECT_EQ(special->to, ReravUveruv::Vector3(30, 40, 0)) << "to the tile";
            EXPECT_FLOAT_EQ(special->holdSeconds, Protocol::TileReveal::kRevealSeconds);
            special->Close();
        }
        EXPECT_EQ(ScriptRuntime::IsScriptNull(shown.Get()), completion == Completion::DestroysTheTile);
        if (!ScriptRuntime::IsScriptNull(shown.Get()))
            ReravUveruv::Object::DestroyImmediate(shown->get_gameObject());
    }
    shown = nullptr;
}

TEST_F(StoreTilePressTest, TheResultsScreensContinueRunsTheInsertsCompletionOnce)
{
    server.Route("POST", Request::kGameItemPurchasePath, {Reply(200, LootReply())});
    int done = 0;
    const Ref<StoreContentPrefab> shown = Shown(Content("item"), "store_front", ScriptRuntime::Delegate<void()>::From([&] { ++done; }));
    Press(shown);
    ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
    EXPECT_EQ(done, 0) << "not before continue";
    ASSERT_TRUE(results->closeAction);
    results->OnContinue();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(results->get_Entered());
}

TEST_F(StoreTilePressTest, ASupplyKitRevealsItsImageAtTheCentreWithParticlesUntilTheRevealEnds)
{
    server.Route("POST", Request::kGameItemPurchasePath, {Reply(200, LootReply())});
    const Ref<ReravUveruv::GameObject> sparks = MakeRect("Special.particles", special->get_gameObject());
    const Ref<ReravUveruv::ParticleSystem> system = sparks->AddComponent<ReravUveruv::ParticleSystem>();
    special->particles = sparks;
    int done = 0;
    const Ref<SupplyKitStorePrefab> kit = MakeTile<SupplyKitStorePrefab>(1);
    kit->Set(Grid(Content("kit"), Action(LayoutKey::kPurchaseAction)), String("store_front"), 0,
             StoreContentPrefab::Completion(ScriptRuntime::Delegate<void()>::From([&] { ++done; })));
    Press(kit);
    ASSERT_TRUE(WaitUntil([&] { return !StoreContentPrefab::purchaseInProgress; }));
    RunFrames(1);
    EXPECT_FALSE(results->get_Entered());
    EXPECT_TRUE(special->get_Entered());
    EXPECT_EQ(special->from, ReravUveruv::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(special->to, ReravUveruv::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(special->holdSeconds, Protocol::TileReveal::kRevealSeconds);
    EXPECT_FALSE(special->reward) << "the image alone";
    EXPECT_TRUE(system->get_isPlaying());
    ASSERT_TRUE(WaitUntil([&] { return !special->get_Entered(); }));
    RunFrames(1);
    EXPECT_FALSE(system->get_isPlaying()) << "stopped when the reveal ended";
    EXPECT_EQ(done, 0) << "a supply kit runs no completion";
}

// A real-money success closes the special offer and the currency store wherever they show; the
// store front a pack was bought from stays.
TEST_F(StoreTilePressTest, ARealMoneySuccessClosesTheSpecialOfferAndTheCurrencyStoreButNotTheStoreFront)
{
    const Ref<CurrencyStorePanel> currency = MakePanel<CurrencyStorePanel>("Currency");
    const Ref<StoreFront> front = UIMgr::get_Instance()->FindPanel<StoreFront>();
    ASSERT_TRUE(front);
    RunFrames(1);
    struct Case
    {
        const char* name;
        Ref<UIPanel> panel;
        bool closed;
    };
    const Case cases[] = {{"special offer", Ref<UIPanel>(offers.Get()), true},
                          {"currency store", Ref<UIPanel>(currency.Get()), true},
                          {"store front", Ref<UIPanel>(front.Get()), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.panel->Open();
        RunFrames(1);
        ASSERT_TRUE(c.panel->get_Entered());
        UIMgr::get_Instance()->set_IsUILocked(true);
        StoreContentPrefab::PurchaseCurrencySuccess();
        RunFrames(1);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(c.panel->get_Entered(), !c.closed);
        c.panel->Close();
        RunFrames(1);
    }
}

TEST_F(StoreTilePressTest, AGrantedProductIsRedeemedAndItsResultClosesTheOfferOrExplainsTheFailure)
{
    server.Route("POST", Request::kEntitlementCurrencyPurchasePath, {Reply(200, GameServerDouble::PlainReply("")), Reply(500, "{}")});
    StoreContentPrefab::GiftDirectItem(String("pack_x"));
    RunFrames(5);
    EXPECT_TRUE(CallsTo(Request::kEntitlementCurrencyPurchasePath).empty()) << "not granted: nothing sent";

    Grant("pack_x");
    UIMgr::get_Instance()->GotoPanel<SpecialOfferPanel>();
    RunFrames(1);
    ASSERT_TRUE(offers->get_Entered());
    StoreContentPrefab::GiftDirectItem(String("pack_x"));
    ASSERT_TRUE(WaitUntil([&] { return !offers->get_Entered(); })) << "success closes the special offer";
    std::vector<Call> sent = CallsTo(Request::kEntitlementCurrencyPurchasePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FormValue(sent[0], Request::kIdKey), "pack_x");
    EXPECT_FALSE(PopupShown());

    StoreContentPrefab::GiftDirectItem(String("pack_x"));
    ASSERT_TRUE(WaitUntil([&] { return PopupShown(); }));
    EXPECT_EQ(confirmation->shown->title.ToUTF8(), Buy::kErrorTitleKey);
    const std::string message = confirmation->shown->message.ToUTF8();
    EXPECT_NE(message.find(std::string(Buy::kDiagnosticPlayer) + "42"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(Buy::kDiagnosticProduct) + "pack_x"), std::string::npos) << message;
    confirmation->Confirm();
    RunFrames(2);
}
}
}

// [SECTION] The adaptive offer and the monthly cards
namespace GameTests
{
namespace
{
namespace OfferKey = Protocol::AdaptiveOfferRecord;

class AdaptiveOfferTest : public StoreTilePressTest
{
protected:
    void SetUp() override
    {
        StoreTilePressTest::SetUp();
        config = UseCommerceConfig();
    }
    void TearDown() override
    {
        config->gameConfig = nullptr;
        config = nullptr;
        StoreTilePressTest::TearDown();
    }
    // The account's offer: three rewards out of coolness order, a crew member and a time left.
    Ref<AdaptiveOffer> Offer(float secondsLeft = 600.0f)
    {
        const Ref<AdaptiveOffer> offer = New<AdaptiveOffer>();
        offer->offerId = String("adaptive_pack");
        offer->symbol = String("adaptive_symbol");
        offer->offerNumber = 7;
        offer->expiry = Timestamp(Timestamp::Now() + secondsLeft);
        offer->title = String("Just for you");
        offer->description = String("A crew member and more");
        offer->subtitle = String("Today only");
        offer->image = ImageRef::New(String("offers/main"));
        offer->miniImage = ImageRef::New(String("offers/mini"));
        offer->crew = New<CrewAvatar>();
        offer->crew->portrait = ImageRef::New(String("crew/portrait"));
        offer->rewards = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
        for (const int32_t rarity : {5, 1, 3})
        {
            const Ref<Reward> reward = MakeReward(("r" + std::to_string(rarity)).c_str(), rarity);
            reward->unstackable = true; // cool factor 0: ordered by rarity
            offer->rewards->Add(reward);
        }
        account->adaptiveOffer = offer;
        return offer;
    }

    Ref<ConfigFromServer> config;
};

TEST_F(AdaptiveOfferTest, ReadingAnOfferMakesItTheAccountsOfferWithItsFields)
{
    const std::string json = std::string("{\"") + OfferKey::kOfferId + "\":\"p1\",\"" + OfferKey::kSymbol + "\":\"s1\",\"" + OfferKey::kCrew +
                             "\":{\"id\":4},\"" + OfferKey::kCount + "\":3,\"" + OfferKey::kRewards + "\":[{\"type\":3,\"id\":1},{\"type\":2,\"id\":2}],\"" +
                             OfferKey::kOfferNumber + "\":9,\"" + OfferKey::kExpiresIn + "\":120,\"" + OfferKey::kTitle + "\":\"T\",\"" +
                             OfferKey::kDescription + "\":\"D\",\"" + OfferKey::kSubtitle + "\":\"S\"}";
    const Ref<AdaptiveOffer> before = account->adaptiveOffer;
    const Ref<AdaptiveOffer> read = New<AdaptiveOffer>();
    JsonSerializable::Deserialize(read.Get(), Json::Read(json), 1);
    EXPECT_EQ(account->adaptiveOffer.Get(), read.Get());
    EXPECT_NE(before.Get(), read.Get());
    EXPECT_EQ(read->offerId.ToUTF8(), "p1");
    EXPECT_EQ(read->symbol.ToUTF8(), "s1");
    ASSERT_TRUE(read->crew);
    EXPECT_EQ(read->crew->id, 4);
    EXPECT_EQ(read->count, 3);
    ASSERT_TRUE(read->rewards);
    EXPECT_EQ(read->rewards->Count(), 2);
    EXPECT_EQ(read->offerNumber, 9);
    EXPECT_NEAR(read->expiry.get_SecondsFromNow(), 120.0f, 5.0f);
    EXPECT_EQ(read->title.ToUTF8() + read->description.ToUTF8() + read->subtitle.ToUTF8(), "TDS");
}

TEST_F(AdaptiveOfferTest, TheGeneratedLayoutSellsTheOfferForRealMoneyAndSortsTheAccountsRewardsInPlace)
{
    AddBundle("adaptive_pack", {{Buy::kPremiumName, 500}, {Buy::kVipPointsName, 150}});
    const Ref<AdaptiveOffer> offer = Offer();
    const Ref<ScriptRuntime::List<Ref<Reward>>> rewards = offer->rewards;
    const Ref<StoreLayout> layout = AdaptiveOffer::GenerateStoreLayout();
    EXPECT_FALSE(layout->refreshable);
    EXPECT_FALSE(layout->contents);
    ASSERT_TRUE(layout->grids);
    ASSERT_EQ(layout->grids->Count(), 1);
    const Ref<StoreLayoutGrid> grid = (*layout->grids)[0];
    EXPECT_EQ(grid->prefab.ToUTF8(), OfferKey::kTilePrefab);
    ASSERT_TRUE(grid->clickAction);
    EXPECT_TRUE(grid->clickAction->get_IsPurchase());
    EXPECT_EQ(grid->clickAction->argument.ToUTF8(), "");
    const Ref<StoreLayoutGridContent> content = grid->content;
    ASSERT_TRUE(content);
    EXPECT_EQ(content->kind.ToUTF8(), LayoutKey::kOfferKind);
    EXPECT_EQ(content->symbol.ToUTF8(), "adaptive_symbol");
    EXPECT_FALSE(content->locked);
    EXPECT_EQ(content->image1.Get(), offer->image.Get());
    EXPECT_EQ(content->image2.Get(), offer->crew->portrait.Get());
    EXPECT_EQ(content->title.ToUTF8(), "Just for you");
    EXPECT_EQ(content->description.ToUTF8(), "A crew member and more");
    EXPECT_EQ(content->detail2.ToUTF8(), FormatText(OfferKey::kVipFormat, {String("150")}).ToUTF8());
    EXPECT_EQ(content->detail3.ToUTF8(), "Today only");
    EXPECT_EQ(content->detail4.ToUTF8(), "");
    EXPECT_EQ(content->detail5.ToUTF8(), "");
    EXPECT_EQ(content->buttonLabel.ToUTF8(), OfferKey::kButtonLabel);
    EXPECT_EQ(content->number, -1);
    const Ref<Game::Offer> sold = content->offer;
    ASSERT_TRUE(sold);
    EXPECT_EQ(sold->id.ToUTF8(), "adaptive_pack");
    EXPECT_EQ(sold->secondNumber, 7);
    EXPECT_EQ(sold->availability, 1);
    EXPECT_FALSE(sold->price) << "no game-currency price: it sells for real money";
    EXPECT_FLOAT_EQ(sold->expiry.get_SecondsFromNow(), offer->expiry.get_SecondsFromNow());
    EXPECT_EQ(sold->rewards.Get(), rewards.Get()) << "the account's own list";
    EXPECT_EQ(account->adaptiveOffer->rewards.Get(), rewards.Get());
    std::vector<int32_t> order;
    for (int32_t i = 0; i < rewards->Count(); ++i)
        order.push_back((*rewards)[i]->rarity);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 5})) << "sorted in place by coolness";

    // The purchases kit knows no such product here: the tile shows the unavailable caption.
    MakeTile(1);
    tile->Set(grid, String(OfferKey::kLayoutSymbol), 0, nullptr);
    EXPECT_EQ(ButtonText(0), LanguageManager::Get(String(Buy::kUnavailableKey)).ToUTF8());
    EXPECT_FALSE(Interactable(0));
}

TEST_F(AdaptiveOfferTest, TheVipPointsComeFromTheFirstBundleOfTheSymbolThatListsThem)
{
    AddBundle("other", {{Buy::kVipPointsName, 10}});
    AddBundle("pack", {{Buy::kPremiumName, 300}}); // passed over: no VIP points
    AddBundle("pack", {{Buy::kPremiumName, 300}, {Buy::kVipPointsName, 70}});
    AddBundle("pack", {{Buy::kVipPointsName, 80}});
    EXPECT_EQ(AdaptiveOffer::GetVIPFromBundle(String("pack")).ToUTF8(), "70");
    EXPECT_EQ(AdaptiveOffer::GetVIPFromBundle(String("other")).ToUTF8(), "10");
    EXPECT_EQ(AdaptiveOffer::GetVIPFromBundle(String("unknown")).ToUTF8(), "");
    EXPECT_EQ(AdaptiveOffer::GetVIPFromBundle(String()).ToUTF8(), "");
    Offer()->offerId = String("unknown");
    EXPECT_EQ(AdaptiveOffer::GenerateStoreLayoutGridContent()->detail2.ToUTF8(), FormatText(OfferKey::kVipFormat, {String("")}).ToUTF8())
        << "the format with an empty value";
    config->gameConfig = nullptr;
    EXPECT_EQ(AdaptiveOffer::GetVIPFromBundle(String("pack")).ToUTF8(), "") << "no commerce configuration";
}

TEST_F(AdaptiveOfferTest, TheMiniGridLinksToTheSpecialOfferAndShowsOnlyTheExpiry)
{
    const Ref<AdaptiveOffer> offer = Offer();
    const Ref<StoreLayoutGrid> grid = AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid();
    ASSERT_TRUE(grid->clickAction);
    EXPECT_TRUE(grid->clickAction->get_IsLink());
    EXPECT_EQ(grid->clickAction->get_LinkTarget().ToUTF8(), TileText::kSpecialOfferTarget);
    const Ref<StoreLayoutGridContent> content = grid->content;
    ASSERT_TRUE(content);
    EXPECT_EQ(content->image1.Get(), offer->miniImage.Get());
    EXPECT_FALSE(content->image2);
    EXPECT_TRUE(content->title.IsNull());
    ASSERT_TRUE(content->offer);
    EXPECT_TRUE(content->offer->id.IsNull());
    EXPECT_FALSE(content->offer->rewards);
    EXPECT_EQ(content->offer->availability, -1);
    EXPECT_FLOAT_EQ(content->offer->expiry.get_SecondsFromNow(), offer->expiry.get_SecondsFromNow());
}

TEST_F(AdaptiveOfferTest, AnExpiredMiniOfferGoesToTheExpiredStateAsSoonAsTheHudTileIsFilled)
{
    const Ref<HUD> hud = MakePanel<HUD>("HUD");
    hud->adaptiveOfferGroup = MakeRect("HUD.adaptive", hud->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
    UIExtensions::SetVisible(hud->adaptiveOfferGroup, true);
    Offer(-30.0f);
    MakeTile(1);
    tile->Set(AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid(), String(Protocol::Hud::kAdaptiveTileLayout), 0, nullptr);
    EXPECT_FALSE(tile->countdownRunning);
    EXPECT_EQ(hud->adaptiveOfferGroup->get_alpha(), 0.0f) << "the HUD's adaptive tile hides at once";

    // A running offer counts down instead.
    UIExtensions::SetVisible(hud->adaptiveOfferGroup, true);
    Offer(600.0f);
    MakeTile(1);
    tile->Set(AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid(), String(Protocol::Hud::kAdaptiveTileLayout), 0, nullptr);
    EXPECT_TRUE(tile->countdownRunning);
    EXPECT_GT(hud->adaptiveOfferGroup->get_alpha(), 0.0f);
}

TEST_F(AdaptiveOfferTest, WithoutAnOfferTheLayoutsAreEmptyButWhole)
{
    account->adaptiveOffer = nullptr;
    const Ref<StoreLayout> layout = AdaptiveOffer::GenerateStoreLayout();
    ASSERT_EQ(layout->grids->Count(), 1);
    const Ref<StoreLayoutGridContent> content = (*layout->grids)[0]->content;
    ASSERT_TRUE(content && content->offer);
    EXPECT_EQ(content->offer->availability, 1);
    EXPECT_FALSE(content->offer->rewards);
    EXPECT_TRUE(AdaptiveOffer::GenerateMiniAdaptiveLayoutGrid()->content->offer);
}

TEST_F(AdaptiveOfferTest, TheTwoMonthlyCardsHaveTheirThirteenTextsAndNumbers)
{
    const Ref<MonthlyOffer> first = MonthlyOffer::get_First();
    const Ref<MonthlyOffer> second = MonthlyOffer::get_Second();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.Get(), MonthlyOffer::get_First().Get()) << "made once";
    EXPECT_EQ(first->firstNumber, 100);
    EXPECT_EQ(first->secondNumber, 101);
    EXPECT_EQ(second->firstNumber, 200);
    EXPECT_EQ(second->secondNumber, 201);
    for (int32_t place = 1; place <= MonthlyOffer::kTextCount; ++place)
    {
        SCOPED_TRACE(place);
        EXPECT_FALSE(first->Text(place).IsEmpty());
        EXPECT_EQ(second->Text(place).IsEmpty(), place >= 10 && place <= 12) << "the second card leaves texts 10 to 12 empty";
    }
    EXPECT_EQ(first->Text(13).ToUTF8(), second->Text(13).ToUTF8());
    EXPECT_NE(first->Text(2).ToUTF8(), second->Text(2).ToUTF8());
    EXPECT_EQ(first->firstSymbol.ToUTF8(), first->Text(2).ToUTF8()) << "the entitlement symbol";
    EXPECT_EQ(second->secondSymbol.ToUTF8(), second->Text(3).ToUTF8());
    EXPECT_EQ(first->Text(0).ToUTF8(), "");
    EXPECT_EQ(first->Text(14).ToUTF8(), "");
}
}
}

// [SECTION] The wheel of chance's tile
namespace GameTests
{
namespace
{
class ZelboTileTest : public StoreTilePressTest
{
protected:
    void SetUp() override
    {
        StoreTilePressTest::SetUp();
        wheelPanel = MakePanel<ZelboWheelPanel>("Wheel");
        SetLanguageText(Protocol::WheelTile::kRefreshKey, "Refreshes in {0}");
        (void)Timestamp::Now(); // the application clock's origin, before it moves on
        RunFrames(1, 100.0);    // so times a second in the past are defined
    }
    void TearDown() override
    {
        zelbo = nullptr;
        wheelPanel = nullptr;
        StoreTilePressTest::TearDown();
    }
    static Ref<ZelboWheel> Wheel(float refreshIn)
    {
        const Ref<ZelboWheel> wheel = New<ZelboWheel>();
        wheel->refreshAt = Timestamp(Timestamp::Now() + refreshIn);
        wheel->cost = Cost::Make(10, Currency::Veltrium);
        return wheel;
    }
    // The tile filled; its first fetch answered with the captain's wheel.
    void Fill(const Ref<ZelboWheel>& wheel)
    {
        account->character->zelboWheel = wheel;
        zelbo = MakeTile<ZelboStorePrefab>(1);
        const Ref<StoreLayoutGridContent> content = Content("zelbo");
        content->buttonLabel = String("Spin now");
        zelbo->Set(Grid(content, Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return zelbo->wheel.Get() == wheel.Get(); }));
    }
    void Seconds(int seconds) { RunFrames(seconds * 10, 0.1); }
    size_t Views() const { return CallsTo(Protocol::Wheel::kViewPath).size(); }

    Ref<ZelboStorePrefab> zelbo;
    Ref<ZelboWheelPanel> wheelPanel;
};

TEST_F(ZelboTileTest, TheTileCountsDownToTheRefreshAndItsButtonLeadsToTheWheel)
{
    server.Route("GET", Protocol::Wheel::kViewPath, {Reply(200, GameServerDouble::PlainReply(""))});
    Fill(Wheel(100.0f));
    EXPECT_FALSE(zelbo->countdownLabel->get_enabled()) << "nothing shown before the first tick";
    Seconds(2);
    EXPECT_TRUE(zelbo->countdownLabel->get_enabled());
    EXPECT_EQ(zelbo->countdownLabel->get_text().ToUTF8().rfind("Refreshes in ", 0), 0u) << "the time left through its format";
    EXPECT_GT(zelbo->countdownLabel->get_text().ToUTF8().size(), std::string("Refreshes in ").size());
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
    EXPECT_EQ(Views(), 1u);
    EXPECT_EQ(ButtonText(0), "Spin now");
    EXPECT_TRUE(Interactable(0));
    zelbo->Button(0)->button->Press();
    RunFrames(1);
    EXPECT_TRUE(wheelPanel->get_Entered());
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); })) << "the panel's own fetch answered";
    EXPECT_EQ(Views(), 2u);
}

TEST_F(ZelboTileTest, APassedRefreshFetchesTheWheelOnceThenCountsDownToTheNewTime)
{
    server.Route("GET", Protocol::Wheel::kViewPath, {Reply(200, GameServerDouble::PlainReply("")), Reply(200, GameServerDouble::PlainReply(""))});
    const Ref<ZelboWheel> stale = Wheel(-1.0f);
    Fill(stale);
    const Ref<ZelboWheel> fresh = Wheel(300.0f);
    account->character->zelboWheel = fresh;
    Seconds(1);
    ASSERT_TRUE(WaitUntil([&] { return zelbo->wheel.Get() == fresh.Get(); }));
    EXPECT_EQ(Views(), 2u);
    Seconds(3);
    EXPECT_EQ(Views(), 2u) << "once";
    EXPECT_TRUE(zelbo->countdownLabel->get_enabled());
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
}

TEST_F(ZelboTileTest, AWheelStillPastAfterItsRefreshIsNotFetchedEverySecond)
{
    server.Route("GET", Protocol::Wheel::kViewPath, {Reply(200, GameServerDouble::PlainReply("")), Reply(200, GameServerDouble::PlainReply(""))});
    Fill(Wheel(-1.0f));
    Seconds(1);
    ASSERT_TRUE(WaitUntil([&] { return Views() == 2u && !UIMgr::get_Instance()->get_IsUILocked(); }));
    Seconds(4);
    EXPECT_EQ(Views(), 2u);
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
}

TEST_F(ZelboTileTest, DestroyingTheTileStopsItsRefresh)
{
    server.Route("GET", Protocol::Wheel::kViewPath, {Reply(200, GameServerDouble::PlainReply(""))});
    Fill(Wheel(100.0f));
    ASSERT_EQ(Notification::EverySecondCount(), 1u);
    ReravUveruv::Object::DestroyImmediate(zelbo->get_gameObject());
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
    Seconds(2);
    EXPECT_EQ(Views(), 1u);
}

TEST_F(ZelboTileTest, AFailedViewShowsTheStandardErrorUnlockedAndNoCountdown)
{
    server.Route("GET", Protocol::Wheel::kViewPath, {Reply(500, "{}")});
    account->character->zelboWheel = Wheel(100.0f);
    zelbo = MakeTile<ZelboStorePrefab>(1);
    zelbo->Set(Grid(Content("zelbo"), Action(LayoutKey::kPurchaseAction)), String("store_front"), 0, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    Seconds(2);
    EXPECT_FALSE(zelbo->wheel);
    EXPECT_FALSE(zelbo->countdownLabel->get_enabled());
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
}
}
}

// [SECTION] The wheel of chance's panel
namespace GameTests
{
namespace
{
class ZelboPanelTest : public ZelboTileTest
{
protected:
    void SetUp() override
    {
        ZelboTileTest::SetUp();
        const Screens::ScreenStyle style;
        const Ref<ReravUveruv::GameObject> root = wheelPanel->get_gameObject();
        wheelPanel->featuredRow = MakeRect("wheel.featured", root)->get_transform();
        wheelPanel->otherRow = MakeRect("wheel.other", root)->get_transform();
        const Ref<ReravUveruv::GameObject> templates = MakeRect("wheel.templates");
        templates->SetActive(false);
        wheelPanel->featuredTilePrefab = Screens::BuildItemDisplay(style, Screens::TileRefs::Full, templates).root->GetComponent<ItemDisplay>();
        wheelPanel->otherTilePrefab = Screens::BuildItemDisplay(style, Screens::TileRefs::Full, templates).root->GetComponent<ItemDisplay>();
        wheelPanel->featuredCrewName = Screens::Parts::NewText(panelParts, "wheel.crewName", root, style);
        wheelPanel->featuredCrewImage = Screens::Parts::NewWebSprite(panelParts, "wheel.crewImage", root);
        wheelPanel->crewBurstImage = Screens::Parts::NewWebSprite(panelParts, "wheel.burst", root);
        wheelPanel->crewBurstImage->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
        wheelPanel->revealContainerGroup = Screens::Parts::NewGroup(panelParts, "wheel.reveal", root);
        const Ref<ReravUveruv::GameObject> reveal = wheelPanel->revealContainerGroup->get_gameObject();
        wheelPanel->revealGlow = Screens::Parts::NewImage(panelParts, "wheel.reveal.glow", reveal);
        wheelPanel->revealRays = Screens::Parts::NewImage(panelParts, "wheel.reveal.rays", reveal);
        wheelPanel->revealSlider = MakeRect("wheel.reveal.slider", reveal)->get_transform();
        wheelPanel->revealSlider->set_localPosition(ReravUveruv::Vector3(730, 0, 0));
        wheelPanel->revealCard = Screens::Parts::NewGroup(panelParts, "wheel.reveal.card", reveal);
        wheelPanel->revealSpinner = MakeRect("wheel.reveal.spinner", reveal)->get_transform();
        wheelPanel->spinButton = Screens::Parts::NewBuyButton(panelParts, "wheel.spin", root, style);
        wheelPanel->skipButton = Screens::Parts::NewTileButton(panelParts, "wheel.skip", root);
        wheelPanel->timerText = Screens::Parts::NewText(panelParts, "wheel.timer", root, style);
        wheelPanel->spinGroup = Screens::Parts::NewGroup(panelParts, "wheel.spinGroup", root);
        wheelPanel->noSpinGroup = Screens::Parts::NewGroup(panelParts, "wheel.noSpinGroup", root);
        wheelPanel->Start();
        server.Route("GET", Protocol::Wheel::kViewPath, {Reply(200, GameServerDouble::PlainReply(""))});
    }
    void TearDown() override
    {
        panelParts = {};
        ZelboTileTest::TearDown();
    }
    // The captain's wheel with a drop per name, in the server's order.
    Ref<ZelboWheel> WheelOf(std::vector<std::string> names)
    {
        const Ref<ZelboWheel> wheel = Wheel(300.0f);
        wheel->drops = ScriptRuntime::New<ScriptRuntime::List<Ref<Drop>>>();
        for (const std::string& name : names)
        {
            const Ref<Drop> drop = New<Drop>();
            drop->reward = MakeReward(name.c_str(), 1);
            drop->reward->hasClaimedState = true;
            wheel->drops->Add(drop);
        }
        account->character->zelboWheel = wheel;
        return wheel;
    }
    void Open()
    {
        UIMgr::get_Instance()->GotoPanel<ZelboWheelPanel>();
        ASSERT_TRUE(WaitUntil([&] { return !wheelPanel->tiles.empty() || (wheelPanel->wheel && !UIMgr::get_Instance()->get_IsUILocked()); }));
        ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    }
    static std::vector<std::string> Row(const Ref<ReravUveruv::Transform>& row)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < row->get_childCount(); ++i)
            names.push_back(CardName(row->GetChild(i)->GetComponent<ItemDisplay>()));
        return names;
    }
    static float AlphaOf(const Ref<ItemDisplay>& tile)
    {
        return (tile->fadeGroup ? tile->fadeGroup : tile->GetComponent<ReravUveruv::CanvasGroup>())->get_alpha();
    }
    Screens::BuiltScreen panelParts;
};

TEST_F(ZelboPanelTest, TheDropsFillTheRowsReversedAndClaimedTilesAreDimmed)
{
    const Ref<ZelboWheel> wheel = WheelOf({"d1", "d2", "d3", "d4", "d5", "d6", "d7"});
    (*wheel->drops)[1]->reward->claimed = true;
    Open();
    EXPECT_EQ(Row(wheelPanel->featuredRow), (std::vector<std::string>{"d7", "d6", "d5", "d4"})) << "the last four, reversed";
    EXPECT_EQ(Row(wheelPanel->otherRow), (std::vector<std::string>{"d3", "d2", "d1"})) << "the first three, reversed";
    EXPECT_EQ(wheelPanel->featuredCrewName->get_text().ToUTF8(), "d7") << "the featured crew member is the last drop";
    ASSERT_EQ(wheelPanel->tiles.size(), 7u);
    EXPECT_FLOAT_EQ(AlphaOf(wheelPanel->tiles[5]), 0.3f) << "d2, claimed";
    EXPECT_FLOAT_EQ(AlphaOf(wheelPanel->tiles[0]), 1.0f);
    EXPECT_TRUE(wheelPanel->spinButton->button->get_interactable());
    EXPECT_EQ(wheelPanel->spinGroup->get_alpha(), 1.0f);
    EXPECT_EQ(wheelPanel->noSpinGroup->get_alpha(), 0.0f);

    // Three drops all go to the featured row; a wheel without a cost offers no spin.
    WheelOf({"a", "b", "c"})->cost = nullptr;
    UIMgr::get_Instance()->ClosePanel<ZelboWheelPanel>();
    Open();
    EXPECT_EQ(Row(wheelPanel->featuredRow), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(Row(wheelPanel->otherRow).empty());
    EXPECT_FALSE(wheelPanel->spinButton->button->get_interactable());
    EXPECT_EQ(wheelPanel->spinGroup->get_alpha(), 0.0f);
    EXPECT_EQ(wheelPanel->noSpinGroup->get_alpha(), 1.0f);
}

// The built panel: the spin button's own group follows the spin on offer (a find of the button reads
// it unusable once no spin is left), and the tiles made from its templates carry the template names.
TEST_F(ZelboPanelTest, TheBuiltPanelsSpinButtonGroupFollowsTheOfferAndItsTilesCarryTheTemplateNames)
{
    const Screens::BuiltScreen built = Screens::BuildZelboWheelPanel(Screens::ScreenStyle());
    const Ref<ZelboWheelPanel> wheel = built.root->GetComponent<ZelboWheelPanel>();
    ASSERT_TRUE(wheel && wheel->spinButton && wheel->spinGroup && wheel->skipButton && wheel->closeButton);
    EXPECT_EQ(wheel->spinGroup->get_gameObject(), wheel->spinButton->get_gameObject());
    wheel->wheel = WheelOf({"a"});
    wheel->SetSpinButton(false);
    EXPECT_TRUE(wheel->spinGroup->get_interactable());
    EXPECT_FALSE(wheel->noSpinGroup->get_interactable());
    wheel->wheel->cost = nullptr;
    wheel->SetSpinButton(false);
    EXPECT_FALSE(wheel->spinGroup->get_interactable()) << "no spin left";
    EXPECT_EQ(wheel->noSpinGroup->get_alpha(), 1.0f);

    EXPECT_FALSE(wheel->featuredTilePrefab->get_gameObject()->get_activeSelf());
    wheel->SetItemDisplay(wheel->featuredRow, wheel->featuredTilePrefab, MakeReward("a", 1));
    wheel->SetItemDisplay(wheel->otherRow, wheel->otherTilePrefab, MakeReward("b", 1));
    ASSERT_EQ(wheel->featuredRow->get_childCount(), 1);
    ASSERT_EQ(wheel->otherRow->get_childCount(), 1);
    EXPECT_EQ(wheel->featuredRow->GetChild(0)->get_gameObject()->get_name().ToUTF8().rfind("FeaturedReward", 0), 0u);
    EXPECT_EQ(wheel->otherRow->GetChild(0)->get_gameObject()->get_name().ToUTF8().rfind("OtherReward", 0), 0u);
    EXPECT_TRUE(wheel->featuredRow->GetChild(0)->get_gameObject()->get_activeSelf());
    wheel->tiles.clear();
    ReravUveruv::Object::DestroyImmediate(built.root);
}

TEST_F(ZelboPanelTest, ASpinRevealsOverFiveAndAQuarterSecondsAndMarksTheWonTile)
{
    const std::string prize = std::string(R"("rewards":{"loot":[{"name":"Prize","quantity":1}]})");
    server.Route("POST", Protocol::Wheel::kSpinPath, {Reply(200, GameServerDouble::PlainReply(prize))});
    WheelOf({"d1", "d2", "d3"});
    Open();
    wheelPanel->spinButton->button->get_onClick()->Invoke();
    EXPECT_TRUE(wheelPanel->spinning);
    ASSERT_TRUE(WaitUntil([&] { return wheelPanel->revealSequence != nullptr; }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    const std::vector<Call> spins = CallsTo(Protocol::Wheel::kSpinPath);
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_EQ(FormValue(spins[0], Protocol::Wheel::kPriceKey), "10");
    ASSERT_TRUE(wheelPanel->claimedReward);
    EXPECT_EQ(wheelPanel->claimedReward->name.ToUTF8(), "Prize");
    (*WheelOf({"d1", "d2", "d3"})->drops)[1]->claimed = true; // the server's update, new records: d2 is won

    EXPECT_NEAR(wheelPanel->revealSequence->Duration(), 5.25, 0.01);
    RunFrames(11, 0.1); // into the spin, 0.45 s of its 1.0 s
    EXPECT_FALSE(special->get_Entered());
    EXPECT_LT(std::fabs(wheelPanel->revealSpinner->get_localRotation().w), 0.9f) << "turning";
    RunFrames(11, 0.1);
    EXPECT_GT(std::fabs(wheelPanel->revealSpinner->get_localRotation().w), 0.999f) << "six whole turns end where they began";
    RunFrames(3, 0.1); // the settle ends at 2.25 s
    EXPECT_TRUE(special->get_Entered()) << "the prize shows";
    RunFrames(26, 0.1);
    EXPECT_TRUE(wheelPanel->revealSequence) << "still closing at 5.1 s";
    RunFrames(3, 0.1);
    EXPECT_FALSE(wheelPanel->revealSequence) << "the sequence has ended";
    EXPECT_FALSE(wheelPanel->spinning);
    EXPECT_NEAR(wheelPanel->revealSlider->get_localPosition().x, 730.0f, 0.01f);
    RunFrames(10, 0.1);
    EXPECT_TRUE(wheelPanel->tiles[1]->get_claimed()) << "d2, the won tile, is marked";
    EXPECT_FLOAT_EQ(AlphaOf(wheelPanel->tiles[1]), 0.3f);
    EXPECT_FALSE(wheelPanel->tiles[0]->get_claimed());
}

TEST_F(ZelboPanelTest, SkippingEndsTheRevealWithThePrizeShownAndANoMismatchAnswerStillShowsIt)
{
    const std::string prize = std::string(R"("rewards":{"loot":[{"name":"Prize","quantity":1}]})");
    server.Route("POST", Protocol::Wheel::kSpinPath, {Reply(200, GameServerDouble::PlainReply(prize))});
    const Ref<ZelboWheel> wheel = WheelOf({"d1", "d2", "d3"});
    Open();
    wheelPanel->OnSpin();
    ASSERT_TRUE(WaitUntil([&] { return wheelPanel->revealSequence != nullptr; }));
    (*wheel->drops)[0]->claimed = true;
    wheelPanel->skipButton->get_onClick()->Invoke();
    EXPECT_FALSE(wheelPanel->spinning);
    RunFrames(1);
    EXPECT_TRUE(special->get_Entered());
    RunFrames(10, 0.1);
    EXPECT_TRUE(wheelPanel->tiles[2]->get_claimed());

    // A second spin whose answer marks nothing new: no tile, the prize popup all the same.
    UIMgr::get_Instance()->ClosePanel<SpecialRewardPopup>();
    RunFrames(1);
    wheelPanel->OnSpin();
    ASSERT_TRUE(WaitUntil([&] { return wheelPanel->revealSequence != nullptr; }));
    wheelPanel->ExpediteAnimation();
    RunFrames(1);
    EXPECT_TRUE(special->get_Entered());
    EXPECT_FALSE(wheelPanel->FindClaimedRewardAndAnimateLabel());
}

TEST_F(ZelboPanelTest, AFailedSpinShowsTheErrorUnlockedAndTheWheelStays)
{
    server.Route("POST", Protocol::Wheel::kSpinPath, {Reply(500, "{}")});
    const Ref<ZelboWheel> wheel = WheelOf({"d1", "d2"});
    Open();
    wheelPanel->OnSpin();
    ASSERT_TRUE(WaitUntil([&] { return UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FALSE(wheelPanel->spinning);
    EXPECT_FALSE(wheelPanel->revealSequence);
    EXPECT_EQ(wheelPanel->wheel.Get(), wheel.Get());
    EXPECT_EQ(Row(wheelPanel->featuredRow), (std::vector<std::string>{"d2", "d1"}));

    // Unaffordable: the spending confirmation stands between and nothing is sent.
    account->veltrium = 0;
    wheelPanel->OnSpin();
    RunFrames(2);
    EXPECT_EQ(CallsTo(Protocol::Wheel::kSpinPath).size(), 1u);
    EXPECT_FALSE(wheelPanel->spinning);
}

TEST_F(ZelboPanelTest, APassedRefreshFetchesTheWheelAgainButWaitsForASpin)
{
    WheelOf({"old1", "old2"});
    Open();
    wheelPanel->wheel->refreshAt = Timestamp::FromOffset(1.5f); // set once open: the fetch's wait moves the clock
    EXPECT_EQ(Views(), 1u);
    EXPECT_TRUE(wheelPanel->Ticking());
    wheelPanel->spinning = true;
    Seconds(3);
    EXPECT_EQ(Views(), 1u) << "deferred while spinning";
    EXPECT_FALSE(wheelPanel->spinButton->button->get_interactable());
    wheelPanel->spinning = false;
    WheelOf({"new1", "new2", "new3", "new4", "new5"});
    Seconds(2);
    ASSERT_TRUE(WaitUntil([&] { return Views() == 2u && !UIMgr::get_Instance()->get_IsUILocked() && wheelPanel->tiles.size() == 5u; }));
    EXPECT_EQ(Row(wheelPanel->featuredRow), (std::vector<std::string>{"new5", "new4", "new3", "new2"}));
    EXPECT_EQ(Row(wheelPanel->otherRow), (std::vector<std::string>{"new1"}));
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
    UIMgr::get_Instance()->ClosePanel<ZelboWheelPanel>();
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
}
}
}
