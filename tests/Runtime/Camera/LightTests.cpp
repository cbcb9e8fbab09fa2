// The light component: defaults, the stored layout and the conversions of older layouts, the setters
// and the consistency check, cookie rules, the copy-on-write record and its derived values, and the
// light registry with the halo and flare hooks.

#include "tests/Shared/BindingCacheAnimationModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightAnimationBinding.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/FakeAnimationModule.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace cameratest;
using Korvo::Animation::BoundCurve;
using Korvo::Animation::GenericBinding;

namespace
{
ColorSpace LinearSpaceForLightTests() { return kLinearColorSpace; }

class LightTest : public GfxDeviceTestFixture
{
protected:
    LightTest()
    {
        StartCameraTestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
    }
    ~LightTest() override
    {
        for (Korvo::GameObject* go : m_GameObjects)
            DestroyGameObjectWithComponents(go);
        for (Object* o : m_Objects)
            DestroySingleObject(o);
        SetLightHooks(LightHooks());
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    template <class T>
    T* Produce()
    {
        T* o = ProduceObject<T>();
        m_Objects.push_back(o);
        return o;
    }
    // A light on an active game object with a Transform, registered with the light manager.
    Light* MakeSceneLight(const char* name = "Light")
    {
        Light* light = MakeLight(name);
        m_GameObjects.push_back(light->GetGameObjectPtr());
        return light;
    }
    static Transform& TransformOfLight(Light& light)
    {
        return *static_cast<Transform*>(light.GetGameObject().QueryComponentTransform());
    }
    static std::vector<Light*> RegisteredLights()
    {
        std::vector<Light*> lights;
        for (ListNode<Light>& node : GetLightManager().GetAllLights())
            lights.push_back(node.GetData());
        return lights;
    }

    std::vector<Korvo::GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

void ExpectDefaultShadows(const ShadowSettings& s)
{
    EXPECT_EQ(s.m_Type, 0);
    EXPECT_EQ(s.m_Resolution, -1);
    EXPECT_FLOAT_EQ(s.m_Strength, 1.0f);
    EXPECT_FLOAT_EQ(s.m_Bias, 0.05f);
    EXPECT_FLOAT_EQ(s.m_NormalBias, 0.4f);
    EXPECT_FLOAT_EQ(s.m_NearPlane, 0.2f);
}
} // namespace

TEST_F(LightTest, ResetMakesAWhitePointLightOfIntensityOne)
{
    Light* light = Produce<Light>();
    EXPECT_EQ(light->GetClassID(), 108);
    EXPECT_STREQ(light->GetClassName(), "Light");
    EXPECT_TRUE(light->Is<Behaviour>());
    // Spoil every field, then reset.
    SharedLightData& w = light->GetWritableLightData();
    w.m_Type = kLightSpot;
    w.m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    w.m_Range = 3.0f;
    w.m_SpotAngle = 90.0f;
    w.m_CookieSize = 1.0f;
    w.m_RenderMode = kLightRenderModeImportant;
    w.m_Lightmapping = 2;
    w.m_CullingMask = 5;
    w.m_Shadows.m_Type = 2;
    w.m_Shadows.m_NearPlane = 3.0f;
    light->SetBounceIntensity(4.0f);
    light->SetIntensity(3.0f);
    light->Reset();

    const SharedLightData& d = light->GetLightData();
    EXPECT_EQ(d.m_Type, kLightPoint);
    EXPECT_EQ(d.m_Color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(d.m_Intensity, 1.0f);
    EXPECT_FLOAT_EQ(d.m_Range, 10.0f);
    EXPECT_FLOAT_EQ(d.m_SpotAngle, 30.0f);
    EXPECT_FLOAT_EQ(d.m_CotanHalfSpotAngle, 3.7320507f);
    EXPECT_FLOAT_EQ(d.m_InvCosHalfSpotAngle, 1.0352762f);
    EXPECT_FLOAT_EQ(d.m_CookieSize, 10.0f);
    EXPECT_EQ(d.m_RenderMode, kLightRenderModeAuto);
    EXPECT_EQ(d.m_Lightmapping, 4);
    EXPECT_EQ(d.m_CullingMask, 0xFFFFFFFFu);
    ExpectDefaultShadows(d.m_Shadows);
    EXPECT_FLOAT_EQ(light->GetBounceIntensity(), 1.0f);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);

    // The stored defaults agree with what the derived values compute from them.
    light->Precalc();
    EXPECT_NEAR(light->GetLightData().m_CotanHalfSpotAngle, 3.7320507f, 1e-5f);
    EXPECT_NEAR(light->GetLightData().m_InvCosHalfSpotAngle, 1.0352762f, 1e-6f);
}

TEST_F(LightTest, TheStoredLayoutFollowsTheBehaviourInItsOrder)
{
    Light* light = Produce<Light>();
    TypeTree tree;
    GenerateTypeTree(*light, &tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type().c_str(), "Light");
    EXPECT_EQ(root.GetNode().m_Version, 6);
    const std::vector<std::string> names = korvotest::ChildNames(root);
    const std::vector<std::string> expected = {
        "m_GameObject",  "m_Enabled",   "m_Type",         "m_Color",       "m_Intensity",
        "m_Range",       "m_SpotAngle", "m_CookieSize",   "m_Shadows",     "m_Cookie",
        "m_DrawHalo",    "m_ActuallyLightmapped",         "m_Flare",       "m_RenderMode",
        "m_CullingMask", "m_Lightmapping",                "m_BounceIntensity"};
    ASSERT_EQ(names, expected);

    struct Expect
    {
        const char* name;
        const char* type;
        uint32_t meta;
    } fields[] = {
        {"m_Type", "int", 0x800},           {"m_Color", "ColorRGBA", 0x800},
        {"m_Intensity", "float", 0},        {"m_Range", "float", 0x800},
        {"m_SpotAngle", "float", 0x800},    {"m_CookieSize", "float", 0},
        {"m_Shadows", "ShadowSettings", 0}, {"m_Cookie", "PPtr<Texture>", 0},
        {"m_DrawHalo", "bool", 0x800},      {"m_ActuallyLightmapped", "bool", 0x800001 | 0x4000},
        {"m_Flare", "PPtr<Flare>", 0},      {"m_RenderMode", "int", 0},
        {"m_CullingMask", "BitField", 0},   {"m_Lightmapping", "int", 0},
        {"m_BounceIntensity", "float", 0},
    };
    for (const Expect& f : fields)
    {
        TypeTreeIterator it = root.Children();
        while (it && std::string(it.Name()) != f.name)
            it = it.Next();
        ASSERT_TRUE(it) << f.name;
        EXPECT_STREQ(it.Type().c_str(), f.type) << f.name;
        EXPECT_EQ(it.GetNode().m_MetaFlag & 0x804801u, f.meta) << f.name;
        if (std::string(f.name) == "m_Shadows")
        {
            std::vector<std::string> members;
            for (TypeTreeIterator m = it.Children(); m; m = m.Next())
                members.push_back(m.Name());
            EXPECT_EQ(members, (std::vector<std::string>{"m_Type", "m_Resolution", "m_Strength", "m_Bias",
                                                         "m_NormalBias", "m_NearPlane"}));
            EXPECT_EQ(it.Children().GetNode().m_MetaFlag & 0x800u, 0x800u);
        }
    }
}

TEST_F(LightTest, AFileMadeByTheWriterReadsBackFieldByField)
{
    Light* source = Produce<Light>();
    SharedLightData& w = source->GetWritableLightData();
    w.m_Type = kLightSpot;
    w.m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    w.m_Range = 7.5f;
    w.m_SpotAngle = 45.0f;
    w.m_CookieSize = 3.0f;
    w.m_Shadows.m_Type = 2;
    w.m_Shadows.m_Resolution = 3;
    w.m_Shadows.m_NearPlane = 0.7f;
    w.m_DrawHalo = true;
    w.m_ActuallyLightmapped = true;
    w.m_RenderMode = kLightRenderModeNotImportant;
    w.m_CullingMask = 0x00F0F00Fu;
    w.m_Lightmapping = 2;
    source->SetIntensity(2.5f);
    source->SetBounceIntensity(1.75f);

    for (const bool typeTrees : {true, false})
        for (const bool bigEndian : {false, true})
        {
            SerializedFileWriterOptions options;
            options.typeTrees = typeTrees;
            options.bigEndian = bigEndian;
            Light* read = Produce<Light>();
            ASSERT_TRUE(ReadFile(WriteFile(*source, options), *read));
            SCOPED_TRACE(std::string(typeTrees ? "type trees" : "no type trees") + (bigEndian ? ", big-endian" : ""));
            const SharedLightData& d = read->GetLightData();
            EXPECT_EQ(d.m_Type, kLightSpot);
            EXPECT_EQ(d.m_Color, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
            EXPECT_FLOAT_EQ(d.m_Intensity, 2.5f);
            EXPECT_FLOAT_EQ(d.m_Range, 7.5f);
            EXPECT_FLOAT_EQ(d.m_SpotAngle, 45.0f);
            EXPECT_FLOAT_EQ(d.m_CookieSize, 3.0f);
            EXPECT_EQ(d.m_Shadows.m_Type, 2);
            EXPECT_EQ(d.m_Shadows.m_Resolution, 3);
            EXPECT_FLOAT_EQ(d.m_Shadows.m_NearPlane, 0.7f);
            EXPECT_TRUE(d.m_DrawHalo);
            EXPECT_TRUE(d.m_ActuallyLightmapped);
            EXPECT_EQ(d.m_RenderMode, kLightRenderModeNotImportant);
            EXPECT_EQ(d.m_CullingMask, 0x00F0F00Fu);
            EXPECT_EQ(d.m_Lightmapping, 2);
            EXPECT_FLOAT_EQ(read->GetBounceIntensity(), 1.75f);
        }
}

TEST_F(LightTest, OlderLayoutsConvertWhenRead)
{
    struct Case
    {
        const char* what;
        int version;
        bool linear;
        float intensity;
        float expectedIntensity;
        float expectedCookieSize;
    } cases[] = {
        {"version 2: the cookie size is twice the spot angle", 2, false, 1.0f, 2.0f, 60.0f},
        {"version 5, gamma: the intensity is doubled", 5, false, 0.5f, 1.0f, 3.0f},
        {"version 5, linear: doubled, then to gamma", 5, true, 0.5f, 1.0f, 3.0f},
        {"version 5, linear, below one", 5, true, 0.3f, LinearToGammaSpace(0.6f), 3.0f},
        {"version 6 reads as stored", 6, true, 0.3f, 0.3f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetValidatedColorSpaceQuery(c.linear ? &LinearSpaceForLightTests : nullptr);
        GetActiveColorSpace();
        Light* source = Produce<Light>();
        SharedLightData& w = source->GetWritableLightData();
        w.m_SpotAngle = 30.0f;
        w.m_CookieSize = 3.0f;
        w.m_Intensity = c.intensity;
        TypeTree tree;
        GenerateTypeTree(*source, &tree);
        tree.GetNode(0).m_Version = uint16_t(c.version);
        Light* read = Produce<Light>();
        ASSERT_TRUE(ReadFile(WriteFileWithTree(108, tree, WriteValue(*source)), *read));
        EXPECT_NEAR(read->GetLightData().m_Intensity, c.expectedIntensity, 1e-6f);
        EXPECT_FLOAT_EQ(read->GetLightData().m_CookieSize, c.expectedCookieSize);
    }
    EXPECT_NE(LinearToGammaSpace(0.6f), 0.6f) << "the linear case converts";

    // The bounce intensity was stored as m_IndirectIntensity.
    Light* source = Produce<Light>();
    source->SetBounceIntensity(2.25f);
    TypeTree tree;
    GenerateTypeTree(*source, &tree);
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        if (std::string(it.Name()) == "m_BounceIntensity")
            tree.AssignNameString(it, "m_IndirectIntensity");
    Light* read = Produce<Light>();
    ASSERT_TRUE(ReadFile(WriteFileWithTree(108, tree, WriteValue(*source)), *read));
    EXPECT_FLOAT_EQ(read->GetBounceIntensity(), 2.25f);
}

TEST_F(LightTest, SettersAndTheConsistencyCheckBoundTheParameters)
{
    struct Case
    {
        const char* what;
        void (*apply)(Light&);
        bool (*holds)(const SharedLightData&);
    } cases[] = {
        {"intensity -3 stores 0", [](Light& l) { l.SetIntensity(-3.0f); },
         [](const SharedLightData& d) { return d.m_Intensity == 0.0f; }},
        {"intensity 12 stores 8", [](Light& l) { l.SetIntensity(12.0f); },
         [](const SharedLightData& d) { return d.m_Intensity == 8.0f; }},
        {"intensity NaN stores 0", [](Light& l) { l.SetIntensity(std::nanf("")); },
         [](const SharedLightData& d) { return d.m_Intensity == 0.0f; }},
        {"lightmapping 3 becomes 4",
         [](Light& l) { l.GetWritableLightData().m_Lightmapping = 3; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Lightmapping == 4; }},
        {"lightmapping 0 becomes 4",
         [](Light& l) { l.GetWritableLightData().m_Lightmapping = 0; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Lightmapping == 4; }},
        {"lightmapping 8 becomes 4",
         [](Light& l) { l.GetWritableLightData().m_Lightmapping = 8; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Lightmapping == 4; }},
        {"lightmapping 1 is kept",
         [](Light& l) { l.GetWritableLightData().m_Lightmapping = 1; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Lightmapping == 1; }},
        {"lightmapping 2 is kept",
         [](Light& l) { l.GetWritableLightData().m_Lightmapping = 2; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Lightmapping == 2; }},
        {"spot angle 0.5 becomes 1",
         [](Light& l) { l.GetWritableLightData().m_SpotAngle = 0.5f; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_SpotAngle == 1.0f; }},
        {"spot angle 200 becomes 179",
         [](Light& l) { l.GetWritableLightData().m_SpotAngle = 200.0f; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_SpotAngle == 179.0f; }},
        {"spot angle NaN becomes 179",
         [](Light& l) { l.GetWritableLightData().m_SpotAngle = std::nanf(""); l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_SpotAngle == 179.0f; }},
        {"range NaN becomes 0",
         [](Light& l) { l.GetWritableLightData().m_Range = std::nanf(""); l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Range == 0.0f; }},
        {"type 7 becomes 3",
         [](Light& l) { l.GetWritableLightData().m_Type = 7; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Type == kLightArea; }},
        {"type -2 becomes 0", [](Light& l) { l.GetWritableLightData().m_Type = -2; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_Type == kLightSpot; }},
        {"cookie size -1 becomes 0",
         [](Light& l) { l.GetWritableLightData().m_CookieSize = -1.0f; l.CheckConsistency(); },
         [](const SharedLightData& d) { return d.m_CookieSize == 0.0f; }},
        {"biases clamp to [0, 10] and [0, 3]",
         [](Light& l) {
             l.GetWritableLightData().m_Shadows.m_Bias = 11.0f;
             l.GetWritableLightData().m_Shadows.m_NormalBias = -1.0f;
             l.CheckConsistency();
         },
         [](const SharedLightData& d) { return d.m_Shadows.m_Bias == 10.0f && d.m_Shadows.m_NormalBias == 0.0f; }},
        {"near plane 0.01 at range 5 becomes 0.05",
         [](Light& l) {
             l.GetWritableLightData().m_Range = 5.0f;
             l.GetWritableLightData().m_Shadows.m_NearPlane = 0.01f;
             l.CheckConsistency();
         },
         [](const SharedLightData& d) { return std::fabs(d.m_Shadows.m_NearPlane - 0.05f) < 1e-7f; }},
        {"near plane 0.01 at range 50 becomes 0.1",
         [](Light& l) {
             l.GetWritableLightData().m_Range = 50.0f;
             l.GetWritableLightData().m_Shadows.m_NearPlane = 0.01f;
             l.CheckConsistency();
         },
         [](const SharedLightData& d) { return d.m_Shadows.m_NearPlane == 0.1f; }},
        {"NaN biases and near plane go to their lower bounds",
         [](Light& l) {
             l.GetWritableLightData().m_Shadows.m_Bias = std::nanf("");
             l.GetWritableLightData().m_Shadows.m_NormalBias = std::nanf("");
             l.GetWritableLightData().m_Shadows.m_NearPlane = std::nanf("");
             l.CheckConsistency();
         },
         [](const SharedLightData& d) {
             return d.m_Shadows.m_Bias == 0.0f && d.m_Shadows.m_NormalBias == 0.0f &&
                    d.m_Shadows.m_NearPlane == std::min(0.1f, 0.01f * d.m_Range);
         }},
        {"near plane 15 becomes 10",
         [](Light& l) {
             l.GetWritableLightData().m_Shadows.m_NearPlane = 15.0f;
             l.CheckConsistency();
         },
         [](const SharedLightData& d) { return d.m_Shadows.m_NearPlane == 10.0f; }},
        {"strength, resolution, colour and intensity are not checked",
         [](Light& l) {
             SharedLightData& w = l.GetWritableLightData();
             w.m_Shadows.m_Strength = -4.0f;
             w.m_Shadows.m_Resolution = 99;
             w.m_Color = ColorRGBAf(-1.0f, 9.0f, 0.0f, 1.0f);
             w.m_Intensity = 20.0f;
             l.CheckConsistency();
         },
         [](const SharedLightData& d) {
             return d.m_Shadows.m_Strength == -4.0f && d.m_Shadows.m_Resolution == 99 &&
                    d.m_Color == ColorRGBAf(-1.0f, 9.0f, 0.0f, 1.0f) && d.m_Intensity == 20.0f;
         }},
    };
    for (const Case& c : cases)
    {
        Light* light = Produce<Light>();
        light->Reset();
        c.apply(*light);
        EXPECT_TRUE(c.holds(light->GetLightData())) << c.what;
    }
    // The spot trigonometry never sees a NaN after the check.
    Light* light = Produce<Light>();
    light->Reset();
    light->GetWritableLightData().m_SpotAngle = std::nanf("");
    light->CheckConsistency();
    light->Precalc();
    EXPECT_TRUE(std::isfinite(light->GetLightData().m_CotanHalfSpotAngle));
}

TEST_F(LightTest, CookiesOfTheWrongKindAreCleared)
{
    Texture2D* flat = Produce<Texture2D>();
    ASSERT_TRUE(flat->InitTexture(32, 32, kTexFormatRGBA32, 0));
    Texture2D* wide = Produce<Texture2D>();
    ASSERT_TRUE(wide->InitTexture(64, 32, kTexFormatRGBA32, 0));
    Cubemap* cube = Produce<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, 0));
    struct Case
    {
        const char* what;
        LightType type;
        Texture* cookie;
        bool kept;
        bool squareError;
    } cases[] = {
        {"point light, 2D cookie", kLightPoint, flat, false, false},
        {"point light, cube cookie", kLightPoint, cube, true, false},
        {"spot light, cube cookie", kLightSpot, cube, false, false},
        {"spot light, square 2D cookie", kLightSpot, flat, true, false},
        {"spot light, 64x32 cookie", kLightSpot, wide, false, true},
        {"directional light, 64x32 cookie", kLightDirectional, wide, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Light* light = Produce<Light>();
        light->Reset();
        light->GetWritableLightData().m_Type = c.type;
        light->GetWritableLightData().m_Cookie = PPtr<Texture>(c.cookie);
        light->CheckConsistency();
        EXPECT_EQ(static_cast<Texture*>(light->GetLightData().m_Cookie), c.kept ? c.cookie : nullptr);
        const bool logged = !Messages().empty() &&
                            Messages().back() == "Spotlight cookies must be square (width and height must be equal)";
        EXPECT_EQ(logged, c.squareError);
        light->Precalc();
        EXPECT_EQ(light->GetLightData().m_HasCookie, c.kept);
    }
}

TEST_F(LightTest, AHeldRecordKeepsItsValuesWhileTheLightGetsAFreshOne)
{
    Light* light = Produce<Light>();
    light->Reset();
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    const SharedLightData* own = &light->GetLightData();
    EXPECT_EQ(own->GetRefCount(), 1);
    light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(&light->GetLightData(), own) << "an unshared record is changed in place";

    // A worker holds the record and keeps reading it while the main thread changes the light.
    SharedLightData* held = light->AcquireLightData();
    EXPECT_EQ(held->GetRefCount(), 2);
    std::atomic<bool> changed{false};
    std::atomic<bool> sawOnlyOldValues{true};
    std::thread worker([&] {
        while (!changed.load())
            if (held->m_Color.r != 0.5f)
                sawOnlyOldValues = false;
        for (int i = 0; i < 1000; ++i)
            if (held->m_Color.r != 0.5f || held->m_Intensity != 1.0f)
                sawOnlyOldValues = false;
    });
    light->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    light->SetIntensity(2.0f);
    changed = true;
    worker.join();
    EXPECT_TRUE(sawOnlyOldValues.load());
    EXPECT_NE(&light->GetLightData(), held);
    EXPECT_EQ(light->GetLightData().GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1) << "the light released its reference to the held record";
    EXPECT_EQ(light->GetLightData().m_Color, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(light->GetLightData().m_Intensity, 2.0f);
    EXPECT_EQ(held->m_Color, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    // The copy carries every parameter and derived value.
    EXPECT_FLOAT_EQ(light->GetLightData().m_Range, held->m_Range);
    EXPECT_FLOAT_EQ(light->GetLightData().m_CotanHalfSpotAngle, held->m_CotanHalfSpotAngle);
    held->Release(SharedLightData::kMemLabel);
}

TEST_F(LightTest, TheRecordsFourEventListsAreCopiedWhenUnsharedAndDroppedAtCleanUp)
{
    Light* light = Produce<Light>();
    light->Reset();
    RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
    buffer->SetName("Shadow casters");
    RenderEventsContext& events = light->GetWritableLightData().GetRenderEventsContext();
    EXPECT_EQ(events.GetEventCount(), 4);
    events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, buffer);
    buffer->Release(kMemRenderer); // the list holds the only reference

    SharedLightData* held = light->AcquireLightData();
    light->SetIntensity(3.0f); // unshares: the light's record gets copies of the buffers
    const dynamic_array<RenderingCommandBuffer*>& copied =
        light->GetLightData().GetRenderEventsContext().GetCommandBuffers(kRenderLightEventBeforeShadowMap);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0], buffer);
    EXPECT_EQ(copied[0]->GetName(), "Shadow casters");
    EXPECT_EQ(held->GetRenderEventsContext().GetCommandBuffers(kRenderLightEventBeforeShadowMap)[0], buffer);
    held->MainThreadCleanup();
    EXPECT_TRUE(held->GetRenderEventsContext().GetCommandBuffers(kRenderLightEventBeforeShadowMap).empty());
    held->Release(SharedLightData::kMemLabel);
}

TEST_F(LightTest, PrecalcDerivesTheLinearColourTheSpotTrigonometryAndTheVertexLight)
{
    Light* light = MakeSceneLight();
    Transform& t = TransformOfLight(*light);
    t.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    t.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f)); // forward = +x

