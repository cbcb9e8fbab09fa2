#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS(SphereCollider, false)
KORVO_IMPLEMENT_SERIALIZE(SphereCollider)

namespace
{
constexpr float kMinRadius = 1e-5f;
} // namespace

float SphereCollider::ScaledRadius(float radius, const Vector3f& scale)
{
    const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    const float r = std::fabs(radius * largest);
    return r > kMinRadius && std::isfinite(r) ? r : kMinRadius;
}

float SphereCollider::GetScaledRadius(const Vector3f& scale) const
{
    return ScaledRadius(m_Radius, GetWorldScale(scale));
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::SmartReset()
{
    AABB bounds;
    if (GetLocalRendererBounds(bounds))
    {
        const Vector3f& e = bounds.m_Extent;
        SetRadius(std::max(e.x, std::max(e.y, e.z)));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ApplyLoadedShape();
    Collider::AwakeFromLoad(mode);
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    FinalizeCreate(physx::PxSphereGeometry(GetScaledRadius(Vector3f(1, 1, 1))), ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxGeometry geometry = m_Shape->getGeometry();
    geometry.radius = GetScaledRadius(Vector3f(1, 1, 1));
    m_Shape->setGeometry(geometry);
}

void SphereCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    ShapeTransformChanged(mask, kChangedScale | kColliderOwnChange);
}

void SphereCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void SphereCollider::FetchPoseFromTransform() { FetchPoseFromTransformUtility(m_Center); }

AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius(Vector3f(1, 1, 1));
    const Vector3f centre = GetGlobalCenter();
    // A centre that cannot be placed left the shape where it was: its own bounds then.
    if (!IsFinite(centre))
        return Collider::GetBounds();
    return AABB(centre, Vector3f(r, r, r));
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ShapeSizeChanged();
}

void SphereCollider::SetCenter(const Vector3f& centre)
{
    if (centre == m_Center)
        return;
    m_Center = centre;
    ShapeCentreChanged();
}
