#pragma once
// CullingParameters: what a camera's cull is asked with. Stand-in of the render loops' record with
// the fields LOD selection reads: the projection kind, the camera position, the vertical field of
// view in degrees and the orthographic half-height.

#include "Runtime/Math/Vector3.h"

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition;
    float lodFieldOfView = 60.0f;
    float orthoSize = 5.0f;
};