    light->SetType(kLightSpot);
    light->GetWritableLightData().m_SpotAngle = 90.0f;
    light->GetWritableLightData().m_Range = 5.0f;
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    light->SetIntensity(2.0f);
    const SharedLightData& d = light->GetLightData();
    EXPECT_NEAR(d.m_CotanHalfSpotAngle, 1.0f, 1e-6f);
    EXPECT_NEAR(d.m_InvCosHalfSpotAngle, std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(d.m_LinearColor.r, 1.0f);
    EXPECT_FLOAT_EQ(d.m_LinearColor.g, GammaToLinearSpace(0.5f));
    EXPECT_FLOAT_EQ(d.m_LinearColor.b, GammaToLinearSpace(2.0f));
    EXPECT_FLOAT_EQ(d.m_LinearColor.a, 1.0f);

    const GfxVertexLight& v = d.m_VertexLight;
    EXPECT_EQ(v.type, kLightSpot);
    EXPECT_NEAR(v.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(v.position.z, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v.position.w, 1.0f);
    EXPECT_NEAR(v.spotDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.spotDirection.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v.spotDirection.w, 0.0f);
    EXPECT_FLOAT_EQ(v.quadAtten, 1.0f);
    EXPECT_FLOAT_EQ(v.spotAngle, 90.0f);
    EXPECT_FLOAT_EQ(v.range, 5.0f);
    EXPECT_EQ(v.color, ColorRGBAf(1.0f, 0.5f, 2.0f, 1.0f)) << "gamma project: the colour as entered";

    light->SetType(kLightDirectional);
    EXPECT_NEAR(d.m_VertexLight.position.x, 1.0f, 1e-5f) << "a directional light's position is its forward axis";
    EXPECT_FLOAT_EQ(d.m_VertexLight.position.w, 0.0f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.quadAtten, 0.0f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.spotAngle, -1.0f);
    EXPECT_EQ(d.m_VertexLight.spotDirection.x, 1.0f);

    SetValidatedColorSpaceQuery(&LinearSpaceForLightTests);
    GetActiveColorSpace();
    light->SetType(kLightPoint);
    EXPECT_NEAR(d.m_VertexLight.position.z, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.spotAngle, -1.0f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.quadAtten, 1.0f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.color.g, GammaToLinearSpace(0.5f)) << "linear project: r, g, b converted";
    EXPECT_FLOAT_EQ(d.m_VertexLight.color.a, 1.0f);

    // An unknown type is reported and keeps the geometry it had.
    Messages().clear();
    light->GetWritableLightData().m_Type = 9;
    light->Precalc();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Unsupported light type");
    EXPECT_EQ(d.m_VertexLight.type, 9);
    EXPECT_NEAR(d.m_VertexLight.position.z, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.m_VertexLight.range, 5.0f);

    // Moving the transform refreshes the matrices and the derived values.
    light->SetType(kLightPoint);
    t.SetPosition(Vector3f(-4.0f, 0.0f, 0.0f));
    EXPECT_NEAR(d.m_LocalToWorld.GetPosition().x, -4.0f, 1e-5f);
    EXPECT_NEAR(d.m_VertexLight.position.x, -4.0f, 1e-5f);
}

namespace
{
// What the halo and flare hooks were told.
struct LightHookRecord
{
    int nextHalo = 7;
    int nextFlare = 3;
    std::vector<std::string> calls;
    Vector3f position;
    ColorRGBA32 haloColor;
    float haloSize = 0.0f;
    uint32_t layerMask = 0;
    bool directional = false;
    int flareID = 0;
    uint32_t ignoreLayers = 0;
};
LightHookRecord s_LightHookRecord;

LightHooks RecordingLightHooks()
{
    LightHooks hooks;
    hooks.addHalo = [] {
        s_LightHookRecord.calls.push_back("addHalo");
        return s_LightHookRecord.nextHalo;
    };
    hooks.updateHalo = [](int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t mask,
                          Light*) {
        s_LightHookRecord.calls.push_back("updateHalo " + std::to_string(handle));
        s_LightHookRecord.position = position;
        s_LightHookRecord.haloColor = color;
        s_LightHookRecord.haloSize = size;
        s_LightHookRecord.layerMask = mask;
    };
    hooks.deleteHalo = [](int handle, Light*) { s_LightHookRecord.calls.push_back("deleteHalo " + std::to_string(handle)); };
    hooks.addFlare = [] {
        s_LightHookRecord.calls.push_back("addFlare");
        return s_LightHookRecord.nextFlare;
    };
    hooks.updateFlare = [](int handle, int flareID, const Vector3f& position, bool directional, float, const ColorRGBAf&,
                           float, uint32_t mask, uint32_t ignoreLayers) {
        s_LightHookRecord.calls.push_back("updateFlare " + std::to_string(handle));
        s_LightHookRecord.position = position;
        s_LightHookRecord.directional = directional;
        s_LightHookRecord.flareID = flareID;
        s_LightHookRecord.layerMask = mask;
        s_LightHookRecord.ignoreLayers = ignoreLayers;
    };
    hooks.deleteFlare = [](int handle) { s_LightHookRecord.calls.push_back("deleteFlare " + std::to_string(handle)); };
    hooks.haloStrength = [] { return 0.25f; };
    return hooks;
}
} // namespace

TEST_F(LightTest, TheRegistryKeepsEnabledLightsInInsertionOrder)
{
    const std::vector<Light*> before = RegisteredLights();
    Light* a = MakeSceneLight("A");
    Light* b = MakeSceneLight("B");
    Light* c = MakeSceneLight("C");
    auto added = [&] {
        std::vector<Light*> now = RegisteredLights();
        now.erase(now.begin(), now.begin() + long(before.size()));
        return now;
    };
    EXPECT_EQ(added(), (std::vector<Light*>{a, b, c}));
    b->SetEnabled(false);
    EXPECT_EQ(added(), (std::vector<Light*>{a, c}));
    EXPECT_FALSE(b->GetListNode().IsInList());
    b->SetEnabled(true);
    EXPECT_EQ(added(), (std::vector<Light*>{a, c, b})) << "re-enabled lights go to the end";
    a->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(added(), (std::vector<Light*>{c, b}));
    // Adding a linked light moves it to the end; removing an unlinked one does nothing.
    GetLightManager().AddLight(c);
    EXPECT_EQ(added(), (std::vector<Light*>{b, c}));
    GetLightManager().RemoveLight(a);
    EXPECT_EQ(added(), (std::vector<Light*>{b, c}));
    // A light that is not on a game object is never registered.
    Light* loose = Produce<Light>();
    loose->Reset();
    loose->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(loose->GetListNode().IsInList());
}

TEST_F(LightTest, HalosAndFlaresFollowTheLightThroughTheHooks)
{
    // Without hooks a halo or flare light registers nothing.
    Light* quiet = MakeSceneLight();
    quiet->GetWritableLightData().m_DrawHalo = true;
    quiet->GetWritableLightData().m_Flare.SetInstanceID(Produce<Texture2D>()->GetInstanceID());
    quiet->Precalc();
    EXPECT_EQ(quiet->GetHaloHandle(), 0);
    EXPECT_EQ(quiet->GetFlareHandle(), -1);

    s_LightHookRecord = LightHookRecord();
    SetLightHooks(RecordingLightHooks());
    Light* light = MakeSceneLight();
    light->GetGameObject().SetLayer(4);
    TransformOfLight(*light).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    SharedLightData& w = light->GetWritableLightData();
    w.m_DrawHalo = true;
    w.m_Range = 8.0f;
    w.m_Color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    light->SetIntensity(2.0f);
    EXPECT_EQ(light->GetHaloHandle(), 7);
    ASSERT_GE(s_LightHookRecord.calls.size(), 2u);
    EXPECT_EQ(s_LightHookRecord.calls[0], "addHalo");
    EXPECT_EQ(s_LightHookRecord.calls[1], "updateHalo 7");
    EXPECT_FLOAT_EQ(s_LightHookRecord.haloSize, 2.0f) << "range x halo strength";
    EXPECT_EQ(s_LightHookRecord.layerMask, 1u << 4);
    EXPECT_NEAR(s_LightHookRecord.position.x, 5.0f, 1e-5f);
    const float scale = 2.0f * LinearToGammaSpace(0.25f);
    EXPECT_EQ(s_LightHookRecord.haloColor,
              ColorRGBA32(255, uint8_t(std::floor(std::min(0.5f * scale, 1.0f) * 255.0f + 0.5f)), 0, 255));

    // A flare on a directional light is placed on the forward axis.
    TransformOfLight(*light).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f));
    Texture2D* flareStandIn = Produce<Texture2D>();
    light->GetWritableLightData().m_Flare.SetInstanceID(flareStandIn->GetInstanceID());
    s_LightHookRecord.calls.clear();
    light->SetType(kLightDirectional);
    EXPECT_EQ(light->GetFlareHandle(), 3);
    EXPECT_EQ(s_LightHookRecord.calls.back(), "updateFlare 3");
    EXPECT_TRUE(s_LightHookRecord.directional);
    EXPECT_EQ(s_LightHookRecord.flareID, flareStandIn->GetInstanceID());
    EXPECT_NEAR(s_LightHookRecord.position.x, 1.0f, 1e-5f) << "the forward axis, not the position (5, 0, 0)";
    EXPECT_EQ(s_LightHookRecord.ignoreLayers, 6u);

