// The motion modules: velocity and force over lifetime, limit velocity and inherit velocity; their
// spaces, evaluation modes, random factors, closed forms and bounds, stored fields and clamps.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleCurves.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cmath>
#include <limits>
#include <string>

// Named: the test target builds its sources together.
namespace motion_tests
{
const Vector3f kZero(0.0f, 0.0f, 0.0f);

// A store of n particles at rest at the origin, lifetime 1 s, age 0, distinct seeds; identity
// matrices; local simulation unless asked.
struct MotionStore
{
    explicit MotionStore(size_t n = 1, bool localSimulation = true)
    {
        ro.moveWithTransform = localSimulation;
        state.localToWorld = state.worldToLocal = Matrix4x4f::identity;
        AddNewParticles(p, n, n);
        for (size_t i = 0; i < n; ++i)
        {
            p.position[i] = p.velocity[i] = p.animatedVelocity[i] = kZero;
            p.agePercent[i] = 0.0f;
            p.invStartLifetime[i] = 1.0f;
            p.randomSeed[i] = uint32_t(i * 7919u + 11u);
        }
    }
    // Rotation about z by degrees, with a translation that must never reach the vectors.
    void Rotate(float degrees)
    {
        Quaternionf q = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), degrees * 3.14159265f / 180.0f);
        state.localToWorld.SetTRS(Vector3f(100.0f, 200.0f, 300.0f), q, Vector3f(2.0f, 2.0f, 2.0f));
        InvertMatrix4x4_Full(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
    }
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles p;
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float eps, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

MinMaxCurve TwoConstants(float lo, float hi)
{
    MinMaxCurve c;
    SetPolynomialCurveToValue(c.GetMin(), c.polyCurves.min, lo);
    SetPolynomialCurveToValue(c.GetMax(), c.polyCurves.max, hi);
    c.SetState(kMMCTwoConstants);
    return c;
}

// A line 0 -> 1 over normalised age.
MinMaxCurve Line(float scale)
{
    MinMaxCurve c;
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, 0.0f));
    keys.push_back(AnimationCurve::Keyframe(1.0f, 1.0f));
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    c.GetMax().Assign(keys);
    c.scalar = scale;
    c.SetState(kMMCCurve);
    return c;
}

float Draw(uint32_t seed, uint32_t offset, int index)
{
    Rand r(seed + offset);
    float v = 0.0f;
    for (int i = 0; i <= index; ++i)
        v = r.GetFloat();
    return v;
}

void SetScalars(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, const Vector3f& v)
{
    x.SetScalar(v.x);
    y.SetScalar(v.y);
    z.SetScalar(v.z);
}

// [SECTION] Velocity over lifetime

