// The item tile on the UI harness, built by its screen builder with every optional reference and
// with none: the Set variants, the count threshold, rarity, badges, the entrance animations and the
// reward rows.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"

#include "game/features/crew/CrewInfo.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StoreLayout.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ItemDisplayTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        SetLanguageText("item_tile_influence_prefix", "+");
        SetLanguageText("item_tile_influence_suffix", "%");
        SetLanguageText("item_tile_craft_count", "{0}/{1}");
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        Tween::RecordStarted(false);
        GameUITest::TearDown();
    }

    Ref<ItemDisplay> Tile(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildItemDisplay(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        const Ref<ItemDisplay> tile = built.root->GetComponent<ItemDisplay>();
        if (refs == Screens::TileRefs::Full)
        {
            tile->frameSprites = ScriptRuntime::NewArray<Ref<ReravUveruv::Sprite>>(5);
            for (size_t i = 0; i < 5; ++i)
                (*tile->frameSprites)[i] = ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4),
                                                                       ReravUveruv::Vector2(0, 0));
        }
        return tile;
    }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    bool Active(const char* name) const { return built.Find(name)->get_activeSelf(); }
    static float Alpha(const Ref<ReravUveruv::CanvasGroup>& group) { return group->get_alpha(); }
    void Tap(const Ref<ItemDisplay>& tile) { Click(tile->button->get_gameObject()); }

    static Ref<Reward> MakeReward(Reward::Type type, const char* name, int32_t rarity, int32_t quantity)
    {
        Ref<Reward> reward = ScriptRuntime::New<Reward>();
        reward->type = type;
        reward->id = 77;
        reward->name = String(name);
        reward->icon = ImageRef::New(String(std::string("icons/") + name));
        reward->rarity = rarity;
        reward->quantity = quantity;
        return reward;
    }
    static Ref<Item> MakeItem(const char* name, int32_t rarity, int32_t quantity, ItemType type = ItemType::Equipment)
    {
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->name = String(name);
        item->image = ImageRef::New(String(std::string("items/") + name));
        item->rarity = rarity;
        item->quantity = quantity;
        item->type = type;
        return item;
    }
    static Ref<EquipmentArchetype> MakeArchetype(const char* name, int32_t rarity)
    {
        Ref<EquipmentArchetype> archetype = ScriptRuntime::New<EquipmentArchetype>();
        archetype->id = 5;
        archetype->name = String(name);
        archetype->image = ImageRef::New(String(std::string("archetypes/") + name));
        archetype->rarity = rarity;
        return archetype;
    }
    static Ref<CrewInfo> MakeCrew(const char* name, int32_t rarity, int32_t maxRarity)
    {
        Ref<CrewInfo> crew = ScriptRuntime::New<CrewInfo>();
        crew->name = String(name);
        crew->portrait = ImageRef::New(String(std::string("crew/") + name));
        crew->rarity = rarity;
        crew->maxRarity = maxRarity;
        return crew;
    }
    // The marks of the rarity row that show, and of those the filled ones.
    std::pair<int, int> Stars() const
    {
        int shown = 0, filled = 0;
        for (int i = 0; i < 5; ++i)
        {
            const std::string key = "rarity." + std::to_string(i);
            shown += built.Find(key)->get_activeSelf() ? 1 : 0;
            filled += built.Find(key)->get_activeSelf() && built.Find(key + ".fill")->get_activeSelf() ? 1 : 0;
        }
        return {shown, filled};
    }

    Screens::BuiltScreen built;
};

// [SECTION] The Set variants

