// The rotation, colour, size and texture-sheet modules: angular speed by age and by speed with the
// particle's spin sign, the closed-form rotation, render-time tints and scales of the copies,
// sheet positions, stored fields and clamps.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
class ParticleLook : public ParticleWorld
{
};

// n particles at rest, seeds 0 ... n - 1, age percentage `age`, lifetime 1 / inv.
void Fill(ParticleSystemParticles& p, size_t n, float age = 0.0f, float inv = 1.0f)
{
    p.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        for (int a = 0; a < 3; ++a)
            if (a == 2 || p.uses3DRotation)
            {
                p.rotation[a][i] = 0.0f;
                if (p.usesRotationalSpeed)
                    p.rotationalSpeed[a][i] = 0.0f;
            }
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(200, 100, 50, 255);
        p.randomSeed[i] = uint32_t(i * 7919u);
        p.agePercent[i] = age;
        p.invStartLifetime[i] = inv;
    }
}

float Sign(uint32_t seed, float share)
{
    return GenerateRandom(seed, 0xFF2BB1A4u) > share ? 1.0f : -1.0f;
}

AnimationCurve Line(float from, float to)
{
    AnimationCurve::KeyframeContainer keys;
    AnimationCurve::Keyframe a(0.0f, from), b(1.0f, to);
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = to - from;
    keys.push_back(a);
    keys.push_back(b);
    AnimationCurve c;
    c.Assign(std::move(keys));
    return c;
}

// from's stored fields read into to.
template <class T>
void RoundTrip(T& from, T& to)
{
    const dynamic_array<uint8_t> bytes = korvotest::WriteStreamed(from);
    EXPECT_EQ(korvotest::ReadStreamed(to, bytes), bytes.size());
}

// [SECTION] Rotation

TEST_F(ParticleLook, RotationConstantSpinsWithTheStartSign)
{
    ParticleSystem* system = MakeSystem();
    RotationModule& rotation = system->GetRotationModule();
    rotation.SetEnabled(true);
    rotation.GetCurve(2).SetScalar(2.0f);
    ParticleSystemParticles& p = system->GetParticles();
    p.SetUsesRotationalSpeed();
    struct Case
    {
        float share;
        int wantPositive; // -1: about half
    };
    const Case cases[] = {{0.0f, 400}, {1.0f, 0}, {0.5f, -1}};
    for (const Case& c : cases)
    {
        Fill(p, 400, 0.0f, 0.1f);
        system->GetInitialModule().SetRandomizeRotationDirection(c.share);
        for (int step = 0; step < 25; ++step)
            ParticleSystem::UpdateModulesIncremental(*system, p, 0, 0.02f);
        int positive = 0;
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            const float s = Sign(p.randomSeed[i], c.share);
            EXPECT_EQ(p.rotationalSpeed[2][i], 2.0f * s) << "speed is set anew each step";
            EXPECT_NEAR(p.rotation[2][i], 1.0f * s, 1e-4f);
            positive += s > 0.0f;
        }
        if (c.wantPositive >= 0)
            EXPECT_NEAR(positive, c.wantPositive, c.share == 0.0f ? 1 : 0) << c.share;
        else
            EXPECT_NEAR(positive, 200, 40);
    }
}

