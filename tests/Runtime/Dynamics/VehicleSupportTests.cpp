// The scene's periphery: the vehicle set (creation, filter refresh, raycast buffer growth, the wheel
// pre-filter, clean-up) and the wheel support on kit vehicles made by hand, the controller manager,
// filter and hit report, the joint forces and the clothing scene's step.

#include "Runtime/Dynamics/CharacterControllerSupport.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/JointSupport.h"
#include "Runtime/Dynamics/PhysicsVehicles.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Dynamics/WheelSupport.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace physx;

namespace
{
std::vector<PxShape*> ShapesOf(PxRigidActor& actor)
{
    std::vector<PxShape*> shapes(actor.getNbShapes());
    actor.getShapes(shapes.data(), PxU32(shapes.size()));
    return shapes;
}
} // namespace

TEST(VehicleSetTest, FilterRefreshBufferGrowthAndCleanup)
{
    MeshColliderWorld world;
    VehicleSet& set = GetVehicleSet();
    ASSERT_TRUE(set.created);
    EXPECT_GE(set.vehicles.capacity(), 256u);
    EXPECT_EQ(set.dirtyBits.size(), 256u);
    EXPECT_EQ(set.raycastCapacity, 128u);

    Mesh* cube = world.Own(MakeCubeMesh());
    Korvo::GameObject* car = world.MakeObject(Vector3f(0, 5, 0));
    Rigidbody* body = world.AddBody(*car, false);
    Korvo::GameObject* wheelObject = world.MakeObject(Vector3f(1, 5, 0), &MeshColliderWorld::TransformOf(*car));
    world.AddMeshCollider(*car, cube, true);
    world.AddMeshCollider(*wheelObject, cube, true);
    std::vector<PxShape*> shapes = ShapesOf(*body->GetActor());
    ASSERT_EQ(shapes.size(), 2u);
    for (PxShape* shape : shapes)
    {
        PxFilterData data = shape->getQueryFilterData();
        data.word2 = 0x1234;
        shape->setQueryFilterData(data);
    }

    // 200 wheels: more than the 128 raycasts the buffer holds.
    PxVehicleNoDrive* vehicle = PxVehicleNoDrive::allocate(200);
    vehicle->setup(PhysicsManager::GetDynamicsSDK(), body->GetActor(), PxVehicleWheelsSimData(200));
    std::vector<PxShape*> wheels(200, shapes[1]);
    const int index = AddVehicle(vehicle, wheels);
    world.physics->InvalidateVehicle(index);
    world.physics->InvalidateVehicle(index);
    EXPECT_EQ(set.dirty.size(), 1u);
    world.Step();
    EXPECT_EQ(set.raycastCapacity, 232u);
    EXPECT_TRUE(set.dirty.empty());
    for (PxShape* shape : shapes)
        EXPECT_EQ(shape->getQueryFilterData().word2, (PxU32(index + 1) << 16) | 0x1234u);
    ASSERT_EQ(set.results[size_t(index)].wheels.size(), 200u);

    // A wheel result touching a collider's shape is reset when that collider goes.
    set.results[size_t(index)].wheels[3].tireContactShape = shapes[0];
    set.results[size_t(index)].wheels[3].isInAir = false;
    ResetWheelQueriesTouchingShape(shapes[0]);
    EXPECT_EQ(set.results[size_t(index)].wheels[3].tireContactShape, nullptr);

    PhysicsManager::RecreateScene(); // bodies remain: the scene stays
    EXPECT_EQ(set.vehicles.size(), 1u);
    DestroyObjectHighLevel(car);
    world.objects.clear();
    PhysicsManager::CleanupDynamicsScene();
    EXPECT_TRUE(set.vehicles.empty());
    EXPECT_EQ(set.wheelCount, 0);
    EXPECT_EQ(set.batchQuery, nullptr);
    PhysicsManager::CreateDynamicsScene(false);
    EXPECT_EQ(set.raycastCapacity, 128u);
}

