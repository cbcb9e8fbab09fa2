// The ship model's cloak and battle statuses, boarding effects, scan effect and the label icon's
// bundle names (outside input: unsafe names are refused).
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kStatusFrame = 0.02;

class ShipStatusTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(3, kStatusFrame);
        model = GameObject::New(String("Ship"))->AddComponent<SpaceShipModel>();
        lodRenderer lod;
        shipHull hull;
        const Ref<GameObject> hullObject = GameObject::New(String("Hull"));
        hullObject->get_transform()->SetParent(model->get_transform(), false);
        hull.renderer = hullObject->AddComponent<ReravUveruv::MeshRenderer>();
        hull.material = ReravUveruv::Material::New(UIMaterial());
        hull.cloakMaterial = ReravUveruv::Material::New(UIMaterial());
        hull.renderer->set_sharedMaterial(hull.material);
        lod.hulls.push_back(hull);
        model->lods.push_back(lod);
        model->boardingFx = GameObject::New(String("Boarding"));
        model->boardedFx = GameObject::New(String("Boarded"));
        RunFrames(1, kStatusFrame);
    }
    void TearDown() override
    {
        model = nullptr;
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        GameUITest::TearDown();
    }
    float Cloak() const { return model->lods[0].hulls[0].cloakMaterial->GetFloat(String(SpaceShipModel::kCloakProperty)); }
    Ref<ReravUveruv::Material> Drawn() const { return model->lods[0].hulls[0].renderer->get_sharedMaterial(); }

    Ref<SpaceShipModel> model;
};

TEST_F(ShipStatusTest, CloakedAndBoardingStatusesFadeOutAndBackInOnce)
{
    model->SetStatusFX(6);
    EXPECT_TRUE(model->get_cloakState());
    EXPECT_EQ(Drawn(), model->lods[0].hulls[0].cloakMaterial);
    EXPECT_EQ(Cloak(), 0.0f) << "a fade out starts at 0";
    ASSERT_TRUE(Alive(model->boardingInstance));
    EXPECT_EQ(model->boardingInstance->get_transform()->get_parent(), model->get_transform());
    const int32_t tweens = Tween::Tweens::ActiveCount();
    model->SetStatusFX(6);
    model->SetStatusFX(2 | 4);
    EXPECT_EQ(Tween::Tweens::ActiveCount(), tweens) << "no second fade";
    RunFrames(80, kStatusFrame);
    EXPECT_NEAR(Cloak(), 1.0f, 1e-4);

    model->SetStatusFX(0);
    EXPECT_FALSE(model->get_cloakState());
    EXPECT_EQ(Cloak(), 1.0f) << "a fade in starts at 1";
    EXPECT_FALSE(model->boardingInstance);
    EXPECT_EQ(ObjectPool::Find(model->boardingFx)->get_InUseCount(), 0);
    RunFrames(80, kStatusFrame);
    EXPECT_NEAR(Cloak(), 0.0f, 1e-4);
    EXPECT_EQ(Drawn(), model->lods[0].hulls[0].material) << "the normal material is back after the fade";
}

TEST_F(ShipStatusTest, BoardedTwiceSpawnsOneInstanceAndTheScanEffectGoesAfterTwoSeconds)
{
    model->SetBoarded(true);
    model->SetBoarded(true);
    EXPECT_EQ(ObjectPool::Find(model->boardedFx)->get_Instances().size(), 1u);
    model->SetBoarded(false);
    EXPECT_EQ(ObjectPool::Find(model->boardedFx)->get_InUseCount(), 0);

    model->scanFX = GameObject::New(String("Scan"));
    model->PlayScanFX();
    const Ref<ReravUveruv::Transform> scan = model->get_transform()->GetChild(model->get_transform()->get_childCount() - 1);
    EXPECT_EQ(scan->get_gameObject()->get_name().ToUTF8(), "Scan(Clone)");
    RunFrames(95, kStatusFrame);
    EXPECT_TRUE(Alive(scan));
    RunFrames(10, kStatusFrame);
    EXPECT_FALSE(Alive(scan));
}

TEST_F(ShipStatusTest, BundleNamesComeFromTheBundleOrThePathAndUnsafeNamesAreRefused)
{
    struct Case
    {
        const char* path;
        const char* bundle;
        bool accepted;
        const char* asset;
        const char* bundleName;
    };
    const Case cases[] = {
        {"icons/fleet/star.png", "", true, "star", "playericons/icons_fleet_star"},
        {"/icons/star.v2.png", "", true, "star", "playericons/icons_star"},
        {"star", "", true, "star", "playericons/star"},
        {"ignored/path.png", "fleetbadges", true, "fleetbadges", "fleetbadges"},
        {"icons/../../secrets.png", "", false, "", ""},
        {"//server/share/icon.png", "", false, "", ""},
        {"C:/icons/star.png", "", false, "", ""},
        {"icons\\star.png", "", false, "", ""},
        {"", "", false, "", ""},
        {"icons/star.png", "../bundles", false, "", ""},
    };
    for (const Case& c : cases)
    {
        String asset, bundle;
        EXPECT_EQ(SpaceShipModel::GetAssetBundleNames(LabelIcon{String(c.path), String(c.bundle)}, asset, bundle), c.accepted) << c.path;
        EXPECT_EQ(asset.ToUTF8(), c.asset) << c.path;
        EXPECT_EQ(bundle.ToUTF8(), c.bundleName) << c.path;
    }
}
}
}