    // Disabling removes both; enabling registers them again.
    s_LightHookRecord.calls.clear();
    light->SetEnabled(false);
    EXPECT_EQ(s_LightHookRecord.calls, (std::vector<std::string>{"deleteHalo 7", "deleteFlare 3"}));
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    s_LightHookRecord.calls.clear();
    light->SetEnabled(true);
    EXPECT_EQ(light->GetHaloHandle(), 7);
    EXPECT_EQ(light->GetFlareHandle(), 3);

    // Turning the halo off removes it; a failed halo allocation is tried again at the next change.
    s_LightHookRecord.calls.clear();
    light->GetWritableLightData().m_DrawHalo = false;
    light->Precalc();
    EXPECT_EQ(s_LightHookRecord.calls.front(), "deleteHalo 7");
    s_LightHookRecord.nextHalo = 0;
    light->GetWritableLightData().m_DrawHalo = true;
    light->Precalc();
    EXPECT_EQ(light->GetHaloHandle(), 0);
    s_LightHookRecord.nextHalo = 9;
    light->Precalc();
    EXPECT_EQ(light->GetHaloHandle(), 9);
}

namespace
{
// A directional light with the given colour brightness, shadow type and render mode.
void MakeDirectionalForCull(Light& light, float grey, int shadows, int renderMode)
{
    light.SetType(kLightDirectional);
    SharedLightData& w = light.GetWritableLightData();
    w.m_Color = ColorRGBAf(grey, grey, grey, 1.0f);
    w.m_Shadows.m_Type = shadows;
    w.m_RenderMode = renderMode;
    light.Precalc();
}
} // namespace