TEST(VehicleSetTest, WheelPreFilter)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    MeshCollider* ground = world.AddMeshCollider(*world.MakeObject(Vector3f(0, 0, 0)), cube, true);
    MeshCollider* trigger = world.AddMeshCollider(*world.MakeObject(Vector3f(3, 0, 0)), cube, true);
    trigger->SetIsTrigger(true);
    const PxFilterData groundData = ground->GetShape()->getQueryFilterData();
    PxFilterData wheel(0, 0, 0, 0);
    auto with = [](PxFilterData d, PxU32 word2) {
        d.word2 = word2;
        return d;
    };
    PxU32 flags = 0;
    struct Case
    {
        const char* name;
        PxFilterData wheel, shape;
        PxU32 expected;
    };
    std::vector<Case> cases = {
        {"ground", wheel, groundData, PxQueryHitType::eBLOCK},
        {"another vehicle", with(wheel, 2u << 16), with(groundData, 3u << 16), PxQueryHitType::eBLOCK},
        {"own vehicle", with(wheel, 2u << 16), with(groundData, 2u << 16), PxQueryHitType::eNONE},
        {"no collider", wheel, PxFilterData(0, 0, 0, 0), PxQueryHitType::eNONE},
        {"trigger", wheel, trigger->GetShape()->getQueryFilterData(), PxQueryHitType::eNONE},
        {"never collide", with(wheel, 0x10), groundData, PxQueryHitType::eNONE},
    };
    auto& matrix = const_cast<std::vector<std::uint32_t>&>(world.physics->GetLayerCollisionMatrix());
    matrix[0] &= ~(1u << 5);
    matrix[5] &= ~1u;
    PxFilterData layer5 = wheel;
    layer5.word0 = 5;
    cases.push_back({"ignored layers", layer5, groundData, PxQueryHitType::eNONE});
    for (const Case& c : cases)
        EXPECT_EQ(VehicleWheelRaycastPreFilter(c.wheel, c.shape, nullptr, 0, flags), c.expected) << c.name;
    matrix[0] |= 1u << 5;
    matrix[5] |= 1u;
}

TEST(WheelSupportTest, GlobalSizesUseTheYScale)
{
    MeshColliderWorld world;
    Korvo::GameObject* go = world.MakeObject(Vector3f(0, 0, 0));
    Transform& transform = MeshColliderWorld::TransformOf(*go);
    WheelParameters wheel;
    wheel.transform = &transform;
    wheel.radius = 0.5f;
    wheel.suspensionDistance = 0;
    wheel.forceAppPointDistance = 0.25f;
    transform.SetLocalScale(Vector3f(7, -2, 9));
    EXPECT_FLOAT_EQ(WheelSupport::GetGlobalRadius(wheel), 1.0f);
    EXPECT_FLOAT_EQ(WheelSupport::GetGlobalSuspensionDistance(wheel), 1e-5f);
    EXPECT_FLOAT_EQ(WheelSupport::GetGlobalForceAppPointDistance(wheel), 0.5f);
    for (float y : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        transform.SetLocalScale(Vector3f(1, y, 1));
        EXPECT_FLOAT_EQ(WheelSupport::GetGlobalRadius(wheel), 1e-5f) << y;
        EXPECT_TRUE(std::isfinite(WheelSupport::GetGlobalForceAppPointDistance(wheel))) << y;
    }
}

TEST(WheelSupportTest, OffsetsAndSprungMasses)
{
    MeshColliderWorld world;
    Korvo::GameObject* car = world.MakeObject(Vector3f(10, 0, 0));
    Rigidbody* body = world.AddBody(*car, true);
    body->SetCenterOfMass(Vector3f(0, 0, 0)); // explicit, so the wheels' shapes do not move it
    std::vector<WheelParameters> wheels(4);
    const Vector3f corners[] = {{-1, 0, 2}, {1, 0, 2}, {-1, 0, -1}, {1, 0, -1}};
    for (int i = 0; i < 4; ++i)
    {
        Korvo::GameObject* w = world.MakeObject(Vector3f(10, 0, 0) + corners[i], &MeshColliderWorld::TransformOf(*car));
        wheels[i].transform = &MeshColliderWorld::TransformOf(*w);
        wheels[i].wheelIndex = i;
    }
    PxVehicleNoDrive* vehicle = PxVehicleNoDrive::allocate(4);
    WheelSupport::UpdateVehicleSpringCMOffsetsAndMasses(wheels, *body, *vehicle, 1200);
    const PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
    EXPECT_FLOAT_EQ(data.getWheelCentreOffset(0).z, 2.0f); // relative to the centre of mass
    EXPECT_FLOAT_EQ(data.getWheelCentreOffset(3).x, 1.0f);
    float sum = 0, moment = 0;
    for (PxU32 i = 0; i < 4; ++i)
    {
        sum += data.getSuspensionData(i).sprungMass;
        moment += data.getSuspensionData(i).sprungMass * data.getWheelCentreOffset(i).z;
    }
    EXPECT_NEAR(sum, 1200, 1e-2);
    EXPECT_NEAR(moment, 0, 1e-2);
    EXPECT_NEAR(data.getSuspensionData(0).sprungMass, 200, 1e-2); // the front wheels are twice as far
    EXPECT_NEAR(data.getSuspensionData(2).sprungMass, 400, 1e-2);

    // A centre of mass outside the wheels gives negative masses: every wheel gets an equal share.
    body->SetCenterOfMass(Vector3f(0, 0, 5));
    WheelSupport::UpdateVehicleSpringCMOffsetsAndMasses(wheels, *body, *vehicle, 1200);
    for (PxU32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(data.getSuspensionData(i).sprungMass, 300) << i;
    vehicle->free();
}

TEST(ControllerSupportTest, OneManagerFollowsTheScene)
{
    MeshColliderWorld world;
    PxControllerManager* manager = CharacterController::GetControllerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getScene(), PhysicsManager::GetDynamicsScene());
    PhysicsManager::RecreateScene(); // an empty scene is made again
    manager = CharacterController::GetControllerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getScene(), PhysicsManager::GetDynamicsScene());
    // Also a scene made again directly.
    PhysicsManager::CleanupDynamicsScene();
    PhysicsManager::CreateDynamicsScene(false);
    manager = CharacterController::GetControllerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getScene(), PhysicsManager::GetDynamicsScene());
}