TEST_F(ParticleLook, RotationAxesAndBySpeed)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemParticles& p = system->GetParticles();
    p.SetUsesRotationalSpeed();
    p.SetUses3DRotation();
    RotationModule& rotation = system->GetRotationModule();
    RotationBySpeedModule& bySpeed = system->GetRotationBySpeedModule();
    rotation.SetEnabled(true);
    bySpeed.SetEnabled(true);
    bySpeed.GetCurve(2).SetScalar(2.0f);
    Fill(p, 50);
    ParticleSystem::UpdateModulesIncremental(*system, p, 0, 0.01f);
    for (size_t i = 0; i < p.array_size(); ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(p.rotationalSpeed[a][i], 3.0f * Sign(p.randomSeed[i], 0.0f)) << "both add, on all axes";

    // By speed with range (2, 6) over the line 0 -> 1: the curve at the mapped, clamped speed.
    rotation.SetEnabled(false);
    MinMaxCurve& curve = bySpeed.GetCurve(2);
    curve.GetMax() = Line(0.0f, 1.0f);
    curve.SetScalar(1.0f);
    curve.SetState(kMMCCurve);
    bySpeed.SetRange(Vector2f(2.0f, 6.0f));
    const float speeds[] = {4.0f, 1.0f, 10.0f};
    const float want[] = {0.5f, 0.0f, 1.0f};
    Fill(p, 3);
    for (size_t i = 0; i < 3; ++i)
        p.velocity[i] = Vector3f(0.0f, speeds[i] - 1.0f, 0.0f), p.animatedVelocity[i] = Vector3f(0.0f, 1.0f, 0.0f);
    for (size_t i = 0; i < 3; ++i)
        p.rotationalSpeed[2][i] = 0.0f;
    bySpeed.Update(system->GetReadOnlyState(), system->GetState(), p, 0.0f, 0, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(p.rotationalSpeed[2][i], want[i] * Sign(p.randomSeed[i], 0.0f), 1e-5f) << speeds[i];

    // Without rotational speed nothing is touched.
    ParticleSystemParticles bare;
    Fill(bare, 4);
    rotation.Update(system->GetReadOnlyState(), system->GetState(), bare, 0.0f, 0, 4);
    bySpeed.Update(system->GetReadOnlyState(), system->GetState(), bare, 0.0f, 0, 4);
    EXPECT_EQ(bare.rotation[2][0], 0.0f);
}

TEST_F(ParticleLook, RotationClosedFormTurnsOnlyZWithoutSeparateAxes)
{
    ParticleSystem* system = MakeSystem();
    RotationModule& rotation = system->GetRotationModule();
    rotation.GetCurve(2).SetScalar(2.0f);
    ParticleSystemParticles p;
    p.SetUses3DRotation();
    Fill(p, 20, 50.0f, 0.5f);
    rotation.UpdateProcedural(system->GetState(), p, 0.0f);
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        // The integral of 2 over half a life of 2 s.
        EXPECT_NEAR(p.rotation[2][i], 2.0f * Sign(p.randomSeed[i], 0.0f), 1e-4f);
        EXPECT_EQ(p.rotation[0][i], 0.0f);
        EXPECT_EQ(p.rotation[1][i], 0.0f);
    }
    rotation.SetSeparateAxes(true);
    rotation.GetCurve(0).SetScalar(4.0f);
    Fill(p, 20, 50.0f, 0.5f);
    rotation.UpdateProcedural(system->GetState(), p, 0.0f);
    EXPECT_NEAR(std::fabs(p.rotation[0][0]), 4.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(p.rotation[1][0]), 1.0f, 1e-4f);
    EXPECT_TRUE(rotation.SupportsProcedural());
}

TEST_F(ParticleLook, RotationKeepsTheClosedFormOnlyOverLifetime)
{
    ParticleSystem* system = MakeSystem();
    struct Case
    {
        bool overLifetime, bySpeed, want;
    };
    const Case cases[] = {{false, false, true}, {true, false, true}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases)
    {
        system->GetRotationModule().SetEnabled(c.overLifetime);
        system->GetRotationBySpeedModule().SetEnabled(c.bySpeed);
        // A read recomputes whether the closed form applies.
        dynamic_array<uint8_t> bytes;
        MemoryCacheWriter writeCacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(writeCacher);
        system->VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> reader(0);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        system->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        EXPECT_EQ(system->GetState().supportsProcedural, c.want) << c.overLifetime << c.bySpeed;
    }
}

TEST(ParticleRotationStored, FieldsRangeAndRoundTrip)
{
    RotationBySpeedModule module;
    EXPECT_EQ(korvotest::StoredFieldNames(module),
              (std::vector<std::string>{"enabled", "x", "y", "curve", "separateAxes", "range"}));
    RotationModule plain;
    EXPECT_EQ(korvotest::StoredFieldNames(plain), (std::vector<std::string>{"enabled", "x", "y", "curve", "separateAxes"}));
    const Vector2f cases[][2] = {{{3.0f, 3.0f}, {3.0f, 3.001f}},
                                 {{5.0f, 1.0f}, {5.0f, 5.001f}},
                                 {{0.0f, 1.0f}, {0.0f, 1.0f}}};
    for (const auto& c : cases)
    {
        module.SetRange(c[0]);
        module.CheckConsistency();
        EXPECT_FLOAT_EQ(module.GetRange().x, c[1].x);
        EXPECT_FLOAT_EQ(module.GetRange().y, c[1].y);
    }
    module.SetEnabled(true);
    module.SetSeparateAxes(true);
    module.GetCurve(1).SetScalar(7.0f);
    module.SetRange(Vector2f(1.0f, 9.0f));
    RotationBySpeedModule back;
    RoundTrip(module, back);
    EXPECT_TRUE(back.GetEnabled());
    EXPECT_TRUE(back.GetSeparateAxes());
    EXPECT_EQ(back.GetCurve(1).scalar, 7.0f);
    EXPECT_EQ(back.GetRange().y, 9.0f);
}

