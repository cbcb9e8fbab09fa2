// The sun and its helpers: the sun's globals (position and direction every frame, colours only at
// enable), the sun flare's travel and fade by the camera's distance (under the space world), the
// flare fade-in, the scan's values and timer with a second scan cut short by the first tween, the
// render queue on a shared material or an instance, and the mask painter's stamp placement.
#include "tests/Shared/game/kit/NearVector.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/SpaceCamera.h"
#include "game/presentation/SunAndScan.h"
#include "game/presentation/SunFlare.h"
#include "game/util/Extensions.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace SunTexts = Protocol::Presentation::Sun;
namespace ScanTexts = Protocol::Presentation::Scan;

const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] {
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_Light();
}, true);

int32_t QueueOf(const Ref<Material>& material) { return static_cast<Korvo::Material*>(material->GetCachedPtr())->GetCustomRenderQueue(); }

Vector3 Global(const char* name)
{
    const int offset = g_SharedPassContext.properties.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kVector);
    if (offset < 0)
        return Vector3(NAN, NAN, NAN);
    const Vector4f* v = g_SharedPassContext.properties.GetVectorAt(offset);
    return Vector3(v->x, v->y, v->z);
}

class SunAndScanTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ExtraClasses);
        GameUITest::SetUp();
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        SunFlare::SetSpaceWorld(nullptr);
        GameUITest::TearDown();
    }
    static Ref<SunLight> Sun(const Vector3& position, const Color& light)
    {
        const Ref<GameObject> object = GameObject::New(String("Sun"));
        object->SetActive(false);
        object->get_transform()->set_position(position);
        const Ref<SunLight> sun = object->AddComponent<SunLight>();
        object->AddComponent<ReravUveruv::Light>()->set_color(light);
        sun->planetAmbientColor = Color(0.25f, 0.5f, 0.75f, 1);
        sun->ambientColor = Color(0.1f, 0.1f, 0.1f, 1);
        object->SetActive(true);
        return sun;
    }
    static Ref<LensFlare::ProFlare> Flare(float brightness)
    {
        const Ref<LensFlare::ProFlare> flare = GameObject::New(String("Flare"))->AddComponent<LensFlare::ProFlare>();
        flare->brightness = brightness;
        return flare;
    }
};