TEST_F(ItemDisplayTest, EverySetVariantFillsTheTileAndWiresHandlerElseInfoElseNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(const Ref<ItemDisplay>&, bool, ItemDisplay::ClickAction)> set;
        const char* name;
        const char* image;
        int32_t rarity;
        const char* info; // what the info popup shows
    };
    const Ref<Reward> reward = MakeReward(Reward::Type::Currency, "Credits", 2, 50);
    const Ref<Item> item = MakeItem("Pulser", 3, 4);
    const Ref<CrewInfo> crew = MakeCrew("Ensign", 2, 4);
    const Ref<EquipmentArchetype> archetype = MakeArchetype("Sensorkit", 5);
    const Ref<StoreLayoutGridContent> withReward = ScriptRuntime::New<StoreLayoutGridContent>();
    withReward->offer = ScriptRuntime::New<Offer>();
    withReward->offer->reward = MakeReward(Reward::Type::Pack, "Pack", 3, 1);
    withReward->offer->reward->fullNameText = String("Premium Pack");
    withReward->number = 3;
    const std::vector<Case> cases = {
        {"reward", [&](auto& t, bool info, auto click) { t->Set(reward, info, click); }, "Credits", "icons/Credits", 2,
         "item:Credits"},
        {"item", [&](auto& t, bool info, auto click) { t->Set(item, info, click); }, "Pulser", "items/Pulser", 3,
         "item:Pulser"},
        {"crew", [&](auto& t, bool info, auto click) { t->Set(crew, info, click); }, "Ensign", "crew/Ensign", 4,
         "crew:Ensign"},
        {"archetype", [&](auto& t, bool info, auto click) { t->Set(archetype, info, click); }, "Sensorkit", "archetypes/Sensorkit", 5,
         "item:Sensorkit"},
        {"quantity item", [&](auto& t, bool info, auto click) { t->Set(item, 9, UIColor::Get(15), String(), info, click); }, "Pulser",
         "items/Pulser", 3, "item:Pulser"},
        {"grid content", [&](auto& t, bool info, auto click) { t->Set(withReward, info, click); }, "Premium Pack", "icons/Pack", 3,
         "empty"},
    };
    const InfoPopupProbe info;
    RunFrames(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Ref<ItemDisplay> tile = Tile();
        int handled = 0;
        c.set(tile, true, ItemDisplay::ClickAction::From([&handled] { ++handled; }));
        EXPECT_EQ(Text("name"), c.name);
        EXPECT_EQ(Text("name2"), c.name);
        ASSERT_TRUE(tile->icon->get_ImageRef());
        EXPECT_EQ(tile->icon->get_ImageRef()->path.ToUTF8(), c.image);
        EXPECT_EQ(tile->rarity, c.rarity);
        Tap(tile);
        EXPECT_EQ(handled, 1) << "the handler wins over the info view";
        EXPECT_EQ(info.Shown(), "closed");

        c.set(tile, true, nullptr);
        Tap(tile);
        EXPECT_EQ(handled, 1) << "the earlier handler was removed";
        EXPECT_EQ(info.Shown(), c.info);
        info.Close();

        c.set(tile, false, nullptr);
        Tap(tile);
        EXPECT_EQ(info.Shown(), "closed") << "no handler and no info view: no listener";
    }
}

TEST_F(ItemDisplayTest, CountsFollowTheVariantsRules)
{
    const Ref<ItemDisplay> tile = Tile();
    const Ref<Reward> influence = MakeReward(Reward::Type::Influence, "Favour", 1, 1);
    influence->influenceBonus = 15;
    tile->Set(influence, false, nullptr);
    EXPECT_EQ(Text("quantity.label"), "+15%") << "an influence reward's bonus, always shown";
    EXPECT_EQ(Alpha(tile->quantityGroup), 1.0f);

    tile->SetForCraft(MakeArchetype("Circuit", 2), 1, 3, UIColor::Get(21), ItemDisplay::ClickAction::From([] {}));
    EXPECT_EQ(Text("quantity.label"), "1/3");
    EXPECT_EQ(tile->quantityLabel->get_color(), UIColor::Get(21));
    EXPECT_EQ(Alpha(tile->quantityGroup), 1.0f);

    tile->Set(MakeItem("Kit", 1, 1), 6, UIColor::Get(1), String("6 of 9"), false, nullptr);
    EXPECT_EQ(Text("quantity.label"), "6 of 9") << "the text over the quantity";

    tile->Set(MakeCrew("Cadet", 1, 1), false, nullptr);
    EXPECT_EQ(Alpha(tile->quantityGroup), 0.0f) << "a crew description shows no count";

    tile->Set(String("Free"), nullptr, 2, 3, 12, String(), nullptr, 1);
    EXPECT_FALSE(tile->get_content()) << "free values hold no content";
    EXPECT_EQ(Text("quantity.label"), "12");
}

TEST_F(ItemDisplayTest, AClaimedRewardShowsTheOverlayAndANullObjectKeepsTheLookWithoutListeners)
{
    const Ref<ItemDisplay> tile = Tile();
    const Ref<Reward> reward = MakeReward(Reward::Type::Currency, "Chips", 1, 2);
    reward->claimed = true;
    tile->Set(reward, true, nullptr);
    EXPECT_TRUE(tile->get_claimed());
    tile->Set(Ref<Reward>(), true, nullptr);
    EXPECT_EQ(Text("name"), "Chips") << "the last look stays";
    const InfoPopupProbe info;
    RunFrames(1);
    Tap(tile);
    EXPECT_EQ(info.Shown(), "closed") << "and taps do nothing";

    const Ref<Reward> unnamed = MakeReward(Reward::Type::Currency, "x", 1, 1);
    unnamed->name = String();
    unnamed->icon = nullptr;
    tile->Set(unnamed, false, nullptr);
    EXPECT_EQ(Text("name"), "") << "a null name shows an empty label";
    EXPECT_FALSE(tile->icon->get_ImageRef()) << "and a null image no picture";
}

