// Layered camera shots: blends within a layer by clamped weight over the total, layers stacked over
// layer 0 (which always sets the base), a shot moved to a later layer mixed there in the same frame,
// negative layers and weights kept out, the lens limits, the weight ramps, the drift's noise and
// defaults, its registration by object, and a frame without a camera.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/LayeredCamera.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kLog = 3, kError = 0;

std::vector<std::string> Logged(int type)
{
    std::vector<std::string> lines;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (int(entry.type) == type)
            lines.push_back(entry.message);
    return lines;
}

class LayeredCameraTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<GameObject> object = GameObject::New(String("Mixer"));
        manager = object->AddComponent<LayeredCamMgr>();
        target = GameObject::New(String("Target"))->AddComponent<Camera>();
        manager->targetCamera = target;
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        manager = nullptr;
        target = nullptr;
        GameUITest::TearDown();
    }
    Ref<LayeredCamShot> Shot(float x, float fov, float weight, int32_t layer = 0)
    {
        const Ref<GameObject> object = GameObject::New(String("Shot"));
        object->SetActive(false);
        const Ref<Camera> camera = object->AddComponent<Camera>();
        camera->set_fieldOfView(fov);
        camera->set_orthographicSize(fov / 10);
        object->get_transform()->set_position(Vector3(x, 0, 0));
        const Ref<LayeredCamShot> shot = object->AddComponent<LayeredCamShot>();
        shot->camLayer = layer;
        shot->weight = weight;
        object->SetActive(true);
        return shot;
    }
    float X() const { return target->get_transform()->get_position().x; }
    Ref<LayeredCamMgr> manager;
    Ref<Camera> target;
};

TEST_F(LayeredCameraTest, ShotsOfALayerBlendByTheirClampedWeightOverTheTotal)
{
    struct Case
    {
        float weightB;
        float t; // of the way from A to B
    };
    for (const Case& c : {Case{1, 0.5f}, Case{3, 0.25f}, Case{0.5f, 1.0f / 3}, Case{0, 0}})
    {
        const Ref<LayeredCamShot> a = Shot(0, 40, 1);
        const Ref<LayeredCamShot> b = Shot(8, 80, c.weightB);
        EXPECT_FALSE(b->get_cam()->get_enabled()) << "a shot never renders";
        RunFrames(1);
        EXPECT_NEAR(X(), 8 * c.t, 1e-4) << c.weightB;
        EXPECT_NEAR(target->get_fieldOfView(), 40 + 40 * c.t, 1e-3) << c.weightB;
        EXPECT_NEAR(target->get_orthographicSize(), 4 + 4 * c.t, 1e-4) << c.weightB;
        EXPECT_FLOAT_EQ(manager->layers[0].totalWeight, 1 + c.weightB);
        GameObject::DestroyImmediate(a->get_gameObject());
        GameObject::DestroyImmediate(b->get_gameObject());
    }
}

TEST_F(LayeredCameraTest, HigherLayersStackOverLayerZeroByTheirTotalWeight)
{
    Shot(0, 40, 1);
    const Ref<LayeredCamShot> over = Shot(8, 80, 0.25f, 1);
    RunFrames(1);
    EXPECT_NEAR(X(), 2, 1e-4) << "a quarter of the way";
    over->weight = 3;
    RunFrames(1);
    EXPECT_NEAR(X(), 8, 1e-4) << "a total above 1 replaces the result";
    EXPECT_NEAR(target->get_fieldOfView(), 80, 1e-3);

    const Ref<LayeredCamShot> third = Shot(4, 60, 0.5f, 3);
    ASSERT_EQ(manager->layers.size(), 4u) << "layers grow on demand";
    RunFrames(1);
    EXPECT_NEAR(X(), 6, 1e-4) << "layer 2 is empty and leaves the result alone";
    GameObject::DestroyImmediate(third->get_gameObject());
    over->weight = std::numeric_limits<float>::quiet_NaN();
    RunFrames(1);
    EXPECT_NEAR(X(), 0, 1e-4) << "a NaN weight is not mixed";
}

