#include "game/presentation/CameraMotion.h"

#include "game/presentation/PresentationMath.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

}

// [SECTION] CameraShaker

void CameraShaker::Start() { SetupCam(); }

void CameraShaker::SetupCam()
{
    camera = ReravUveruv::Camera::get_main();
    if (!IsLive(camera))
        return;
    camDrift = camera->GetComponent<LayeredCamShot_Drift>();
    if (!IsLive(camDrift))
        return;
    savedRotationVelocity = camDrift->rotationVelocity;
    savedRotationAmount = camDrift->rotationAmount;
}

void CameraShaker::DoShake(int32_t index)
{
    if (!shakes || index < 0 || size_t(index) >= size_t(shakes->GetLength()) || !IsLive(camDrift))
        return;
    const CameraShake& shake = (*shakes)[size_t(index)];
    const float t = Clamp01OrZero(intensity);
    camDrift->rotationAmount = savedRotationAmount + (shake.amount - savedRotationAmount) * t;
    camDrift->rotationVelocity = Vector3::Lerp(savedRotationVelocity, shake.velocity, t);
}

void CameraShaker::StopShake()
{
    if (IsLive(camDrift))
    {
        camDrift->rotationVelocity = savedRotationVelocity;
        camDrift->rotationAmount = savedRotationAmount;
    }
    intensity = 0;
}

// [SECTION] CameraLerp and CameraUseDepthTexture

void CameraLerp::Update() { PositionChanging(); }

void CameraLerp::PositionChanging()
{
    position.z = zOffset;
    get_transform()->set_localPosition(position);
}

float CameraLerp::CalculateZOffset(float zoom)
{
    const float t = Clamp01OrZero(zoom - 0.6f);
    return 1.13f + (-2.0f - 1.13f) * t;
}

void CameraUseDepthTexture::Start()
{
    if (const Ref<ReravUveruv::Camera> camera = GetComponent<ReravUveruv::Camera>(); IsLive(camera))
        camera->set_depthTextureMode(ReravUveruv::DepthTextureMode(depthTextureMode));
}

// [SECTION] RotatingCameraScript

void RotatingCameraScript::Start()
{
    const Vector3 angles = get_transform()->get_eulerAngles();
    pitch = angles.x;
    yaw = angles.y;
}

void RotatingCameraScript::Update()
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    Quaternion rotation = transform->get_rotation();
    if (interactive)
    {
        if (ReravUveruv::Input::touchCount() == 1)
            if (const ReravUveruv::Touch touch = ReravUveruv::Input::GetTouch(0); touch.phase() == ReravUveruv::TouchPhase::Moved)
            {
                lastTouch = touch;
                yaw += touch.deltaPosition().x * xSpeed * kInputFactor;
                pitch -= touch.deltaPosition().y * ySpeed * kInputFactor;
            }
        if (ReravUveruv::Input::GetMouseButton(0))
        {
            yaw += ReravUveruv::Input::GetAxis(ScriptRuntime::String(kMouseX)) * xSpeed * kInputFactor;
            pitch -= ReravUveruv::Input::GetAxis(ScriptRuntime::String(kMouseY)) * ySpeed * kInputFactor;
        }
        rotation = Quaternion::Euler(pitch, yaw, 0);
    }
    if (!IsLive(target))
        return;
    const Vector3 wanted = rotation * Vector3(0, 0, -distance) + target->get_position();
    transform->set_position(Vector3::Lerp(transform->get_position(), wanted, followSpeed * ReravUveruv::Time::get_deltaTime()));
    if (interactive)
        transform->set_rotation(rotation);
}

// [SECTION] CatmulRomSplineData

void CatmulRomSplineData::SetPoints(const std::vector<Vector3>& control, int32_t samplesPerSegment)
{
    controlPoints = control;
    std::vector<Vector3> extended;
    if (!control.empty())
    {
        extended.reserve(control.size() + 2);
        extended.push_back(control.front());
        extended.insert(extended.end(), control.begin(), control.end());
        extended.push_back(control.back());
    }
    CatmullRom(extended, points, samplesPerSegment);
    distances.assign(points.size(), 0.0f);
    for (size_t k = 1; k < points.size(); ++k)
        distances[k] = distances[k - 1] + Vector3::Distance(points[k - 1], points[k]);
}

void CatmulRomSplineData::CatmullRom(const std::vector<Vector3>& extended, std::vector<Vector3>& out, int32_t samplesPerSegment)
{
    out.clear();
    if (extended.size() < 4 || samplesPerSegment < 1)
        return;
    const size_t controls = extended.size() - 2;
    out.reserve((controls - 1) * size_t(samplesPerSegment) + 1);
    const float step = 1.0f / float(samplesPerSegment);
    for (size_t i = 1; i < controls; ++i)
        for (int32_t j = 0; j < samplesPerSegment; ++j)
            out.push_back(PointOnCurve(extended[i - 1], extended[i], extended[i + 1], extended[i + 2], float(j) * step));
    out.push_back(extended[controls]);
}

