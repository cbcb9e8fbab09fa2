// Camera motion and paths: the spline's samples, its hinted distance look-ups, the heading and
// bank at the end and by turn; the rig's depth offset; the shaker between the saved drift and a
// preset; the orbit camera's drag; and bad input (no points, NaN distances, a missing drift).
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/CameraMotion.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr unsigned kMainCameraTag = 5;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class CameraMotionTest : public GameUITests::GameUITest
{
};

TEST_F(CameraMotionTest, SplinesSampleEachSegmentAndPassThroughTheControlPoints)
{
    CatmulRomSplineData spline;
    spline.SetPoints({Vector3(0, 0, 0), Vector3(10, 0, 0)}, 4);
    ASSERT_EQ(5u, spline.points.size());
    const float expected[] = {0, 0.203125f, 0.5f, 0.796875f, 1};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(expected[i] * 10, spline.points[i].x, 1e-4f) << i;
    EXPECT_NEAR(10, spline.get_totalDistance(), 1e-4f);
    EXPECT_EQ(0, spline.distances[0]);

    const std::vector<Vector3> control = {Vector3(0, 0, 0), Vector3(5, 0, 5), Vector3(10, 0, 0), Vector3(15, 2, 5)};
    spline.SetPoints(control, 6);
    ASSERT_EQ(19u, spline.points.size()) << "(n - 1) x s + 1";
    for (size_t k = 0; k < control.size(); ++k)
        EXPECT_NEAR(0, Vector3::Distance(control[k], spline.points[k * 6]), 1e-4f) << "through control point " << k;
    EXPECT_EQ(control.size(), spline.controlPoints.size());

    // No path: one control point, none, or no samples per segment.
    for (const auto& [points, samples] : {std::pair<std::vector<Vector3>, int>{{Vector3(1, 2, 3)}, 4},
                                          std::pair<std::vector<Vector3>, int>{{}, 4},
                                          std::pair<std::vector<Vector3>, int>{control, 0}})
    {
        spline.SetPoints(points, samples);
        EXPECT_TRUE(spline.points.empty());
        int32_t hint = 7;
        const Vector3 at = spline.GetPointForDistance(3, hint);
        EXPECT_EQ(0, at.x + at.y + at.z) << "the zero vector";
        Vector3 position;
        Quaternion rotation;
        EXPECT_EQ(0, spline.GetPositionWithRotationBanking(3, hint, 1, Vector3(0, 0, 1), position, rotation));
    }
}

TEST_F(CameraMotionTest, HintedLookupsWalkForwardAndAJumpBackGivesTheFirstSample)
{
    CatmulRomSplineData spline;
    spline.SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, 20)}, 8);
    int32_t hint = 0;
    int32_t previous = 0;
    for (float d = 0.1f; d < spline.get_totalDistance(); d += 0.5f)
    {
        const Vector3 at = spline.GetPointForDistance(d, hint);
        EXPECT_NEAR(d, at.z, 0.05f);
        EXPECT_LE(hint - previous, 1) << "a step at a time";
        EXPECT_GE(hint, previous);
        previous = hint;
    }
    EXPECT_GT(hint, 10);
    const Vector3 start = spline.GetPointForDistance(0, hint);
    EXPECT_EQ(0, start.z);
    EXPECT_NEAR(5, spline.GetPointForDistance(5, hint).z, 0.05f) << "a stale hint walks back";
    EXPECT_EQ(20, spline.GetPointForDistance(1e9f, hint).z);
    EXPECT_TRUE(Finite(spline.GetPointForDistance(std::numeric_limits<float>::quiet_NaN(), hint)));
    int32_t wild = -50;
    EXPECT_NEAR(7, spline.GetPointForDistance(7, wild).z, 0.05f) << "a hint outside the table is clamped";
}

TEST_F(CameraMotionTest, HeadingsLookAheadAndBankBySide)
{
    CatmulRomSplineData spline;
    spline.SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, 20)}, 8);
    int32_t hint = 0;
    Vector3 position;
    Quaternion rotation;
    EXPECT_NEAR(0, spline.GetPositionWithRotationBanking(5, hint, 0.5f, Vector3(0, 0, 1), position, rotation), 1e-3f) << "straight on";
    EXPECT_NEAR(5, position.z, 1e-3f);
    EXPECT_EQ(0, rotation.eulerAngles().z) << "no roll";

    spline.SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 20)}, 8);
    hint = 0;

    // At the end the heading is the last two samples' direction.
    const size_t n = spline.points.size();
    const Vector3 last = (spline.points[n - 1] - spline.points[n - 2]).normalized();
    spline.GetPositionWithRotationBanking(spline.get_totalDistance(), hint, 5, Vector3(0, 0, 1), position, rotation);
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    EXPECT_NEAR(0, Vector3::Distance(last, forward), 1e-3f);

    // Heading towards +x from a +z reference: reference x heading points up, so the bank is
    // negative; from a +x reference the heading lies the other way and the bank is positive.
    const float d = spline.get_totalDistance() - 0.5f;
    EXPECT_LT(spline.GetPositionWithRotationBanking(d, hint, 0.2f, Vector3(0, 0, 1), position, rotation), -10);
    EXPECT_GT(spline.GetPositionWithRotationBanking(d, hint, 0.2f, Vector3(1, 0, 0), position, rotation), 10);
}

