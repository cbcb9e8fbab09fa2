// The LOD manager: record parameters and fade codes, selection per camera distance with bias,
// maximum level, forced masks and animated fades, the fade value culling hands each renderer, the
// per-camera arrays with their reuse and expiry, manager IDs, and records built from bad values.

#include "tests/Runtime/Graphics/LOD/LODTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using lodtest::Bits;
using lodtest::MakeLOD;
using lodtest::MakeLODs;
using lodtest::Perspective;

namespace
{
class LODSelectionTest : public LODWorldFixture
{
protected:
    // A loose group (no game object) with these LODs and settings, added to `manager`.
    int AddGroup(LODGroupManager& manager, const std::vector<LODGroup::LOD>& lods, float size = 1.0f,
                 int fadeMode = 0, bool animate = false, const Vector3f& at = Vector3f())
    {
        LODGroup* group = ProduceObject<LODGroup>();
        loose.push_back(group);
        group->SetLODs(lods);
        group->SetFadeMode(fadeMode);
        group->SetAnimateCrossFading(animate);
        return manager.AddLODGroup(*group, at, size);
    }
    // Camera keys: only their addresses matter.
    const Camera* CameraKey(int i) const { return reinterpret_cast<const Camera*>(&cameraKeys[i]); }

    // One frame of `camera` after `seconds`: the group's mask and fade in slot `slot`.
    std::pair<int, float> Frame(LODGroupManager& manager, const CullingParameters& p, int slot, float seconds,
                                int camera = 0)
    {
        clock.Advance(seconds);
        LODDataArray a = manager.CalculateLODDataArray(p, CameraKey(camera), seconds);
        return {a.masks[slot], a.fades[slot]};
    }

    int cameraKeys[4] = {};
};
} // namespace

// [SECTION] Parameters and fade codes

TEST_F(LODSelectionTest, DistancesAreSizeOverHeightAndTheLargestIsTheMaximum)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.1f}), 2.0f, 0, false, Vector3f(1, 2, 3));
    EXPECT_EQ(slot, 1);
    const LODSelectionData& r = manager.GetSelectionData(slot);
    EXPECT_EQ(r.lodCount, 3);
    EXPECT_EQ(r.worldSize, 2.0f);
    EXPECT_EQ(r.worldReferencePoint, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(r.distances[0], 4.0f);
    EXPECT_FLOAT_EQ(r.distances[1], 8.0f);
    EXPECT_FLOAT_EQ(r.distances[2], 20.0f);
    EXPECT_FLOAT_EQ(r.maxDistance, 20.0f);
    EXPECT_EQ(r.forceLODMask, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Bits(r.fadeCodes[i]), 0u);
    // Slot 0 stays the reserved empty record.
    EXPECT_EQ(manager.GetSelectionData(0).lodGroup, nullptr);
    EXPECT_EQ(manager.GetSelectionData(0).lodCount, 0);

    const int empty = AddGroup(manager, {});
    EXPECT_EQ(manager.GetSelectionData(empty).maxDistance, 0.0f);
}

TEST_F(LODSelectionTest, FadeCodesByModeWidthAndAnimation)
{
    // Heights 0.5, 0.25, 0.125 of a size-1 group: distances 2, 4, 8.
    const auto lods = [](float w0, float w1, float w2) {
        return std::vector<LODGroup::LOD>{MakeLOD(0.5f, w0), MakeLOD(0.25f, w1), MakeLOD(0.125f, w2)};
    };
    const float cross0 = 2.0f - 1.0f / (0.5f + 0.5f * (1.0f - 0.5f)); // width 0.5 of LOD 0
    const float cross2 = 8.0f - 1.0f / (0.125f + 0.5f * (0.25f - 0.125f));
    const float wholeRange = FloatFromBits(0x80000000u);
    struct Case
    {
        int fadeMode;
        bool animate;
        std::vector<LODGroup::LOD> lods;
        std::vector<uint32_t> codes;
    } cases[] = {
        {0, false, lods(0.5f, 0.5f, 0.5f), {0, 0, 0}},
        {1, false, lods(0.5f, 0.0f, 0.5f), {Bits(cross0), 0, Bits(cross2)}},
        {1, false, lods(0.000001f, 0.0f, 0.0f), {0, 0, 0}}, // widths of 1e-5 or less do not fade
        {1, true, lods(0.5f, 0.0f, 0.0f), {0x80000001u, 0x80000003u, 0x80000003u}},
        {2, false, lods(0.5f, 0.5f, 0.5f), {Bits(wholeRange), Bits(wholeRange), Bits(cross2)}},
        {2, true, lods(0.0f, 0.0f, 0.0f), {Bits(wholeRange), Bits(wholeRange), 0x80000001u}},
    };
    LODGroupManager manager;
    for (const Case& c : cases)
    {
        const int slot = AddGroup(manager, c.lods, 1.0f, c.fadeMode, c.animate);
        const LODSelectionData& r = manager.GetSelectionData(slot);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bits(r.fadeCodes[i]), c.codes[size_t(i)]) << "mode " << c.fadeMode << " animate " << c.animate
                                                               << " LOD " << i;
    }
    // A group of size 0 (or below 1e-6) has no fade codes.
    const int tiny = AddGroup(manager, lods(0.5f, 0.5f, 0.5f), 0.0000005f, 2, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bits(manager.GetSelectionData(tiny).fadeCodes[i]), 0u);
}