TEST_F(LightTest, TheRenderableTestDropsDimMaskedBakedAndAreaLights)
{
    struct Case
    {
        const char* what;
        void (*apply)(SharedLightData&);
        uint32_t cameraMask;
        bool renderable;
    } cases[] = {
        {"a default point light", [](SharedLightData&) {}, 0xFFFFFFFFu, true},
        {"intensity 0.0009", [](SharedLightData& d) { d.m_Intensity = 0.0009f; }, 0xFFFFFFFFu, false},
        {"intensity 0.001", [](SharedLightData& d) { d.m_Intensity = 0.001f; }, 0xFFFFFFFFu, true},
        {"no shared layer", [](SharedLightData& d) { d.m_CullingMask = 0x0F; }, 0xF0u, false},
        {"one shared layer", [](SharedLightData& d) { d.m_CullingMask = 0x1F; }, 0xF0u, true},
        {"baked only (mode 2)", [](SharedLightData& d) { d.m_ActuallyLightmapped = true; d.m_Lightmapping = 2; },
         0xFFFFFFFFu, false},
        {"baked and realtime (mode 1)",
         [](SharedLightData& d) { d.m_ActuallyLightmapped = true; d.m_Lightmapping = 1; }, 0xFFFFFFFFu, true},
        {"mode 2 but not baked", [](SharedLightData& d) { d.m_Lightmapping = 2; }, 0xFFFFFFFFu, true},
        {"an area light", [](SharedLightData& d) { d.m_Type = kLightArea; }, 0xFFFFFFFFu, false},
        {"a point light of range 0", [](SharedLightData& d) { d.m_Range = 0.0f; }, 0xFFFFFFFFu, false},
        {"a spot light of angle 0", [](SharedLightData& d) { d.m_Type = kLightSpot; d.m_SpotAngle = 0.0f; },
         0xFFFFFFFFu, false},
        {"a directional light of range 0", [](SharedLightData& d) { d.m_Type = kLightDirectional; d.m_Range = 0.0f; },
         0xFFFFFFFFu, true},
    };
    for (const Case& c : cases)
    {
        Light* light = Produce<Light>();
        light->Reset();
        c.apply(light->GetWritableLightData());
        EXPECT_EQ(IsValidRenderingLight(*light, c.cameraMask), c.renderable) << c.what;
    }
}