TEST(ControllerSupportTest, FilterChecksTheLayerMatrixFirst)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    Korvo::GameObject* a = world.MakeObject(Vector3f(0, 0, 0));
    Korvo::GameObject* b = world.MakeObject(Vector3f(3, 0, 0));
    a->SetLayer(3);
    b->SetLayer(4);
    Rigidbody* bodyA = world.AddBody(*a, true);
    Rigidbody* bodyB = world.AddBody(*b, true);
    MeshCollider* ca = world.AddMeshCollider(*a, cube, true);
    MeshCollider* cb = world.AddMeshCollider(*b, cube, true);
    PxController first, second;
    first.setActor(bodyA->GetActor());
    first.setUserData(ca);
    second.setActor(bodyB->GetActor());
    second.setUserData(cb);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(first, second));
    ca->IgnoreCollision(*cb, true);
    EXPECT_FALSE(filter.filter(first, second));
    ca->IgnoreCollision(*cb, false);

    auto& matrix = const_cast<std::vector<std::uint32_t>&>(world.physics->GetLayerCollisionMatrix());
    matrix[3] &= ~(1u << 4);
    matrix[4] &= ~(1u << 3);
    EXPECT_FALSE(filter.filter(first, second)); // whatever the ignore lists say
    matrix[3] |= 1u << 4;
    matrix[4] |= 1u << 3;
}

TEST(ControllerSupportTest, HitsAreRecordedOnlyForReceiversAndDrainedWhileAlive)
{
    MeshColliderWorld world;
    Mesh* cube = world.Own(MakeCubeMesh());
    Korvo::GameObject* mover = world.MakeObject(Vector3f(0, 0, 0));
    MeshCollider* moverCollider = world.AddMeshCollider(*mover, cube, true);
    Korvo::GameObject* wall = world.MakeObject(Vector3f(3, 0, 0));
    MeshCollider* wallCollider = world.AddMeshCollider(*wall, cube, true);
    PxController controller;
    controller.setUserData(moverCollider);
    PxControllerShapeHit hit;
    hit.controller = &controller;
    hit.shape = wallCollider->GetShape();
    hit.worldPos = {2.5, 1.25, 0.5};
    hit.worldNormal = PxVec3(-1, 0, 0);
    hit.dir = PxVec3(1, 0, 0);
    hit.length = 0.75f;
    ControllerHitReport& report = GetControllerHitReport();
    report.DrainHits();
    report.onShapeHit(hit);
    EXPECT_TRUE(report.GetHits().empty()); // nobody receives OnControllerColliderHit

    mover->AddComponentInternal(ProduceObject<ControllerHitProbe>());
    mover->SetSupportedMessagesDirty();
    report.onShapeHit(hit);
    ASSERT_EQ(report.GetHits().size(), 1u);
    const RecordedControllerColliderHit& recorded = report.GetHits()[0];
    EXPECT_EQ(recorded.collider, wallCollider);
    EXPECT_FLOAT_EQ(recorded.point.y, 1.25f);
    EXPECT_FLOAT_EQ(recorded.normal.x, -1.0f);
    EXPECT_FLOAT_EQ(recorded.motionLength, 0.75f);
    EXPECT_EQ(report.DrainHits().size(), 1u);

    report.onShapeHit(hit);
    DestroyObjectHighLevel(wall); // gone before the drain
    EXPECT_TRUE(report.DrainHits().empty());
}

