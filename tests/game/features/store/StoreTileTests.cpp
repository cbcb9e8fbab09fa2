// The store tile: what it shows of a content, its countdown on the one-second tick, its click
// actions with their tutorial ids and links, and the supply-kit tile's refresh.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTile.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Platform/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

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
            EXPECT_TRUE(Shown(tile->subtitleLabel));
            EXPECT_EQ(tile->subtitleLabel->get_text().ToUTF8(), "A fine thing");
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
}
}