TEST(ParticleVelocityModule, SpacesOfTheCurves)
{
    struct Case
    {
        const char* name;
        bool localSimulation, worldCurves;
        Vector3f expected;
    };
    // The store rotates by 90 degrees about z and scales by 2; translation never applies.
    const Case cases[] = {
        {"local curves, local simulation", true, false, Vector3f(5.0f, 0.0f, 0.0f)},
        {"world curves, world simulation", false, true, Vector3f(5.0f, 0.0f, 0.0f)},
        {"local curves, world simulation", false, false, Vector3f(0.0f, 10.0f, 0.0f)},
        {"world curves, local simulation", true, true, Vector3f(0.0f, -2.5f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        MotionStore s(2, c.localSimulation);
        s.Rotate(90.0f);
        s.p.velocity[0] = Vector3f(1.0f, 2.0f, 3.0f);
        VelocityModule module;
        SetScalars(module.GetCurve(0), module.GetCurve(1), module.GetCurve(2), Vector3f(5.0f, 0.0f, 0.0f));
        module.SetInWorldSpace(c.worldCurves);
        module.Update(s.ro, s.state, s.p, 0, 2);
        for (size_t i = 0; i < 2; ++i)
            ExpectNear(s.p.animatedVelocity[i], c.expected, 1e-4f, c.name);
        EXPECT_EQ(s.p.velocity[0], Vector3f(1.0f, 2.0f, 3.0f)) << c.name;
        // Only [first, end) moves.
        module.Update(s.ro, s.state, s.p, 1, 1);
        ExpectNear(s.p.animatedVelocity[1], c.expected, 1e-4f, c.name);
    }
}

TEST(ParticleVelocityModule, ModesAndRandomFactors)
{
    // Two constants on every axis: each axis its own draw of the seed + 0xE0FBD834 generator.
    {
        MotionStore s(3);
        VelocityModule module;
        for (int a = 0; a < 3; ++a)
            module.GetCurve(a) = TwoConstants(0.0f, 10.0f);
        ASSERT_EQ(GetCurveTripleEvalMode({module.GetCurve(0), module.GetCurve(1), module.GetCurve(2)}),
                  kEMOptimizedMinMax);
        module.Update(s.ro, s.state, s.p, 0, 3);
        for (size_t i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(s.p.animatedVelocity[i][a], 10.0f * Draw(s.p.randomSeed[i], 0xE0FBD834u, a), 1e-4f)
                    << i << " " << a;
    }
    // x random and y, z curves, all optimized: one mode for all, so x takes its maximum (mode 1).
    {
        MotionStore s(1);
        s.p.agePercent[0] = 50.0f;
        VelocityModule module;
        module.GetCurve(0) = TwoConstants(0.0f, 10.0f);
        module.GetCurve(1) = Line(4.0f);
        module.GetCurve(2) = Line(2.0f);
        module.Update(s.ro, s.state, s.p, 0, 1);
        ExpectNear(s.p.animatedVelocity[0], Vector3f(10.0f, 2.0f, 1.0f), 1e-4f, "mode 1");
    }
}

// [SECTION] Force over lifetime

TEST(ParticleForceModule, AcceleratesVelocityAndRandomizesPerFrame)
{
    MotionStore s(4);
    ForceModule module;
    SetScalars(module.GetCurve(0), module.GetCurve(1), module.GetCurve(2), Vector3f(0.0f, -10.0f, 0.0f));
    for (int step = 0; step < 4; ++step)
        module.Update(s.ro, s.state, s.p, 0, 4, 0.25f);
    for (size_t i = 0; i < 4; ++i)
    {
        ExpectNear(s.p.velocity[i], Vector3f(0.0f, -10.0f, 0.0f), 1e-5f, "constant");
        EXPECT_EQ(s.p.animatedVelocity[i], kZero);
    }

    // Per-frame factors: three draws per particle in index order from the module's own generator,
    // seeded with 0 and never reseeded.
    MotionStore r(3);
    r.p.randomSeed[1] = r.p.randomSeed[0];
    ForceModule random;
    for (int a = 0; a < 3; ++a)
        random.GetCurve(a) = TwoConstants(0.0f, 1.0f);
    random.SetRandomizePerFrame(true);
    Rand expected(0);
    for (int step = 0; step < 2; ++step)
    {
        for (size_t i = 0; i < 3; ++i)
            r.p.velocity[i] = kZero;
        random.Update(r.ro, r.state, r.p, 0, 3, 1.0f);
        for (size_t i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_FLOAT_EQ(r.p.velocity[i][a], expected.GetFloat()) << step << " " << i << " " << a;
    }
    // Without it the same seed gives the same factors (offset 0x12460F3B).
    random.SetRandomizePerFrame(false);
    for (size_t i = 0; i < 3; ++i)
        r.p.velocity[i] = kZero;
    random.Update(r.ro, r.state, r.p, 0, 3, 1.0f);
    EXPECT_EQ(r.p.velocity[0], r.p.velocity[1]);
    EXPECT_NEAR(r.p.velocity[2].y, Draw(r.p.randomSeed[2], 0x12460F3Bu, 1), 1e-6f);
}

// [SECTION] Closed form

TEST(ParticleMotionClosedForm, VelocityAndForceIntegrals)
{
    // Lifetime 4 s, normalised age 0.5: age 2 s.
    MotionStore s(2);
    for (size_t i = 0; i < 2; ++i)
    {
        s.p.agePercent[i] = 50.0f;
        s.p.invStartLifetime[i] = 0.25f;
    }
    VelocityModule velocity;
    SetScalars(velocity.GetCurve(0), velocity.GetCurve(1), velocity.GetCurve(2), Vector3f(3.0f, 0.0f, 0.0f));
    velocity.UpdateProcedural(s.ro, s.state, s.p);
    ExpectNear(s.p.position[0], Vector3f(6.0f, 0.0f, 0.0f), 1e-4f, "velocity moved 2c");
    ExpectNear(s.p.animatedVelocity[0], Vector3f(3.0f, 0.0f, 0.0f), 1e-5f, "current velocity");

    MotionStore f(1);
    f.p.agePercent[0] = 50.0f;
    f.p.invStartLifetime[0] = 0.25f;
    ForceModule force;
    const Vector3f a(1.0f, -4.0f, 0.5f);
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), a);
    force.UpdateProcedural(f.ro, f.state, f.p);
    ExpectNear(f.p.position[0], 2.0f * a, 1e-4f, "a t^2 / 2");
    ExpectNear(f.p.velocity[0], 2.0f * a, 1e-4f, "a t");

    // A line curve (not constant) through the full polynomial path agrees with its optimized form.
    MotionStore g(1);
    g.p.agePercent[0] = 100.0f;
    VelocityModule line;
    line.GetCurve(0) = Line(2.0f);
    line.UpdateProcedural(g.ro, g.state, g.p);
    EXPECT_NEAR(g.p.position[0].x, 1.0f, 1e-4f) << "integral of 2t over 0 ... 1";
}

TEST(ParticleMotionClosedForm, Bounds)
{
    VelocityModule velocity;
    SetScalars(velocity.GetCurve(0), velocity.GetCurve(1), velocity.GetCurve(2), Vector3f(2.0f, -1.0f, 0.0f));
    MinMaxAABB box;
    velocity.CalculateProceduralBounds(box, Matrix4x4f::identity, 3.0f);
    ExpectNear(box.m_Min, Vector3f(0.0f, -3.0f, 0.0f), 1e-5f, "velocity min");
    ExpectNear(box.m_Max, Vector3f(6.0f, 0.0f, 0.0f), 1e-5f, "velocity max");

    ForceModule force;
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), Vector3f(2.0f, 0.0f, 0.0f));
    force.CalculateProceduralBounds(box, Matrix4x4f::identity, 3.0f);
    ExpectNear(box.m_Max, Vector3f(9.0f, 0.0f, 0.0f), 1e-4f, "a T^2 / 2");

    // World-space curves turn with the matrix but are never translated.
    MotionStore s;
    s.Rotate(90.0f);
    velocity.SetInWorldSpace(true);
    velocity.CalculateProceduralBounds(box, s.state.worldToLocal, 3.0f);
    ExpectNear(box.m_Min, Vector3f(-1.5f, -3.0f, 0.0f), 1e-4f, "turned min");
    ExpectNear(box.m_Max, Vector3f(0.0f, 0.0f, 0.0f), 1e-4f, "turned max");

    // A force of 1e30 gives infinite bounds without trouble.
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), Vector3f(1e30f, 0.0f, 0.0f));
    force.CalculateProceduralBounds(box, Matrix4x4f::identity, 1e10f);
    EXPECT_TRUE(std::isinf(box.m_Max.x));
}