TEST_F(LODSelectionTest, ASingleRendererOfClass227InTheLastLODShortensTheWholeRangeFade)
{
    FadeLimitRenderer* limit = ProduceObject<FadeLimitRenderer>();
    loose.push_back(limit);
    MeshRenderer* plain = ProduceObject<MeshRenderer>();
    loose.push_back(plain);
    LODGroupManager manager;
    const auto group = [&](std::initializer_list<const Renderer*> last) {
        return std::vector<LODGroup::LOD>{MakeLOD(0.5f), MakeLOD(0.25f), MakeLOD(0.125f, 0.0f, last)};
    };
    const uint32_t whole = 0x80000000u;
    struct Case
    {
        std::vector<LODGroup::LOD> lods;
        std::vector<uint32_t> codes;
    } cases[] = {
        {group({limit}), {whole, 0, 0}},        // limit n - 2: LOD 1 no longer fades across its range
        {group({plain}), {whole, whole, 0}},    // limit n - 1
        {group({limit, limit}), {whole, whole, 0}}, // only a single renderer counts
    };
    for (const Case& c : cases)
    {
        const int slot = AddGroup(manager, c.lods, 1.0f, 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bits(manager.GetSelectionData(slot).fadeCodes[i]), c.codes[size_t(i)]) << i;
    }
    // One LOD: the limit does not go below 0.
    const int one = AddGroup(manager, {MakeLOD(0.5f, 0.0f, {limit})}, 1.0f, 2);
    EXPECT_EQ(Bits(manager.GetSelectionData(one).fadeCodes[0]), 0u);
}

TEST_F(LODSelectionTest, AnimatedCrossFadingIsDisabledForEightLODsWithAWarningOnTheGroup)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}), 1.0f, 1, true);
    const std::vector<lodtest::LoggedLine> lines = Logged("Animated Cross-fading");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "Animated Cross-fading is disabled for LODGroups with 8 LODs.");
    EXPECT_EQ(lines[0].instanceID, manager.GetSelectionData(slot).lodGroup->GetInstanceID());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Bits(manager.GetSelectionData(slot).fadeCodes[i]), 0u);
    // Seven animate.
    lodtest::LoggedLines().clear();
    const int seven = AddGroup(manager, MakeLODs({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f}), 1.0f, 1, true);
    EXPECT_TRUE(Logged("Animated").empty());
    EXPECT_EQ(Bits(manager.GetSelectionData(seven).fadeCodes[6]), 0x80000003u);
}

// [SECTION] Selection