TEST_F(LayeredCameraTest, LayerZeroAlwaysSetsTheBaseFromItsLastBlend)
{
    const Ref<LayeredCamShot> base = Shot(3, 50, 1);
    const Ref<LayeredCamShot> over = Shot(9, 70, 0, 1);
    RunFrames(1);
    EXPECT_NEAR(X(), 3, 1e-4);
    base->weight = 0;
    base->get_transform()->set_position(Vector3(-5, 0, 0));
    target->get_transform()->set_position(Vector3(100, 0, 0));
    RunFrames(1);
    EXPECT_NEAR(X(), 3, 1e-4) << "every weight 0: the last blend";
    over->weight = -1;
    RunFrames(1);
    EXPECT_NEAR(X(), 3, 1e-4) << "a negative weight is not mixed";
    EXPECT_EQ(manager->layers[1].totalWeight, 0);
}

TEST_F(LayeredCameraTest, AShotMovedToALaterLayerIsMixedThereInTheSameFrame)
{
    Shot(0, 40, 1);
    const Ref<LayeredCamShot> moving = Shot(8, 80, 1);
    RunFrames(1);
    EXPECT_NEAR(X(), 4, 1e-4);
    moving->camLayer = 2;
    RunFrames(1);
    EXPECT_NEAR(X(), 8, 1e-4) << "on layer 2, which replaces layer 0's blend";
    ASSERT_EQ(manager->layers.size(), 3u);
    EXPECT_EQ(manager->layers[0].shots.size(), 1u);
    EXPECT_EQ(manager->layers[2].shots.size(), 1u);

    moving->camLayer = -1;
    RunFrames(1);
    EXPECT_NEAR(X(), 0, 1e-4) << "a negative layer is never mixed";
    const std::vector<std::string> errors = Logged(kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string(Protocol::Presentation::LayeredShots::kNegativeLayer) + "Shot");
    moving->get_gameObject()->SetActive(false);
    moving->camLayer = 0;
    moving->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_NEAR(X(), 4, 1e-4) << "enabled again on a layer of its own";
}

