#include "Runtime/Terrain/Wind.h"

#include "Runtime/Graphics/Transform/Transform.h"

WindManager& WindManager::GetInstance()
{
    static WindManager s_Manager;
    return s_Manager;
}

bool WindZone::ComputeWindVector(const AABB& box, Vector4f& out) const
{
    if (transform == nullptr)
        return false;
    if (mode == Directional)
    {
        const Vector3f forward = Normalize(RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f)));
        out = Vector4f(forward.x, forward.y, forward.z, strength);
        return true;
    }
    if (mode != Spherical)
        return false;
    const Vector3f position = transform->GetPosition();
    const float d2 = CalculateSqrDistance(position, box);
    // NaN counts as no reach.
    if (!(1.0f - d2 / (radius * radius) > 0.0f))
        return false;
    const Vector3f& c = box.GetCenter();
    const Vector3f upperMiddle(c.x, c.y + box.GetExtent().y * 0.5f, c.z);
    const Vector3f direction = Normalize(upperMiddle - position);
    out = Vector4f(direction.x, direction.y, direction.z, strength);
    return true;
}

Vector3f ComputeAccumulatedWindVector(const AABB& box, WindZone::WindZoneMode mode)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (ListNode<WindZone>& node : WindManager::GetInstance().GetList())
    {
        const WindZone& zone = *node.GetData();
        Vector4f wind;
        if (zone.mode == mode && zone.ComputeWindVector(box, wind))
            sum += Vector3f(wind.x, wind.y, wind.z) * wind.w;
    }
    return sum;
}
