#include "game/presentation/LineDrawing.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;

bool IsAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

std::string Text(const Vector2& v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
}

Ref<ReravUveruv::Texture2D> LineDrawing::lineTexture;
Ref<ReravUveruv::Texture2D> LineDrawing::softLineTexture;
Ref<ReravUveruv::Material> LineDrawing::lineMaterial;
Ref<ReravUveruv::Material> LineDrawing::softLineMaterial;
ReravUveruv::Rect LineDrawing::lineRect(0, 0, 1, 1);

namespace
{
[[maybe_unused]] const bool s_LineReset = (ScriptRuntime::RegisterResetHook("LineDrawing", [] {
    LineDrawing::lineTexture = nullptr;
    LineDrawing::softLineTexture = nullptr;
    LineDrawing::lineMaterial = nullptr;
    LineDrawing::softLineMaterial = nullptr;
}), true);
}

void LineDrawing::Initialize()
{
    if (!IsAlive(lineTexture.Get()))
    {
        lineTexture = ReravUveruv::Texture2D::New(1, 1, ReravUveruv::TextureFormat::ARGB32, false);
        lineTexture->SetPixel(0, 0, Color(1, 1, 1, 1));
        lineTexture->Apply();
    }
    if (!IsAlive(softLineTexture.Get()))
    {
        softLineTexture = ReravUveruv::Texture2D::New(1, 3, ReravUveruv::TextureFormat::ARGB32, false);
        softLineTexture->SetPixel(0, 0, Color(1, 1, 1, 0));
        softLineTexture->SetPixel(0, 1, Color(1, 1, 1, 1));
        softLineTexture->SetPixel(0, 2, Color(1, 1, 1, 0));
        softLineTexture->Apply();
    }
    if (!IsAlive(lineMaterial.Get()))
        lineMaterial = ReravUveruv::GUI::get_blitMaterial();
    if (!IsAlive(softLineMaterial.Get()))
        softLineMaterial = ReravUveruv::GUI::get_blendMaterial();
}

bool LineDrawing::LineQuad(Vector2 a, Vector2 b, float width, ReravUveruv::Matrix4x4& matrix)
{
    const Vector2 d(b.x - a.x, b.y - a.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(length >= 0.001f))
        return false;
    const float across = width / length;
    matrix = ReravUveruv::Matrix4x4::identity();
    matrix.m00 = d.x;
    matrix.m10 = d.y;
    matrix.m20 = 0;
    matrix.m01 = -d.y * across;
    matrix.m11 = d.x * across;
    matrix.m21 = 0;
    matrix.m03 = a.x + d.y * across * 0.5f;
    matrix.m13 = a.y - d.x * across * 0.5f;
    matrix.m23 = 0;
    return true;
}

void LineDrawing::DrawLine(Vector2 a, Vector2 b, Color color, float width, bool antiAlias)
{
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(ScriptRuntime::String("DrawLine from " + Text(a) + " to " + Text(b)).Get()));
    Initialize();
    ReravUveruv::Matrix4x4 matrix;
    if (!LineQuad(a, b, antiAlias ? width * 3 : width, matrix))
        return;
    ReravUveruv::GL::PushMatrix();
    ReravUveruv::GL::MultMatrix(matrix);
    if (antiAlias)
        ReravUveruv::Graphics::DrawTexture(lineRect, softLineTexture, lineRect, 0, 0, 0, 0, color, softLineMaterial);
    else
        ReravUveruv::Graphics::DrawTexture(lineRect, lineTexture, lineRect, 0, 0, 0, 0, color, lineMaterial);
    ReravUveruv::GL::PopMatrix();
}

Vector2 LineDrawing::CubeBezier(Vector2 s, Vector2 st, Vector2 e, Vector2 et, float t)
{
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return Vector2(a * s.x + b * st.x + c * et.x + d * e.x, a * s.y + b * st.y + c * et.y + d * e.y);
}

std::vector<Vector2> LineDrawing::BezierPoints(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, int32_t segments)
{
    std::vector<Vector2> points;
    if (segments < 2)
        return points;
    segments = std::min(segments, kMaxSegments);
    points.reserve(size_t(segments) + 1);
    for (int32_t i = 0; i <= segments; ++i)
        points.push_back(CubeBezier(start, startTangent, end, endTangent, float(i) / float(segments)));
    return points;
}

void LineDrawing::DrawBezierLine(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, Color color, float width,
                                 bool antiAlias, int32_t segments)
{
    const std::vector<Vector2> points = BezierPoints(start, startTangent, end, endTangent, segments);
    for (size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i], color, width, antiAlias);
}
}
