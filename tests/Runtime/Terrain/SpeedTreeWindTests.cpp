// Tree wind: transitions, curve sampling, gusts, resting outputs, the manager's global cache, the
// empty wind property sheets and the local-wind pool.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Terrain/Wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
class TreeWind : public ParticleWorld
{
protected:
    TreeWind()
    {
        // The name registry stays for the process: names interned by one test keep their text.
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        if (GetSpeedTreeWindManagerPtr() == nullptr)
        {
            InitializeSpeedTreeWindManager();
            m_OwnsManager = true;
        }
    }
    ~TreeWind() override
    {
        for (WindZone* zone : m_Zones)
            WindManager::RemoveZone(*zone);
        GetSpeedTreeWindManagerPtr()->GetGlobalWinds().clear();
        if (m_OwnsManager)
            DestroySpeedTreeWindManager();
    }
    WindZone& DirectionalZone(float strength)
    {
        Transform& t = *static_cast<Transform*>(MakeObject("Zone")->QueryComponentTransform());
        m_ZoneStore.emplace_back(new WindZone(&t));
        WindZone& zone = *m_ZoneStore.back();
        zone.strength = strength;
        zone.pulseMagnitude = 0.0f;
        WindManager::GetInstance().AddZone(zone);
        m_Zones.push_back(&zone);
        return zone;
    }
    static SpeedTreeWind QuietWind()
    {
        SpeedTreeWind wind;
        wind.state.gustsEnabled = false;
        return wind;
    }

    std::vector<std::unique_ptr<WindZone>> m_ZoneStore;
    std::vector<WindZone*> m_Zones;
    bool m_OwnsManager = false;
};

TEST_F(TreeWind, DirectionTransitionTakesResponseScaledByTheTurn)
{
    struct Case
    {
        Vector3f to;
        double duration;
    };
    for (const Case& c : {Case{Vector3f(-1.0f, 0.0f, 0.0f), 2.0}, Case{Vector3f(0.0f, 0.0f, 1.0f), 1.5}})
    {
        SpeedTreeWind wind = QuietWind();
        wind.parameters.directionResponse = 2.0f;
        wind.Advance(true, 10.0);
        wind.SetDirectionAndStrength(Vector4f(c.to.x, c.to.y, c.to.z, 0.0f));
        EXPECT_DOUBLE_EQ(10.0, wind.state.directionStartTime);
        EXPECT_DOUBLE_EQ(10.0 + c.duration, wind.state.directionEndTime);
        wind.Advance(true, 10.0 + c.duration);
        EXPECT_TRUE(CompareApproximately(c.to, wind.state.direction, 1e-6f));
    }
    // A quarter turn passes through the normalised halfway direction at the interval's middle.
    SpeedTreeWind wind = QuietWind();
    wind.parameters.directionResponse = 2.0f;
    wind.Advance(true, 0.0);
    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    wind.Advance(true, 0.75);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(h, 0.0f, h), wind.state.direction, 1e-6f));
    EXPECT_FLOAT_EQ(0.0f, wind.outputs[SpeedTreeWind::kVector].w);
}

TEST_F(TreeWind, StrengthFollowsSmoothstepOverTheResponseAndAZeroResponseIsInstant)
{
    SpeedTreeWind wind = QuietWind();
    wind.parameters.strengthResponse = 4.0f;
    wind.Advance(true, 0.0);
    wind.SetDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    for (double u : {0.25, 0.5, 0.75, 1.0})
    {
        wind.Advance(true, 4.0 * u);
        EXPECT_NEAR(u * u * (3.0 - 2.0 * u), wind.state.strength, 1e-6) << u;
    }
    SpeedTreeWind instant = QuietWind();
    instant.parameters.strengthResponse = 0.0f;
    instant.Advance(true, 1.0);
    instant.SetDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, 0.6f));
    instant.Advance(true, 1.0);
    EXPECT_FLOAT_EQ(0.6f, instant.state.strength);
    EXPECT_FLOAT_EQ(0.6f, instant.outputs[SpeedTreeWind::kVector].w);
}