Vector3 CatmulRomSplineData::PointOnCurve(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t)
{
    const float c0 = 0.5f * ((2 - t) * t - 1) * t;
    const float c1 = 0.5f * ((3 * t - 5) * t * t + 2);
    const float c2 = 0.5f * ((4 - 3 * t) * t + 1) * t;
    const float c3 = 0.5f * (t - 1) * t * t;
    return p0 * c0 + p1 * c1 + p2 * c2 + p3 * c3;
}

float CatmulRomSplineData::get_totalDistance() const { return distances.empty() ? 0.0f : distances.back(); }

void CatmulRomSplineData::PointsForDistance(float d, Vector3& a, Vector3& b, float& t, int32_t& index) const
{
    t = 0;
    if (points.size() < 4)
    {
        a = b = Vector3(0, 0, 0);
        return;
    }
    const float total = get_totalDistance();
    const int32_t last = int32_t(points.size()) - 1;
    // The hint follows to either end, so a heading there uses the end's samples.
    if (d >= total)
    {
        a = b = points.back();
        index = last;
        return;
    }
    if (!(d > 0)) // NaN counts as the start
    {
        a = b = points.front();
        index = 0;
        return;
    }
    index = std::clamp(index, 0, last);
    while (index > 0 && d < distances[size_t(index)])
        --index;
    while (index < last && distances[size_t(index) + 1] < d)
        ++index;
    const float next = index >= last - 1 ? total : distances[size_t(index) + 1];
    const float span = next - distances[size_t(index)];
    t = span > 0 ? (d - distances[size_t(index)]) / span : 0.0f;
    a = points[size_t(index)];
    b = index < last ? points[size_t(index) + 1] : points[size_t(index)];
}

Vector3 CatmulRomSplineData::GetPointForDistance(float d, int32_t& index) const
{
    Vector3 a, b;
    float t = 0;
    PointsForDistance(d, a, b, t, index);
    return Vector3::Lerp(a, b, t);
}

float CatmulRomSplineData::GetPositionWithRotationBanking(float d, int32_t& index, float lookAhead, Vector3 reference,
                                                         Vector3& position, Quaternion& rotation) const
{
    position = GetPointForDistance(d, index);
    rotation = Quaternion::identity();
    if (points.size() < 2)
        return 0;
    int32_t ahead = index;
    Vector3 a, b;
    float t = 0;
    PointsForDistance(d + lookAhead, a, b, t, ahead);
    const int32_t last = int32_t(points.size()) - 1;
    int32_t i0 = std::clamp(index, 0, last), i1 = std::clamp(ahead, 0, last);
    if (i0 == i1)
    {
        if (i0 < last - 1)
            i1 = i0 + 1;
        else if (i0 > 0)
            i0 = i0 - 1;
    }
    const Vector3 dir = (points[size_t(i1)] - points[size_t(i0)]).normalized();
    const Vector3 euler = Quaternion::LookRotation(dir).eulerAngles();
    rotation = Quaternion::Euler(euler.x, euler.y, 0);
    float bank = Vector3::Angle(reference, dir);
    if (Vector3::Cross(reference, dir).y > 0)
        bank = -bank;
    return bank;
}

void RegisterCameraMotionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<CameraShake>("", "CameraShake").Serializable().Field("amount", &CameraShake::amount).Field("velocity", &CameraShake::velocity);
    image.Class<CameraShaker>("", "CameraShaker")
        .Messages()
        .Field("camera", &CameraShaker::camera)
        .Field("camDrift", &CameraShaker::camDrift)
        .FieldAttribute<ReravUveruv::HideInInspector>()
        .Field("shakes", &CameraShaker::shakes)
        .Field("savedRotationVelocity", &CameraShaker::savedRotationVelocity)
        .Field("savedRotationAmount", &CameraShaker::savedRotationAmount)
        .Field("intensity", &CameraShaker::intensity)
        .FieldAttribute<ReravUveruv::HideInInspector>();
    image.Class<CameraLerp>("", "CameraLerp")
        .Messages()
        .Field("position", &CameraLerp::position)
        .Field("zOffset", &CameraLerp::zOffset);
    image.Class<CameraUseDepthTexture>("", "CameraUseDepthTexture").Messages().Field("depthTextureMode", &CameraUseDepthTexture::depthTextureMode);
    image.Class<RotatingCameraScript>("", "RotatingCameraScript")
        .Messages()
        .Method<&RotatingCameraScript::Toggle>("Toggle")
        .Field("target", &RotatingCameraScript::target)
        .Field("followSpeed", &RotatingCameraScript::followSpeed)
        .Field("interactive", &RotatingCameraScript::interactive)
        .Field("yaw", &RotatingCameraScript::yaw)
        .Field("pitch", &RotatingCameraScript::pitch)
        .Field("xSpeed", &RotatingCameraScript::xSpeed)
        .Field("ySpeed", &RotatingCameraScript::ySpeed)
        .Field("distance", &RotatingCameraScript::distance);
    image.Class<CatmulRomSpline>("", "CatmulRomSpline");
}
}
