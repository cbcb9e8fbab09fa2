#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <cmath>

KORVO_IMPLEMENT_CLASS(BoxCollider, false)
KORVO_IMPLEMENT_SERIALIZE(BoxCollider)

namespace
{
constexpr float kMinHalfExtent = 1.1920929e-7f; // 2^-23

float HalfExtent(float scale, float size)
{
    const float h = std::fabs(scale * size * 0.5f);
    return h > kMinHalfExtent ? h : kMinHalfExtent; // NaN fails the test and takes the minimum
}
} // namespace

Vector3f BoxCollider::HalfExtents(const Vector3f& size, const Vector3f& scale)
{
    return Vector3f(HalfExtent(scale.x, size.x), HalfExtent(scale.y, size.y), HalfExtent(scale.z, size.z));
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& scale) const
{
    return HalfExtents(m_Size, GetWorldScale(scale));
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

void BoxCollider::SmartReset()
{
    AABB bounds;
    if (GetLocalRendererBounds(bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ApplyLoadedShape();
    Collider::AwakeFromLoad(mode);
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    const Vector3f h = GetGlobalExtents(Vector3f(1, 1, 1));
    FinalizeCreate(physx::PxBoxGeometry(physx::PxVec3(h.x, h.y, h.z)), ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxGeometry geometry = m_Shape->getGeometry();
    const Vector3f h = GetGlobalExtents(Vector3f(1, 1, 1));
    geometry.halfExtents = physx::PxVec3(h.x, h.y, h.z);
    m_Shape->setGeometry(geometry);
}

void BoxCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    ShapeTransformChanged(mask, kChangedScale | kColliderOwnChange);
}

void BoxCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void BoxCollider::FetchPoseFromTransform() { FetchPoseFromTransformUtility(m_Center); }

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ShapeSizeChanged();
}

void BoxCollider::SetCenter(const Vector3f& centre)
{
    if (centre == m_Center)
        return;
    m_Center = centre;
    ShapeCentreChanged();
}