// [SECTION] Limit velocity

TEST(ParticleClampVelocityModule, SpeedLimitDamping)
{
    struct Case
    {
        const char* name;
        Vector3f velocity, animated;
        float limit, dampen, dt;
        Vector3f expected;
    };
    const Case cases[] = {
        {"dampen 1 at 30 Hz", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 1.0f, 1.0f / 30.0f, Vector3f(4.0f, 0.0f, 0.0f)},
        {"dampen 1 at 7 Hz", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 1.0f, 1.0f / 7.0f, Vector3f(4.0f, 0.0f, 0.0f)},
        {"dampen 0.5 at 30 Hz", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 0.5f, 1.0f / 30.0f, Vector3f(7.0f, 0.0f, 0.0f)},
        {"dampen 0.5 at 60 Hz", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 0.5f, 1.0f / 60.0f,
         Vector3f(10.0f - 6.0f * (1.0f - std::sqrt(0.5f)), 0.0f, 0.0f)},
        {"dampen 0", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 0.0f, 1.0f / 30.0f, Vector3f(10.0f, 0.0f, 0.0f)},
        {"dampen 1, dt 0", Vector3f(10.0f, 0.0f, 0.0f), kZero, 4.0f, 1.0f, 0.0f, Vector3f(10.0f, 0.0f, 0.0f)},
        {"below the limit", Vector3f(0.0f, 3.0f, 0.0f), kZero, 4.0f, 1.0f, 1.0f / 30.0f, Vector3f(0.0f, 3.0f, 0.0f)},
        {"correction into velocity", kZero, Vector3f(2.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1.0f / 30.0f,
         Vector3f(-1.0f, 0.0f, 0.0f)},
        {"at rest", kZero, kZero, 0.0f, 1.0f, 1.0f / 30.0f, kZero},
    };
    for (const Case& c : cases)
    {
        MotionStore s;
        s.p.velocity[0] = c.velocity;
        s.p.animatedVelocity[0] = c.animated;
        ClampVelocityModule module;
        module.GetMagnitude().SetScalar(c.limit);
        module.SetDampen(c.dampen);
        module.Update(s.ro, s.state, s.p, 0, 1, c.dt);
        ExpectNear(s.p.velocity[0], c.expected, 1e-4f, c.name);
        EXPECT_EQ(s.p.animatedVelocity[0], c.animated) << c.name;
    }
    EXPECT_NEAR(ClampVelocityModule::DampingFactor(0.5f, 1.0f / 60.0f), 0.29289f, 1e-5f);
    // Set without a consistency check: bounded where used.
    EXPECT_EQ(ClampVelocityModule::DampingFactor(std::numeric_limits<float>::quiet_NaN(), 1.0f / 30.0f), 0.0f);
    EXPECT_EQ(ClampVelocityModule::DampingFactor(1.5f, 1.0f / 30.0f), 1.0f);
}

TEST(ParticleClampVelocityModule, PerAxisLimitsAndRandomLimit)
{
    // Local axes in a local system, and world axes of a world system: no conversion.
    MotionStore s;
    s.p.velocity[0] = Vector3f(-8.0f, 3.0f, 0.0f);
    ClampVelocityModule module;
    module.SetSeparateAxis(true);
    SetScalars(module.GetCurve(0), module.GetCurve(1), module.GetCurve(2), Vector3f(5.0f, 5.0f, 5.0f));
    module.Update(s.ro, s.state, s.p, 0, 1, 1.0f / 30.0f);
    ExpectNear(s.p.velocity[0], Vector3f(-5.0f, 3.0f, 0.0f), 1e-5f, "per axis keeps the sign");

    // World limits on a local system rotated 90 degrees about z: local x is world y.
    MotionStore r;
    r.Rotate(90.0f);
    r.p.velocity[0] = Vector3f(4.0f, 1.0f, 0.0f); // world (-2, 8, 0)
    SetScalars(module.GetCurve(0), module.GetCurve(1), module.GetCurve(2), Vector3f(10.0f, 2.0f, 10.0f));
    module.SetInWorldSpace(true);
    module.Update(r.ro, r.state, r.p, 0, 1, 1.0f / 30.0f);
    ExpectNear(r.p.velocity[0], Vector3f(1.0f, 1.0f, 0.0f), 1e-4f, "world y limited to 2, back in local space");

    // A random speed limit takes the first draw of seed + 0x13371337.
    MotionStore q(3);
    ClampVelocityModule random;
    random.GetMagnitude() = TwoConstants(0.0f, 4.0f);
    for (size_t i = 0; i < 3; ++i)
        q.p.velocity[i] = Vector3f(0.0f, 0.0f, 10.0f);
    random.Update(q.ro, q.state, q.p, 0, 3, 1.0f / 30.0f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(q.p.velocity[i].z, 4.0f * Draw(q.p.randomSeed[i], 0x13371337u, 0), 1e-4f) << i;
}

TEST(ParticleClampVelocityModule, ConsistencyAndBadValues)
{
    ClampVelocityModule module;
    module.GetMagnitude().scalar = -2.0f;
    module.GetCurve(1).scalar = std::numeric_limits<float>::quiet_NaN();
    module.SetDampen(1.5f);
    module.CheckConsistency();
    EXPECT_EQ(module.GetMagnitude().GetScalar(), 0.0f);
    EXPECT_EQ(module.GetCurve(1).GetScalar(), 0.0f);
    EXPECT_EQ(module.GetDampen(), 1.0f);
    module.SetDampen(std::numeric_limits<float>::quiet_NaN());
    module.CheckConsistency();
    EXPECT_EQ(module.GetDampen(), 0.0f);

    // NaN and infinite limits stay with their own particle.
    MotionStore s(2);
    s.p.velocity[0] = Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    s.p.velocity[1] = Vector3f(10.0f, 0.0f, 0.0f);
    ClampVelocityModule bad;
    bad.GetMagnitude().SetScalar(4.0f);
    bad.Update(s.ro, s.state, s.p, 0, 2, 1.0f / 30.0f);
    ExpectNear(s.p.velocity[1], Vector3f(4.0f, 0.0f, 0.0f), 1e-5f, "neighbour untouched");
}

// [SECTION] Inherit velocity

TEST(ParticleInheritVelocityModule, CurrentAndInitialModes)
{
    // A local-space system never changes.
    {
        MotionStore s(1, true);
        s.state.emitterVelocity = Vector3f(0.0f, 0.0f, 3.0f);
        InheritVelocityModule module;
        module.SetEnabled(true);
        module.SetMode(InheritVelocityModule::kCurrent);
        module.Update(s.ro, s.state, s.p, 0, 1);
        module.SetMode(InheritVelocityModule::kInitial);
        module.StartBirthShare(s.ro, s.p, 0, s.state.emitterVelocity, 0.0f);
        EXPECT_EQ(s.p.animatedVelocity[0], kZero);
        EXPECT_EQ(s.p.velocity[0], kZero);
    }
    // Current mode, share 1: the emitter's velocity in every step, gone when it stops.
    {
        MotionStore s(2, false);
        InheritVelocityModule module;
        module.SetEnabled(true);
        module.SetMode(InheritVelocityModule::kCurrent);
        s.state.emitterVelocity = Vector3f(0.0f, 0.0f, 3.0f);
        module.Update(s.ro, s.state, s.p, 0, 2);
        ExpectNear(s.p.animatedVelocity[1], Vector3f(0.0f, 0.0f, 3.0f), 0.0f, "moving");
        module.StartBirthShare(s.ro, s.p, 0, s.state.emitterVelocity, 0.0f);
        EXPECT_EQ(s.p.velocity[0], kZero) << "no birth share in current mode";
        s.p.animatedVelocity[1] = kZero;
        s.state.emitterVelocity = kZero;
        module.Update(s.ro, s.state, s.p, 0, 2);
        EXPECT_EQ(s.p.animatedVelocity[1], kZero);
    }
    // Initial mode, constant 0.5: (1, 0, 0) kept in velocity at birth, nothing later. A stored mode
    // other than 0 or 1 behaves the same.
    for (int mode : {int(InheritVelocityModule::kInitial), 7})
    {
        MotionStore s(1, false);
        InheritVelocityModule module;
        module.SetEnabled(true);
        module.SetMode(mode);
        module.GetCurve().SetScalar(0.5f);
        module.StartBirthShare(s.ro, s.p, 0, Vector3f(2.0f, 0.0f, 0.0f), 0.0f);
        EXPECT_EQ(s.p.velocity[0], Vector3f(1.0f, 0.0f, 0.0f)) << mode;
        s.state.emitterVelocity = Vector3f(2.0f, 0.0f, 0.0f);
        module.Update(s.ro, s.state, s.p, 0, 1);
        EXPECT_EQ(s.p.animatedVelocity[0], kZero) << mode;
        EXPECT_FALSE(module.NeedsInitialVelocity()) << mode;
    }
    // Initial mode with a share over life reads the birth velocities; random factor from 0x0033E627.
    {
        MotionStore s(2, false);
        s.p.SetUsesInitialVelocity();
        s.p.initialVelocity[0] = Vector3f(4.0f, 0.0f, 0.0f);
        s.p.initialVelocity[1] = Vector3f(0.0f, 8.0f, 0.0f);
        s.p.agePercent[0] = s.p.agePercent[1] = 50.0f;
        InheritVelocityModule module;
        module.SetEnabled(true);
        module.GetCurve() = Line(1.0f);
        EXPECT_TRUE(module.NeedsInitialVelocity());
        module.Update(s.ro, s.state, s.p, 0, 2);
        ExpectNear(s.p.animatedVelocity[0], Vector3f(2.0f, 0.0f, 0.0f), 1e-5f, "half share");
        ExpectNear(s.p.animatedVelocity[1], Vector3f(0.0f, 4.0f, 0.0f), 1e-5f, "half share");

        MotionStore c(2, false);
        c.state.emitterVelocity = Vector3f(0.0f, 1.0f, 0.0f);
        module.SetMode(InheritVelocityModule::kCurrent);
        module.GetCurve() = TwoConstants(0.0f, 1.0f);
        module.Update(c.ro, c.state, c.p, 0, 2);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NEAR(c.p.animatedVelocity[i].y, Draw(c.p.randomSeed[i], 0x0033E627u, 0), 1e-5f) << i;
    }
}

// [SECTION] Stored fields

using particletest::FieldNames;
using particletest::Read;
using particletest::Write;

// Only the module base was stored.
struct BaseOnly
{
    bool enabled = true;
    static const char* GetTypeString() { return "Module"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

template <class T>
void SafeReadBaseOnly(T& module)
{
    BaseOnly old;
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, int(sizeof old));
    proxy.Transfer(old, "Base");
    dynamic_array<uint8_t> bytes = Write(old);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(module, "Base");
}

TEST(ParticleMotionModules, StoredFieldsRoundTripAndMissingFields)
{
    using Names = std::vector<std::string>;
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;
    InheritVelocityModule inherit;
    EXPECT_EQ(FieldNames(velocity), (Names{"enabled", "x", "y", "z", "inWorldSpace"}));
    EXPECT_EQ(FieldNames(force), (Names{"enabled", "x", "y", "z", "inWorldSpace", "randomizePerFrame"}));
    EXPECT_EQ(FieldNames(clamp), (Names{"enabled", "x", "y", "z", "magnitude", "separateAxis", "inWorldSpace", "dampen"}));
    EXPECT_EQ(FieldNames(inherit), (Names{"enabled", "m_Mode", "m_Curve"}));

    velocity.SetEnabled(true);
    velocity.GetCurve(1) = Line(3.0f);
    velocity.SetInWorldSpace(true);
    VelocityModule velocityBack;
    Read(velocityBack, Write(velocity));
    EXPECT_TRUE(velocityBack.GetEnabled());
    EXPECT_TRUE(velocityBack.GetInWorldSpace());
    EXPECT_EQ(velocityBack.GetCurve(1).GetState(), kMMCCurve);
    EXPECT_FLOAT_EQ(Evaluate(velocityBack.GetCurve(1), 0.5f), 1.5f);

    force.GetCurve(2).SetScalar(-9.0f);
    force.SetRandomizePerFrame(true);
    ForceModule forceBack;
    Read(forceBack, Write(force));
    EXPECT_TRUE(forceBack.GetRandomizePerFrame());
    EXPECT_EQ(forceBack.GetCurve(2).GetScalar(), -9.0f);

    clamp.SetSeparateAxis(true);
    clamp.SetDampen(0.25f);
    clamp.GetMagnitude().SetScalar(7.0f);
    ClampVelocityModule clampBack;
    Read(clampBack, Write(clamp));
    EXPECT_TRUE(clampBack.GetSeparateAxis());
    EXPECT_FALSE(clampBack.GetInWorldSpace());
    EXPECT_EQ(clampBack.GetDampen(), 0.25f);
    EXPECT_EQ(clampBack.GetMagnitude().GetScalar(), 7.0f);

    inherit.SetMode(InheritVelocityModule::kCurrent);
    inherit.GetCurve().SetScalar(0.75f);
    InheritVelocityModule inheritBack;
    Read(inheritBack, Write(inherit));
    EXPECT_EQ(inheritBack.GetMode(), InheritVelocityModule::kCurrent);
    EXPECT_EQ(inheritBack.GetCurve().GetScalar(), 0.75f);

    // A safe read of a block without the module's own fields keeps the defaults.
    ClampVelocityModule missing;
    SafeReadBaseOnly(missing);
    EXPECT_TRUE(missing.GetEnabled());
    EXPECT_EQ(missing.GetDampen(), 1.0f);
    EXPECT_EQ(missing.GetMagnitude().GetScalar(), 1.0f);
    InheritVelocityModule missingInherit;
    SafeReadBaseOnly(missingInherit);
    EXPECT_EQ(missingInherit.GetMode(), InheritVelocityModule::kInitial);
    ForceModule missingForce;
    SafeReadBaseOnly(missingForce);
    EXPECT_FALSE(missingForce.GetRandomizePerFrame());
}

// [SECTION] In the pipeline

class ParticleMotionPipeline : public ParticleWorld
{
protected:
    // Playing, no emission, one particle at the origin with lifetime 10 s.
    ParticleSystem* MakeStill()
    {
        ParticleSystem* system = MakeSystem();
        system->GetEmissionModule().SetEnabled(false);
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(10.0f);
        system->Play();
        system->Emit(1);
        system->GetParticles().position[0] = kZero;
        system->GetParticles().velocity[0] = kZero;
        return system;
    }
    static void Step(ParticleSystem& system, float dt)
    {
        ParticleSystem::UpdateModulesIncremental(system, system.GetParticles(), 0, dt);
    }
};

TEST_F(ParticleMotionPipeline, VelocityStopsAtOnceAndForceGainStays)
{
    ParticleSystem* system = MakeStill();
    ParticleSystemParticles& p = system->GetParticles();
    ASSERT_EQ(p.array_size(), 1u);
    VelocityModule& velocity = system->GetVelocityModule();
    velocity.SetEnabled(true);
    SetScalars(velocity.GetCurve(0), velocity.GetCurve(1), velocity.GetCurve(2), Vector3f(5.0f, 0.0f, 0.0f));
    const float dt = 0.1f;
    Step(*system, dt);
    Step(*system, dt);
    EXPECT_NEAR(p.position[0].x, 2.0f * 5.0f * dt, 1e-5f);
    EXPECT_EQ(p.velocity[0], kZero);
    velocity.SetEnabled(false);
    const Vector3f stopped = p.position[0];
    Step(*system, dt);
    EXPECT_EQ(p.position[0], stopped) << "the animated velocity is cleared each step";

    ForceModule& force = system->GetForceModule();
    force.SetEnabled(true);
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), Vector3f(0.0f, -10.0f, 0.0f));
    for (int i = 0; i < 4; ++i)
        Step(*system, 0.25f);
    force.SetEnabled(false);
    Step(*system, 0.25f);
    ExpectNear(p.velocity[0], Vector3f(0.0f, -10.0f, 0.0f), 1e-4f, "gain stays");
}

TEST_F(ParticleMotionPipeline, ClosedFormWithVelocityAndForce)
{
    ParticleSystem* system = MakeSystem();
    system->GetShapeModule().SetEnabled(false); // particles start at the emitter, along its z axis
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
    system->GetInitialModule().GetSpeedCurve().SetScalar(3.0f);
    system->GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
    VelocityModule& velocity = system->GetVelocityModule();
    velocity.SetEnabled(true);
    SetScalars(velocity.GetCurve(0), velocity.GetCurve(1), velocity.GetCurve(2), Vector3f(1.0f, 0.0f, 0.0f));
    ForceModule& force = system->GetForceModule();
    force.SetEnabled(true);
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), Vector3f(0.0f, 2.0f, 0.0f));
    ASSERT_TRUE(system->DetermineSupportsProcedural());
    system->Simulate(4.0f, true);
    const ParticleSystemParticles& p = system->GetParticles();
    ASSERT_GT(p.array_size(), 10u);
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const float t = p.agePercent[i] * 0.01f * 2.0f;
        ExpectNear(p.position[i], Vector3f(t, t * t, 3.0f * t), 1e-3f, std::to_string(i));
        ExpectNear(p.velocity[i], Vector3f(0.0f, 2.0f * t, 3.0f), 1e-3f, std::to_string(i));
    }
    // Bounds from the settings: velocity L x (0 ... 1), force L^2 x (0 ... 1).
    system->SetStartSize(0.0f);
    system->Play();
    ASSERT_TRUE(system->CheckSupportsProcedural());
    ParticleSystemState& state = system->GetState();
    ParticleSystem::UpdateBounds(*system, p, state);
    ExpectNear(state.boundsMin, kZero, 1e-5f, "min");
    ExpectNear(state.boundsMax, Vector3f(2.0f, 4.0f, 6.0f), 1e-4f, "max");

    force.SetRandomizePerFrame(true);
    EXPECT_FALSE(system->DetermineSupportsProcedural()) << "per-frame factors have no closed form";
}

