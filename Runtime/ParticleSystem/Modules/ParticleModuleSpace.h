#pragma once
// The space conversion of the modules whose settings can be given in world or in local space.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// worldSimulation: the system simulates in world space. False when the module's space is the
// simulation space; otherwise matrix takes the system's local-to-world matrix (local settings,
// world simulation) or its world-to-local matrix (world settings, local simulation).
inline bool GetTransformationMatrix(Matrix4x4f& matrix, bool worldSimulation, bool inWorldSpace,
                                    const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (worldSimulation == inWorldSpace)
    {
        matrix = Matrix4x4f::identity;
        return false;
    }
    matrix = worldSimulation ? localToWorld : worldToLocal;
    return true;
}

// Vectors are converted with MultiplyVector3 (the upper 3 x 3, never translated).
// toModule takes simulation-space vectors into the module's space, back returns them.
inline bool GetTransformationMatrices(Matrix4x4f& toModule, Matrix4x4f& back, bool worldSimulation, bool inWorldSpace,
                                      const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (worldSimulation == inWorldSpace)
    {
        toModule = back = Matrix4x4f::identity;
        return false;
    }
    toModule = worldSimulation ? worldToLocal : localToWorld;
    back = worldSimulation ? localToWorld : worldToLocal;
    return true;
}