TEST_F(LightTest, TheMainDirectionalLightIsTheBrightestWithShadowsCountingSixteenTimes)
{
    struct Case
    {
        const char* what;
        float grey[3];
        int shadows[3];
        int modes[3];
        int expectedMain; // -1: no main light
    } cases[] = {
        {"equal lights: the first wins", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0},
        {"the brightest wins", {0.2f, 0.9f, 0.5f}, {0, 0, 0}, {0, 0, 0}, 1},
        {"a not-important light is never main", {0.2f, 0.9f, 0.5f}, {0, 0, 0}, {0, 2, 0}, 2},
        {"only not-important lights: no main", {0.2f, 0.9f, 0.5f}, {0, 0, 0}, {2, 2, 2}, -1},
        {"shadowed beats 15 times brighter", {0.06f, 0.9f, 0.0f}, {1, 0, 0}, {0, 0, 1}, 0},
        {"17 times brighter beats shadowed", {0.05f, 0.85f, 0.0f}, {1, 0, 0}, {0, 0, 1}, 1},
        {"a black light can still be main", {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {2, 0, 2}, 1},
    };
    Light* lights[3] = {Produce<Light>(), Produce<Light>(), Produce<Light>()};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            MakeDirectionalForCull(*lights[i], c.grey[i], c.shadows[i], c.modes[i]);
        const Light* const* list = lights;
        EXPECT_EQ(GetBrightestDirectionalLightIndex(list, 3), c.expectedMain);

        ActiveLights active;
        AddDirectionalLights(list, 3, active);
        ASSERT_EQ(active.numDirLights, 3) << "every directional light is active";
        ASSERT_EQ(active.lights.size(), 3u);
        EXPECT_EQ(active.hasMainLight, c.expectedMain != -1);
        EXPECT_EQ(active.hasShadowedDirectionalLights, c.shadows[0] + c.shadows[1] + c.shadows[2] != 0);
        // The main light first, then the others in their order.
        std::vector<const SharedLightData*> order;
        if (c.expectedMain != -1)
            order.push_back(&lights[c.expectedMain]->GetLightData());
        for (int i = 0; i < 3; ++i)
            if (i != c.expectedMain)
                order.push_back(&lights[i]->GetLightData());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(active.lights[i].light, order[i]) << "position " << i;
        EXPECT_EQ(lights[0]->GetLightData().GetRefCount(), 2) << "each record holds one reference";
    }
    EXPECT_EQ(lights[0]->GetLightData().GetRefCount(), 1) << "destroying the active lights releases them";
}

TEST_F(LightTest, DirectionalRecordsDescribeTheWholeViewAndTheRegistryFindsTheSun)
{
    Light* dim = MakeSceneLight("Dim");
    MakeDirectionalForCull(*dim, 0.3f, 0, 0);
    Light* bright = MakeSceneLight("Bright");
    MakeDirectionalForCull(*bright, 0.8f, 0, 0);
    bright->GetWritableLightData().m_CullingMask = 0;
    bright->GetWritableLightData().m_ActuallyLightmapped = true;
    bright->GetWritableLightData().m_Lightmapping = 1;
    Light* point = MakeSceneLight("Point");
    point->GetWritableLightData().m_Intensity = 8.0f;

    EXPECT_EQ(FindBrightestDirectionalLight(false), bright);
    EXPECT_EQ(FindBrightestDirectionalLight(true), dim) << "the bright light shares no layer";

    ActiveLight record;
    SetupActiveDirectionalLight(*bright, record);
    EXPECT_EQ(record.light, &bright->GetLightData());
    EXPECT_TRUE(record.insideShadowRange);
    EXPECT_TRUE(record.visibleOnScreen);
    EXPECT_FALSE(record.isOffscreen);
    EXPECT_EQ(record.lightmappedType, 1);
    EXPECT_EQ(record.cullingMask, 0u);
    EXPECT_EQ(record.screenRect, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(std::isinf(record.boundingBox.GetExtent().x));
    EXPECT_EQ(record.lightType, kLightDirectional);
    EXPECT_FLOAT_EQ(record.luminance, 0.8f);
    EXPECT_FLOAT_EQ(record.visibilityFade, 1.0f);
    record.light->Release(SharedLightData::kMemLabel);

    // Culling lists of objects sort by decreasing importance.
    std::vector<CulledLight> culled = {{0, 0.5f}, {1, 2.0f}, {2, 1.0f}};
    std::sort(culled.begin(), culled.end());
    EXPECT_EQ(culled[0].lightIndex, 1u);
    EXPECT_EQ(culled[2].lightIndex, 0u);
}

TEST_F(LightTest, FindingActiveLightsSplitsTheRegistryWithCullingSpheres)
{
    Light* sun = MakeSceneLight("Sun");
    sun->SetType(kLightDirectional);
    Light* spot = MakeSceneLight("Spot");
    TransformOfLight(*spot).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    spot->SetType(kLightSpot);
    spot->GetWritableLightData().m_SpotAngle = 90.0f;
    spot->GetWritableLightData().m_Shadows.m_Type = 1;
    spot->Precalc();
    Light* dim = MakeSceneLight("Dim");
    dim->SetIntensity(0.0009f);
    Light* point = MakeSceneLight("Point");
    point->GetWritableLightData().m_Range = 4.0f;
    point->Precalc();
    Light* masked = MakeSceneLight("Masked");
    masked->GetWritableLightData().m_CullingMask = 0x100;
    Light* odd = MakeSceneLight("Odd");
    odd->GetWritableLightData().m_Type = 9;

    dynamic_array<const Light*> directional(kMemTempAlloc), local(kMemTempAlloc);
    dynamic_array<Vector4f> spheres(kMemTempAlloc);
    dynamic_array<int> shadowFlags(kMemTempAlloc);
    for (int pass = 0; pass < 2; ++pass)
    {
        Messages().clear();
        directional.clear();
        local.clear();
        spheres.clear();
        shadowFlags.clear();
        FindActiveLights(directional, local, spheres, shadowFlags, 0xFFu);
        ASSERT_EQ(std::count(Messages().begin(), Messages().end(), std::string("Unsupported light type")), 1)
            << "reported at every cull, pass " << pass;
    }
    // Lights of earlier tests are gone; only these are registered.
    ASSERT_EQ(directional.size(), 1u);
    EXPECT_EQ(directional[0], sun);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[0], spot);
    EXPECT_EQ(local[1], point);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_NEAR(spheres[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(spheres[0].z, 3.0f, 1e-5f);
    EXPECT_NEAR(spheres[0].w, 14.142136f, 1e-4f) << "a 90 degree spot of range 10 holds its cone";
    EXPECT_FLOAT_EQ(spheres[1].w, 4.0f);
    EXPECT_EQ(shadowFlags.size(), 2u);
    EXPECT_EQ(shadowFlags[0], 1);
    EXPECT_EQ(shadowFlags[1], 0);
}

TEST_F(LightTest, LocalLightJobsKeepVisibleAndNearbyLightsAlikeForAnyWorkerCount)
{
    // A box of half size 10 around the origin, its planes facing inwards.
    CullingParameters params;
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        params.cullingPlanes[i] = Plane(normals[i], 10.0f);
    params.cullingPlaneCount = 6;
    // Radius 2, the sphere's surface: inside; 0.5 r outside the box (fade 0.5); 1.5 r outside (dropped);
    // touching from outside (fade 1).
    const int count = 53;
    dynamic_array<Vector4f> spheres(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        const float x[4] = {float(i % 7) - 3.0f, 13.0f, 15.0f, 12.0f};
        spheres.push_back(Vector4f(x[i % 4], 0.0f, 0.0f, 2.0f));
    }

    std::vector<std::vector<int>> results;
    for (const int workers : {0, 3})
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        std::vector<int32_t> visibleStore(count, -1), nearbyStore(count, -1);
        IndexList visible;
        visible.indices = visibleStore.data();
        visible.reservedSize = count;
        IndexList nearby;
        nearby.indices = nearbyStore.data();
        nearby.reservedSize = count;
        dynamic_array<float> fades(size_t(count), kMemTempAlloc);
        dynamic_array<LightScreenInfo> screens(size_t(count), kMemTempAlloc);
        JobFence fence;
        JobFence none;
        CullLocalLights(fence, none, params, spheres, visible, nearby, fades, screens);
        CompleteFenceInternal(fence);
        DestroyJobQueue();

        std::vector<int> seen(visible.indices, visible.indices + visible.size);
        seen.push_back(-1);
        for (int k = 0; k < nearby.size; ++k)
        {
            seen.push_back(nearby[k]);
            EXPECT_FLOAT_EQ(fades[size_t(k)], nearby[k] % 4 == 1 ? 0.5f : 1.0f) << "light " << nearby[k];
        }
        for (const LightScreenInfo& s : screens)
            EXPECT_FALSE(s.valid);
        results.push_back(seen);
    }
    std::vector<int> expected;
    for (int i = 0; i < count; i += 4)
        expected.push_back(i);
    expected.push_back(-1);
    for (int i = 0; i < count; ++i)
        if (i % 4 == 1 || i % 4 == 3)
            expected.push_back(i);
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected) << "three workers give the same lists";

    // No local lights: nothing is scheduled.
    dynamic_array<Vector4f> empty(kMemTempAlloc);
    IndexList visible, nearby;
    dynamic_array<float> fades(kMemTempAlloc);
    dynamic_array<LightScreenInfo> screens(kMemTempAlloc);
    JobFence fence, none;
    CullLocalLights(fence, none, params, empty, visible, nearby, fades, screens);
    EXPECT_TRUE(IsFenceDone(fence));
}