TEST_F(TreeWind, CurvesAreSampledAtTheClampedTotalStrength)
{
    struct Case
    {
        float strength, gust, expected;
    };
    for (const Case& c : {Case{0.5f, 0.7f, 9.0f}, Case{0.5f, 0.0f, 4.5f}, Case{0.0f, 0.0f, 0.0f}})
    {
        SpeedTreeWind wind = QuietWind();
        for (int i = 0; i < 10; ++i)
        {
            wind.parameters.globalCurve[i] = float(i);
            wind.parameters.frondRippleCurve[i] = float(10 * i);
            wind.parameters.frequencyCurves[0][i] = float(i);
        }
        wind.state.oldStrength = wind.state.targetStrength = c.strength;
        wind.state.gust = c.gust;
        wind.Advance(true, 0.0);
        wind.Advance(true, 2.0);
        EXPECT_FLOAT_EQ(c.expected, wind.outputs[SpeedTreeWind::kGlobal].y);
        EXPECT_FLOAT_EQ(10.0f * c.expected, wind.outputs[SpeedTreeWind::kFrondRipple].y);
        EXPECT_FLOAT_EQ(2.0f * c.expected, wind.state.phases[0]);
        EXPECT_FLOAT_EQ(2.0f * c.expected, wind.outputs[SpeedTreeWind::kGlobal].x);
        EXPECT_FLOAT_EQ(1.0f, wind.outputs[SpeedTreeWind::kGlobal].z); // zero global height
    }
}

TEST_F(TreeWind, GustFrequencyHundredStartsAGustOnEveryAdvanceAndZeroNever)
{
    for (float frequency : {100.0f, 0.0f})
    {
        SpeedTreeWind wind;
        wind.parameters.strengthResponse = 0.0f;
        wind.parameters.gustFrequency = frequency;
        wind.parameters.gustStrengthA = wind.parameters.gustStrengthB = 0.3f;
        wind.Advance(true, 0.0);
        for (int step = 1; step <= 20; ++step)
        {
            const double time = 0.1 * step;
            wind.Advance(true, time);
            if (frequency > 0.0f)
                EXPECT_DOUBLE_EQ(time, wind.state.gustStartTime) << step;
            else
                EXPECT_DOUBLE_EQ(0.0, wind.state.gustStartTime) << step;
        }
        if (frequency > 0.0f)
            EXPECT_NEAR(0.3, wind.state.gustTarget, 1e-6);
    }
}

TEST_F(TreeWind, ADisabledWindShowsTheRestingOutputsWithItsPhasesStill)
{
    SpeedTreeWind wind = QuietWind();
    for (int i = 0; i < 10; ++i)
        for (float& f : wind.parameters.frequencyCurves[i])
            f = 1.0f;
    wind.Advance(true, 0.0);
    wind.Advance(true, 1.0);
    float phases[10];
    std::memcpy(phases, wind.state.phases, sizeof(phases));
    EXPECT_FLOAT_EQ(1.0f, phases[9]);
    wind.Advance(false, 3.0);
    EXPECT_EQ(0, std::memcmp(phases, wind.state.phases, sizeof(phases)));
    const Vector4f* o = wind.outputs;
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 0.0f, 0.0f), o[SpeedTreeWind::kVector]);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 1.0f), o[SpeedTreeWind::kGlobal]);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), o[SpeedTreeWind::kBranch]);
    EXPECT_FLOAT_EQ(1.0f, o[SpeedTreeWind::kLeaf1Ripple].z);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 1.0f), o[SpeedTreeWind::kFrondRipple]);
    // The next enabled advance starts from the disabled one's time.
    wind.Advance(true, 3.5);
    EXPECT_FLOAT_EQ(0.5f, wind.state.phaseSteps[0]);
}

