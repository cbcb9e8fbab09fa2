// The rigid body on real Bullet: its stored fields and old form, mass clamps, re-creation keeping
// velocities and explicit mass properties, constraints, force modes, explosions, kinematic bodies
// and the transform-driven flag, interpolation nodes and depth buckets, the pinned errors, and the
// debris pattern of a ship breaking up.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace physx;

namespace
{
class RigidbodyTest : public ::testing::Test, public ColliderWorld
{
protected:
    // A box body without gravity, so only the test's own pushes move it.
    Rigidbody* FloatingBox(const Vector3f& position, float mass = 1)
    {
        Rigidbody* body = MakeBodyBox(position);
        body->SetUseGravity(false);
        body->SetMass(mass);
        return body;
    }
};

struct Version1Body
{
    float m_Mass = 3;
    bool m_FreezeRotation = true;
    int m_CollisionDetection = 1;
    static const char* GetTypeString() { return "Rigidbody"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(m_Mass, "m_Mass");
        t.Transfer(m_FreezeRotation, "m_FreezeRotation");
        t.Align();
        t.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
};

TEST_F(RigidbodyTest, StoredFieldsDefaultsAndOldFreezeRotation)
{
    Rigidbody* body = AddBody(*MakeObject(Vector3f(0, 0, 0)), false);
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, body, int(sizeof(Rigidbody)));
    body->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "m_Mass");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{"m_Mass", "m_Drag", "m_AngularDrag", "m_UseGravity", "m_IsKinematic",
                                        "m_Interpolate", "m_Constraints", "m_CollisionDetection"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(body->GetMass(), 1);
    EXPECT_EQ(body->GetDrag(), 0);
    EXPECT_EQ(body->GetAngularDrag(), 0.05f);
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetIsKinematic());

    Version1Body old;
    ASSERT_TRUE(ReadStoredInto(old, *body));
    EXPECT_EQ(body->GetConstraints(), int(kFreezeRotation));
    EXPECT_EQ(body->GetMass(), 3);
    old.m_FreezeRotation = false;
    ASSERT_TRUE(ReadStoredInto(old, *body));
    EXPECT_EQ(body->GetConstraints(), 0);
}

TEST_F(RigidbodyTest, MassIsClampedAndNaNRefused)
{
    LogCapture log;
    Rigidbody* body = MakeBodyBox(Vector3f(0, 0, 0));
    struct Case
    {
        float set, stored;
    } cases[] = {{0, 1e-7f}, {1e12f, 1e9f}, {-5, 1e-7f}, {INFINITY, 1e9f}, {4, 4}};
    for (const Case& c : cases)
    {
        body->SetMass(c.set);
        EXPECT_EQ(body->GetMass(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(body->GetActor()->getMass(), c.stored) << c.set;
    }
    body->SetMass(std::nanf(""));
    EXPECT_EQ(body->GetMass(), 4);
    EXPECT_FALSE(log.Entries().empty());
}

TEST_F(RigidbodyTest, CollidersOnChildrenAttachAndReparentingMakesThemStatic)
{
    Korvo::GameObject* ship = MakeObject(Vector3f(0, 3, 0));
    Rigidbody* body = AddBody(*ship);
    Korvo::GameObject* hull = MakeObject(Vector3f(1, 3, 0), &TransformOf(*ship));
    BoxCollider* box = AddBox(*hull);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), body);
    EXPECT_EQ(box->GetShape()->getActor(), body->GetActor());
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word2, 2u);
    EXPECT_NEAR(box->GetShape()->getLocalPose().p.x, 1.0f, 1e-5f);
    // The body's mass centre follows its only shape.
    EXPECT_NEAR(body->GetWorldCenterOfMass().x, 1.0f, 1e-4f);

    // Re-parenting out from under the body re-creates the shape on a static actor of its own.
    Korvo::GameObject* dock = MakeObject(Vector3f(5, 0, 0));
    TransformOf(*hull).SetParent(&TransformOf(*dock));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(box->GetShape()->getActor()->getType(), PxActorType::eRIGID_STATIC);
    EXPECT_EQ(body->GetActor()->getNbShapes(), 0u);

    // Back under the body, then the body's game object goes inactive and the hull is moved away.
    TransformOf(*hull).SetParent(&TransformOf(*ship));
    EXPECT_EQ(box->GetRigidbody(), body);
    ship->Deactivate(kNormalDeactivate);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_FALSE(body->IsInScene());
    TransformOf(*hull).SetParent(&TransformOf(*dock));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, MassDistributionFollowsTheSolidShapes)
{
    Korvo::GameObject* ship = MakeObject(Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(*ship);
    body->SetUseGravity(false);
    AddBox(*ship);
    BoxCollider* pod = AddBox(*MakeObject(Vector3f(2, 0, 0), &TransformOf(*ship)));
    EXPECT_NEAR(body->GetCenterOfMass().x, 1.0f, 1e-4f);
    pod->SetIsTrigger(true);
    EXPECT_NEAR(body->GetCenterOfMass().x, 0.0f, 1e-4f);
    pod->SetIsTrigger(false);
    EXPECT_NEAR(body->GetCenterOfMass().x, 1.0f, 1e-4f);
    // An explicit centre stays where it was put.
    body->SetCenterOfMass(Vector3f(0.5f, 0, 0));
    pod->SetIsTrigger(true);
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(body->GetActor()->getMass(), 1);
}

TEST_F(RigidbodyTest, BodyMessageMaskGoesIntoEveryShapeWord0)
{
    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    go->SetLayer(6);
    Rigidbody* body = AddBody(*go);
    BoxCollider* box = AddBox(*go);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 6u);
    body->SupportedMessagesDidChange(kHasCollisionEnterExit);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21400u | 6u);
    body->SupportedMessagesDidChange(kHasCollisionStay);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21C00u | 6u);
    // The collider's own hook leaves a body's shape to the body.
    box->SupportedMessagesDidChange(0);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21C00u | 6u);
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word0, 6u);
}