TEST_F(CameraMotionTest, TheRigDepthFollowsTheZoomAndHoldsItsLocalPosition)
{
    struct Case
    {
        float zoom, offset;
    };
    for (const Case& c : {Case{0, 1.13f}, Case{0.6f, 1.13f}, Case{1.1f, -0.435f}, Case{1.6f, -2.0f}, Case{6, -2.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1.13f}})
        EXPECT_NEAR(c.offset, CameraLerp::CalculateZOffset(c.zoom), 1e-4f) << c.zoom;
    const Ref<CameraLerp> lerp = GameObject::New(String("Rig"))->AddComponent<CameraLerp>();
    lerp->position = Vector3(1, 2, 3);
    lerp->zOffset = -2;
    RunFrames(1);
    const Vector3 local = lerp->get_transform()->get_localPosition();
    EXPECT_EQ(1, local.x);
    EXPECT_EQ(-2, local.z);
}

TEST_F(CameraMotionTest, TheShakerGoesFromTheSavedDriftToThePresetAndBack)
{
    const Ref<GameObject> eye = GameObject::New(String("Main"));
    static_cast<Korvo::GameObject*>(eye->GetCachedPtr())->SetTag(kMainCameraTag);
    eye->AddComponent<ReravUveruv::Camera>();
    const Ref<LayeredCamShot_Drift> drift = eye->AddComponent<LayeredCamShot_Drift>();
    const Ref<CameraShaker> shaker = GameObject::New(String("Shaker"))->AddComponent<CameraShaker>();
    shaker->shakes = ArrayOf<CameraShake>({CameraShake{1.0f, Vector3(2, 4, 6)}});
    RunFrames(1);
    ASSERT_EQ(drift.Get(), shaker->camDrift.Get());
    EXPECT_FLOAT_EQ(0.02f, shaker->savedRotationAmount);

    shaker->DoShake(0);
    EXPECT_FLOAT_EQ(0.02f, drift->rotationAmount) << "intensity 0 keeps the saved drift";
    shaker->intensity = 1;
    shaker->DoShake(0);
    EXPECT_FLOAT_EQ(1.0f, drift->rotationAmount);
    EXPECT_FLOAT_EQ(4, drift->rotationVelocity.y);
    shaker->intensity = 0.5f;
    shaker->DoShake(0);
    EXPECT_NEAR(0.51f, drift->rotationAmount, 1e-5f);
    shaker->DoShake(3); // outside the presets: nothing
    EXPECT_NEAR(0.51f, drift->rotationAmount, 1e-5f);
    shaker->StopShake();
    EXPECT_FLOAT_EQ(0.02f, drift->rotationAmount);
    EXPECT_FLOAT_EQ(0.511f, drift->rotationVelocity.y);
    EXPECT_EQ(0, shaker->intensity);
}

TEST_F(CameraMotionTest, ATenPixelDragTurnsTheOrbitCamera35Degrees)
{
    const Ref<GameObject> target = GameObject::New(String("Target"));
    const Ref<RotatingCameraScript> orbit = GameObject::New(String("Orbit"))->AddComponent<RotatingCameraScript>();
    orbit->target = target->get_transform();
    orbit->followSpeed = 1000;
    RunFrames(1);
    EXPECT_EQ(0, orbit->yaw);
    Touch(0, ReravUveruv::Vector2(100, 100));
    RunFrames(2);
    const float yaw = orbit->yaw, pitch = orbit->pitch;
    Touch(1, ReravUveruv::Vector2(110, 100));
    RunFrames(1);
    // The touch turns 10 x 175 x 0.02 = 35 degrees; the pointer the touch also drives adds its axes.
    const float mouseX = ReravUveruv::Input::GetAxis(String(RotatingCameraScript::kMouseX));
    const float mouseY = ReravUveruv::Input::GetAxis(String(RotatingCameraScript::kMouseY));
    EXPECT_NEAR(yaw + 35 + mouseX * 3.5f, orbit->yaw, 1e-3f);
    EXPECT_NEAR(pitch - mouseY * 1.5f, orbit->pitch, 1e-3f);
    EXPECT_NEAR(1.5f, Vector3::Distance(orbit->get_transform()->get_position(), Vector3(0, 0, 0)), 1e-3f);
    Touch(3, ReravUveruv::Vector2(110, 100));
    RunFrames(1);
    orbit->Toggle();
    const float held = orbit->yaw;
    Touch(0, ReravUveruv::Vector2(100, 100));
    Touch(1, ReravUveruv::Vector2(140, 100));
    RunFrames(1);
    EXPECT_EQ(held, orbit->yaw) << "not interactive";
    Touch(3, ReravUveruv::Vector2(140, 100));
}
}
}