TEST_F(LODSelectionTest, SelectionOverCameraDistancesWithBiasAndMaximumLevel)
{
    // Size 1, heights 0.5, 0.25, 0.1: distances 2, 4, 10. A 90 degree camera: relative = 2 x distance / bias.
    struct Case
    {
        float distance;
        float bias;
        int maximumLevel;
        int mask;
    } cases[] = {
        {0.5f, 1.0f, 0, 0b001}, {1.5f, 1.0f, 0, 0b010}, {3.0f, 1.0f, 0, 0b100}, {6.0f, 1.0f, 0, 0},
        {1.5f, 2.0f, 0, 0b001}, // bias 2 selects the finer LOD at the same distance
        {6.0f, 2.0f, 0, 0b100}, {3.0f, 0.5f, 0, 0},
        {0.5f, 1.0f, 1, 0b010}, {0.0f, 1.0f, 1, 0b010}, // maximum level 1 never shows LOD 0
        {1.5f, 1.0f, 2, 0b100}, {0.5f, 1.0f, 3, 0},   {0.5f, 1.0f, 9, 0},
        {0.5f, 1.0f, -1, 0b001}, // below 0 counts as 0
    };
    for (const Case& c : cases)
    {
        LODGroupManager manager;
        const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.1f}));
        manager.SetLODBias(c.bias);
        manager.SetMaximumLODLevel(c.maximumLevel);
        const auto [mask, fade] = Frame(manager, Perspective(Vector3f(0, 0, c.distance)), slot, 0.02f);
        EXPECT_EQ(mask, c.mask) << c.distance << " bias " << c.bias << " level " << c.maximumLevel;
        EXPECT_EQ(fade, kLODFadeDisabled);
    }
}

TEST_F(LODSelectionTest, OrthographicCamerasUseTwiceTheSizeWhereverTheyAre)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.1f}));
    EXPECT_EQ(Frame(manager, lodtest::Orthographic(Vector3f(0, 0, 100), 0.75f), slot, 0.02f).first, 0b001); // 1.5
    EXPECT_EQ(Frame(manager, lodtest::Orthographic(Vector3f(0, 0, 0), 1.5f), slot, 0.02f).first, 0b010);    // 3
    EXPECT_EQ(Frame(manager, lodtest::Orthographic(Vector3f(9, 9, 9), 6.0f), slot, 0.02f).first, 0);        // 12
    manager.SetLODBias(4.0f);
    EXPECT_EQ(Frame(manager, lodtest::Orthographic(Vector3f(), 6.0f), slot, 0.02f).first, 0b010); // 3
}

TEST_F(LODSelectionTest, AForcedMaskWinsOverTheSelection)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f}));
    manager.SetForceLODMask(slot, 0b10);
    const auto [mask, fade] = Frame(manager, Perspective(Vector3f(0, 0, 100)), slot, 0.02f);
    EXPECT_EQ(mask, 0b10);
    EXPECT_EQ(fade, kLODFadeDisabled);
    manager.SetForceLODMask(slot, 0);
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 100)), slot, 0.02f).first, 0);
}

TEST_F(LODSelectionTest, DistanceCrossFadeShowsBothLODsInsideTheZone)
{
    // LOD 0 at distance 2 with a zone of width w = 2 - 1 / 0.75 = 2/3 before it.
    LODGroupManager manager;
    const int slot = AddGroup(manager, {MakeLOD(0.5f, 0.5f), MakeLOD(0.25f)}, 1.0f, 1);
    const float zone = manager.GetSelectionData(slot).fadeCodes[0];
    struct Case
    {
        float relative;
        int mask;
        float fade;
    } cases[] = {{1.0f, 0b01, kLODFadeDisabled}, {1.5f, 0b11, 0.5f / zone}, {1.9f, 0b11, 0.1f / zone}};
    for (const Case& c : cases)
    {
        const auto [mask, fade] = Frame(manager, Perspective(Vector3f(0, 0, c.relative / 2.0f)), slot, 0.02f);
        EXPECT_EQ(mask, c.mask) << c.relative;
        EXPECT_NEAR(fade, c.fade, 1e-5f) << c.relative;
    }
}

TEST_F(LODSelectionTest, WholeRangeFadeRunsFromTheRangeStartToItsDistance)
{
    // Mode 2, size 1, distances 2, 4, 8: LOD 0 fades over [1, 2], LOD 1 over [2, 4].
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.125f}), 1.0f, 2);
    struct Case
    {
        float relative;
        int mask;
        float fade;
    } cases[] = {{1.5f, 0b001, 0.5f}, {3.0f, 0b010, 0.5f}, {3.5f, 0b010, 0.75f}, {6.0f, 0b100, kLODFadeDisabled}};
    for (const Case& c : cases)
    {
        const auto [mask, fade] = Frame(manager, Perspective(Vector3f(0, 0, c.relative / 2.0f)), slot, 0.02f);
        EXPECT_EQ(mask, c.mask) << c.relative;
        EXPECT_FLOAT_EQ(fade, c.fade) << c.relative;
    }
}