TEST_F(SunAndScanTest, TheSunPublishesItsColoursAtEnableAndItsPlaceAndDirectionEveryFrame)
{
    const Ref<SunLight> sun = Sun(Vector3(0, 0, 100), Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(IsLiveObject(sun->mLight.Get())) << "Apply finds the light";
    EXPECT_TRUE(Near(Vector3(0, 0, 100), Global(SunTexts::kGlobalPosition)));
    EXPECT_TRUE(Near(Vector3(1, 0.5f, 0), Global(SunTexts::kGlobalColor)));
    EXPECT_TRUE(Near(Vector3(0.25f, 0.5f, 0.75f), Global(SunTexts::kGlobalPlanetAmbient)));

    sun->planetAmbientColor = Color(1, 1, 1, 1);
    sun->get_transform()->set_position(Vector3(100, 0, 0));
    RunFrames(1);
    EXPECT_TRUE(Near(Vector3(100, 0, 0), Global(SunTexts::kGlobalPosition)));
    EXPECT_TRUE(Near(Vector3(1, 0, 0), Global(SunTexts::kGlobalDirection))) << "facing the origin: the negated forward points back out";
    EXPECT_TRUE(Near(Vector3(0.25f, 0.5f, 0.75f), Global(SunTexts::kGlobalPlanetAmbient))) << "colours wait for the next enable";
    sun->set_enabled(false);
    sun->set_enabled(true);
    EXPECT_TRUE(Near(Vector3(1, 1, 1), Global(SunTexts::kGlobalPlanetAmbient)));
}

TEST_F(SunAndScanTest, TheSunFlareTravelsTowardsTheCameraAndFadesInWithDistance)
{
    const Ref<GameObject> world = GameObject::New(String("SpaceWorld"));
    static ScriptRuntime::WeakRef<ReravUveruv::Transform> s_World;
    s_World = ScriptRuntime::WeakRef<ReravUveruv::Transform>(world->get_transform());
    SunFlare::SetSpaceWorld(+[]() { return s_World.Lock(); });
    const Ref<GameObject> cameraObject = GameObject::New(String("SpaceCamera"));
    cameraObject->AddComponent<ReravUveruv::Camera>();
    cameraObject->AddComponent<SpaceCamera>()->set_enabled(false); // its Start needs a whole rig
    const Ref<SunLight> sun = Sun(Vector3(0, 0, 0), Color(1, 1, 1, 1));
    const Ref<SunFlare> sunFlare = GameObject::New(String("SunFlare"))->AddComponent<SunFlare>();
    sunFlare->flare = Flare(80);
    sunFlare->Start();
    EXPECT_EQ(80, sunFlare->initialStrength);

    struct Case
    {
        float d;
        float fraction; // of the way from the sun to the camera
        float strength;
    };
    for (const Case& c : {Case{500, 0, 0}, Case{1000, 0, 0}, Case{1500, 0.01125f, 0}, Case{6500, 0.12375f, 80},
                          Case{21000, 0.45f, 80}, Case{41000, 0.9f, 80}, Case{90000, 0.9f, 80}})
    {
        cameraObject->get_transform()->set_position(Vector3(0, 0, c.d));
        sunFlare->LateUpdate();
        EXPECT_FLOAT_EQ(c.d, sunFlare->distance);
        EXPECT_NEAR(c.fraction * c.d, sunFlare->flare->get_transform()->get_position().z, c.d * 1e-5f) << c.d;
        EXPECT_NEAR(c.strength, sunFlare->flare->brightness, 1e-3f) << c.d;
    }
    EXPECT_EQ(world->get_transform().Get(), sunFlare->flare->get_transform()->get_parent().Get()) << "kept under the space world";

    sun->get_gameObject()->SetActive(false);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(sun->get_gameObject().Get()));
    cameraObject->get_transform()->set_position(Vector3(0, 0, 3000));
    sunFlare->LateUpdate();
    EXPECT_FLOAT_EQ(90000, sunFlare->distance) << "without the sun nothing moves";

    const Ref<GameObject> flareObject = sunFlare->flare->get_gameObject();
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(sunFlare->get_gameObject().Get()));
    RunFrames(1);
    EXPECT_FALSE(IsLiveObject(flareObject.Get())) << "the flare goes with it";
}

TEST_F(SunAndScanTest, FlareOnFadesTheFlareInOnce)
{
    const Ref<FlareOn> on = GameObject::New(String("FlareOn"))->AddComponent<FlareOn>();
    on->flare = Flare(0);
    RunFrames(3); // the clock's first frames are not a 60th of a second
    on->duration = 2;
    on->targetStrength = 80;
    RunFrames(60);
    EXPECT_NEAR(1, on->elapsed, 0.02f) << "the smoothed frame time";
    EXPECT_NEAR(40, on->flare->brightness, 1.0f);
    EXPECT_FLOAT_EQ(80 * on->elapsed / 2, on->flare->brightness);
    while (on->elapsed < 2)
    {
        EXPECT_LT(on->flare->brightness, 80);
        RunFrames(1);
    }
    EXPECT_FLOAT_EQ(80, on->flare->brightness) << "exactly the target from the frame that passes 2 s";
    on->flare->brightness = 10;
    RunFrames(5);
    EXPECT_FLOAT_EQ(10, on->flare->brightness) << "it runs once";
}

TEST_F(SunAndScanTest, TheScanSetsItsValuesAndItsTimerEndsIt)
{
    const Ref<GameObject> object = GameObject::New(String("ScanCamera"));
    object->SetActive(false);
    const Ref<ReravUveruv::Camera> camera = object->AddComponent<ReravUveruv::Camera>();
    const Ref<CameraScanFX> scan = object->AddComponent<CameraScanFX>();
    scan->material = Material::New(UIMaterial());
    object->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(camera.Get(), scan->camera.Get());
    EXPECT_EQ(ReravUveruv::DepthTextureMode::Depth, camera->get_depthTextureMode());
    const Ref<Material> m = scan->material;
    EXPECT_EQ(1.0f, m->GetFloat(String(ScanTexts::kScan)));
    EXPECT_EQ(4.0f, scan->duration);

    scan->ActivateScan(); // no particle prefab in the resources: the scan runs without its burst
    EXPECT_EQ(1.0f, m->GetFloat(String(ScanTexts::kActive)));
    EXPECT_EQ(4.0f, m->GetFloat(String(ScanTexts::kDuration)));
    const float firstStart = m->GetFloat(String(ScanTexts::kStartTime));
    RunFrames(120);
    scan->ActivateScan();
    EXPECT_NEAR(firstStart + 2.0f, m->GetFloat(String(ScanTexts::kStartTime)), 0.05f) << "a second scan restarts the values";
    RunFrames(125);
    EXPECT_EQ(0.0f, m->GetFloat(String(ScanTexts::kActive))) << "the first tween's completion resets the scan";
    EXPECT_EQ(1.0f, m->GetFloat(String(ScanTexts::kScan)));

    scan->material = nullptr;
    EXPECT_THROW(scan->OnRenderImage(nullptr, nullptr), ScriptRuntime::ThrownScriptException) << "the material is required";
}