// [SECTION] Colour and size

TEST(ParticleColorModule, TintsTheCopiesByMode)
{
    ParticleSystemParticles p;
    Fill(p, 8);
    ColorRGBA32 colors[8];
    const auto reset = [&] {
        for (ColorRGBA32& c : colors)
            c = ColorRGBA32(200, 100, 50, 255);
    };
    ColorModule module;
    reset();
    module.Update(p, colors, 0, 8);
    EXPECT_EQ(colors[3], ColorRGBA32(200, 100, 50, 255)) << "default white changes nothing";

    module.GetGradient().maxColor = ColorRGBA32(128, 128, 128, 255);
    module.Update(p, colors, 0, 8);
    EXPECT_EQ(colors[0], ColorRGBA32(100, 50, 25, 255)) << "(c x 129) >> 8";

    // Random between two colours: byte 0 is exactly the minimum.
    MinMaxGradient& g = module.GetGradient();
    g.minColor = ColorRGBA32(0, 255, 0, 255);
    g.maxColor = ColorRGBA32(255, 255, 255, 255);
    g.minMaxState = kMMGRandomBetweenTwoColors;
    reset();
    module.Update(p, colors, 0, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        const uint8_t r = GenerateRandomByte(p.randomSeed[i], 0x591BC05Cu);
        const ColorRGBA32 want = LerpColorByte(g.minColor, g.maxColor, r);
        EXPECT_EQ(colors[i][0], uint8_t((200u * (want[0] + 1u)) >> 8));
    }
    const ColorRGBA32 atZero = LerpColorByte(g.minColor, g.maxColor, 0);
    EXPECT_EQ(atZero, g.minColor);

    // A gradient of one colour key: white red, green and blue.
    g.minMaxState = kMMGGradient;
    g.maxGradient.m_NumColorKeys = 1;
    g.maxGradient.m_Keys[0] = ColorRGBA32(10, 20, 30, 255);
    reset();
    module.Update(p, colors, 0, 8);
    EXPECT_EQ(colors[5][0], 200);
    EXPECT_EQ(colors[5][1], 100);
    EXPECT_EQ(colors[5][2], 50);

    // An empty range writes nothing.
    colors[0] = ColorRGBA32(1, 2, 3, 4);
    module.Update(p, colors, 5, 5);
    EXPECT_EQ(colors[0], ColorRGBA32(1, 2, 3, 4));
}

TEST(ParticleColorModule, BySpeedMapsTheRange)
{
    ColorBySpeedModule module;
    MinMaxGradient& g = module.GetGradient();
    g.minMaxState = kMMGGradient;
    g.maxGradient.m_NumColorKeys = 2;
    g.maxGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.maxGradient.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    g.maxGradient.m_ColorTimes[0] = 0;
    g.maxGradient.m_ColorTimes[1] = 65535;
    module.SetRange(Vector2f(2.0f, 10.0f));
    ParticleSystemParticles p;
    Fill(p, 3);
    p.velocity[1] = Vector3f(12.0f, 0.0f, 0.0f);
    p.velocity[2] = Vector3f(0.0f, 3.0f, 0.0f);
    p.animatedVelocity[2] = Vector3f(0.0f, 3.0f, 0.0f);
    ColorRGBA32 colors[3];
    for (ColorRGBA32& c : colors)
        c = ColorRGBA32(255, 255, 255, 255);
    module.Update(p, colors, 0, 3);
    OptimizedGradient table;
    g.maxGradient.InitializeOptimized(table);
    EXPECT_EQ(colors[0][0], 0) << "at rest the value at 0";
    EXPECT_EQ(colors[1][0], 255) << "speed 12: the value at 1";
    const ColorRGBA32 half = table.Evaluate(32768);
    EXPECT_EQ(colors[2][0], uint8_t((255u * (half[0] + 1u)) >> 8)) << "speed 6: u = 32768";

    // Stored range (5, 5) reads back as (4.999, 5).
    module.SetRange(Vector2f(5.0f, 5.0f));
    ColorBySpeedModule back;
    RoundTrip(module, back);
    back.CheckConsistency();
    EXPECT_FLOAT_EQ(back.GetRange().x, 4.999f);
    EXPECT_EQ(back.GetRange().y, 5.0f);
    EXPECT_EQ(korvotest::StoredFieldNames(back), (std::vector<std::string>{"enabled", "gradient", "range"}));
    ColorModule plain;
    EXPECT_EQ(korvotest::StoredFieldNames(plain), (std::vector<std::string>{"enabled", "gradient"}));
}