TEST_F(LODSelectionTest, AnimatedCrossFadeFromTheFinerLODRunsDownInStepsOfDeltaOverTheDuration)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f}), 1.0f, 1, true);
    const CullingParameters near = Perspective(Vector3f(0, 0, 0.5f)); // relative 1: LOD 0
    const CullingParameters far = Perspective(Vector3f(0, 0, 1.5f));  // relative 3: LOD 1
    EXPECT_EQ(Frame(manager, near, slot, 0.125f), std::make_pair(0b01, kLODFadeDisabled));
    // 0.125 s frames: steps of 0.25.
    const std::vector<std::pair<int, float>> expected = {{0b11, 1.0f}, {0b11, 0.75f}, {0b11, 0.5f}, {0b11, 0.25f},
                                                         {0b10, 0.0f}, {0b10, 0.0f}};
    for (const auto& e : expected)
        EXPECT_EQ(Frame(manager, far, slot, 0.125f), e);

    // And back: the finer LOD fades in from 0 up.
    const std::vector<std::pair<int, float>> back = {{0b11, 0.0f}, {0b11, 0.25f}, {0b11, 0.5f}, {0b11, 0.75f},
                                                     {0b01, 0.0f}};
    for (const auto& e : back)
        EXPECT_EQ(Frame(manager, near, slot, 0.125f), e);

    // No time step: no animation, the LOD switches at once.
    EXPECT_EQ(Frame(manager, far, slot, 0.0f).first, 0b01); // clock did not move: the arrays are reused
    clock.Advance(0.01);
    EXPECT_EQ(manager.CalculateLODDataArray(far, CameraKey(0), 0.0f).masks[slot], 0b10);
}

TEST_F(LODSelectionTest, BeyondTheLastLODAGroupIsCulledUnlessItsLastLODAnimatesOut)
{
    LODGroupManager manager;
    const int still = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.1f}), 1.0f, 1, false);
    const int animated = AddGroup(manager, MakeLODs({0.5f, 0.25f, 0.1f}), 1.0f, 1, true);
    const CullingParameters inLast = Perspective(Vector3f(0, 0, 3.0f)); // relative 6: LOD 2
    const CullingParameters beyond = Perspective(Vector3f(0, 0, 6.0f)); // relative 12
    EXPECT_EQ(Frame(manager, inLast, still, 0.125f).first, 0b100);
    EXPECT_EQ(Frame(manager, inLast, animated, 0.125f).first, 0b100);

    clock.Advance(0.125);
    LODDataArray a = manager.CalculateLODDataArray(beyond, CameraKey(0), 0.125f);
    EXPECT_EQ(a.masks[still], 0);
    EXPECT_EQ(a.fades[still], kLODFadeDisabled);
    EXPECT_EQ(a.masks[animated], 0b1100);
    EXPECT_EQ(a.fades[animated], 1.0f);
    // The last LOD's renderers (the finer of the two bits) fade out with the group.
    EXPECT_EQ(LODGroupManager::CalculateLODFade(unsigned(animated), 0b100, a.masks, a.fades), 0.9999f);
    // 0.5 s of 0.125 s frames fade it out through the bit past the last LOD.
    const std::vector<std::pair<int, float>> expected = {{0b1100, 0.75f}, {0b1100, 0.5f}, {0b1100, 0.25f},
                                                         {0b1000, 0.0f}, {0b1000, kLODFadeDisabled}};
    for (const auto& e : expected)
        EXPECT_EQ(Frame(manager, beyond, animated, 0.125f), e);
    EXPECT_EQ(LODGroupManager::CalculateLODFade(unsigned(animated), 0b100, a.masks, a.fades), kLODFadeDisabled);
}

// [SECTION] The renderer's fade

