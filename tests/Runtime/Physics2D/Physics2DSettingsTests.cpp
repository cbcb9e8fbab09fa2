// The 2D settings: fields, version and defaults, the clamps of stored values, the old field names,
// the tuning values pushed to the solver layer, the layer matrix and the gravity wake-up.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class Physics2DSettingsTest : public ::testing::Test, public Physics2DSettingsFixture
{
};

// Stored data in the current layout, with every value settable.
struct StoredSettings
{
    Vector2f m_Gravity{0, -9.81f};
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    float m_MinPenetrationForPenalty = 0.01f;
    float m_TimeToSleep = 0.5f;
    float m_MaxRotationSpeed = 360;
    bool m_QueriesHitTriggers = true;
    bool m_DeleteStopsCallbacks = false;
    std::vector<std::uint32_t> m_LayerCollisionMatrix = std::vector<std::uint32_t>(32, 0xFFFFFFFFu);
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(2);
        t.Transfer(m_Gravity, "m_Gravity");
        t.Transfer(m_VelocityIterations, "m_VelocityIterations");
        t.Transfer(m_PositionIterations, "m_PositionIterations");
        t.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
        t.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
        t.Transfer(m_TimeToSleep, "m_TimeToSleep");
        t.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        t.Transfer(m_DeleteStopsCallbacks, "m_DeleteStopsCallbacks");
        t.Align();
        t.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

struct Version1Settings
{
    bool m_RaycastsHitTriggers = false;
    bool m_RaycastsStartInColliders = false;
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        t.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    }
};

TEST_F(Physics2DSettingsTest, FieldsInTheirOrderWithDefaults)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, settings, int(sizeof(Physics2DSettings)));
    settings->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "m_Gravity");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{
                  "m_Gravity", "m_DefaultMaterial", "m_VelocityIterations", "m_PositionIterations",
                  "m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed",
                  "m_MaxRotationSpeed", "m_MinPenetrationForPenalty", "m_BaumgarteScale",
                  "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep", "m_LinearSleepTolerance",
                  "m_AngularSleepTolerance", "m_QueriesHitTriggers", "m_QueriesStartInColliders",
                  "m_ChangeStopsCallbacks", "m_LayerCollisionMatrix"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);

    EXPECT_EQ(settings->GetGravity(), Vector2f(0, -9.81f));
    EXPECT_EQ(settings->GetVelocityIterations(), 8);
    EXPECT_EQ(settings->GetPositionIterations(), 3);
    EXPECT_EQ(settings->GetVelocityThreshold(), 1);
    EXPECT_EQ(settings->GetMaxLinearCorrection(), 0.2f);
    EXPECT_EQ(settings->GetMaxAngularCorrection(), 8);
    EXPECT_EQ(settings->GetMaxTranslationSpeed(), 100);
    EXPECT_EQ(settings->GetMaxRotationSpeed(), 360);
    EXPECT_EQ(settings->GetMinPenetrationForPenalty(), 0.01f);
    EXPECT_EQ(settings->GetBaumgarteScale(), 0.2f);
    EXPECT_EQ(settings->GetBaumgarteTimeOfImpactScale(), 0.75f);
    EXPECT_EQ(settings->GetTimeToSleep(), 0.5f);
    EXPECT_EQ(settings->GetLinearSleepTolerance(), 0.01f);
    EXPECT_EQ(settings->GetAngularSleepTolerance(), 2);
    EXPECT_TRUE(settings->GetQueriesHitTriggers());
    EXPECT_TRUE(settings->GetQueriesStartInColliders());
    EXPECT_FALSE(settings->GetChangeStopsCallbacks());
    EXPECT_EQ(settings->GetLayerCollisionMatrix(), std::vector<std::uint32_t>(32, 0xFFFFFFFFu));
}

TEST_F(Physics2DSettingsTest, StoredValuesAreClamped)
{
    struct Case
    {
        int velocityIterations, positionIterations;
        float penetration, timeToSleep, rotation;
        int wantVelocity, wantPosition;
        float wantPenetration, wantSleep, wantRotation;
    } cases[] = {
        {0, 3, 5, 0, 360, 1, 3, 1, 0.0001f, 360},
        {-1, -7, 0, 2e6f, 0, 1, 1, 0.0001f, 1000000, 0.0001f},
        {12, 4, std::nanf(""), std::nanf(""), 1e7f, 12, 4, 0.0001f, 0.0001f, 1000000},
    };
    for (const Case& c : cases)
    {
        StoredSettings stored;
        stored.m_VelocityIterations = c.velocityIterations;
        stored.m_PositionIterations = c.positionIterations;
        stored.m_MinPenetrationForPenalty = c.penetration;
        stored.m_TimeToSleep = c.timeToSleep;
        stored.m_MaxRotationSpeed = c.rotation;
        settings->Reset();
        ASSERT_TRUE(ReadStoredInto(stored, *settings));
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetVelocityIterations(), c.wantVelocity) << c.velocityIterations;
        EXPECT_EQ(settings->GetPositionIterations(), c.wantPosition) << c.positionIterations;
        EXPECT_EQ(settings->GetMinPenetrationForPenalty(), c.wantPenetration) << c.penetration;
        EXPECT_EQ(settings->GetTimeToSleep(), c.wantSleep) << c.timeToSleep;
        EXPECT_EQ(settings->GetMaxRotationSpeed(), c.wantRotation) << c.rotation;
    }
}

