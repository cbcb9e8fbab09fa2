// The 2D manager: the module's start-up and shut-down with the frame-loop slots, the fixed step of
// the world, and the pose helpers of the write-back and the frame update.

#include "tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
class Physics2DManagerTest : public ::testing::Test, public Physics2DSettingsFixture
{
protected:
    void SetUp() override { InitializePhysics2DModule(); }
    void TearDown() override { CleanupPhysics2DModule(); }
};

Quaternionf AboutAxis(float x, float y, float z, float degrees)
{
    return AxisAngleToQuaternion(Vector3f(x, y, z), degrees * 0.017453292f);
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-5f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST_F(Physics2DManagerTest, ModulePublishesTheManagerAndFillsTheSlots)
{
    IPhysics2D* manager = GetIPhysics2D();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetPhysicsManager2D(), manager);
    EXPECT_NE(gPlayerLoopCallbacks.Physics2DFixedUpdate, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.Physics2DUpdate, nullptr);
    CleanupPhysics2DModule();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetPhysicsManager2D(), nullptr);
    gPlayerLoopCallbacks.Physics2DFixedUpdate(); // without a manager the slot does nothing
    gPlayerLoopCallbacks.Physics2DUpdate();
    InitializePhysics2DModule();
}

// The module registration's set-up and clean-up reach the library's (handed over at load).
TEST_F(Physics2DManagerTest, RegisteredModuleCallsThrough)
{
    const StaticModule* module = nullptr;
    for (const StaticModule& entry : kStaticModules)
        if (std::string(entry.name) == "Physics2D")
            module = &entry;
    ASSERT_NE(module, nullptr);
    module->cleanup();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    module->setup();
    EXPECT_NE(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetPhysicsManager2D(), GetIPhysics2D());
}

TEST_F(Physics2DManagerTest, FixedStepAdvancesTheWorld)
{
    GetTimeManager().SetFixedDeltaTime(0.02f);
    b2World* world = GetPhysicsWorld2D();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world->CreateBody(&def);
    b2MassData mass = {1, b2Vec2(0, 0), 1}; // the library leaves a body without fixtures massless
    body->SetMassData(&mass);
    gPlayerLoopCallbacks.Physics2DFixedUpdate();
    EXPECT_NEAR(body->GetLinearVelocity().y, -9.81f * 0.02f, 1e-5f);
    world->DestroyBody(body);

    // An empty world only steps; the frame update has nothing to move.
    for (int i = 0; i < 3; ++i)
        gPlayerLoopCallbacks.Physics2DFixedUpdate();
    gPlayerLoopCallbacks.Physics2DUpdate();
    EXPECT_EQ(world->GetBodyCount(), 1);
    Physics2DManager* manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    EXPECT_TRUE(manager->GetTransformMessageEnabled());
}

TEST(Physics2DPose, TwistReplacedTiltKept)
{
    struct Case
    {
        const char* what;
        Quaternionf rotation;
        float angle;
        Quaternionf want;
    } cases[] = {
        {"identity to 90", Quaternionf::identity(), 1.5707964f, AboutAxis(0, 0, 1, 90)},
        {"twist replaced", AboutAxis(0, 0, 1, 30), 0, Quaternionf::identity()},
        {"negative w", AboutAxis(0, 0, 1, 30) * -1.0f, 0.5235988f, AboutAxis(0, 0, 1, 30)},
        {"tilt about x kept", AboutAxis(1, 0, 0, 40), 1.0471976f, AboutAxis(0, 0, 1, 60) * AboutAxis(1, 0, 0, 40)},
        {"tilt about y with twist", AboutAxis(0, 0, 1, 10) * AboutAxis(0, 1, 0, 25), 0.3490659f,
         AboutAxis(0, 0, 1, 20) * AboutAxis(0, 1, 0, 25)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectSameRotation(ReplaceTwistAboutZ(c.rotation, c.angle), c.want);
    }
}

TEST(Physics2DPose, InterpolationFactor)
{
    struct Case
    {
        float elapsed, dt, want;
    } cases[] = {
        {-0.01f, 0.02f, 0}, {0, 0.02f, 0}, {0.01f, 0.02f, 0.5f}, {0.02f, 0.02f, 1}, {0.05f, 0.02f, 1}, {0.01f, 0, 1},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Physics2DInterpolationFactor(c.elapsed, c.dt), c.want) << c.elapsed << " / " << c.dt;
}

TEST(Physics2DPose, ExtrapolationTurnsAboutZ)
{
    const float omega = 90 * 0.017453292f;
    ExpectSameRotation(Extrapolation2DRotation(omega, 0.01f), AboutAxis(0, 0, 1, 0.9f));
    ExpectSameRotation(Extrapolation2DRotation(-omega, 0.01f), AboutAxis(0, 0, 1, -0.9f));
    for (float tiny : {0.0f, 0.00001f, -0.00001f, 0.000001f})
    {
        const Quaternionf turn = Extrapolation2DRotation(tiny, 100);
        EXPECT_EQ(turn.w, 1.0f) << tiny;
        EXPECT_EQ(turn.z, 0.0f) << tiny;
    }
}
} // namespace