TEST(ParticleColorModule, RandomGradientEvaluatesDirectly)
{
    MinMaxGradient g;
    g.minMaxState = 7; // past the known states: the direct blend of the two gradients
    for (GradientNEW* grad : {&g.minGradient, &g.maxGradient})
    {
        grad->m_NumColorKeys = 2;
        grad->m_NumAlphaKeys = 2;
        grad->m_ColorTimes[0] = grad->m_AlphaTimes[0] = 0;
        grad->m_ColorTimes[1] = grad->m_AlphaTimes[1] = 65535;
    }
    g.minGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    g.minGradient.m_Keys[1] = ColorRGBA32(0, 0, 0, 0);
    g.maxGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    g.maxGradient.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    EXPECT_EQ(EvaluateRandomGradient(g, 1.0f, 0), ColorRGBA32(0, 0, 0, 0)) << "byte 0: the minimum";
    const ColorRGBA32 top = EvaluateRandomGradient(g, 2.0f, 255);
    EXPECT_EQ(top[0], 254) << "a random byte never reaches the maximum";
    EXPECT_EQ(top[3], 254);
    EXPECT_EQ(EvaluateRandomGradient(g, -1.0f, 255), ColorRGBA32(0, 0, 0, 0));
}

TEST(ParticleSizeModule, ScalesByModeAndNeverBelowZero)
{
    ParticleSystemParticles p;
    Fill(p, 6, 50.0f);
    float size[6];
    const auto reset = [&] { std::fill(size, size + 6, 2.0f); };

    SizeModule module;
    struct Case
    {
        float scalar;
        float want;
    };
    const Case constants[] = {{1.0f, 2.0f}, {0.5f, 1.0f}, {-1.0f, 0.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : constants)
    {
        reset();
        module.GetCurve().SetScalar(c.scalar);
        module.Update(p, size, 0, 6);
        EXPECT_EQ(size[4], c.want) << c.scalar;
    }

    // A curve dipping below 0 at age 0.5 gives 0 there.
    MinMaxCurve& curve = module.GetCurve();
    curve.GetMax() = Line(-1.0f, 0.5f);
    curve.scalar = 1.0f;
    curve.SetState(kMMCCurve);
    reset();
    module.Update(p, size, 0, 6);
    EXPECT_EQ(size[0], 0.0f);
    Fill(p, 6, 100.0f);
    reset();
    module.Update(p, size, 0, 6);
    EXPECT_NEAR(size[0], 1.0f, 1e-5f);

    // Two curves: the same seed gives the same blend, the colour draws independently.
    curve.GetMin() = Line(1.0f, 1.0f);
    curve.GetMax() = Line(3.0f, 3.0f);
    curve.SetState(kMMCTwoCurves);
    p.randomSeed[1] = p.randomSeed[0];
    reset();
    module.Update(p, size, 0, 6);
    EXPECT_EQ(size[0], size[1]);
    const float r = GenerateRandom(p.randomSeed[2], 0x8D2C8431u);
    EXPECT_NEAR(size[2], 2.0f * (1.0f + 2.0f * r), 1e-4f);
    EXPECT_NE(GenerateRandomByte(p.randomSeed[2], 0x591BC05Cu), uint8_t(r * 255.0f) + 1);

    SizeBySpeedModule bySpeed;
    bySpeed.SetEnabled(true);
    bySpeed.GetCurve().GetMax() = Line(0.0f, 1.0f);
    bySpeed.GetCurve().SetState(kMMCCurve);
    bySpeed.SetRange(Vector2f(2.0f, 6.0f));
    p.velocity[0] = Vector3f(4.0f, 0.0f, 0.0f);
    reset();
    bySpeed.Update(p, size, 0, 1);
    EXPECT_NEAR(size[0], 1.0f, 1e-4f);
    EXPECT_EQ(korvotest::StoredFieldNames(bySpeed), (std::vector<std::string>{"enabled", "curve", "range"}));
}

TEST_F(ParticleLook, RenderTimeModulesRunOnTheCopiesOnly)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemParticles& p = system->GetParticles();
    Fill(p, 4, 50.0f);
    ParticleSystemParticlesTempData temp(4, true);
    ParticleSystemNonIncrementalModules modules = system->GetNonIncrementalModules();
    // All disabled: plain copies and sheet 0.
    ParticleSystem::UpdateModulesNonIncremental(modules, p, temp, 0, 4);
    EXPECT_EQ(temp.color[2], p.color[2]);
    EXPECT_EQ(temp.size[2], 1.0f);
    EXPECT_EQ(temp.sheetIndex[2], 0.0f);

    system->GetColorModule().SetEnabled(true);
    system->GetColorModule().GetGradient().maxColor = ColorRGBA32(128, 128, 128, 255);
    system->GetSizeModule().SetEnabled(true);
    system->GetSizeModule().GetCurve().SetScalar(0.5f);
    system->GetSizeBySpeedModule().SetEnabled(true);
    system->GetSizeBySpeedModule().GetCurve().SetScalar(0.5f);
    UVModule& uv = system->GetUVModule();
    uv.SetEnabled(true);
    uv.SetTiles(4, 4);
    uv.GetCurve().GetMax() = Line(0.0f, 1.0f);
    uv.GetCurve().SetState(kMMCCurve);
    ParticleSystem::UpdateModulesNonIncremental(modules, p, temp, 0, 4);
    EXPECT_EQ(temp.color[1], ColorRGBA32(100, 50, 25, 255));
    EXPECT_EQ(temp.size[1], 0.25f) << "start x over lifetime x by speed";
    EXPECT_NEAR(temp.sheetIndex[1], 0.5f, 1e-5f);
    EXPECT_EQ(p.color[1], ColorRGBA32(200, 100, 50, 255)) << "the store is untouched";
    EXPECT_EQ(p.size[1], 1.0f);
    int x = 0, y = 0;
    system->GetNumTiles(x, y);
    EXPECT_EQ(x * 10 + y, 44);
}

