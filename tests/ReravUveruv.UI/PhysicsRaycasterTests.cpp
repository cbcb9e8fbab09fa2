// The 3D physics raycaster over the scripted 3D queries; the 2D one over a 2D world of test colliders.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "tests/Shared/Physics2DTestColliders.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;
using ReravUveruv::ScriptedPhysicsHits;

class PhysicsRaycasterTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
        pointer->position = ReravUveruv::Vector2(10, 20);
    }
    void TearDown() override
    {
        ScriptedPhysicsHits::Clear();
        results.clear();
        pointer = nullptr;
        system = nullptr;
        UILibraryTest::TearDown();
    }
    ReravUveruv::RaycastHit Hit3D(const Ref<GameObject>& go, float distance)
    {
        ReravUveruv::RaycastHit hit;
        hit.collider = go->get_transform();
        hit.distance = distance;
        hit.point = ReravUveruv::Vector3(0, 0, distance);
        hit.normal = ReravUveruv::Vector3(0, 0, -1);
        return hit;
    }
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    std::vector<RaycastResult> results;
};
} // namespace

TEST_F(PhysicsRaycasterTest, WithoutAnyCameraNothingIsHit)
{
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(Make("NoCamera"));
    ScriptedPhysicsHits::Set({Hit3D(Make("Box"), 3)});
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(raycaster->get_depth(), 16777215);
    EXPECT_EQ(raycaster->get_finalEventMask(), -1);
    system->RaycastAll(pointer.Get(), results);
    EXPECT_TRUE(results.empty());
}

TEST_F(PhysicsRaycasterTest, HitsComeNearestFirstWithTheirPointAndNormal)
{
    Ref<GameObject> eye = Make("Eye");
    Ref<ReravUveruv::Camera> camera = Add<ReravUveruv::Camera>(eye);
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(eye);
    Ref<GameObject> far = Make("Far");
    Ref<GameObject> near = Make("Near");
    Ref<GameObject> gone = Make("Gone");
    Ref<GameObject> beyond = Make("Beyond");
    const float range = camera->get_farClipPlane() - camera->get_nearClipPlane();
    ScriptedPhysicsHits::Set({Hit3D(far, 8), Hit3D(gone, 1), Hit3D(near, 2), Hit3D(beyond, range + 1)});
    ReravUveruv::Object::DestroyImmediate(gone);

    EXPECT_EQ(raycaster->get_eventCamera().Get(), camera.Get());
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].get_gameObject().Get(), near.Get());
    EXPECT_EQ(results[0].distance, 2);
    EXPECT_EQ(results[0].worldPosition, ReravUveruv::Vector3(0, 0, 2));
    EXPECT_EQ(results[0].worldNormal, ReravUveruv::Vector3(0, 0, -1));
    EXPECT_EQ(results[0].screenPosition, pointer->position);
    EXPECT_EQ(results[1].get_gameObject().Get(), far.Get());
    EXPECT_EQ(results[1].index, 1);

    // The event mask narrows the camera's culling mask.
    raycaster->set_eventMask(0);
    EXPECT_EQ(raycaster->get_finalEventMask(), 0);
    system->RaycastAll(pointer.Get(), results);
    EXPECT_TRUE(results.empty());
}

// The canvas pattern: a screen ray through the 2D world, which at run time holds no collider.
TEST_F(PhysicsRaycasterTest, TwoDimensionalHitsComeFromThe2DWorldAndMeasureFromTheCamera)
{
    Physics2DSettings* settings = StartPhysics2DModule();
    Ref<GameObject> eye = Make("Eye2D");
    Add<ReravUveruv::Camera>(eye);
    Add<Physics2DRaycaster>(eye);
    system->RaycastAll(pointer.Get(), results);
    EXPECT_TRUE(results.empty()) << "the empty world";

    // A box wide enough to catch the pointer's ray, 5 in front of the camera.
    Korvo::GameObject* sprite = MakeGameObject("Sprite");
    static_cast<::Transform*>(sprite->QueryComponentTransform())->SetPosition(Vector3f(0, 0, 5));
    AddTestBox(*sprite, Vector2f(1000, 1000));
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].get_gameObject()->get_name().ToUTF8(), "Sprite");
    EXPECT_FLOAT_EQ(results[0].distance, 5);
    EXPECT_EQ(results[0].sortingLayer, 0);
    EXPECT_EQ(results[0].depth, 0);

    for (int id : objectIDs)
        if (Object* go = Object::IDToPointer(id))
            DestroyObjectHighLevel(go);
    objectIDs.clear();
    StopPhysics2DModule(settings);
}
} // namespace UILibraryTests