TEST_F(TreeWind, TwitchPeriodsAnchorAndAdherenceOptions)
{
    SpeedTreeWind wind = QuietWind();
    SpeedTreeWind::Parameters& p = wind.parameters;
    for (float& f : p.frequencyCurves[5])
        f = 2.0f;
    p.leaf1TwitchPeriod = p.leaf2TwitchPeriod = 3.0f; // F8 stays 0: period 2 is 0
    p.anchorDistance = 2.0f;
    p.anchorDistanceScale = 1.5f;
    p.anchorLift = 1.0f;
    for (int i = 0; i < 10; ++i)
        p.adherence2Curve[i] = p.adherence3Curve[i] = 1.0f;
    p.options[SpeedTreeWind::kOptionAdherence3Scaled] = 1;
    wind.Advance(true, 0.0);
    EXPECT_FLOAT_EQ(15.0f, wind.outputs[SpeedTreeWind::kLeaf1Twitch].y);
    EXPECT_FLOAT_EQ(0.0f, wind.outputs[SpeedTreeWind::kLeaf2Twitch].y);
    const float h = std::sqrt(0.5f);
    const Vector4f& anchor = wind.outputs[SpeedTreeWind::kBranchAnchor];
    EXPECT_TRUE(CompareApproximately(Vector3f(h, h, 0.0f), Vector3f(anchor.x, anchor.y, anchor.z), 1e-6f));
    EXPECT_FLOAT_EQ(3.0f, anchor.w);
    EXPECT_FLOAT_EQ(1.0f, wind.outputs[SpeedTreeWind::kBranchAdherences].y);
    EXPECT_FLOAT_EQ(2.0f, wind.outputs[SpeedTreeWind::kBranchAdherences].z);
}

TEST_F(TreeWind, ManagerRecomputesTheGlobalCacheOncePerUpdateTime)
{
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManagerPtr();
    WindZone& zone = DirectionalZone(2.0f);
    manager.Update(1.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 2.0f), manager.GetCachedGlobalWindVector(), 1e-6f));
    zone.strength = 3.0f;
    manager.Update(1.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 2.0f), manager.GetCachedGlobalWindVector(), 1e-6f));
    manager.Update(2.0f);
    manager.Update(2.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 3.0f), manager.GetCachedGlobalWindVector(), 1e-6f));

    // A wind marked for update heads into the zones' wind; an unmarked one only records the time.
    SpeedTreeWind marked = QuietWind(), idle = QuietWind();
    marked.parameters.directionResponse = marked.parameters.strengthResponse = 0.0f;
    manager.GetGlobalWinds().push_back({&marked, true});
    manager.GetGlobalWinds().push_back({&idle, false});
    manager.Update(3.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 1.0f), marked.state.direction, 1e-6f));
    EXPECT_FLOAT_EQ(3.0f, marked.state.strength);
    EXPECT_FLOAT_EQ(1.0f, marked.outputs[SpeedTreeWind::kVector].w);
    EXPECT_FALSE(manager.GetGlobalWinds()[0].needsUpdate);
    EXPECT_DOUBLE_EQ(3.0, idle.state.lastTime);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), idle.outputs[SpeedTreeWind::kVector]);

    // No wind: the direction is kept and the strength goes to 0.
    zone.strength = 0.0f;
    manager.Update(4.0f);
    manager.GetGlobalWinds()[0].needsUpdate = true;
    manager.Update(5.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 1.0f), marked.state.direction, 1e-6f));
    EXPECT_FLOAT_EQ(0.0f, marked.state.strength);
}

TEST_F(TreeWind, AWindZoneMovesATreesWindOverThePlayerLoopsFrames)
{
    // The frame's wind step (the player loop's slot) reads the game time: captured frames of 1/10 s.
    ASSERT_NE(gPlayerLoopCallbacks.WindUpdate, nullptr);
    TimeManager* time = ProduceObject<TimeManager>();
    time->Reset();
    time->AwakeFromLoad(kDefaultAwakeFromLoad);
    time->ResetTime(true);
    SetManagerPtrInContext(kTimeManager, time);
    time->SetCaptureFramerate(10);
    WindZone& zone = DirectionalZone(0.0f);
    SpeedTreeWind tree = QuietWind();
    tree.parameters.strengthResponse = 1.0f;
    tree.parameters.directionResponse = 1.0f;
    for (float& f : tree.parameters.frequencyCurves[0])
        f = 2.0f;
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManagerPtr();
    manager.GetGlobalWinds().push_back({&tree, true});

    // Calm for the first frame, then the zone blows at 0.8.
    std::vector<float> strengths, phases;
    for (int frame = 0; frame < 12; ++frame)
    {
        zone.strength = frame == 0 ? 0.0f : 0.8f;
        time->Update();
        manager.GetGlobalWinds()[0].needsUpdate = true; // the tree renderer marks its visible trees
        gPlayerLoopCallbacks.WindUpdate();
        strengths.push_back(tree.outputs[SpeedTreeWind::kVector].w);
        phases.push_back(tree.outputs[SpeedTreeWind::kGlobal].x);
    }
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);

    // The strength rises to the zone's over the response time (0.9 s for this change) and holds;
    // the phase advances by dt x its frequency; the direction has turned to the zone's z axis.
    EXPECT_EQ(strengths[0], 0.0f);
    EXPECT_GT(strengths[1], 0.0f);
    EXPECT_LT(strengths[1], 0.1f);
    for (size_t i = 1; i < strengths.size(); ++i)
    {
        EXPECT_GE(strengths[i], strengths[i - 1]) << i;
        EXPECT_NEAR(phases[i] - phases[i - 1], 0.2f, 1e-4f) << i;
    }
    EXPECT_LT(strengths[5], 0.79f);
    EXPECT_NEAR(strengths.back(), 0.8f, 1e-5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 0.0f, 1.0f), tree.state.direction, 1e-5f));
}