// [SECTION] Texture sheet

float SheetAt(UVModule& uv, float age, uint32_t seed = 0)
{
    ParticleSystemParticles p;
    Fill(p, 1, age * 100.0f);
    p.randomSeed[0] = seed;
    float out = -1.0f;
    uv.Update(p, &out, 0, 1);
    return out;
}

TEST(ParticleSheet, WholeSheetCyclesAndCurves)
{
    UVModule uv;
    EXPECT_EQ(SheetAt(uv, 0.3f), 0.0f) << "defaults: p = 0";
    EXPECT_EQ(SheetAt(uv, 0.99f), 0.0f);

    uv.SetTiles(4, 4);
    MinMaxCurve& c = uv.GetCurve();
    c.GetMax() = Line(0.0f, 1.0f);
    c.SetState(kMMCCurve);
    const auto tile = [](float p) { return int(p * 16.0f); };
    EXPECT_EQ(tile(SheetAt(uv, 0.5f)), 8);
    EXPECT_EQ(tile(SheetAt(uv, 0.99f)), 15);
    uv.SetCycles(2.0f);
    EXPECT_NEAR(SheetAt(uv, 0.5f), 0.0f, 1e-5f);
    EXPECT_NEAR(SheetAt(uv, 0.75f), 0.5f, 1e-5f);

    // Not optimized (the slow loop) gives the same.
    c.GetMax() = Line(-0.25f, -0.25f);
    c.isOptimized = false;
    uv.SetCycles(1.0f);
    EXPECT_NEAR(SheetAt(uv, 0.2f), 0.75f, 1e-6f) << "the fraction above the floor";
    c.RebuildOptimized();
    EXPECT_NEAR(SheetAt(uv, 0.2f), 0.75f, 1e-6f);
}