TEST_F(SunAndScanTest, TheRenderQueueGoesOnTheSharedMaterialOrOnlyOnThisRenderersInstance)
{
    const Ref<Material> material = Material::New(UIMaterial());
    const auto renderer = [&material](const char* name) {
        const Ref<GameObject> object = GameObject::New(String(name));
        const Ref<ReravUveruv::Renderer> r = object->AddComponent<ReravUveruv::MeshRenderer>();
        r->set_sharedMaterial(material);
        return r;
    };
    const Ref<ReravUveruv::Renderer> first = renderer("First"), second = renderer("Second");
    const int32_t before = QueueOf(material);
    const Ref<SetRenderQueue> own = first->get_gameObject()->AddComponent<SetRenderQueue>();
    own->shared = false;
    own->value = 2450;
    own->Set();
    EXPECT_EQ(2450, QueueOf(first->get_sharedMaterial()));
    EXPECT_NE(material.Get(), first->get_sharedMaterial().Get()) << "an instance of its own";
    EXPECT_EQ(before, QueueOf(material));

    const Ref<SetRenderQueue> shared = second->get_gameObject()->AddComponent<SetRenderQueue>();
    EXPECT_EQ(2000, shared->value);
    EXPECT_TRUE(shared->shared);
    RunFrames(1);
    EXPECT_EQ(2000, QueueOf(material)) << "Start sets it on the shared material";
    EXPECT_EQ(material.Get(), second->get_sharedMaterial().Get());
}

TEST_F(SunAndScanTest, TheMaskPainterCentresEachStampFromTheBottomLeft)
{
    const ReravUveruv::Rect corner = MaskPainter::StampRect(0, 0, 256, ReravUveruv::Vector2(64, 64));
    EXPECT_EQ(-32, corner.x());
    EXPECT_EQ(224, corner.y()) << "top-left pixel space: the bottom-left corner is y = 256";
    EXPECT_EQ(64, corner.width());
    const ReravUveruv::Rect middle = MaskPainter::StampRect(100, 50, 256, ReravUveruv::Vector2(20, 10));
    EXPECT_EQ(90, middle.x());
    EXPECT_EQ(201, middle.y());

    // Nothing to paint into, no brush or a brush without texture: no draw and no fault.
    const Ref<MaskPainter> painter = GameObject::New(String("Painter"))->AddComponent<MaskPainter>();
    RunFrames(1);
    const Ref<Brush> brush = ScriptRuntime::New<Brush>();
    EXPECT_EQ(ReravUveruv::Vector2(1, 1), brush->randomScaleRange) << "the scale range's default";
    painter->BeginPaint();
    painter->Paint(0, 0, brush);
    painter->Paint(0, 0, nullptr);
    painter->EndPaint();
    painter->Clear(Color(1, 1, 1, 1));

    // The brush is a plain scene record: texture, material, then the scale range.
    ScriptingClass* klass = ScriptRuntime::ClassOf<Brush>();
    EXPECT_TRUE(scripting_class_get_flags(klass) & kTypeAttributeSerializable);
    std::vector<std::string> fields;
    for (const ScriptingField* field : ScriptRuntime::PublicFields(klass))
        fields.push_back(scripting_field_get_name(const_cast<ScriptingField*>(field)));
    EXPECT_EQ(fields, (std::vector<std::string>{"texture", "material", "randomScaleRange"}));
}
}
}