TEST_F(Physics2DSettingsTest, OldNamesLoad)
{
    StoredSettings renamed;
    renamed.m_DeleteStopsCallbacks = true;
    ASSERT_TRUE(ReadStoredInto(renamed, *settings));
    EXPECT_TRUE(settings->GetChangeStopsCallbacks());

    Version1Settings old;
    ASSERT_TRUE(ReadStoredInto(old, *settings));
    EXPECT_FALSE(settings->GetQueriesHitTriggers());
    EXPECT_FALSE(settings->GetQueriesStartInColliders());
}

TEST_F(Physics2DSettingsTest, MatrixOfOtherSizesBecomes32)
{
    StoredSettings stored;
    stored.m_LayerCollisionMatrix = {1, 2, 3};
    ASSERT_TRUE(ReadStoredInto(stored, *settings));
    ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(settings->GetLayerCollisionMatrix()[2], 3u);
    EXPECT_EQ(settings->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);
    stored.m_LayerCollisionMatrix.assign(40, 7);
    ASSERT_TRUE(ReadStoredInto(stored, *settings));
    EXPECT_EQ(settings->GetLayerCollisionMatrix(), std::vector<std::uint32_t>(32, 7));
}

TEST_F(Physics2DSettingsTest, TuningValuesReachTheLayerInRadians)
{
    settings->Reset();
    settings->CheckConsistency();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    const float d = 0.017453292f;
    EXPECT_EQ(b2_polygonRadius, 0.01f);
    EXPECT_EQ(b2_velocityThreshold, 1.0f);
    EXPECT_EQ(b2_maxLinearCorrection, 0.2f);
    EXPECT_EQ(b2_maxAngularCorrection, 8 * d);
    EXPECT_EQ(b2_maxTranslation, 100.0f);
    EXPECT_EQ(b2_maxTranslationSquared, 10000.0f);
    EXPECT_EQ(b2_maxRotation, 360 * d);
    EXPECT_EQ(b2_maxRotationSquared, (360 * d) * (360 * d));
    EXPECT_EQ(b2_baumgarte, 0.2f);
    EXPECT_EQ(b2_toiBaugarte, 0.75f);
    EXPECT_EQ(b2_timeToSleep, 0.5f);
    EXPECT_EQ(b2_linearSleepTolerance, 0.01f);
    EXPECT_EQ(b2_angularSleepTolerance, 2 * d);

    StoredSettings stored;
    stored.m_MinPenetrationForPenalty = 0.5f;
    stored.m_TimeToSleep = 0;
    ASSERT_TRUE(ReadStoredInto(stored, *settings));
    settings->CheckConsistency();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(b2_polygonRadius, 0.5f);
    EXPECT_EQ(b2_timeToSleep, 0.0001f);
}

TEST_F(Physics2DSettingsTest, IgnoreLayerCollision)
{
    StoredSettings stored;
    stored.m_LayerCollisionMatrix[3] &= ~(1u << 5);
    ASSERT_TRUE(ReadStoredInto(stored, *settings));
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(5, 3)); // only entry 3 was changed
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 4));

    LogCapture log;
    for (auto [a, b] : {std::pair{32, 0}, std::pair{-1, 0}, std::pair{0, 32}, std::pair{0, -5}})
    {
        log.Clear();
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(a, b));
        EXPECT_TRUE(log.Contains("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31")) << a << b;
    }
}

TEST_F(Physics2DSettingsTest, GravityWakesDynamicBodiesItActsOn)
{
    b2World* world = GetPhysicsWorld2D();
    ASSERT_NE(world, nullptr);
    auto make = [world](b2BodyType type, float gravityScale) {
        b2BodyDef def;
        def.type = type;
        def.gravityScale = gravityScale;
        def.awake = false;
        return world->CreateBody(&def);
    };
    b2Body* dynamic = make(b2_dynamicBody, 1);
    b2Body* floating = make(b2_dynamicBody, 0);
    b2Body* kinematic = make(b2_kinematicBody, 1);
    settings->SetGravity(Vector2f(0, 0));
    EXPECT_FALSE(dynamic->IsAwake());
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, 0));
    settings->SetGravity(Vector2f(0, -1));
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, -1));
    EXPECT_TRUE(dynamic->IsAwake());
    EXPECT_FALSE(floating->IsAwake());
    EXPECT_FALSE(kinematic->IsAwake());
    for (b2Body* body : {dynamic, floating, kinematic})
        world->DestroyBody(body);
    settings->SetGravity(Vector2f(0, -9.81f));
}

TEST_F(Physics2DSettingsTest, WorldIsRecreatedOnlyWhenEmpty)
{
    b2World* before = GetPhysicsWorld2D();
    b2BodyDef def;
    b2Body* body = before->CreateBody(&def);
    RecreatePhysicsWorld2D();
    EXPECT_EQ(GetPhysicsWorld2D(), before);
    before->DestroyBody(body);

    settings->SetGravity(Vector2f(1, 2));
    RecreatePhysicsWorld2D();
    b2World* after = GetPhysicsWorld2D();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetGravity(), b2Vec2(1, 2));
    EXPECT_EQ(after->GetBodyCount(), 1);
    ASSERT_NE(GetPhysicsGroundBody2D(), nullptr);
    EXPECT_EQ(GetPhysicsGroundBody2D()->GetType(), b2_staticBody);
    settings->SetGravity(Vector2f(0, -9.81f));
}
} // namespace
