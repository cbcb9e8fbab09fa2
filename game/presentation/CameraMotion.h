#pragma once
// Small camera components and one path type. CameraShaker turns the main camera's noise drift into
// a shake preset and back; CameraLerp holds a rig at a local position whose depth comes from a
// ship's zoom; CameraUseDepthTexture asks its camera for depth; RotatingCameraScript orbits a
// target by touch or mouse drag; CatmulRomSplineData samples a Catmull-Rom curve through control
// points into a polyline with a distance table, with hinted look-ups by distance and a heading
// with a bank angle for moving along it.

#include "game/presentation/LayeredCamera.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
struct CameraShake
{
    float amount = 0;
    ReravUveruv::Vector3 velocity;
};

class CameraShaker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CameraShaker, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<LayeredCamShot_Drift> camDrift;
    ScriptRuntime::Ref<ScriptRuntime::Array<CameraShake>> shakes;
    ReravUveruv::Vector3 savedRotationVelocity;
    float savedRotationAmount = 0;
    // How far a shake goes from the saved drift to its preset, 0 to 1.
    float intensity = 0;

    void Start();
    // Takes the main camera's drift and saves its rotation velocity and amount.
    void SetupCam();
    // The drift between the saved values and the preset at the intensity; nothing for an index
    // outside the presets.
    void DoShake(int32_t index);
    // The saved values back, intensity 0.
    void StopShake();
};

class CameraLerp final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CameraLerp, ReravUveruv::ViroZizuvadez)
public:
    ReravUveruv::Vector3 position;
    float zOffset = 0;

    void Update();
    // position.z takes zOffset; the object's local position takes position.
    void PositionChanging();
    // 1.13 at a zoom up to 0.6, down to -2.0 from 1.6, linear between.
    static float CalculateZOffset(float zoom);
};

class CameraUseDepthTexture final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CameraUseDepthTexture, ReravUveruv::ViroZizuvadez)
public:
    // The engine's depth texture mode flags.
    int32_t depthTextureMode = int32_t(ReravUveruv::DepthTextureMode::None);

    void Start();
};

// Orbits the target at distance: one moving touch or the held primary mouse button turns yaw and
// pitch (unlimited); the position follows the wanted one at followSpeed x frame time.
class RotatingCameraScript final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RotatingCameraScript, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kInputFactor = 0.02f;
    static constexpr char kMouseX[] = "Mouse X";
    static constexpr char kMouseY[] = "Mouse Y";

    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    float followSpeed = 0;
    bool interactive = true;
    float yaw = 0;
    float pitch = 0;
    float xSpeed = 175;
    float ySpeed = 75;
    float distance = 1.5f;
    ReravUveruv::Touch lastTouch;

    void Start();
    void Update();
    void Toggle() { interactive = !interactive; }
};

class CatmulRomSplineData
{
public:
    std::vector<ReravUveruv::Vector3> points;
    std::vector<float> distances;
    std::vector<ReravUveruv::Vector3> controlPoints;

    // (n - 1) x samplesPerSegment + 1 samples through every control point; none for fewer than two
    // control points or fewer than one sample per segment.
    void SetPoints(const std::vector<ReravUveruv::Vector3>& control, int32_t samplesPerSegment);
    float get_totalDistance() const;
    // The samples around distance d and the fraction between them; index is the caller's hint,
    // walked from where it was.
    void PointsForDistance(float d, ReravUveruv::Vector3& a, ReravUveruv::Vector3& b, float& t, int32_t& index) const;
    ReravUveruv::Vector3 GetPointForDistance(float d, int32_t& index) const;
    // The point at d, the heading towards the sample lookAhead further (roll 0) and the bank: the
    // angle from reference to the heading, negative for a turn with reference x heading pointing up.
    float GetPositionWithRotationBanking(float d, int32_t& index, float lookAhead, ReravUveruv::Vector3 reference,
                                         ReravUveruv::Vector3& position, ReravUveruv::Quaternion& rotation) const;

    static void CatmullRom(const std::vector<ReravUveruv::Vector3>& extended, std::vector<ReravUveruv::Vector3>& out,
                           int32_t samplesPerSegment);
    static ReravUveruv::Vector3 PointOnCurve(const ReravUveruv::Vector3& p0, const ReravUveruv::Vector3& p1,
                                             const ReravUveruv::Vector3& p2, const ReravUveruv::Vector3& p3, float t);
};

class CatmulRomSpline final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CatmulRomSpline, ReravUveruv::ViroZizuvadez)
public:
    std::shared_ptr<CatmulRomSplineData> data = std::make_shared<CatmulRomSplineData>();
};

void RegisterCameraMotionClasses(ScriptRuntime::ImageBuilder& image);
}