namespace
{
// What one active light came out as, for comparing culls.
struct CulledLightSummary
{
    const SharedLightData* light;
    bool visibleOnScreen;
    bool isOffscreen;
    float fade;
    Rectf rect;
    bool operator==(const CulledLightSummary& o) const
    {
        return light == o.light && visibleOnScreen == o.visibleOnScreen && isOffscreen == o.isOffscreen &&
               fade == o.fade && rect == o.rect;
    }
};

// An orthographic camera at the origin looking along +z: size 10, aspect 1, clip 0.3 to 100, layers 0-7.
Camera* MakeLightCullCamera()
{
    Camera* camera = MakeCamera("Light cull camera");
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10.0f);
    camera->SetAspect(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetCullingMask(0xFFu);
    return camera;
}

// The light step of one cull of that camera, with the given number of job workers.
void CullLightsForCamera(const Camera& camera, int workers, CullResults& results)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", workers);
    results.Init(nullptr);
    results.shadowCullData = CreateShadowCullData();
    SceneCullingParameters params;
    params.cullLights = true;
    params.renderPath = 1;
    SetupShadowCullData(camera, camera.GetPosition(), &params, *results.shadowCullData);
    SetCullingPlanes(params, results.shadowCullData->cameraCullPlanes, 6);
    CullLights(params, results);
    DestroyJobQueue();
}
} // namespace