TEST(ParticleSheet, SingleRow)
{
    UVModule uv;
    uv.SetAnimationType(UVModule::kSingleRow);
    uv.SetTiles(1, 4);
    uv.SetRandomRow(false);
    uv.SetRowIndex(2);
    MinMaxCurve& c = uv.GetCurve();
    c.GetMax() = Line(0.0f, 1.0f);
    c.SetState(kMMCCurve);
    for (float age : {0.0f, 0.3f, 0.6f, 0.99f})
    {
        const float p = SheetAt(uv, age);
        EXPECT_GE(p, 0.5f);
        EXPECT_LT(p, 0.75f);
    }
    // The authored float rounding: 1 x 25 tiles, row 5 starts at row 4.
    uv.SetTiles(1, 25);
    uv.SetRowIndex(5);
    EXPECT_NEAR(SheetAt(uv, 0.0f), 4.0f / 25.0f, 1e-6f);

    // A random row: the same seed gives the same row and frame.
    uv.SetTiles(4, 4);
    uv.SetRandomRow(true);
    EXPECT_EQ(SheetAt(uv, 0.4f, 1234), SheetAt(uv, 0.4f, 1234));
    const int row = int(std::floor(4.0f * GenerateRandom(1234, 0xAF502044u)));
    EXPECT_EQ(int(SheetAt(uv, 0.4f, 1234) * 16.0f) / 4, row);

    // One row: the same as the whole sheet.
    uv.SetTiles(4, 1);
    UVModule whole;
    whole.SetTiles(4, 1);
    whole.GetCurve() = c;
    for (float age : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(SheetAt(uv, age), SheetAt(whole, age), 1e-6f);
}

// The offsets the render-time and rotation modules draw their per-particle picks at: stored effects
// look as authored only with these (the colour, size, row and spin-sign offsets are checked through
// their draws above).
TEST(ParticleLookOffsets, EveryModuleDrawsAtItsStoredEffectsOffset)
{
    const uint32_t offsets[][2] = {
        {RotationModule::kRandomOffset, 0x6AED452Eu},     {RotationBySpeedModule::kRandomOffset, 0xDEC4AEA1u},
        {ColorModule::kRandomOffset, 0x591BC05Cu},        {ColorBySpeedModule::kRandomOffset, 0x40EB95E4u},
        {SizeModule::kRandomOffset, 0x8D2C8431u},         {SizeBySpeedModule::kRandomOffset, 0xF3857F6Fu},
        {UVModule::kFrameOffset, 0x13740583u},            {UVModule::kRowOffset, 0xAF502044u},
        {InitialModule::kRotationSignOffset, 0xFF2BB1A4u},
    };
    for (const auto& o : offsets)
        EXPECT_EQ(o[0], o[1]);
}

TEST(ParticleSheet, StoredFieldsAndClamps)
{
    UVModule uv;
    EXPECT_EQ(korvotest::StoredFieldNames(uv), (std::vector<std::string>{"enabled", "frameOverTime", "tilesX", "tilesY",
                                                         "animationType", "rowIndex", "cycles", "randomRow"}));
    struct Case
    {
        float cycles;
        int rowIndex;
        int tiles;
        float scalar;
        int type;
        float wantCycles;
        int wantRow;
        int wantTiles;
        float wantScalar;
        int wantType;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {2.7f, 7, 4, 1.5f, 3, 2.0f, 3, 4, 1.0f, 1},
        {0.5f, -2, 0, -1.0f, -1, 1.0f, 0, 1, 0.0f, 0},
        {-3.0f, 0, 100000, 0.5f, 0, 1.0f, 0, 100000, 0.5f, 0},
        {nan, 0, -5, nan, 1, 1.0f, 0, 1, 0.0f, 1},
        {1e20f, 1, 2, 1.0f, 0, 1.0f, 1, 2, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        uv.SetCycles(c.cycles);
        uv.SetRowIndex(c.rowIndex);
        uv.SetTiles(c.tiles, c.tiles);
        uv.GetCurve().scalar = c.scalar;
        uv.SetAnimationType(c.type);
        UVModule back;
        RoundTrip(uv, back);
        back.CheckConsistency();
        EXPECT_EQ(back.GetCycles(), c.wantCycles) << c.cycles;
        EXPECT_EQ(back.GetRowIndex(), c.wantRow);
        EXPECT_EQ(back.GetTilesX(), c.wantTiles);
        EXPECT_EQ(back.GetTilesY(), c.wantTiles);
        EXPECT_EQ(back.GetCurve().scalar, c.wantScalar);
        EXPECT_EQ(back.GetAnimationType(), c.wantType);
        // 100000 x 100000 tiles in a single row: no overflow, a finite position.
        back.SetAnimationType(UVModule::kSingleRow);
        EXPECT_TRUE(std::isfinite(SheetAt(back, 0.5f)));
    }
}
} // namespace