TEST_F(ItemDisplayTest, ADeletedItemLeavesTheTileDetachedAndIgnoringTaps)
{
    const Ref<ItemDisplay> tile = Tile();
    {
        Ref<Item> item = MakeItem("Doomed", 2, 1);
        tile->Set(item, true, nullptr);
    }
    RunFrames(1); // the item's last reference is gone at the frame's safe point
    EXPECT_FALSE(tile->get_content());
    EXPECT_EQ(Text("name"), "Doomed");
    const InfoPopupProbe info;
    RunFrames(1);
    Tap(tile);
    EXPECT_EQ(info.Shown(), "closed");
}

TEST_F(ItemDisplayTest, TheTrainingVariantRefusesOtherItemsAndPlacesItsProgressWidget)
{
    const Ref<ItemDisplay> tile = Tile();
    tile->Set(MakeItem("Before", 1, 1), false, nullptr);
    EXPECT_THROW(tile->SetForCrewTrainingUse(MakeItem("Pulser", 2, 1), false, nullptr), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ(Text("name"), "Before") << "the tile is not changed";

    const Ref<GameObject> prefab = MakeRect("progressPrefab");
    prefab->SetActive(false);
    tile->trainingProgressPrefab = prefab->AddComponent<IncrementProgressControl>();
    ReravUveruv::As<ReravUveruv::RectTransform>(built.Find("button.child")->get_transform().Get())
        ->set_anchoredPosition(ReravUveruv::Vector2(10, 20));
    tile->SetForCrewTrainingUse(MakeItem("Training", 3, 5, ItemType::ExperienceTraining), true, nullptr);
    EXPECT_EQ(Text("name"), "Training");
    ASSERT_TRUE(tile->trainingProgress);
    EXPECT_TRUE(tile->trainingProgress->get_gameObject()->get_activeSelf());
    EXPECT_EQ(tile->trainingProgress->get_transform()->get_parent(), tile->get_transform());
    EXPECT_EQ(tile->trainingProgress->get_transform()->GetSiblingIndex(), 0) << "drawn behind the rest";
    const Ref<MultiCrewExperienceItemHelper> helper = built.Find("button.child")->GetComponent<MultiCrewExperienceItemHelper>();
    ASSERT_TRUE(helper) << "the hold helper sits on the button's first child";
    EXPECT_TRUE(helper->isInitialized);
    EXPECT_EQ(helper->item.Lock()->name, String("Training"));
    EXPECT_EQ(helper->progressControl, tile->trainingProgress);
    const auto position =
        ReravUveruv::As<ReravUveruv::RectTransform>(tile->trainingProgress->get_transform().Get())->get_anchoredPosition();
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(position.y, 20.0f + 165.0f);
}

// [SECTION] Count, rarity and badges

TEST_F(ItemDisplayTest, TheCountShowsAboveTheThresholdAndAnEqualAmountTouchesNothing)
{
    const Ref<ItemDisplay> tile = Tile();
    EXPECT_EQ(tile->quantityThreshold, 1) << "1 when the component is made";
    tile->Set(MakeItem("One", 1, 1), false, nullptr);
    EXPECT_EQ(Alpha(tile->quantityGroup), 0.0f);
    tile->Set(MakeItem("Two", 1, 2), false, nullptr);
    EXPECT_EQ(Alpha(tile->quantityGroup), 1.0f);
    EXPECT_EQ(Text("quantity.label"), "2");
    tile->Set(MakeItem("One", 1, 1), false, nullptr, 0);
    EXPECT_EQ(Alpha(tile->quantityGroup), 1.0f) << "threshold 0 shows a quantity of 1";
    EXPECT_EQ(Text("quantity.label"), "1");

    tile->quantityLabel->set_text(String("untouched"));
    UIExtensions::SetVisible(tile->quantityGroup, false);
    tile->set_amount(tile->get_amount());
    EXPECT_EQ(Text("quantity.label"), "untouched");
    EXPECT_EQ(Alpha(tile->quantityGroup), 0.0f);
    tile->set_amount(1234567);
    EXPECT_EQ(Text("quantity.label"), "1234567") << "plain decimal";
}

TEST_F(ItemDisplayTest, TheFrameFollowsTheSecondRarityAndTheStarsTheFirst)
{
    const Ref<ItemDisplay> tile = Tile();
    tile->Set(MakeReward(Reward::Type::Crew, "Officer", 4, 1), false, nullptr);
    EXPECT_EQ(tile->frame->get_sprite(), (*tile->frameSprites)[3]);
    EXPECT_EQ(tile->rarityTint->get_color(), UIColor::rarityColors()[3]) << "purple";
    EXPECT_EQ(Stars(), std::make_pair(4, 1)) << "one filled star of four";

    const Ref<StoreLayoutGridContent> bare = ScriptRuntime::New<StoreLayoutGridContent>();
    bare->title = String("Bundle");
    tile->Set(bare, true, nullptr);
    EXPECT_EQ(Text("name"), "Bundle");
    EXPECT_EQ(tile->frame->get_sprite(), (*tile->frameSprites)[0]);
    EXPECT_EQ(tile->rarityTint->get_color(), UIColor::rarityColors()[0]) << "grey";
    EXPECT_FALSE(built.Find("rarity")->get_activeSelf()) << "no stars";
    const InfoPopupProbe info;
    RunFrames(1);
    Tap(tile);
    EXPECT_EQ(info.Shown(), "closed") << "no reward: nothing to show even with the info view asked";

    tile->Set(MakeItem("Odd", 9, 1), false, nullptr);
    EXPECT_EQ(tile->frame->get_sprite(), (*tile->frameSprites)[0]) << "beyond the frames: the lowest";
}

TEST_F(ItemDisplayTest, BadgesOnlyRateEquipmentAndComponentRewards)
{
    const Ref<ItemDisplay> tile = Tile();
    const Ref<Crew> crew = ScriptRuntime::New<Crew>();
    crew->id = 3;
    const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
    manager->AddToWatchlist(77, crew, 0);
    Demands& demands = manager->GetDemands(crew);
    demands.slotArchetypes[0] = 77;
    demands.slotStates[0] = ItemUse::None;

    Ref<Reward> needed = MakeReward(Reward::Type::Equipment, "Visor", 2, 1);
    needed->itemType = ItemType::Equipment;
    tile->EnableBadge(needed, true);
    EXPECT_TRUE(Active("needed"));
    EXPECT_FALSE(Active("craft"));

    demands.slotArchetypes[0] = 78;
    demands.slotStates[0] = ItemUse::InInventory;
    needed->itemType = ItemType::Component;
    tile->EnableBadge(needed, false);
    EXPECT_FALSE(Active("needed"));
    EXPECT_TRUE(Active("craft"));

    for (Reward::Type type : {Reward::Type::Currency, Reward::Type::Crew})
    {
        Ref<Reward> other = MakeReward(type, "Other", 1, 1);
        other->id = 77;
        tile->EnableBadge(other, true);
        EXPECT_FALSE(Active("needed")) << "left as they were";
        EXPECT_TRUE(Active("craft"));
    }
    Ref<Reward> boost = MakeReward(Reward::Type::Equipment, "Boost", 1, 1);
    boost->itemType = ItemType::Boost;
    tile->EnableBadge(boost, true);
    EXPECT_TRUE(Active("craft")) << "item types other than 2 and 3 are not rated";
}

// [SECTION] Animations and reward rows

TEST_F(ItemDisplayTest, AnimateInScalesFromAlmostNothingWithOutBack)
{
    const Ref<ItemDisplay> tile = Tile();
    Tween::TakeStarted();
    EXPECT_EQ(tile->AnimateIn(0.2f, 0.5f), 0.7f);
    EXPECT_EQ(tile->get_transform()->get_localScale(), Vector3(0.01f, 0.01f, 0.0f));
    EXPECT_EQ(tile->fadeGroup->get_alpha(), 0.0f);
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]->GetEase(), Tween::Ease::InSine) << "the fade";
    EXPECT_FLOAT_EQ(started[0]->Duration(), 0.5f);
    const auto scale = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[1]);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->EndValue(), Vector3::one());
    EXPECT_FLOAT_EQ(scale->Duration(), 0.6f);
    EXPECT_FLOAT_EQ(scale->Delay(), 0.2f);
    EXPECT_EQ(scale->GetEase(), Tween::Ease::OutBack);
    RunFrames(60);
    EXPECT_EQ(tile->get_transform()->get_localScale(), Vector3::one());
    EXPECT_EQ(tile->fadeGroup->get_alpha(), 1.0f);
}