TEST_F(LODSelectionTest, RendererFadeFromTheGroupsMaskAndFade)
{
    struct Case
    {
        uint8_t groupMask;
        float groupFade;
        unsigned rendererMask;
        float expected;
    } cases[] = {
        {0b01, 0.3f, 0, kLODFadeDisabled},      // no LOD mask
        {0b01, 0.3f, 0b01, -0.3f},              // one bit: the negated fade
        {0b10, -0.4f, 0b10, 0.0f},              // ... 0 when negative
        {0b111, 0.3f, 0b001, kLODFadeDisabled}, // three bits
        {0b011, 0.3f, 0b011, kLODFadeDisabled}, // in every LOD shown
        {0b000, 0.3f, 0b001, kLODFadeDisabled}, // culled
        {0b011, 0.2f, 0b001, 0.2f},             // finer of two
        {0b011, 0.2f, 0b010, 0.8f},             // coarser of two
        {0b110, 0.5f, 0b010, 0.4999f},          // 0.5 counts as up to 0.5 ...
        {0b110, 0.5f, 0b100, 0.4999f},          // ... for both LODs
        {0b011, 0.0f, 0b001, 0.0001f},          {0b011, 1.0f, 0b001, 0.9999f},
        {0b011, 0.50001f, 0b001, 0.5001f},      {0b011, 1.0f, 0b010, 0.0001f},
        {0b011, 0.0f, 0b010, 0.9999f},          {0b011, 0.49999f, 0b001, 0.4999f},
    };
    for (const Case& c : cases)
    {
        const uint8_t masks[2] = {0, c.groupMask};
        const float fades[2] = {kLODFadeDisabled, c.groupFade};
        EXPECT_FLOAT_EQ(LODGroupManager::CalculateLODFade(1, c.rendererMask, masks, fades), c.expected)
            << int(c.groupMask) << " " << c.groupFade << " " << c.rendererMask;
    }
}

// [SECTION] Camera data

TEST_F(LODSelectionTest, CullsOfOneCameraWithinAMillisecondShareOneComputation)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f}));
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 0.5f)), slot, 0.02f).first, 0b01);
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 1.5f)), slot, 0.0005f).first, 0b01); // shared
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 1.5f)), slot, 0.0006f).first, 0b10); // 1.1 ms later
    // Another camera has arrays of its own.
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 0.5f)), slot, 0.0f, 1).first, 0b01);
    EXPECT_EQ(manager.GetCameraLODDataCount(), 2);
}

TEST_F(LODSelectionTest, ACameraThatStopsRenderingLosesItsArraysAfterTheFadeDuration)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.5f, 0.25f}), 1.0f, 1, true);
    const CullingParameters near = Perspective(Vector3f(0, 0, 0.5f));
    const CullingParameters far = Perspective(Vector3f(0, 0, 1.5f));
    Frame(manager, near, slot, 0.125f, 0);
    Frame(manager, near, slot, 0.0f, 1);
    EXPECT_EQ(Frame(manager, far, slot, 0.125f, 1), std::make_pair(0b11, 1.0f)); // camera 1 mid-fade
    manager.GarbageCollectCameraLODData();
    EXPECT_EQ(manager.GetCameraLODDataCount(), 2);

    // Camera 0 keeps rendering; camera 1 idles for more than 0.5 s.
    for (int i = 0; i < 5; ++i)
    {
        Frame(manager, near, slot, 0.125f, 0);
        manager.GarbageCollectCameraLODData();
    }
    EXPECT_EQ(manager.GetCameraLODDataCount(), 1);
    // When it renders again its fades start from kLODFadeDisabled: no fade, the LOD shows at once.
    EXPECT_EQ(Frame(manager, far, slot, 0.0f, 1), std::make_pair(0b10, kLODFadeDisabled));

    manager.DestroyCameraLODData(CameraKey(1));
    EXPECT_EQ(manager.GetCameraLODDataCount(), 1);
    manager.DestroyCameraLODData(CameraKey(0));
    EXPECT_EQ(manager.GetCameraLODDataCount(), 0);
    manager.DestroyCameraLODData(CameraKey(0)); // unknown camera: nothing
}

TEST_F(LODSelectionTest, ArraysGrowWithNewGroupsAndNewEntriesStartEmpty)
{
    LODGroupManager manager;
    AddGroup(manager, MakeLODs({0.5f}));
    LODDataArray a = manager.CalculateLODDataArray(Perspective(Vector3f()), CameraKey(0), 0.02f);
    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(a.masks[1], 1);
    const int added = AddGroup(manager, MakeLODs({0.5f}));
    a = manager.CalculateLODDataArray(Perspective(Vector3f()), CameraKey(0), 0.02f); // within 1 ms: not recomputed
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.masks[added], 0);
    EXPECT_EQ(a.fades[added], kLODFadeDisabled);
    EXPECT_EQ(a.fades[0], kLODFadeDisabled);
}

