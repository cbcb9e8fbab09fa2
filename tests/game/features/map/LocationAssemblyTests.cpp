// One code-built location assembled as a loaded scene is: every dressing component wakes and applies
// its own stored parameters at start (nebula layers, star copies, the planet's shells), the feature
// setup becomes current and the player's ship takes its slot; a second location replaces the first
// without leftovers.
#include "tests/game/features/map/SpaceDressingTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Nebula.h"
#include "game/features/map/Planets.h"
#include "game/features/ships/ShipsPanels.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using D = SpaceDressing;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class LocationAssemblyTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SpaceDressingClasses);
        GameUITest::SetUp();
    }
    void TearDown() override
    {
        FeatureSetup::DoClearFriends();
        RunFrames(1);
        GameUITest::TearDown();
    }

    struct Location
    {
        Ref<GameObject> root;
        Ref<NebulaDescriptor> nebula;
        Ref<StarDescriptor> stars;
        D::Planet planet;
        Ref<FeatureSetup> setup;
        Ref<Transform> slot;
    };

    // An inactive location: a nebula of two layers, one star field, a planet and a feature setup
    // with one large slot at slotPosition.
    Location Build(const Vector3& slotPosition)
    {
        Location l;
        l.root = GameObject::New(String("Location"));
        l.root->SetActive(false);
        l.nebula = D::Nebula(Color(0, 0.5f, 1, 1));
        l.nebula->get_transform()->SetParent(l.root->get_transform(), false);
        l.nebula->layerPrefab = D::MeshObject("Layer", 1, UIMaterial());
        for (int i = 0; i < 2; ++i)
        {
            NebulaDescriptor::Entry e;
            e.texture = ReravUveruv::Texture2D::New(2, 2);
            Append(l.nebula->data->entries, e);
        }
        const Ref<GameObject> field = GameObject::New(String("Star field"));
        field->get_transform()->SetParent(l.root->get_transform(), false);
        l.stars = field->AddComponent<StarDescriptor>();
        l.stars->starPrefab = D::MeshObject("Stars 5000", 1, UIMaterial());
        l.stars->primary.count = 7000;
        l.planet = D::BuildPlanet(UIMaterial());
        l.planet.descriptor->get_transform()->SetParent(l.root->get_transform(), false);
        l.planet.descriptor->data.AtmosphereHeight = 3;
        const Ref<GameObject> features = GameObject::New(String("Features"));
        features->get_transform()->SetParent(l.root->get_transform(), false);
        l.setup = features->AddComponent<FeatureSetup>();
        l.slot = GameObject::New(String("Slot"))->get_transform();
        l.slot->SetParent(features->get_transform(), false);
        l.slot->set_position(slotPosition);
        l.setup->slots.push_back(FeatureSetup::Slot{l.slot, SlotType::Large});
        return l;
    }
};

TEST_F(LocationAssemblyTest, EveryDescriptorAppliesAtStartAndTheShipTakesItsSlot)
{
    const Ref<SpaceShip> ship = GameObject::New(String("Space ship"))->AddComponent<SpaceShip>();
    Location location = Build(Vector3(30, 0, 5));
    location.root->SetActive(true); // the scene's wake-up
    EXPECT_EQ(NebulaDescriptor::get_instance(), location.nebula);
    EXPECT_EQ(StarDescriptor::get_instance(), location.stars);
    EXPECT_EQ(FeatureSetup::get_currentSetup(), location.setup);
    RunFrames(1); // start: each applies its own stored parameters
    ship->Goto(-1);

    EXPECT_EQ(location.nebula->get_transform()->get_childCount(), 2) << "two layers";
    ASSERT_EQ(location.stars->get_transform()->get_childCount(), 1);
    EXPECT_EQ(location.stars->get_transform()->GetChild(0)->get_childCount(), 2) << "7000 stars: two copies";
    EXPECT_EQ(location.planet.atmosphere->get_transform()->get_localScale(), Vector3(1.3f, 1.3f, 1.3f));
    EXPECT_EQ(ship->get_transform()->get_position(), Vector3(30, 0, 5));
    EXPECT_EQ(ship->get_shipParent(), location.slot);

    // Travel: the next location replaces this one; its descriptors are the instances.
    ReravUveruv::Object::DestroyImmediate(location.root);
    EXPECT_FALSE(NebulaDescriptor::get_instance());
    Location next = Build(Vector3(-8, 2, 0));
    next.root->SetActive(true);
    RunFrames(1);
    ship->Goto(-1);
    EXPECT_EQ(NebulaDescriptor::get_instance(), next.nebula);
    EXPECT_EQ(StarDescriptor::get_instance(), next.stars);
    EXPECT_EQ(ship->get_transform()->get_position(), Vector3(-8, 2, 0));
}
}
}