TEST_F(LightTest, CullingLightsGroupsPlacesAndFadesThemForTheCamera)
{
    Camera* camera = MakeLightCullCamera();
    const float shadowDistance = CalculateCameraShadowDistance(*camera);
    ASSERT_LT(shadowDistance, 70.0f);
    auto place = [&](const char* name, LightType type, const Vector3f& position, float range, bool facingBack = false) {
        Light* light = MakeSceneLight(name);
        TransformOfLight(*light).SetPosition(position);
        if (facingBack)
            TransformOfLight(*light).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f));
        light->GetWritableLightData().m_Range = range;
        light->GetWritableLightData().m_SpotAngle = 60.0f;
        light->SetType(type);
        return light;
    };
    // Registry order mixes the groups; the active lights come out grouped.
    Light* fadingPoint = place("Point 0.5 r above the view", kLightPoint, Vector3f(0.0f, 13.0f, 50.0f), 2.0f);
    Light* behindSpot = place("Spot facing away behind the near plane", kLightSpot, Vector3f(0.0f, 0.0f, -1.0f),
                              10.0f, true);
    Light* point = place("Point", kLightPoint, Vector3f(0.0f, 0.0f, 50.0f), 5.0f);
    place("Point 1.5 r above the view", kLightPoint, Vector3f(0.0f, 15.0f, 50.0f), 2.0f);
    Light* sun = place("Sun", kLightDirectional, Vector3f(), 10.0f);
    sun->GetWritableLightData().m_Shadows.m_Type = 1;
    Light* spot = place("Spot", kLightSpot, Vector3f(0.0f, 0.0f, 20.0f), 10.0f);
    Light* farSpot = place("Spot beyond the far clip", kLightSpot, Vector3f(0.0f, 0.0f, 105.0f), 10.0f);
    Light* nearPoint = place("Point around the camera", kLightPoint, Vector3f(3.0f, 0.0f, 2.0f), 5.0f);
    Light* bakedNear = place("Baked and realtime, in shadow range", kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 2.0f);
    Light* bakedFar = place("Baked and realtime, out of shadow range", kLightPoint, Vector3f(0.0f, 0.0f, 80.0f), 2.0f);
    for (Light* baked : {bakedNear, bakedFar})
    {
        baked->GetWritableLightData().m_ActuallyLightmapped = true;
        baked->GetWritableLightData().m_Lightmapping = kLightmappingRealtimeAndBaked;
    }
    place("Masked", kLightPoint, Vector3f(0.0f, 0.0f, 50.0f), 5.0f)->GetWritableLightData().m_CullingMask = 0x100;

    std::vector<std::vector<CulledLightSummary>> runs;
    for (const int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        CullResults results;
        CullLightsForCamera(*camera, workers, results);
        const ActiveLights& a = results.activeLights;
        EXPECT_EQ(a.numDirLights, 1);
        EXPECT_EQ(a.numSpotLights, 2);
        EXPECT_EQ(a.numPointLights, 4);
        EXPECT_EQ(a.numOffScreenSpotLights, 1);
        EXPECT_EQ(a.numOffScreenPointLights, 1);
        EXPECT_TRUE(a.hasMainLight);
        EXPECT_TRUE(a.hasShadowedDirectionalLights);
        EXPECT_EQ(a.localLightSpheres.size(), 9u) << "every renderable local light has a sphere";
        const Light* order[] = {sun, spot, farSpot, point, nearPoint, bakedNear, bakedFar, behindSpot, fadingPoint};
        ASSERT_EQ(a.lights.size(), std::size(order));
        std::vector<CulledLightSummary> run;
        for (size_t i = 0; i < a.lights.size(); ++i)
        {
            const ActiveLight& l = a.lights[i];
            EXPECT_EQ(l.light, &order[i]->GetLightData()) << "position " << i;
            run.push_back({l.light, l.visibleOnScreen, l.isOffscreen, l.visibilityFade, l.screenRect});
        }
        runs.push_back(run);

        // The sun casts shadows; no local light is shadowed.
        ASSERT_EQ(results.shadowedLights.size(), 1u);
        EXPECT_EQ(results.shadowedLights[0].lightIndex, 0);
        EXPECT_EQ(a.lights[0].shadowedLight, &results.shadowedLights[0]);

        const ActiveLight& p = a.lights[3];
        EXPECT_TRUE(p.visibleOnScreen);
        EXPECT_NEAR(p.screenRect.x, 0.25f, 1e-5f);
        EXPECT_NEAR(p.screenRect.y, 0.25f, 1e-5f);
        EXPECT_NEAR(p.screenRect.width, 0.5f, 1e-5f);
        EXPECT_NEAR(p.screenRect.height, 0.5f, 1e-5f);
        EXPECT_FALSE(p.intersectsNear);
        EXPECT_FALSE(p.intersectsFar);
        EXPECT_EQ(p.boundingBox.GetExtent(), Vector3f(5.0f, 5.0f, 5.0f));
        EXPECT_FLOAT_EQ(p.range, 5.0f);
        EXPECT_NEAR(p.position.z, 50.0f, 1e-5f);
        EXPECT_FALSE(p.insideShadowRange) << "beyond the shadow distance";

        const ActiveLight& s = a.lights[1];
        const float halfWidth = 10.0f * std::tan(3.14159265f / 6.0f) / 10.0f; // in clip units
        EXPECT_NEAR(s.screenRect.x, (1.0f - halfWidth) * 0.5f, 1e-4f);
        EXPECT_NEAR(s.screenRect.width, halfWidth, 1e-4f);
        EXPECT_NEAR(s.boundingBox.GetCenter().z, 25.0f, 1e-4f) << "the box of the apex and the far square";
        EXPECT_TRUE(s.insideShadowRange == (20.0f < shadowDistance));

        EXPECT_FALSE(a.lights[2].visibleOnScreen) << "a spot wholly beyond the far clip";
        EXPECT_FALSE(a.lights[2].isOffscreen);
        EXPECT_TRUE(a.lights[2].intersectsFar);
        EXPECT_EQ(a.lights[2].screenRect, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(a.lights[4].intersectsNear);
        EXPECT_TRUE(a.lights[5].visibleOnScreen) << "a baked and realtime light in shadow range";
        EXPECT_TRUE(a.lights[5].insideShadowRange);
        EXPECT_EQ(a.lights[5].lightmappedType, 1);
        EXPECT_FALSE(a.lights[6].visibleOnScreen) << "needed only for shadows it cannot cast";
        EXPECT_EQ(a.lights[6].screenRect, Rectf(0.0f, 0.0f, 0.0f, 0.0f));

        // A visible sphere whose cone is clipped away, and a sphere 0.5 r outside.
        EXPECT_TRUE(a.lights[7].isOffscreen);
        EXPECT_FLOAT_EQ(a.lights[7].visibilityFade, 1.0f);
        EXPECT_FLOAT_EQ(a.lights[8].visibilityFade, 0.5f);
        EXPECT_EQ(a.lights[8].screenRect, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(point->GetLightData().GetRefCount(), 2);
    }
    EXPECT_EQ(point->GetLightData().GetRefCount(), 1) << "the results released their references";
    EXPECT_EQ(runs[0], runs[1]) << "0 and 3 workers agree";
    DestroyCamera(camera);
}

TEST_F(LightTest, CullingWithoutLightsOrViewOnlyClearsTheFlags)
{
    Camera* camera = MakeLightCullCamera();
    {
        CullResults results;
        results.activeLights.hasMainLight = true;
        results.activeLights.hasShadowedDirectionalLights = true;
        CullLightsForCamera(*camera, 0, results);
        EXPECT_FALSE(results.activeLights.hasMainLight);
        EXPECT_FALSE(results.activeLights.hasShadowedDirectionalLights);
        EXPECT_TRUE(results.activeLights.lights.empty());
        EXPECT_TRUE(results.shadowedLights.empty());
    }
    MakeSceneLight("Sun")->SetType(kLightDirectional);
    CullResults results;
    results.activeLights.hasMainLight = true;
    SceneCullingParameters params;
    CullLights(params, results);
    EXPECT_FALSE(results.activeLights.hasMainLight) << "no shadow cull data: nothing to cull against";
    EXPECT_TRUE(results.activeLights.lights.empty());
    DestroyCamera(camera);
}

TEST_F(LightTest, ShadowCastingLightsNeedScreenShadowRangeAndAShadowType)
{
    Light* lights[4] = {Produce<Light>(), Produce<Light>(), Produce<Light>(), Produce<Light>()};
    ActiveLights active;
    const bool onScreen[4] = {true, false, true, true};
    const bool inRange[4] = {true, true, false, true};
    const int shadows[4] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        lights[i]->Reset();
        lights[i]->GetWritableLightData().m_Shadows.m_Type = shadows[i];
        ActiveLight& a = active.lights.emplace_back();
        a.light = lights[i]->AcquireLightData();
        a.visibleOnScreen = onScreen[i];
        a.insideShadowRange = inRange[i];
        a.shadowedLight = reinterpret_cast<ShadowedLight*>(&active); // stale, must be overwritten
    }
    // Two passes into an array without room: the records move and the first light follows.
    dynamic_array<ShadowedLight> shadowed(kMemTempAlloc);
    FindShadowCastingLights(active, shadowed, 0, 2);
    FindShadowCastingLights(active, shadowed, 2, 4);
    ASSERT_EQ(shadowed.size(), 1u);
    EXPECT_EQ(shadowed[0].lightIndex, 0);
    EXPECT_EQ(active.lights[0].shadowedLight, &shadowed[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(active.lights[size_t(i)].shadowedLight, nullptr) << i;
}

TEST_F(LightTest, TheShadowRangeIsTheSphereOrTheFarPlaneAtTheShadowDistance)
{
    Camera* camera = MakeLightCullCamera();
    ShadowCullData data;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, data);
    const float distance = CalculateCameraShadowDistance(*camera);
    EXPECT_NEAR(data.viewDir.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(data.shadowDistance, distance);
    EXPECT_FLOAT_EQ(data.shadowFarRatio, distance / 100.0f);
    struct Case
    {
        const char* what;
        bool sphere;
        Vector3f center;
        float extent;
        bool inside;
    } cases[] = {
        {"sphere: centre inside", true, Vector3f(0.0f, 0.0f, distance * 0.5f), 1.0f, true},
        {"sphere: box reaching in", true, Vector3f(0.0f, 0.0f, distance + 1.0f), 2.0f, true},
        {"sphere: box outside", true, Vector3f(0.0f, 0.0f, distance + 5.0f), 1.0f, false},
        {"plane: before the shadow distance", false, Vector3f(0.0f, 50.0f, distance - 1.0f), 0.5f, true},
        {"plane: straddling it", false, Vector3f(0.0f, 0.0f, distance + 0.5f), 1.0f, true},
        {"plane: beyond it", false, Vector3f(0.0f, 0.0f, distance + 2.0f), 1.0f, false},
    };
    for (const Case& c : cases)
    {
        data.useSphereCulling = c.sphere;
        // An orthographic camera's sphere starts 0.4 of the distance ahead with 0.6 of it as radius.
        data.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.4f * distance);
        data.shadowCullRadius = 0.6f * distance;
        data.shadowCullSquareRadius = data.shadowCullRadius * data.shadowCullRadius;
        EXPECT_EQ(IsObjectWithinShadowRange(data, AABB(c.center, Vector3f(c.extent, c.extent, c.extent))), c.inside)
            << c.what;
    }
    Vector3f center;
    float radius = 0.0f;
    if (CalculateSphericalShadowRange(*camera, center, radius))
    {
        EXPECT_NEAR(center.z, 0.4f * distance, 1e-4f);
        EXPECT_NEAR(radius, 0.6f * distance, 1e-4f);
    }
    camera->SetOrthographic(false);
    const float offsets[][2] = {{60.0f, 0.4f * (1.0f - 60.0f / 180.0f)}, {200.0f, 0.0f}, {-10.0f, 0.4f}};
    for (const auto& o : offsets)
        EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(*camera, o[0]), o[1]) << "fov " << o[0];
    DestroyCamera(camera);
}

TEST_F(LightTest, AVersionOneCullingMaskWithBitFiveCoversTheUpperLayers)
{
    struct Case
    {
        int version;
        uint32_t stored;
        uint32_t expected;
    } cases[] = {
        {1, 0x20u, 0xFFFF0020u},
        {1, 0x1Fu, 0x1Fu},
        {2, 0x20u, 0x20u},
    };
    for (const Case& c : cases)
    {
        Light* source = Produce<Light>();
        source->GetWritableLightData().m_CullingMask = c.stored;
        TypeTree tree;
        GenerateTypeTree(*source, &tree);
        for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
            if (std::string(it.Name()) == "m_CullingMask")
                tree.GetNode(it).m_Version = uint16_t(c.version);
        Light* read = Produce<Light>();
        ASSERT_TRUE(ReadFile(WriteFileWithTree(108, tree, WriteValue(*source)), *read));
        EXPECT_EQ(read->GetLightData().m_CullingMask, c.expected) << "version " << c.version << ", 0x" << std::hex
                                                                  << c.stored;
    }
}

namespace
{
class LightAnimationBindingTest : public LightTest
{
protected:
    LightAnimationBindingTest()
    {
        CleanupLightAnimationBindingInterface();
        SetIAnimation(&animation);
        InitializeLightAnimationBindingInterface();
    }
    ~LightAnimationBindingTest() override
    {
        CleanupLightAnimationBindingInterface();
        SetIAnimation(nullptr);
    }
    // The curve of that path bound to the light, with the bind result expected.
    BoundCurve BindLight(const char* path, Light& light, int expectedResult)
    {
        GenericBinding generic;
        EXPECT_TRUE(gLightBinding->GenerateBinding(path, false, generic)) << path;
        BoundCurve curve;
        curve.targetObject = &light;
        EXPECT_EQ(gLightBinding->BindValue(light, generic, curve), expectedResult) << path;
        return curve;
    }
    FakeAnimation animation;
};
} // namespace

TEST_F(LightAnimationBindingTest, RegistersForLightsOnlyWithAnAnimationModule)
{
    ASSERT_NE(gLightBinding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].classID, 108);
    EXPECT_EQ(animation.registrations[0].customType, 25);
    EXPECT_EQ(animation.registrations[0].binding, gLightBinding);
    CleanupLightAnimationBindingInterface();
    EXPECT_EQ(gLightBinding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(animation.registrations[1].binding, nullptr);
    SetIAnimation(nullptr);
    InitializeLightAnimationBindingInterface();
    EXPECT_EQ(gLightBinding, nullptr) << "no module, no binding";
}

