#include "Runtime/UI/RectTransformUtil.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI
{
namespace
{
const float kMinW = 0.0000001f;

struct SnapContext
{
    Matrix4x4f toCanvas;   // element space to canvas space
    Matrix4x4f fromCanvas; // its inverse
    float ox = 0.0f, oy = 0.0f;
    float scale = 1.0f;
    Vector3f adjustment;
};

Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f r = m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(r.w) <= kMinW)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
}

bool MakeSnapContext(Transform* element, Canvas* canvas, SnapContext& out)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == Canvas::kWorldSpace)
        return false;
    const float s = canvas->GetRootCanvas().GetScaleFactor();
    RectTransform* c = canvas->GetRectTransform();
    if (s == 0.0f || c == nullptr)
        return false;
    const Matrix4x4f worldToCanvas = c->GetWorldToLocalMatrix();
    const Matrix4x4f elementToWorld = element->GetLocalToWorldMatrix();
    MultiplyMatrices4x4(&worldToCanvas, &elementToWorld, &out.toCanvas);
    if (!InvertMatrix4x4_Full(out.toCanvas.GetPtr(), out.fromCanvas.GetPtr()))
        return false;
    const Rectf rect = c->GetRect();
    out.ox = rect.x;
    out.oy = rect.y;
    out.scale = s;
    out.adjustment = GetInheritedPixelAdjustment(element, c, s);
    return true;
}

Vector3f Snap(const SnapContext& ctx, const Vector2f& q)
{
    const Vector3f p = Project(ctx.toCanvas, Vector3f(q.x + ctx.adjustment.x, q.y + ctx.adjustment.y, ctx.adjustment.z));
    const float fx = std::floor(p.x * ctx.scale - ctx.ox + 0.5f);
    const float fy = std::floor(p.y * ctx.scale - ctx.oy + 0.5f);
    const Vector3f snapped((fx + ctx.ox) / ctx.scale, (fy + ctx.oy) / ctx.scale, p.z);
    return Project(ctx.fromCanvas, snapped);
}
} // namespace

Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stopAt, float scale)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    if (transform == nullptr || scale == 0.0f)
        return sum;
    for (Transform* t = transform->GetParent(); t != nullptr && t != stopAt; t = t->GetParent())
    {
        const Vector3f& l = t->GetLocalPosition();
        sum.x += std::floor(l.x * scale + 0.4999f) - l.x * scale;
        sum.y += std::floor(l.y * scale + 0.4999f) - l.y * scale;
    }
    return Vector3f(sum.x / scale, sum.y / scale, 0.0f);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, Canvas* canvas)
{
    SnapContext ctx;
    if (!MakeSnapContext(elementTransform, canvas, ctx))
        return point;
    const Vector3f p = Snap(ctx, point);
    return Vector2f(p.x, p.y);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = rectTransform->GetRect();
    SnapContext ctx;
    if (!MakeSnapContext(rectTransform, canvas, ctx))
        return r;
    const Vector3f left = Snap(ctx, Vector2f(r.x, r.y + r.height * 0.5f));
    const Vector3f bottom = Snap(ctx, Vector2f(r.x + r.width * 0.5f, r.y));
    const Vector3f right = Snap(ctx, Vector2f(r.x + r.width, r.y + r.height * 0.5f));
    const Vector3f top = Snap(ctx, Vector2f(r.x + r.width * 0.5f, r.y + r.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    const Rectf r = rectTransform->GetRect();
    Vector3f c[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                     Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    for (Vector3f& corner : c)
        corner = rectTransform->TransformPoint(corner);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        return IntersectRayTriangle(ray, c[0], c[1], c[2]) || IntersectRayTriangle(ray, c[0], c[2], c[3]);
    }
    return DistanceToRectangle(c, screenPoint) == 0.0f;
}

float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector3f& ci = corners[i];
        const Vector3f& cj = corners[j];
        if ((ci.y > point.y) != (cj.y > point.y) &&
            point.x < (cj.x - ci.x) * (point.y - ci.y) / (cj.y - ci.y) + ci.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    const Vector3f p(point.x, point.y, 0.0f);
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0, j = 3; i < 4; j = i++)
        best = std::min(best, DistancePointToLineSegment(p, Vector3f(corners[j].x, corners[j].y, 0.0f),
                                                         Vector3f(corners[i].x, corners[i].y, 0.0f)));
    return best;
}

float DistancePointToLineSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSq = Dot(d, d);
    if (lengthSq == 0.0f)
        return Magnitude(p - a);
    const float t = Dot(p - a, d) / lengthSq;
    if (t < 0.0f)
        return Magnitude(p - a);
    if (t > 1.0f)
        return Magnitude(p - b);
    return Magnitude(p - (a + d * t));
}
} // namespace UI
