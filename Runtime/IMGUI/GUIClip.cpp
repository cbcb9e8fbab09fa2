#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
GUIClip TopClip()
{
    GUIClip clip;
    clip.rect = Rectf(-10000, -10000, 40000, 40000);
    clip.screenRect = clip.rect;
    clip.scrollOffset = Vector2f(10000, 10000);
    return clip;
}

// Left and top edges inside, right and bottom edges outside.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
}

Vector2f GUIClipState::Unproject(const Vector2f& p) const
{
    return TransformGUIPoint(m_InverseMatrix, p);
}

Vector2f TransformGUIPoint(const Matrix4x4f& matrix, const Vector2f& p)
{
    const Vector4f q = matrix.MultiplyVector4(Vector4f(p.x, p.y, 0.0f, 1.0f));
    if (std::fabs(q.w) > 1e-7f)
        return Vector2f(q.x / q.w, q.y / q.w);
    return Vector2f(0, 0);
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Clips.clear();
    m_Clips.push_back(TopClip());
    Apply(event, m_Clips.back());
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    if (event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_Clips.empty())
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        else if (m_Clips.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (m_Clips.empty())
        return;
    m_Clips.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

void GUIClipState::Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Clips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip parent = m_Clips.back();
    float x = screenRect.x + parent.rect.x + parent.scrollOffset.x;
    float y = screenRect.y + parent.rect.y + parent.scrollOffset.y;
    float right = x + screenRect.width;
    float bottom = y + screenRect.height;
    Vector2f scroll = scrollOffset;
    // Cut at the parent's left and top edges, keeping the content origin where it was.
    if (x < parent.rect.x)
    {
        scroll.x += x - parent.rect.x;
        x = parent.rect.x;
    }
    if (y < parent.rect.y)
    {
        scroll.y += y - parent.rect.y;
        y = parent.rect.y;
    }
    right = std::max(std::min(right, parent.rect.x + parent.rect.width), x);
    bottom = std::max(std::min(bottom, parent.rect.y + parent.rect.height), y);

    GUIClip clip;
    clip.screenRect = screenRect;
    if (!resetOffset)
    {
        clip.rect = Rectf(x, y, right - x, bottom - y);
        clip.scrollOffset = scroll;
        clip.globalScrollOffset = parent.globalScrollOffset + scroll;
        clip.renderOffset = parent.renderOffset + renderOffset;
    }
    else
    {
        const float kx = 1.0f / (m_Matrix.Get(0, 0) + 0.000001f);
        const float ky = 1.0f / (m_Matrix.Get(1, 1) + 0.000001f);
        const float width = right - x, height = bottom - y;
        clip.scrollOffset = Vector2f(kx * m_Matrix.Get(0, 3), ky * m_Matrix.Get(1, 3));
        clip.rect = Rectf(x + width * (1 - kx) / 2, y + height * (1 - ky) / 2, width * kx, height * ky);
        clip.globalScrollOffset = clip.scrollOffset + parent.globalScrollOffset;
        clip.renderOffset = Vector2f(clip.rect.x, clip.rect.y) + clip.scrollOffset + renderOffset;
    }
    m_Clips.push_back(clip);
    CalculateMouseValues(event);
    m_VisibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.rect.width, clip.rect.height);
    if (event.type == InputEvent::kRepaint)
        SetupDrawing(clip);
}

void GUIClipState::Pop(InputEvent& event)
{
    if (m_Clips.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Clips.pop_back();
    Apply(event, m_Clips.back());
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& clip)
{
    CalculateMouseValues(event);
    m_VisibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.rect.width, clip.rect.height);
    if (event.type == InputEvent::kRepaint)
        SetupDrawing(clip);
}

Vector2f GUIClipState::Clip(const Vector2f& absolutePoint) const
{
    if (m_Clips.empty())
        return Vector2f(0, 0);
    const GUIClip& clip = m_Clips.back();
    const Vector2f p = Unproject(absolutePoint);
    return Vector2f(p.x - clip.scrollOffset.x - clip.rect.x, p.y - clip.scrollOffset.y - clip.rect.y);
}

void GUIClipState::CalculateMouseValues(InputEvent& event)
{
    if (m_Clips.empty())
        return;
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    insideClip = Contains(m_Clips.back().rect, Unproject(m_AbsoluteMousePosition)) ? ~0 : 0;
    if (event.type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - Clip(m_AbsoluteLastMousePosition);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Clips.empty())
        Apply(event, m_Clips.back());
}

void GUIClipState::LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    CalcPixelMatrix(Rectf(left, bottom, right - left, top - bottom), projection);
    projection *= matrix;
    const RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
    ApplyTexelOffsetsToPixelMatrix(false, projection, color == nullptr || color->backBuffer);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
}

void GUIClipState::SetupDrawing(const GUIClip& clip) const
{
    float targetWidth, targetHeight;
    if (const RenderTexture* target = RenderTexture::GetActive())
    {
        targetWidth = float(target->GetWidth());
        targetHeight = float(target->GetHeight());
    }
    else
    {
        targetWidth = float(GetScreenManager().GetWidth());
        targetHeight = float(GetScreenManager().GetHeight());
    }
    SetGLViewport(Rectf(0, 0, targetWidth, targetHeight));

    const Vector2f s(targetWidth > 0 ? std::max(0.0f, clip.rect.width) / targetWidth : 0.0f,
                     targetHeight > 0 ? std::max(0.0f, clip.rect.height) / targetHeight : 0.0f);
    const Vector2f p =
        TransformGUIPoint(m_Matrix, Vector2f(clip.rect.x - clip.renderOffset.x, clip.rect.y - clip.renderOffset.y));
    const Vector2f q = TransformGUIPoint(m_Matrix, Vector2f(-clip.scrollOffset.x, -clip.scrollOffset.y));

    Matrix4x4f world;
    world.SetTranslate(Vector3f(p.x * s.x, p.y * s.y, 0));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(s.x, s.y, 1));
    world *= scale;
    world *= m_Matrix;

    const float pixelsPerPoint = GetGUIState().pixelsPerPoint;
    const float left = q.x * s.x, top = q.y * s.y;
    // The clip's transform goes to the world matrix alone, so that a local point passes through it once.
    LoadPixelMatrix(left, left + clip.rect.width / pixelsPerPoint, top + clip.rect.height / pixelsPerPoint, top,
                    Matrix4x4f());
    GetGfxDevice().SetWorldMatrix(world);
    GUIStyle::SetGUIClipRect(m_VisibleRect);
}