TEST_F(LayeredCameraTest, TheLensNeverGoesBelowItsLimitsAndTheDataInterpolatesClamped)
{
    struct Case
    {
        float fov, size;
        float appliedFov, appliedSize;
    };
    for (const Case& c : {Case{-5, -1, 0.1f, 0.01f}, Case{0.05f, 0.005f, 0.1f, 0.01f}, Case{30, 2, 30, 2},
                          Case{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0.1f, 0.01f}})
    {
        CamData data;
        data.rotation = Quaternion::identity();
        data.fieldOfView = c.fov;
        data.orthographicSize = c.size;
        data.Apply(target);
        EXPECT_FLOAT_EQ(target->get_fieldOfView(), c.appliedFov) << c.fov;
        EXPECT_FLOAT_EQ(target->get_orthographicSize(), c.appliedSize) << c.size;
    }
    CamData from, to;
    from.rotation = Quaternion::identity();
    to.rotation = Quaternion::Euler(0, 90, 0);
    to.position = Vector3(10, 0, 0);
    to.fieldOfView = 10;
    for (auto [t, x] : {std::pair{-1.0f, 0.0f}, {2.0f, 10.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        CamData blend = from;
        blend.Interp(to, t);
        EXPECT_FLOAT_EQ(blend.position.x, x) << t;
        EXPECT_FLOAT_EQ(blend.fieldOfView, x) << t;
    }
    CamData half = from;
    half.Interp(to, 0.5f);
    const float length = std::sqrt(Quaternion::Dot(half.rotation, half.rotation));
    EXPECT_NEAR(length, 1, 1e-5) << "normalised";
    EXPECT_NEAR(half.rotation.eulerAngles().y, 45, 1e-2);
}

TEST_F(LayeredCameraTest, ARampKillsTheRunningOneAndStartsFromTheWeightReached)
{
    const Ref<LayeredCamShot> shot = Shot(0, 40, 0);
    shot->RampWeight(1, 1, 1); // linear
    RunFrames(31);
    // Linear from 0 to 1 over 1 s: the weight is the share of the second that has run.
    const float reached = shot->weight;
    EXPECT_NEAR(reached, 0.5f, 0.05f);
    shot->RampWeight(1, 0, 1);
    RunFrames(31);
    EXPECT_NEAR(shot->weight, reached * (1 - reached), 0.01f) << "from the weight reached, not from 1, and alone";
    RunFrames(40);
    EXPECT_EQ(shot->weight, 0);

    shot->RampWeight(std::numeric_limits<float>::quiet_NaN(), 0.75f, 1);
    RunFrames(2);
    EXPECT_FLOAT_EQ(shot->weight, 0.75f) << "a NaN duration completes at the next tick";
    shot->RampWeight(5, 0, 1);
    GameObject::DestroyImmediate(shot->get_gameObject());
    RunFrames(2); // the ramp of a destroyed shot ends without a write
}

TEST_F(LayeredCameraTest, TheDriftSamplesPublishedSimplexNoiseAtItsDefaultRates)
{
    // The published one-dimensional algorithm at 0.5: corners 1.265625 and -0.158203125, scaled.
    EXPECT_NEAR(LayeredCamShot::Drift::Noise(0.5f), 0.395f * 1.107421875f, 1e-6);
    EXPECT_EQ(LayeredCamShot::Drift::Noise(3), 0);
    float largest = 0;
    for (int i = 0; i < 4000; ++i)
        largest = std::max(largest, std::fabs(LayeredCamShot::Drift::Noise(float(i) * 0.0731f)));
    EXPECT_LE(largest, 1.0f);
    EXPECT_GT(largest, 0.5f);

    const Ref<LayeredCamShot::Drift> drift = GameObject::New(String("Drift"))->AddComponent<LayeredCamShot::Drift>();
    EXPECT_EQ(drift->positionVelocity, Vector3(0.51f, 0.52f, 0.531f));
    EXPECT_EQ(drift->rotationVelocity, Vector3(0.531f, 0.511f, 0.52f));
    EXPECT_FLOAT_EQ(drift->positionAmount, 0.02f);
    EXPECT_FLOAT_EQ(drift->rotationAmount, 0.02f);
    EXPECT_FLOAT_EQ(drift->fovVelocity, 0.5f);
    EXPECT_FLOAT_EQ(drift->fovAmount, 0.02f);
    EXPECT_EQ(drift->GetPriority(), 0);

    RunFrames(3);
    CamData data;
    data.rotation = Quaternion::identity();
    data.fieldOfView = 60;
    data.orthographicSize = 5;
    drift->strength = 2;
    drift->Modify(data);
    ASSERT_GT(drift->positionCoord.x, 0);
    EXPECT_NEAR(drift->positionCoord.y / drift->positionCoord.x, 0.52f / 0.51f, 1e-4);
    EXPECT_NEAR(drift->fovCoord / drift->positionCoord.x, 0.5f / 0.51f, 1e-4);
    EXPECT_NEAR(data.position.z, LayeredCamShot::Drift::Noise(drift->positionCoord.z) * 0.04f, 1e-6);
    EXPECT_NEAR(data.fieldOfView - 60, LayeredCamShot::Drift::Noise(drift->fovCoord) * 0.04f, 1e-5);
    EXPECT_NEAR(data.orthographicSize - 5, data.fieldOfView - 60, 1e-5);

    drift->positionAmount = drift->rotationAmount = drift->fovAmount = 0;
    const Vector3 coord = drift->positionCoord;
    const CamData before = data;
    drift->Modify(data);
    EXPECT_EQ(drift->positionCoord, coord) << "all amounts 0: nothing advances";
    EXPECT_EQ(data.position, before.position);
    EXPECT_EQ(data.fieldOfView, before.fieldOfView);
}

TEST_F(LayeredCameraTest, ADriftRegistersWithTheShotOrManagerOnItsObjectAndNeedsACamera)
{
    const Ref<LayeredCamShot> shot = Shot(0, 40, 1);
    const Ref<LayeredCamShot::Drift> own = shot->get_gameObject()->AddComponent<LayeredCamShot::Drift>();
    const Ref<LayeredCamShot::Drift> final = manager->get_gameObject()->AddComponent<LayeredCamShot::Drift>();
    ASSERT_EQ(shot->modifiers.size(), 1u);
    ASSERT_EQ(manager->modifiers.size(), 1u);
    RunFrames(2);
    EXPECT_GT(own->positionCoord.x, 0);
    EXPECT_GT(final->positionCoord.x, 0);
    EXPECT_NE(X(), 0) << "drifted";

    final->set_enabled(false);
    EXPECT_TRUE(manager->modifiers.empty());

    // No target and no main camera: a log line and nothing changes.
    manager->targetCamera = nullptr;
    UILibraryTests::RecordingLogHandler::Entries().clear();
    const float coord = own->positionCoord.x;
    RunFrames(1);
    EXPECT_EQ(Logged(kLog), std::vector<std::string>{Protocol::Presentation::LayeredShots::kNoCamera});
    EXPECT_EQ(own->positionCoord.x, coord);
}

TEST_F(LayeredCameraTest, TheInspectorTooltipsAreTheQuotedOnes)
{
    const char* velocity = "Rate of motion through noise, which in effect scales it. Make sure each number is unique";
    const std::pair<const char*, const char*> shot[] = {
        {"camLayer", "The layer this camera shot is on"},
        {"weight", "Current weight of the shot (how much it is blended into the final camera)"}};
    const std::pair<const char*, const char*> drift[] = {{"positionVelocity", velocity}, {"rotationVelocity", velocity}};
    const auto check = [](ScriptingClass* klass, const char* name, const char* tooltip) {
        ScriptingField* field = scripting_class_get_field_from_name(klass, name);
        ASSERT_NE(field, nullptr) << name;
        std::vector<std::string> tips;
        for (const ScriptingAttribute& attribute : field->attributes)
            if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::TooltipAttribute>())
            {
                const Ref<ScriptingObject> made(attribute.make());
                tips.push_back(static_cast<ReravUveruv::TooltipAttribute*>(made.Get())->tooltip.ToUTF8());
            }
        EXPECT_EQ(tips, std::vector<std::string>{tooltip}) << name;
    };
    for (const auto& [name, tip] : shot)
        check(ScriptRuntime::ClassOf<LayeredCamShot>(), name, tip);
    for (const auto& [name, tip] : drift)
        check(ScriptRuntime::ClassOf<LayeredCamShot::Drift>(), name, tip);
}

TEST_F(LayeredCameraTest, AShotEnabledBeforeAnyManagerRegistersOnceOneWakes)
{
    GameObject::DestroyImmediate(manager->get_gameObject());
    LayeredCamMgr::set_Instance(nullptr);
    const Ref<LayeredCamShot> early = Shot(5, 40, 1);
    RunFrames(2);
    const Ref<LayeredCamMgr> late = GameObject::New(String("Late"))->AddComponent<LayeredCamMgr>();
    EXPECT_EQ(LayeredCamMgr::get_Instance(), late);
    late->targetCamera = target;
    EXPECT_TRUE(late->layers.empty());
    RunFrames(2);
    ASSERT_EQ(late->layers.size(), 1u);
    EXPECT_EQ(late->layers[0].shots.size(), 1u);
    EXPECT_NEAR(X(), 5, 1e-4);
}
}
}