TEST_F(TreeWind, EmptySheetsHoldTheWindPropertiesInOrderWithTheirHashes)
{
    for (int reduced = 0; reduced < 2; ++reduced)
    {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetFloat(Vistrel::FastPropertyName("_Other"), 1.0f, false);
        SpeedTreeWindManager::PrepareWindProperties(sheet, reduced != 0);
        std::vector<std::string> names;
        for (int i = 0; i < sheet.GetPropertyCount(); ++i)
            names.push_back(sheet.GetNames()[i].GetName());
        std::vector<std::string> expected = {"_WindEnabled"};
        if (reduced)
            expected.insert(expected.end(), {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranchAdherences"});
        else
            expected.insert(expected.end(), {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch",
                                             "_ST_WindBranchTwitch", "_ST_WindBranchWhip", "_ST_WindBranchAnchor",
                                             "_ST_WindBranchAdherences", "_ST_WindTurbulences",
                                             "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch",
                                             "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",
                                             "_ST_WindFrondRipple"});
        EXPECT_EQ(expected, names);
        for (size_t i = 0; i < sheet.GetValueBufferSize(); ++i)
            ASSERT_EQ(0, sheet.GetValueBuffer()[i]);
        sheet.ComputeHash();
        EXPECT_EQ(sheet.GetHash(), s_EmptyWindPropertyHash[reduced]);
        EXPECT_NE(0u, s_EmptyWindPropertyHash[reduced]);
    }
    EXPECT_NE(s_EmptyWindPropertyHash[0], s_EmptyWindPropertyHash[1]);
}

TEST_F(TreeWind, LocalWindsComeFromThePoolInChunksOfTwenty)
{
    EXPECT_STREQ("SpeedTreeLocalWind", SpeedTreeLocalWind::kPoolName);
    EXPECT_EQ(20, SpeedTreeLocalWind::s_PoolSize);
    MemoryPool& pool = *SpeedTreeLocalWind::s_PoolAllocator;
    EXPECT_GE(pool.GetBlockSize(), int(sizeof(SpeedTreeLocalWind)));
    EXPECT_GE(pool.GetBlocksPerBubble(), 20);
    SpeedTreeLocalWind* local = SpeedTreeLocalWind::Create();
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(local) % 16);
    EXPECT_DOUBLE_EQ(-1.0, local->wind.state.lastTime);

    // A local wind adds the spherical zones around its box to the global wind.
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManagerPtr();
    local->wind.state.gustsEnabled = false;
    local->wind.parameters.directionResponse = local->wind.parameters.strengthResponse = 0.0f;
    local->needsUpdate = true;
    manager.GetLocalWinds().push_back(local);
    DirectionalZone(0.0f);
    manager.Update(1.0f);
    EXPECT_FALSE(local->needsUpdate);
    EXPECT_DOUBLE_EQ(1.0, local->wind.state.lastTime);
    manager.GetLocalWinds().pop_back();
    SpeedTreeLocalWind::Destroy(local);
}
}
