// The equipment slot widget on the UI harness, built by its screen builder with every optional
// reference and with none, over an archetype cache applied as a response.
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"

#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::Sprite;

Ref<Sprite> NewSprite()
{
    return Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
}

class EquipmentSlotPrefabTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
              R"({"id":10,"symbol":"visor","name":"Visor","rarity":2},{"id":20,"symbol":"kit","name":"Kit","rarity":3}]}})");
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        crew = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<EquipmentSlotPrefab> Slot(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildEquipmentSlot(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        const Ref<EquipmentSlotPrefab> slot = built.root->GetComponent<EquipmentSlotPrefab>();
        slot->addSprite = NewSprite();
        slot->lockedSprite = NewSprite();
        slot->missingSprite = NewSprite();
        slot->craftSprite = NewSprite();
        slot->equippedSprite = NewSprite();
        slot->missingFrameSprite = NewSprite();
        if (slot->itemDisplay)
            slot->itemDisplay->emptyFrameSprite = NewSprite();
        return slot;
    }
    // A crew member of level 10 wearing archetype 10 in slot 0; slot 1 takes 20 at level 5, slot 2
    // takes 20 at level 15.
    Ref<Crew> MakeCrew()
    {
        crew = ScriptRuntime::New<Crew>();
        crew->level = 10;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        (*crew->equipment)[0] = 10;
        crew->equipmentSlots = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentSlot>>>();
        for (auto [level, archetype] : {std::pair{1, 10}, std::pair{5, 20}, std::pair{15, 20}})
        {
            Ref<EquipmentSlot> slot = ScriptRuntime::New<EquipmentSlot>();
            slot->level = level;
            slot->archetypeId = archetype;
            crew->equipmentSlots->Add(slot);
        }
        return crew;
    }
    bool IconActive(const Ref<EquipmentSlotPrefab>& slot) const { return slot->statusIcon->get_gameObject()->get_activeSelf(); }

    Screens::BuiltScreen built;
    Ref<Crew> crew;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(EquipmentSlotPrefabTest, AFilledSlotIsOpaqueAndItsTileOpensTheInfoPopup)
{
    const Ref<EquipmentSlotPrefab> slot = Slot();
    slot->SetSlot(MakeCrew(), 0);
    EXPECT_EQ(slot->fadeGroup->get_alpha(), 1.0f);
    EXPECT_EQ(slot->itemGroup->get_alpha(), 1.0f);
    EXPECT_EQ(slot->statusGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(IconActive(slot)) << "a filled slot shows no status";
    EXPECT_EQ(slot->statusIcon->get_color(), UIColor::Get(1)) << "the equipped icon in light grey";
    EXPECT_EQ(TextOf(built.Find("item.name")), "Visor");
    const InfoPopupProbe info;
    RunFrames(1);
    Click(slot->itemDisplay->button->get_gameObject());
    EXPECT_EQ(info.Shown(), "item:Visor");
}

TEST_F(EquipmentSlotPrefabTest, AnEmptySlotIsDimmedShowsItsStateAndItsTileDoesNothing)
{
    const Ref<EquipmentSlotPrefab> slot = Slot();
    slot->SetSlot(MakeCrew(), 1);
    EXPECT_FLOAT_EQ(slot->fadeGroup->get_alpha(), 0.3f);
    EXPECT_EQ(TextOf(built.Find("item.name")), "Kit");
    EXPECT_FALSE(slot->levelLocked);
    EXPECT_EQ(slot->statusGroup->get_alpha(), 1.0f);
    EXPECT_EQ(slot->statusIcon->get_sprite(), slot->missingSprite) << "without a captain: neither held nor craftable";
    EXPECT_EQ(slot->statusIcon->get_color(), UIColor::Get(7)) << "light blue (126, 177, 232)";
    EXPECT_EQ(slot->itemDisplay->frame->get_sprite(), slot->missingFrameSprite);
    const InfoPopupProbe info;
    RunFrames(1);
    Click(slot->itemDisplay->button->get_gameObject());
    EXPECT_EQ(info.Shown(), "closed");

    slot->SetSlot(crew, 2);
    EXPECT_TRUE(slot->levelLocked) << "slot level 15 over crew level 10";
    EXPECT_EQ(slot->statusIcon->get_sprite(), slot->lockedSprite) << "a locked slot keeps the lock";
    EXPECT_EQ(slot->statusIcon->get_color(), UIColor::rarityColors()[0]);
}

TEST_F(EquipmentSlotPrefabTest, EachStateSetsItsIconColourFrameAndParticle)
{
    struct Case
    {
        int32_t state;
        bool locked;
        Ref<Sprite> EquipmentSlotPrefab::*icon;
        Color color;
        bool statusShown;
        bool particle;
    };
    const Color orange = UIColor::Get(15), grey = UIColor::rarityColors()[0];
    const std::vector<Case> cases = {
        {1, false, &EquipmentSlotPrefab::addSprite, orange, true, true},
        {1, true, &EquipmentSlotPrefab::lockedSprite, grey, true, false},
        {2, false, &EquipmentSlotPrefab::craftSprite, orange, true, false},
        {2, true, &EquipmentSlotPrefab::lockedSprite, grey, true, false},
        {3, false, &EquipmentSlotPrefab::missingSprite, UIColor::Get(7), true, false},
        {0, false, &EquipmentSlotPrefab::equippedSprite, UIColor::Get(1), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + (c.locked ? " locked" : ""));
        const Ref<EquipmentSlotPrefab> slot = Slot();
        slot->levelLocked = c.locked;
        slot->SetStatus(c.state);
        EXPECT_EQ(slot->statusIcon->get_sprite(), (*slot).*c.icon);
        EXPECT_EQ(slot->statusIcon->get_color(), c.color);
        EXPECT_EQ(slot->statusGroup->get_alpha(), c.statusShown ? 1.0f : 0.0f);
        EXPECT_EQ(IconActive(slot), c.statusShown);
        RunFrames(7, 1.0); // a stopped system ends once its last particles have died
        EXPECT_EQ(slot->addParticle->get_isPlaying(), c.particle);
        if (c.state == 1 || c.state == 2)
        {
            EXPECT_EQ(slot->itemDisplay->frame->get_sprite(), slot->itemDisplay->emptyFrameSprite);
            EXPECT_EQ(slot->itemDisplay->frame->get_color(), UIColor::Get(0));
        }
    }
}

TEST_F(EquipmentSlotPrefabTest, HideEmptyIconHidesAnEmptySlotsPictureAndGreysAFilledFrame)
{
    const Ref<EquipmentSlotPrefab> slot = Slot();
    slot->hideEmptyIcon = true;
    slot->SetStatus(1);
    EXPECT_FALSE(slot->itemDisplay->icon->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slot->itemDisplay->icon->get_ImageRef());
    slot->SetStatus(0);
    EXPECT_TRUE(slot->itemDisplay->icon->get_gameObject()->get_activeSelf());
    EXPECT_EQ(slot->itemDisplay->frame->get_color(), Color(180.0f / 255.0f, 180.0f / 255.0f, 180.0f / 255.0f, 1.0f));
}

TEST_F(EquipmentSlotPrefabTest, TheUnlockEffectStopsAtStartAndPlaysOnUnlock)
{
    const Ref<EquipmentSlotPrefab> slot = Slot();
    RunFrames(1);
    EXPECT_FALSE(slot->unlockEffect->particles->get_isPlaying());
    slot->PlayUnlock();
    EXPECT_TRUE(slot->unlockEffect->particles->get_isPlaying());
}

TEST_F(EquipmentSlotPrefabTest, ABareSlotRunsEveryOperation)
{
    const Ref<EquipmentSlotPrefab> slot = Slot(Screens::TileRefs::Bare);
    slot->SetSlot(MakeCrew(), 0);
    slot->SetSlot(crew, 1);
    slot->SetSlot(crew, 7);
    slot->SetSlot(nullptr, 0);
    for (int32_t state : {0, 1, 2, 3, 9})
        slot->SetStatus(state);
    slot->AddParticle(true);
    slot->PlayUnlock();
    RunFrames(2);
    EXPECT_FALSE(slot->statusIcon->get_gameObject()->get_activeSelf()) << "state 9 counts as filled";
}
} // namespace
} // namespace GameTests