TEST_F(ItemDisplayTest, AnimateAmountCountsUpThroughTheSetter)
{
    const Ref<ItemDisplay> tile = Tile();
    tile->Set(MakeItem("Many", 1, 40), false, nullptr);
    const auto tween = tile->AnimateAmount(40, 0.1f);
    EXPECT_EQ(tile->get_amount(), 0);
    EXPECT_FLOAT_EQ(tween->Duration(), 0.5f);
    EXPECT_FLOAT_EQ(tween->Delay(), 0.1f);
    RunFrames(60);
    EXPECT_EQ(tile->get_amount(), 40);
    EXPECT_EQ(Text("quantity.label"), "40");
    EXPECT_EQ(Alpha(tile->quantityGroup), 1.0f);
}

TEST_F(ItemDisplayTest, ARewardRowPopsItsTilesInAThirdOfASecondApart)
{
    const InfoPopupProbe info;
    const Ref<ItemDisplay> prefab = Tile();
    const Ref<GameObject> row = MakeRect("row");
    MakeRect("stale", row);
    Tween::TakeStarted();
    ItemDisplay::AddRewardsToRect({MakeReward(Reward::Type::Currency, "A", 1, 1), MakeReward(Reward::Type::Currency, "B", 2, 1),
                                   MakeReward(Reward::Type::Currency, "C", 3, 1)},
                                  row->get_transform(), prefab);
    ASSERT_EQ(row->get_transform()->get_childCount(), 3) << "the old children are gone";
    std::vector<float> delays, stands;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
        if (const auto scale = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(tween))
        {
            delays.push_back(scale->Delay());
            stands.push_back(scale->Delay() + 0.33f);
        }
    ASSERT_EQ(delays.size(), 3u);
    EXPECT_FLOAT_EQ(delays[0], 0.0f);
    EXPECT_FLOAT_EQ(delays[1], 0.33f);
    EXPECT_FLOAT_EQ(delays[2], 0.66f);
    EXPECT_FLOAT_EQ(stands[2], 0.99f);
    const Ref<ItemDisplay> second = row->get_transform()->GetChild(1)->GetComponent<ItemDisplay>();
    EXPECT_EQ(TextOf(second->nameLabel->get_gameObject()), "B");
    Click(second->button->get_gameObject());
    EXPECT_EQ(info.Shown(), "item:B") << "each tile shows its info";
}