TEST_F(LightAnimationBindingTest, IntensityCurvesReachTheLightThroughTheBindingCache)
{
    using namespace Korvo::Animation;
    CleanupLightAnimationBindingInterface();
    InitializeGenericAnimationBindingCache();
    BindingCacheAnimation module;
    SetIAnimation(&module);
    InitializeLightAnimationBindingInterface();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    Light* light = MakeSceneLight();

    GenericBinding generic;
    cache.CreateGenericBinding("Light", light->GetClassID(), PPtr<Object>(), "m_Intensity", false, generic);
    EXPECT_EQ(generic.customType, 25);
    BoundCurve curve;
    EXPECT_EQ(cache.BindGeneric(generic, TransformOfLight(*light), curve), kBindResultFloat);
    SetBoundCurveFloatValue(curve, 2.5f);
    EXPECT_EQ(light->GetIntensity(), 2.5f);
    EXPECT_EQ(GetBoundCurveFloatValue(curve), 2.5f);

    CleanupLightAnimationBindingInterface();
    CleanupGenericAnimationBindingCache();
    SetIAnimation(&animation);
    InitializeLightAnimationBindingInterface();
}

TEST_F(LightAnimationBindingTest, PathsBindByTheirCrcAndExactSpelling)
{
    GenericBinding generic;
    EXPECT_TRUE(gLightBinding->GenerateBinding("m_Intensity", false, generic));
    EXPECT_EQ(generic.attribute, CRCDone(CRCFeed(CRCBegin(), "m_Intensity", 11)));
    EXPECT_FALSE(gLightBinding->GenerateBinding("m_intensity", false, generic));
    EXPECT_FALSE(gLightBinding->GenerateBinding(nullptr, false, generic));
    Light* light = MakeSceneLight();
    BoundCurve curve;
    EXPECT_EQ(gLightBinding->BindValue(*light, generic, curve), Korvo::Animation::kUnbound) << "an unknown hash";
    GenericBinding reference;
    gLightBinding->GenerateBinding("m_Range", true, reference);
    reference.isPPtrCurve = 1;
    EXPECT_EQ(gLightBinding->BindValue(*light, reference, curve), Korvo::Animation::kUnbound);
    EXPECT_EQ(gLightBinding->GetPPtrValue(curve), 0);
}

TEST_F(LightAnimationBindingTest, AnimatedValuesGoThroughTheLightsSetters)
{
    s_LightHookRecord = LightHookRecord();
    SetLightHooks(RecordingLightHooks());
    struct Case
    {
        const char* path;
        float value;
        bool (*holds)(const SharedLightData&);
        float readBack;
    } cases[] = {
        {"m_Color.g", 0.25f, [](const SharedLightData& d) { return d.m_Color == ColorRGBAf(1.0f, 0.25f, 1.0f, 1.0f); },
         0.25f},
        {"m_Color.a", 0.5f, [](const SharedLightData& d) { return d.m_Color == ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f); },
         0.5f},
        {"m_Intensity", 9.0f, [](const SharedLightData& d) { return d.m_Intensity == 8.0f; }, 8.0f},
        {"m_Range", -2.0f, [](const SharedLightData& d) { return d.m_Range == 0.0f; }, 0.0f},
        {"m_Range", std::nanf(""), [](const SharedLightData& d) { return d.m_Range == 0.0f; }, 0.0f},
        {"m_Range", 4.0f, [](const SharedLightData& d) { return d.m_VertexLight.quadAtten == 25.0f / 16.0f; }, 4.0f},
        {"m_SpotAngle", 200.0f,
         [](const SharedLightData& d) {
             return d.m_SpotAngle == 179.0f && std::fabs(d.m_InvCosHalfSpotAngle - 1.0f / std::cos(89.5f * 3.14159265f / 180.0f)) < 0.05f;
         },
         179.0f},
        {"m_CookieSize", -1.0f, [](const SharedLightData& d) { return d.m_CookieSize == 0.0f; }, 0.0f},
        {"m_Shadows.m_Strength", -3.0f, [](const SharedLightData& d) { return d.m_Shadows.m_Strength == -3.0f; }, -3.0f},
        {"m_Shadows.m_Bias", 20.0f, [](const SharedLightData& d) { return d.m_Shadows.m_Bias == 20.0f; }, 20.0f},
        {"m_Shadows.m_NormalBias", 0.7f, [](const SharedLightData& d) { return d.m_Shadows.m_NormalBias == 0.7f; },
         0.7f},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeSceneLight();
        const BoundCurve curve = BindLight(c.path, *light, Korvo::Animation::kBindResultFloat);
        SharedLightData* held = light->AcquireLightData();
        gLightBinding->SetFloatValue(curve, c.value);
        EXPECT_TRUE(c.holds(light->GetLightData())) << c.path << " = " << c.value;
        EXPECT_FLOAT_EQ(gLightBinding->GetFloatValue(curve), c.readBack) << c.path;
        EXPECT_NE(held, &light->GetLightData()) << c.path << ": a held record is not written";
        held->Release(SharedLightData::kMemLabel);
    }

    // The halo flag is a bool curve: any non-zero value turns the halo on, zero removes it.
    Light* light = MakeSceneLight();
    const BoundCurve halo = BindLight("m_DrawHalo", *light, Korvo::Animation::kBindResultBool);
    gLightBinding->SetFloatValue(halo, 0.3f);
    EXPECT_EQ(light->GetHaloHandle(), 7);
    EXPECT_FLOAT_EQ(gLightBinding->GetFloatValue(halo), 1.0f);
    gLightBinding->SetFloatValue(halo, 0.0f);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(s_LightHookRecord.calls.back(), "deleteHalo 7");
}

TEST_F(LightTest, ScreenBoundsComeOnlyFromAVolumeThatProjects)
{
    Camera* camera = MakeLightCullCamera();
    ShadowCullData view;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, view);
    struct Case
    {
        const char* what;
        float z;
        float range;
        bool valid;
    } cases[] = {
        {"ahead", 50.0f, 5.0f, true},
        {"wholly behind the near plane", -6.0f, 5.0f, false},
        {"reaching through the near plane", 2.0f, 5.0f, true},
        {"of infinite range", 50.0f, std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases)
    {
        Light* light = Produce<Light>();
        light->Reset();
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0.0f, 0.0f, c.z));
        light->GetWritableLightData().m_Range = c.range;
        Rectf rect;
        EXPECT_EQ(CalculateLightScreenBounds(view, *light, matrix, rect), c.valid) << c.what;
        if (c.valid)
        {
            EXPECT_TRUE(rect.x >= 0.0f && rect.x + rect.width <= 1.0f + 1e-5f) << c.what;
        }
    }
    DestroyCamera(camera);
}

TEST_F(LightAnimationBindingTest, TheHaloCurveAddsAndDeletesTheLightsHaloInTheHaloManager)
{
    SetLightHooks(LightHooks());
    InstallHaloManager();
    Light* light = MakeSceneLight();
    const BoundCurve halo = BindLight("m_DrawHalo", *light, Korvo::Animation::kBindResultBool);
    gLightBinding->SetFloatValue(halo, 0.3f);
    ASSERT_NE(light->GetHaloHandle(), 0);
    ASSERT_EQ(GetHaloManager()->GetHalos().size(), 1u);
    EXPECT_EQ(GetHaloManager()->GetHalos()[0].handle, light->GetHaloHandle());
    EXPECT_EQ(GetHaloManager()->GetHalos()[0].position, light->GetLightData().m_LocalToWorld.GetPosition());
    gLightBinding->SetFloatValue(halo, 0.0f);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_TRUE(GetHaloManager()->GetHalos().empty()) << "halo 0 deletes the record";
    UninstallHaloManager();
}

// The lighting layers of the deferred paths: the layers some registered light leaves out; a light
// that lights no layer at all takes no part.
TEST_F(LightTest, TheDeferredLightingLayersAreTheLayersSomeLightLeavesOut)
{
    ASSERT_TRUE(RegisteredLights().empty());
    EXPECT_EQ(CalculateLightingLayers(), 0u) << "no lights";
    MakeSceneLight("All");
    EXPECT_EQ(CalculateLightingLayers(), 0u) << "no light excludes a layer";
    MakeSceneLight("Nothing")->GetWritableLightData().m_CullingMask = 0;
    EXPECT_EQ(CalculateLightingLayers(), 0u);
    MakeSceneLight("Some")->GetWritableLightData().m_CullingMask = ~((1u << 3) | (1u << 12));
    MakeSceneLight("Other")->GetWritableLightData().m_CullingMask = ~(1u << 5);
    EXPECT_EQ(CalculateLightingLayers(), (1u << 3) | (1u << 5) | (1u << 12));
}
