#pragma once
// Lines and cubic Bezier curves drawn in the current immediate-mode GUI pass. A plain line is a
// white texel stretched over the segment; an antialiased one a 1 x 3 texture whose transparent
// outer texels fade its edges, drawn three times as wide. The textures and the GUI's two materials
// are taken once, on first use.

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Texture.h"

#include <cstdint>
#include <vector>

namespace Game
{
class LineDrawing
{
public:
    // A curve is cut into at most this many segments.
    static constexpr int32_t kMaxSegments = 4096;

    static void Initialize();
    static void DrawLine(ReravUveruv::Vector2 a, ReravUveruv::Vector2 b, ReravUveruv::Color color, float width, bool antiAlias);
    // segments + 1 points joined by lines; fewer than 2 segments draw nothing.
    static void DrawBezierLine(ReravUveruv::Vector2 start, ReravUveruv::Vector2 startTangent, ReravUveruv::Vector2 end,
                               ReravUveruv::Vector2 endTangent, ReravUveruv::Color color, float width, bool antiAlias,
                               int32_t segments);
    static ReravUveruv::Vector2 CubeBezier(ReravUveruv::Vector2 s, ReravUveruv::Vector2 st, ReravUveruv::Vector2 e,
                                           ReravUveruv::Vector2 et, float t);
    static std::vector<ReravUveruv::Vector2> BezierPoints(ReravUveruv::Vector2 start, ReravUveruv::Vector2 startTangent,
                                                          ReravUveruv::Vector2 end, ReravUveruv::Vector2 endTangent,
                                                          int32_t segments);

    // The matrix that makes the unit square the line's quad of that width, centred on a to b; false
    // (nothing to draw) for a segment shorter than 0.001.
    static bool LineQuad(ReravUveruv::Vector2 a, ReravUveruv::Vector2 b, float width, ReravUveruv::Matrix4x4& matrix);

    static ScriptRuntime::Ref<ReravUveruv::Texture2D> lineTexture;
    static ScriptRuntime::Ref<ReravUveruv::Texture2D> softLineTexture;
    static ScriptRuntime::Ref<ReravUveruv::Material> lineMaterial;
    static ScriptRuntime::Ref<ReravUveruv::Material> softLineMaterial;
    static ReravUveruv::Rect lineRect;
};
}