// [SECTION] Without optional references

TEST_F(ItemDisplayTest, ABareTileRunsEveryOperation)
{
    const Ref<ItemDisplay> tile = Tile(Screens::TileRefs::Bare);
    const Ref<Reward> reward = MakeReward(Reward::Type::Equipment, "Bare", 2, 3);
    reward->itemType = ItemType::Equipment;
    tile->Set(reward, true, nullptr);
    tile->Set(MakeItem("Bare", 1, 2), true, nullptr);
    tile->Set(MakeArchetype("Bare", 2), true, nullptr);
    tile->Set(MakeCrew("Bare", 1, 2), true, nullptr);
    tile->Set(ScriptRuntime::New<StoreLayoutGridContent>(), true, nullptr);
    tile->SetForCraft(MakeArchetype("Bare", 2), 1, 2, UIColor::Get(0), nullptr);
    tile->SetForCrewTrainingUse(MakeItem("Bare", 1, 2, ItemType::ExperienceTraining), true, nullptr);
    tile->SetQuantity(String("x"));
    tile->set_amount(4);
    tile->set_claimed(true);
    EXPECT_FALSE(tile->get_claimed());
    tile->EnableBadge(reward, true);
    tile->TriggerSelect(true);
    tile->TriggerSelect(false);
    EXPECT_FALSE(tile->AnimateFade(0, 1));
    EXPECT_FLOAT_EQ(tile->AnimateIn(0.1f, 0.2f), 0.3f);
    tile->AnimatePunchIn(0, 0.2f);
    EXPECT_FALSE(tile->AnimateClaimed(0.2f));
    RunFrames(30);
    EXPECT_EQ(tile->rarity, 1) << "the training item's";
}

TEST_F(ItemDisplayTest, SelectionShowsTheHighlightAndPulses)
{
    const Ref<ItemDisplay> tile = Tile();
    tile->TriggerSelect(true);
    EXPECT_EQ(Alpha(tile->selectionHighlight), 1.0f);
    EXPECT_TRUE(tile->selectionPulse->IsPlaying());
    tile->TriggerSelect(false);
    EXPECT_EQ(Alpha(tile->selectionHighlight), 0.0f);
}
} // namespace
} // namespace GameTests
