#pragma once
// GeometryUtility: frustum planes of a projection and the test of a box against a set of planes.
// A script array of planes is a std::vector<Plane> here; null stands for a null array.

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <vector>

namespace ReravUveruv
{
class Camera;

struct GeometryUtility
{
    // The planes of the camera's projection times its world-to-camera matrix; a null camera raises
    // NullReferenceException.
    static std::vector<Plane> CalculateFrustumPlanes(ScriptRuntime::Ref<Camera> camera);
    // Left, right, bottom, top, near, far, each with a unit normal.
    static std::vector<Plane> CalculateFrustumPlanes(const Matrix4x4& worldToProjectionMatrix);
    static void Internal_ExtractPlanes(std::vector<Plane>* planes, const Matrix4x4& worldToProjectionMatrix);
    // True when the box lies inside or intersects every plane of the array.
    static bool TestPlanesAABB(const std::vector<Plane>* planes, const Bounds& bounds);
};
}
