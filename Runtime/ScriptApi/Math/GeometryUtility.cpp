#include "Runtime/ScriptApi/Math/GeometryUtility.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(std::vector<Plane>*, Matrix4x4&)> s_ExtractPlanes(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes));
InternalCall<bool (*)(const std::vector<Plane>*, Bounds&)> s_TestPlanesAABB(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GeometryUtility_INTERNAL_CALL_TestPlanesAABB));
} // namespace

std::vector<Plane> GeometryUtility::CalculateFrustumPlanes(ScriptRuntime::Ref<Camera> camera)
{
    if (camera.Get() == nullptr)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    return CalculateFrustumPlanes(camera->get_projectionMatrix() * camera->get_worldToCameraMatrix());
}

std::vector<Plane> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& worldToProjectionMatrix)
{
    std::vector<Plane> planes(6);
    Internal_ExtractPlanes(&planes, worldToProjectionMatrix);
    return planes;
}

void GeometryUtility::Internal_ExtractPlanes(std::vector<Plane>* planes, const Matrix4x4& worldToProjectionMatrix)
{
    Matrix4x4 m = worldToProjectionMatrix;
    s_ExtractPlanes(planes, m);
}

bool GeometryUtility::TestPlanesAABB(const std::vector<Plane>* planes, const Bounds& bounds)
{
    Bounds b = bounds;
    return s_TestPlanesAABB(planes, b);
}
}
