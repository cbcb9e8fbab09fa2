#pragma once
// Canvas rect utilities: snapping points and RectTransform rectangles to the pixel grid of a
// screen-space canvas, and testing screen points against a RectTransform's rectangle. Null objects
// give neutral results. Main thread only.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// The point snapped to canvas pixels; unchanged outside a screen-space canvas with a scale factor.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, Canvas* canvas);
// The rectangle with its edge middles snapped; (0, 0, 0, 0) for a null rect transform.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
// The rounding the ancestors' own snapping applies (parent up to, excluding, stopAt), over scale.
Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stopAt, float scale);
// With a camera: the camera's ray through the point hits the rectangle; without one the world x and
// y are screen pixels and the point must lie inside or on the edge.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera);
// 0 inside the quad (x and y of the corners), else the distance to its nearest edge.
float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point);
float DistancePointToLineSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b);
} // namespace UI