TEST_F(ParticleMotionPipeline, InheritBirthShareAndBirthArray)
{
    // A world-space system: the constant initial share joins the start velocity at birth.
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().moveWithTransform = false;
    system->GetInitialModule().GetSpeedCurve().SetScalar(0.0f);
    InheritVelocityModule& inherit = system->GetInheritVelocityModule();
    inherit.SetEnabled(true);
    inherit.GetCurve().SetScalar(0.5f);
    system->Play();
    system->GetState().emitterVelocity = Vector3f(2.0f, 0.0f, 0.0f);
    ParticleSystemParticles& p = system->GetParticles();
    p.array_resize(0);
    ParticleSystem::StartParticles(*system, p, 0.0f, 0.02f, 0, 1, 0.0f);
    ASSERT_EQ(p.array_size(), 1u);
    ExpectNear(p.velocity[0], Vector3f(1.0f, 0.0f, 0.0f), 1e-5f, "birth share");
    EXPECT_FALSE(p.usesInitialVelocity);

    // A share over life in initial mode switches the birth velocities on.
    inherit.GetCurve() = Line(1.0f);
    ParticleSystem::AllocateParticleArrays(*system);
    EXPECT_TRUE(p.usesInitialVelocity);
}

TEST_F(ParticleMotionPipeline, HugeForceNeitherHangsNorBreaksTheBounds)
{
    ParticleSystem* system = MakeStill();
    ForceModule& force = system->GetForceModule();
    force.SetEnabled(true);
    SetScalars(force.GetCurve(0), force.GetCurve(1), force.GetCurve(2), Vector3f(1e30f, -1e30f, 0.0f));
    for (int i = 0; i < 4; ++i)
        Step(*system, 1.0f);
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), system->GetState());
    system->Simulate(2.0f, true);
    SUCCEED();
}
} // namespace motion_tests
