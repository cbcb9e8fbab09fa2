#pragma once

#include "Runtime/Math/Vector3.h"

// Area of the triangle abc.
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
