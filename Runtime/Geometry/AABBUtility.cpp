#include "Runtime/Geometry/AABBUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
const int kRendererClassID = 25;

BaseRenderer* QueryRenderer(Korvo::GameObject& go)
{
    return dynamic_cast<BaseRenderer*>(go.QueryComponentImplementation(kRendererClassID));
}
} // namespace

bool CalculateWorldAABB(Korvo::GameObject& go, AABB& result)
{
    if (BaseRenderer* renderer = QueryRenderer(go))
    {
        renderer->GetWorldAABB(result);
        const Vector3f& e = result.GetExtent();
        if (e.x != 0.0f || e.y != 0.0f || e.z != 0.0f)
            return true;
    }
    result = AABB::zero;
    return false;
}

AABB CalculateWorldAABB(Korvo::GameObject& go)
{
    AABB result;
    CalculateWorldAABB(go, result);
    return result;
}

bool CalculateLocalAABB(Korvo::GameObject& go, AABB& result)
{
    BaseRenderer* renderer = QueryRenderer(go);
    if (renderer != nullptr)
        renderer->UpdateTransformInfoIfDirty();
    const Transform* transform = static_cast<const Transform*>(go.QueryComponentTransform());
    if (renderer == nullptr || transform == nullptr)
    {
        result = AABB::zero;
        return false;
    }
    const BaseRenderer::TransformInfo& info = renderer->GetTransformInfo();
    const Vector3f& e = info.localAABB.GetExtent();
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f)
    {
        result = AABB::zero;
        return false;
    }
    Matrix4x4f localToObject = transform->GetWorldToLocalMatrix();
    localToObject *= info.worldMatrix;
    TransformAABB(info.localAABB, localToObject, result);
    return true;
}