namespace
{
class TestJoint : public Korvo::Joint
{
public:
    TestJoint() { m_Joint = &kitJoint; }
    physx::PxJoint kitJoint;
};

class CountingCloth : public ClothingSceneCloth
{
public:
    void ReadBackSkinnedBuffers() override { ++readBacks; }
    int readBacks = 0;
};

class ClothingSceneTest : public ::testing::Test, public MeshColliderWorld, public VirtualTimeFixture
{
protected:
    ClothingSceneTest() : VirtualTimeFixture(false) {}
};
} // namespace

TEST(JointSupportTest, CurrentForcesComeFromTheKitConstraint)
{
    TestJoint joint;
    joint.kitJoint.getConstraint()->setForce(PxVec3(1, 2, 3), PxVec3(0, -4, 0));
    Vector3f linear, angular;
    joint.GetCurrentForces(linear, angular);
    EXPECT_EQ(linear, Vector3f(1, 2, 3));
    EXPECT_EQ(angular, Vector3f(0, -4, 0));
}

TEST_F(ClothingSceneTest, StepsWithTheFrameDeltaReadsBackAlwaysAndGoesWhenEmpty)
{
    EXPECT_FALSE(PhysicsManager::HasClothingScene());
    PxScene* scene = physics->GetClothingScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene, physics->GetClothingScene());
    EXPECT_FLOAT_EQ(scene->getGravity().y, physics->GetGravity().y);
    CountingCloth cloth;
    PhysicsManager::AddToClothingScene(&cloth);

    SetIsWorldPlaying(true);
    Frame(0); // paused: no step, but the buffers are read back
    physics->UpdateCloths();
    EXPECT_EQ(cloth.readBacks, 1);
    Frame(0.02);
    physics->UpdateCloths();
    EXPECT_EQ(cloth.readBacks, 2);
    EXPECT_TRUE(PhysicsManager::HasClothingScene());

    PhysicsManager::RemoveFromClothingScene(&cloth);
    physics->UpdateCloths(); // an empty clothing scene is released
    EXPECT_FALSE(PhysicsManager::HasClothingScene());
    EXPECT_EQ(cloth.readBacks, 2);
    SetIsWorldPlaying(false);
}

namespace
{
std::vector<SkinnedMeshRenderer*> gUploaded;
std::vector<SkinnedMeshRenderer*> gSkinned;
int gSkinPasses = 0;
} // namespace

TEST_F(ClothingSceneTest, TheFramesClothStepSkinsThenUploadsTheRenderersOnce)
{
    SkinnedMeshRenderer* renderer = ProduceObject<SkinnedMeshRenderer>();
    objects.push_back(renderer->GetInstanceID());
    gSkinned = {renderer};
    gUploaded.clear();
    gSkinPasses = 0;
    PhysicsManager::SetClothRendererHooks(
        [](std::vector<SkinnedMeshRenderer*>& renderers) {
            ++gSkinPasses;
            renderers = gSkinned;
        },
        [](const std::vector<SkinnedMeshRenderer*>& renderers) { gUploaded = renderers; });
    SetIsWorldPlaying(true);
    Frame(0.02);
    physics->UpdateCloths();
    physics->FinishUpdatingCloths();
    EXPECT_EQ(gSkinPasses, 0) << "no clothing scene, no pass";

    CountingCloth cloth;
    physics->GetClothingScene();
    PhysicsManager::AddToClothingScene(&cloth);
    physics->UpdateCloths();
    EXPECT_EQ(cloth.readBacks, 1) << "skinned, then simulated and read back";
    physics->FinishUpdatingCloths();
    EXPECT_EQ(gSkinPasses, 1);
    EXPECT_EQ(gUploaded, std::vector<SkinnedMeshRenderer*>{renderer});
    gUploaded.clear();
    physics->FinishUpdatingCloths();
    EXPECT_TRUE(gUploaded.empty()) << "the list is emptied after its upload";

    PhysicsManager::RemoveFromClothingScene(&cloth);
    physics->UpdateCloths();
    EXPECT_FALSE(PhysicsManager::HasClothingScene());
    PhysicsManager::SetClothRendererHooks(nullptr, nullptr);
    SetIsWorldPlaying(false);
}
