#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS(CapsuleCollider, false)
KORVO_IMPLEMENT_SERIALIZE(CapsuleCollider)

namespace
{
constexpr float kMinSize = 1e-5f;

float AtLeastMin(float v) { return v > kMinSize && std::isfinite(v) ? v : kMinSize; }
float Axis(const Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
} // namespace

Vector2f CapsuleCollider::Extents(float radius, float height, int direction, const Vector3f& scale)
{
    const int d = direction >= 0 && direction <= 2 ? direction : 0;
    const int a = (d + 1) % 3, b = (d + 2) % 3;
    const float h = AtLeastMin(std::fabs(height * Axis(scale, d)));
    const float scaled = radius * std::max(std::fabs(Axis(scale, a)), std::fabs(Axis(scale, b)));
    const float r = AtLeastMin(scaled);
    // The cylinder takes what the caps leave; a capsule shorter than its caps is a sphere.
    const float cylinder = h - 2.0f * (std::isfinite(scaled) ? scaled : 0.0f);
    return Vector2f(r, cylinder > kMinSize ? cylinder : kMinSize);
}

Quaternionf CapsuleCollider::AxisRotation(int direction)
{
    constexpr float k = 0.70710677f;
    switch (direction)
    {
    case 1: return Quaternionf(0, 0, k, k);
    case 2: return Quaternionf(0, k, 0, k);
    default: return Quaternionf::identity();
    }
}

Vector2f CapsuleCollider::GetGlobalExtents(const Vector3f& scale) const
{
    return Extents(m_Radius, m_Height, m_Direction, GetWorldScale(scale));
}

Quaternionf CapsuleCollider::GetLocalRotation() const { return AxisRotation(m_Direction); }

void CapsuleCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetLocalRotation());
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    Matrix4x4f out;
    if (const Transform* transform = GetTransformPtr())
        GetPositionAndRotation(*transform, out);
    else
        out.SetTR(m_Center, GetLocalRotation());
    return out;
}

void CapsuleCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr || GetTransformPtr() == nullptr)
        return;
    SetStaticPose(CalculateTransform());
}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::SmartReset()
{
    AABB bounds;
    if (GetLocalRendererBounds(bounds))
    {
        const Vector3f& e = bounds.m_Extent;
        SetRadius(std::max(e.x, e.z));
        SetHeight(e.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
    m_Direction = 1;
    TransformChanged(kColliderOwnChange);
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ApplyLoadedShape(); // the centre's change also applies the direction
    Collider::AwakeFromLoad(mode);
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    const Vector2f e = GetGlobalExtents(Vector3f(1, 1, 1));
    FinalizeCreate(physx::PxCapsuleGeometry(e.x, e.y * 0.5f), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxGeometry geometry = m_Shape->getGeometry();
    const Vector2f e = GetGlobalExtents(Vector3f(1, 1, 1));
    geometry.radius = e.x;
    geometry.halfHeight = e.y * 0.5f;
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    ShapeTransformChanged(mask, kChangedScale | kColliderOwnChange);
}

AABB CapsuleCollider::GetBounds() const
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return Collider::GetBounds();
    const Vector2f e = GetGlobalExtents(Vector3f(1, 1, 1));
    Vector3f v(0, 0, 0);
    (m_Direction == 1 ? v.y : (m_Direction == 2 ? v.z : v.x)) = e.y * 0.5f;
    const Vector3f w = RotateVectorByQuat(transform->GetRotation(), v);
    const Vector3f centre = transform->TransformPoint(m_Center);
    const Vector3f extents(std::fabs(w.x) + e.x, std::fabs(w.y) + e.x, std::fabs(w.z) + e.x);
    // A pose that cannot be placed left the shape where it was: its own bounds then.
    if (!IsFinite(centre) || !IsFinite(extents))
        return Collider::GetBounds();
    return AABB(centre, extents);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ShapeSizeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ShapeSizeChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    const int d = direction >= 0 && direction <= 2 ? direction : 0;
    if (d == m_Direction)
        return;
    m_Direction = d;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    TransformChanged(kColliderOwnChange);
}

void CapsuleCollider::SetCenter(const Vector3f& centre)
{
    if (centre == m_Center)
        return;
    m_Center = centre;
    ShapeCentreChanged();
}