// [SECTION] Managers and their IDs

TEST_F(LODSelectionTest, ManagersTakeIDsFromOnePoolAndTheGlobalOneComesFirst)
{
    EXPECT_EQ(GetLODGroupManager().GetManagerID(), 0);
    dynamic_array<LODGroupManager*> managers;
    {
        LODGroupManager second;
        EXPECT_EQ(second.GetManagerID(), 1);
        EXPECT_EQ(GetLiveLODGroupManagerCount(), 2);
        LODGroupManager::CollectAllLODGroupManagers(nullptr, managers, false);
        ASSERT_EQ(managers.size(), 2u);
        EXPECT_EQ(managers[0], GetLODGroupManagerPtr());
        EXPECT_EQ(managers[1], nullptr); // no terrain module fills the others
    }
    EXPECT_EQ(GetLiveLODGroupManagerCount(), 1);
    LODGroupManager::CollectAllLODGroupManagers(nullptr, managers, true);
    EXPECT_EQ(managers.size(), 1u);
    LODGroupManager third;
    EXPECT_EQ(third.GetManagerID(), 1); // the released ID is taken again

    CleanupLODGroupManager();
    EXPECT_EQ(GetLODGroupManagerPtr(), nullptr);
    EXPECT_EQ(GetLiveLODGroupManagerCount(), 1);
    InitializeLODGroupManager();
    EXPECT_EQ(GetLODGroupManager().GetManagerID(), 0);
    EXPECT_EQ(GetLODGroupManager().GetLODBias(), 1.0f);
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 0);
    EXPECT_EQ(GetLODGroupManager().GetFadeDuration(), 0.5f);
}

// [SECTION] Bad values

TEST_F(LODSelectionTest, DegenerateHeightsAndSizesGiveDefinedMasksAndNoNaNFade)
{
    const std::vector<std::vector<float>> heightLists = {
        {0.0f, 0.0f}, {-0.5f, 0.25f}, {0.5f, 0.0f}, {0.5f, -0.25f}, {0.0f}, {0.25f, 0.5f}, {1e-30f, 1e-30f}};
    const float sizes[] = {0.0f, 1.0f, -1.0f, 1e30f};
    const float relatives[] = {0.0f, 0.5f, 1.5f, 3.0f, 100.0f, 1e30f};
    for (int fadeMode : {0, 1, 2})
        for (bool animate : {false, true})
            for (const std::vector<float>& heights : heightLists)
                for (float size : sizes)
                {
                    LODGroupManager manager;
                    std::vector<LODGroup::LOD> lods;
                    for (float h : heights)
                        lods.push_back(MakeLOD(h, 0.5f));
                    const int slot = AddGroup(manager, lods, size, fadeMode, animate);
                    for (float relative : relatives)
                        for (int frame = 0; frame < 3; ++frame)
                        {
                            const auto [mask, fade] =
                                Frame(manager, Perspective(Vector3f(0, 0, relative / 2.0f)), slot, 0.125f);
                            EXPECT_FALSE(std::isnan(fade)) << size << " " << relative;
                            const uint8_t masks[2] = {0, uint8_t(mask)};
                            const float fades[2] = {0.0f, fade};
                            for (unsigned rendererMask : {1u, 2u, 3u})
                                EXPECT_FALSE(std::isnan(LODGroupManager::CalculateLODFade(1, rendererMask, masks, fades)));
                        }
                }
}

TEST_F(LODSelectionTest, MoreThanEightLODsReachingTheManagerAreCutToEight)
{
    LODGroupManager manager;
    const int slot = AddGroup(manager, MakeLODs({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f}));
    EXPECT_EQ(manager.GetSelectionData(slot).lodCount, 8);
    EXPECT_FLOAT_EQ(manager.GetSelectionData(slot).maxDistance, 1.0f / 0.2f);
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 2.45f)), slot, 0.02f).first, 0x80);
    EXPECT_EQ(Frame(manager, Perspective(Vector3f(0, 0, 3.0f)), slot, 0.02f).first, 0);
}
