// The 3D physics raycaster over real box colliders, and the 2D one over the scripted 2D queries.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/ScriptApi/Physics.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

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
    // A unit box whose near face is `distance` along the pointer's ray from the camera.
    Ref<GameObject> BoxOnRay(const char* name, const ReravUveruv::Ray& ray, float distance)
    {
        Ref<GameObject> go = Make(name);
        go->get_transform()->set_position(ray.GetPoint(distance + 0.5f));
        go->get_transform()->set_rotation(ReravUveruv::Quaternion::LookRotation(ray.m_Direction));
        ScriptPhysicsWorld::AddBox(go);
        return go;
    }
    ScriptPhysicsWorld world;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    std::vector<RaycastResult> results;
};
} // namespace

TEST_F(PhysicsRaycasterTest, WithoutAnyCameraNothingIsHit)
{
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(Make("NoCamera"));
    BoxOnRay("Box", ReravUveruv::Ray(ReravUveruv::Vector3(0, 0, 0), ReravUveruv::Vector3(0, 0, 1)), 3);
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
    const ReravUveruv::Ray ray = camera->ScreenPointToRay(ReravUveruv::Vector3(pointer->position.x, pointer->position.y, 0));
    const float range = camera->get_farClipPlane() - camera->get_nearClipPlane();
    Ref<GameObject> far = BoxOnRay("Far", ray, 8);
    Ref<GameObject> gone = BoxOnRay("Gone", ray, 1);
    Ref<GameObject> near = BoxOnRay("Near", ray, 2);
    BoxOnRay("Beyond", ray, range + 1);
    ReravUveruv::Object::DestroyImmediate(gone);

    EXPECT_EQ(raycaster->get_eventCamera().Get(), camera.Get());
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].get_gameObject().Get(), near.Get());
    EXPECT_NEAR(results[0].distance, 2, 1e-3f);
    const ReravUveruv::Vector3 nearPoint = ray.GetPoint(2);
    EXPECT_NEAR(results[0].worldPosition.x, nearPoint.x, 1e-3f);
    EXPECT_NEAR(results[0].worldPosition.y, nearPoint.y, 1e-3f);
    EXPECT_NEAR(results[0].worldPosition.z, nearPoint.z, 1e-3f);
    EXPECT_NEAR(ReravUveruv::Vector3::Dot(results[0].worldNormal, ray.m_Direction), -1, 1e-4f) << "the face towards the camera";
    EXPECT_EQ(results[0].screenPosition, pointer->position);
    EXPECT_EQ(results[1].get_gameObject().Get(), far.Get());
    EXPECT_EQ(results[1].index, 1);

    // The event mask narrows the camera's culling mask.
    raycaster->set_eventMask(0);
    EXPECT_EQ(raycaster->get_finalEventMask(), 0);
    system->RaycastAll(pointer.Get(), results);
    EXPECT_TRUE(results.empty());
}

TEST_F(PhysicsRaycasterTest, ACameraRayThroughThreeStackedBoxesFindsTheNearestCollider)
{
    // The clickables' pick: a camera ray through Physics.RaycastAll, then the raycaster's report.
    Ref<GameObject> eye = Make("Eye");
    Ref<ReravUveruv::Camera> camera = Add<ReravUveruv::Camera>(eye);
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(eye);
    const ReravUveruv::Ray ray = camera->ScreenPointToRay(ReravUveruv::Vector3(pointer->position.x, pointer->position.y, 0));
    Ref<GameObject> middle = BoxOnRay("Middle", ray, 6);
    Ref<GameObject> top = BoxOnRay("Top", ray, 3);
    BoxOnRay("Bottom", ray, 9);

    Ref<ScriptRuntime::Array<ReravUveruv::RaycastHit>> hits = ReravUveruv::Physics::RaycastAll(ray);
    ASSERT_EQ(hits->GetLength(), 3u);
    const ReravUveruv::RaycastHit* nearest = nullptr;
    for (const ReravUveruv::RaycastHit& hit : *hits)
        if (nearest == nullptr || hit.get_distance() < nearest->get_distance())
            nearest = &hit;
    EXPECT_EQ(nearest->get_collider().Get(), top->GetComponent<ReravUveruv::BoxCollider>().Get());
    EXPECT_EQ(nearest->get_transform().Get(), top->get_transform().Get());
    EXPECT_EQ(nearest->get_rigidbody().Get(), nullptr);

    ReravUveruv::RaycastHit closest;
    ASSERT_TRUE(ReravUveruv::Physics::Raycast(ray, closest));
    EXPECT_EQ(closest.get_collider()->get_gameObject().Get(), top.Get());

    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].get_gameObject().Get(), top.Get());
    EXPECT_EQ(results[1].get_gameObject().Get(), middle.Get());
}

TEST_F(PhysicsRaycasterTest, TwoDimensionalHitsMeasureFromTheCamera)
{
    Ref<GameObject> eye = Make("Eye2D");
    Add<ReravUveruv::Camera>(eye);
    Add<Physics2DRaycaster>(eye);
    Ref<GameObject> sprite = Make("Sprite");
    sprite->get_transform()->set_position(ReravUveruv::Vector3(3, 4, 0));
    ReravUveruv::RaycastHit2D hit;
    hit.collider = sprite->get_transform();
    hit.transform = sprite->get_transform();
    hit.point = ReravUveruv::Vector2(3, 4);
    hit.normal = ReravUveruv::Vector2(0, 1);
    ScriptedPhysicsHits::Set2D({hit});

    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FLOAT_EQ(results[0].distance, 5);
    EXPECT_EQ(results[0].worldPosition, ReravUveruv::Vector3(3, 4, 0));
    EXPECT_EQ(results[0].worldNormal, ReravUveruv::Vector3(0, 1, 0));
    EXPECT_EQ(results[0].sortingLayer, 0);
    EXPECT_EQ(results[0].depth, 0);
}
} // namespace UILibraryTests