TEST_F(RigidbodyTest, RecreationKeepsVelocitiesAndExplicitMassProperties)
{
    Rigidbody* body = FloatingBox(Vector3f(0, 0, 0), 2);
    body->SetCenterOfMass(Vector3f(0.25f, 0, 0));
    body->SetInertiaTensor(Vector3f(3, 4, 5));
    body->SetVelocity(Vector3f(1, 2, 3));
    body->SetAngularVelocity(Vector3f(0, 0.5f, 0));
    PxRigidDynamic* before = body->GetActor();

    Korvo::GameObject& go = body->GetGameObject();
    go.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(body->IsInScene());
    EXPECT_NE(body->GetActor(), before);
    go.Activate();
    ASSERT_TRUE(body->IsInScene());
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u);
    EXPECT_EQ(body->GetVelocity(), Vector3f(1, 2, 3));
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f(0, 0.5f, 0));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0.25f, 0, 0));
    EXPECT_EQ(body->GetInertiaTensor(), Vector3f(3, 4, 5));
    EXPECT_FLOAT_EQ(body->GetActor()->getMass(), 2);
}

TEST_F(RigidbodyTest, ConstraintsFreezePositionAxesAndRotationMoments)
{
    // Freezing x keeps the world x of a falling, sliding body and only the x velocity.
    Rigidbody* body = MakeBodyBox(Vector3f(0, 10, 0));
    body->SetConstraints(kFreezePositionX);
    body->SetVelocity(Vector3f(3, 0, 2));
    EXPECT_EQ(body->GetVelocity(), Vector3f(0, 0, 2));
    body->GetActor()->setLinearVelocity(PxVec3(3, 0, 2));
    Step(10);
    const Vector3f p = TransformOf(body->GetGameObject()).GetPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_LT(p.y, 10.0f - 0.1f);
    EXPECT_GT(p.z, 0.3f);
    EXPECT_EQ(body->GetVelocity().x, 0);

    // Freezing rotation about y gives a zero principal moment there, so a torque about y does nothing.
    Rigidbody* spinner = FloatingBox(Vector3f(5, 0, 0));
    spinner->SetConstraints(kFreezeRotationY);
    EXPECT_EQ(spinner->GetInertiaTensor().y, 0);
    EXPECT_GT(spinner->GetInertiaTensor().x, 0);
    spinner->AddTorque(Vector3f(0, 10, 0), kForceModeImpulse);
    spinner->AddTorque(Vector3f(10, 0, 0), kForceModeImpulse);
    Step(2);
    EXPECT_NEAR(spinner->GetAngularVelocity().y, 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(spinner->GetAngularVelocity().x), 0.1f);
    // Releasing the constraint restores the moment.
    spinner->SetConstraints(0);
    EXPECT_GT(spinner->GetInertiaTensor().y, 0);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAsTheirNamesSay)
{
    const float dt = TimeManager::kDefaultFixedTimestep;
    struct Case
    {
        int mode;
        float expectedSpeed; // after one step, for a push of 2 on mass 4
    } cases[] = {
        {kForceModeForce, 2 / 4.0f * dt},
        {kForceModeImpulse, 2 / 4.0f},
        {kForceModeVelocityChange, 2},
        {kForceModeAcceleration, 2 * dt},
        {7, 2 / 4.0f * dt}, // any other mode is a force
    };
    for (const Case& c : cases)
    {
        Rigidbody* body = FloatingBox(Vector3f(float(c.mode) * 10, 0, 0), 4);
        body->AddForce(Vector3f(2, 0, 0), c.mode);
        Step();
        EXPECT_NEAR(body->GetVelocity().x, c.expectedSpeed, 1e-4f) << c.mode;
    }
    // Velocity change on mass 4 is an impulse of 4 * v, seen at once as the change of velocity.
    Rigidbody* body = FloatingBox(Vector3f(0, 20, 0), 4);
    body->AddForce(Vector3f(0, 0, 1.5f), kForceModeVelocityChange);
    EXPECT_NEAR(body->GetVelocity().z, 1.5f, 1e-5f);

    // Ignored: a zero vector, a kinematic body, a body out of the scene, a non-finite vector.
    LogCapture log;
    body->AddForce(Vector3f(0, 0, 0), kForceModeImpulse);
    body->AddForce(Vector3f(NAN, 0, 0), kForceModeImpulse);
    body->AddTorque(Vector3f(0, INFINITY, 0), kForceModeImpulse);
    EXPECT_NEAR(body->GetVelocity().z, 1.5f, 1e-5f);
    EXPECT_TRUE(std::isfinite(body->GetAngularVelocity().y));
    EXPECT_FALSE(log.Entries().empty());
    body->SetIsKinematic(true);
    body->AddForce(Vector3f(5, 0, 0), kForceModeImpulse);
    EXPECT_EQ(body->GetVelocity().x, 0);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAlongTheCentreLineOrUp)
{
    // Outside the body: away from the centre, weaker with distance.
    Rigidbody* near = FloatingBox(Vector3f(1.5f, 0, 0));
    Rigidbody* far = FloatingBox(Vector3f(-2.5f, 0, 0));
    near->AddExplosionForce(10, Vector3f(0, 0, 0), 5, 0, kForceModeImpulse);
    far->AddExplosionForce(10, Vector3f(0, 0, 0), 5, 0, kForceModeImpulse);
    EXPECT_GT(near->GetVelocity().x, 0);
    EXPECT_LT(far->GetVelocity().x, 0);
    EXPECT_GT(near->GetVelocity().x, -far->GetVelocity().x);

    // Inside: along the line from the centre to the centre of mass; at the centre of mass, up.
    Rigidbody* inside = FloatingBox(Vector3f(0, 10, 0));
    inside->AddExplosionForce(10, Vector3f(0, 10, 0.2f), 5, 0, kForceModeImpulse);
    EXPECT_LT(inside->GetVelocity().z, -1.0f);
    EXPECT_NEAR(inside->GetVelocity().x, 0.0f, 1e-4f);
    Rigidbody* centred = FloatingBox(Vector3f(0, -10, 0));
    centred->AddExplosionForce(10, Vector3f(0, -10, 0), 5, 0, kForceModeImpulse);
    EXPECT_GT(centred->GetVelocity().y, 1.0f);
    EXPECT_NEAR(centred->GetVelocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(centred->GetVelocity().z, 0.0f, 1e-4f);

    Vector3f closest;
    float sqrDistance = 0;
    near->ClosestPointOnBounds(Vector3f(0, 0, 0), closest, sqrDistance);
    EXPECT_NEAR(closest.x, 1.0f, 1e-4f);
    EXPECT_NEAR(sqrDistance, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTargetsAndTheirTransforms)
{
    Rigidbody* body = MakeBodyBox(Vector3f(0, 0, 0));
    body->SetIsKinematic(true);
    EXPECT_TRUE(body->GetActor()->isKinematic());
    // A target through the body is reached at the end of the next step and written back.
    body->SetPosition(Vector3f(0, 2, 0));
    EXPECT_FALSE(body->IsTransformDriven());
    body->MoveRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    Step();
    EXPECT_NEAR(body->GetPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(body->GetGameObject()).GetPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(Dot(body->GetRotation(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f))), 1.0f, 1e-4f);

    // Moved through its transform: the body follows, and the manager stops writing it back.
    TransformOf(body->GetGameObject()).SetPosition(Vector3f(3, 0, 0));
    EXPECT_TRUE(body->IsTransformDriven());
    Step();
    EXPECT_NEAR(body->GetPosition().x, 3.0f, 1e-4f);
    body->GetActor()->setKinematicTarget(PxTransform(PxVec3(7, 0, 0)));
    Step();
    EXPECT_NEAR(body->GetPosition().x, 7.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(body->GetGameObject()).GetPosition().x, 3.0f, 1e-4f);
    // Moving it through the body again hands the transform back to the manager.
    body->SetPosition(Vector3f(4, 0, 0));
    EXPECT_FALSE(body->IsTransformDriven());
    Step();
    EXPECT_NEAR(TransformOf(body->GetGameObject()).GetPosition().x, 4.0f, 1e-4f);

    body->SetIsKinematic(false);
    EXPECT_FALSE(body->GetActor()->isKinematic());
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(RigidbodyTest, InterpolationNodesAndDepthBuckets)
{
    Rigidbody* root = MakeBodyBox(Vector3f(0, 0, 0));
    EXPECT_EQ(root->GetInterpolationInfo(), nullptr);
    for (int mode : {kInterpolate, kExtrapolate})
    {
        root->SetInterpolation(mode);
        ASSERT_NE(root->GetInterpolationInfo(), nullptr) << mode;
        EXPECT_EQ(root->GetInterpolationInfo()->body, root);
        EXPECT_EQ(physics->GetInterpolationInfos().size(), 1u);
    }
    root->SetInterpolation(kNoInterpolation);
    EXPECT_TRUE(physics->GetInterpolationInfos().empty());

    Korvo::GameObject* middle = MakeObject(Vector3f(0, 0, 0), &TransformOf(root->GetGameObject()));
    Rigidbody* nested = MakeBodyBox(Vector3f(0, 0, 2), Vector3f(1, 1, 1), &TransformOf(*middle));
    auto at = [this](int depth, const Rigidbody* body) {
        const std::vector<Rigidbody*>& bucket = physics->GetBodiesAtDepth(depth);
        return std::find(bucket.begin(), bucket.end(), body) != bucket.end();
    };
    EXPECT_TRUE(at(0, root));
    EXPECT_TRUE(at(2, nested));
    DestroyObjectHighLevel(nested);
    EXPECT_FALSE(at(2, nested));
}

// Writes RigidbodyFuzzer's seeds (a mode byte, the body's length, the body's stored bytes, the
// box's): KORVO_RIGIDBODY_SEED_DIR=tests/Runtime/Dynamics/RigidbodyCorpus
// RigidbodyTests --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzSeeds
TEST_F(RigidbodyTest, DISABLED_WriteFuzzSeeds)
{
    const char* dir = std::getenv("KORVO_RIGIDBODY_SEED_DIR");
    ASSERT_NE(nullptr, dir);
    Korvo::GameObject* go = MakeObject(Vector3f(0, 1, 0));
    Rigidbody* body = AddBody(*go, false);
    BoxCollider* box = AddBox(*go, false);
    const auto save = [&](const std::string& name, uint8_t mode) {
        const bool swap = (mode & 1) != 0;
        using serializetest::WriteToBytes;
        const TransferInstructionFlags flags = kTransferSkipHierarchyLinks;
        const dynamic_array<uint8_t> bodyBytes =
            swap ? WriteToBytes<Rigidbody, true>(*body, flags) : WriteToBytes<Rigidbody, false>(*body, flags);
        const dynamic_array<uint8_t> boxBytes =
            swap ? WriteToBytes<BoxCollider, true>(*box, flags) : WriteToBytes<BoxCollider, false>(*box, flags);
        ASSERT_LE(bodyBytes.size(), 255u);
        FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputc(mode, f);
        std::fputc(int(bodyBytes.size()), f);
        std::fwrite(bodyBytes.data(), 1, bodyBytes.size(), f);
        std::fwrite(boxBytes.data(), 1, boxBytes.size(), f);
        std::fclose(f);
    };
    save("defaults", 0);
    save("defaults-swapped", 1);
    body->SetMass(4.5f);
    body->SetDrag(0.25f);
    body->SetUseGravity(false);
    body->SetCenterOfMass(Vector3f(0.5f, 0, 0));
    box->SetSize(Vector3f(2, 0.5f, 1));
    box->SetCenter(Vector3f(0, 0.25f, 0));
    save("floating", 0);
    save("floating-tolerant", 2);
    body->SetIsKinematic(true);
    save("kinematic-swapped-tolerant", 3);
}

TEST_F(RigidbodyTest, PinnedErrors)
{
    LogCapture log;
    Rigidbody* body = FloatingBox(Vector3f(1, 2, 3));
    const Quaternionf before = body->GetRotation();
    body->SetRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_TRUE(log.Contains("Rotation quaternions must be unit length."));
    body->MoveRotation(Quaternionf(NAN, 0, 0, 1));
    EXPECT_EQ(body->GetRotation(), before);
    EXPECT_EQ(body->GetPosition(), Vector3f(1, 2, 3));

    log.Clear();
    for (Vector3f bad : {Vector3f(1, 0, 1), Vector3f(1, 1, 1e-7f), Vector3f(NAN, 1, 1)})
    {
        body->SetInertiaTensor(bad);
        EXPECT_TRUE(log.Contains("Inertia tensor must be larger then zero in all coordinates."));
        log.Clear();
    }
    EXPECT_FALSE(body->IsInertiaAutomatic());
    body->SetInertiaTensor(Vector3f(2, 2, 2));
    EXPECT_EQ(body->GetInertiaTensor(), Vector3f(2, 2, 2));
    EXPECT_TRUE(log.Entries().empty());
}

// A ship's debris: 20 boxes under one model are found, put to sleep, woken, blown apart with a
// spin each, and put to sleep again.
TEST_F(RigidbodyTest, DebrisBreaksUpAndSleepsAsTheShipScriptDrivesIt)
{
    Korvo::GameObject* model = MakeObject(Vector3f(0, 0, 0));
    for (int i = 0; i < 20; ++i)
    {
        const float angle = float(i) * 6.2831853f / 20;
        Rigidbody* piece = MakeBodyBox(Vector3f(std::cos(angle) * 1.5f, float(i % 3) * 0.3f - 0.3f, std::sin(angle) * 1.5f),
                                       Vector3f(0.4f, 0.4f, 0.4f), &TransformOf(*model));
        piece->SetUseGravity(false);
    }
    // FindRigidbodys: every body below the model, with its start position.
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3f> starts;
    Transform& root = TransformOf(*model);
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Rigidbody* body = root.GetChild(i).GetGameObject().QueryComponent<Rigidbody>())
        {
            bodies.push_back(body);
            starts.push_back(root.GetChild(i).GetPosition());
        }
    ASSERT_EQ(bodies.size(), 20u);

    for (Rigidbody* body : bodies)
        body->Sleep();
    for (Rigidbody* body : bodies)
        EXPECT_TRUE(body->IsSleeping());
    Step(5);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(TransformOf(bodies[i]->GetGameObject()).GetPosition(), starts[i]);

    for (Rigidbody* body : bodies)
        body->WakeUp();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        EXPECT_FALSE(bodies[i]->IsSleeping());
        bodies[i]->AddExplosionForce(7, Vector3f(0, 0, 0), 2, 0, kForceModeImpulse);
        bodies[i]->AddTorque(QuaternionToEuler(AxisAngleToQuaternion(Vector3f(0.3f, 1, 0.2f), float(i))), kForceModeForce);
    }
    Step(25); // half a second
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        const Vector3f moved = TransformOf(bodies[i]->GetGameObject()).GetPosition() - starts[i];
        const Vector3f outward = Normalize(Vector3f(starts[i].x, 0, starts[i].z));
        EXPECT_GT(Dot(moved, outward), 0.5f) << i;
        EXPECT_FALSE(bodies[i]->IsSleeping()) << i;
        EXPECT_GT(Magnitude(bodies[i]->GetAngularVelocity()), 0.01f) << i;
    }

    for (Rigidbody* body : bodies)
    {
        body->SetVelocity(Vector3f(0, 0, 0));
        body->Sleep();
    }
    for (Rigidbody* body : bodies)
        EXPECT_TRUE(body->IsSleeping());
    const Vector3f rest = TransformOf(bodies[0]->GetGameObject()).GetPosition();
    Step(5);
    EXPECT_EQ(TransformOf(bodies[0]->GetGameObject()).GetPosition(), rest);
}
} // namespace
