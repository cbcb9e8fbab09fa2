#pragma once
// The camera being rendered, as the shader passes see it: its viewport and render rectangles and
// whether it renders in HDR this frame. Stand-in until the camera and render loops land: render
// code (and tests) set the current camera and its values.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

class Camera
{
public:
    // The viewport rectangle in pixels (the argument is kept for the full form's callers).
    Rectf GetCameraRect(bool zeroOrigin) const { return m_CameraRect; }
    void SetCameraRect(const Rectf& rect) { m_CameraRect = rect; }
    // The rectangle rendered into.
    Rectf GetRenderRectangle() const { return m_RenderRect; }
    void SetRenderRectangle(const Rectf& rect) { m_RenderRect = rect; }
    // Set when the camera sets up rendering for a frame.
    void CalculateUsingHDR(bool hdr) { m_UsingHDR = hdr; }
    bool GetUsingHDR() const { return m_UsingHDR; }

    // The viewport as fractions of the screen (0, 0, 1, 1 by default).
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect)
    {
        m_NormalizedViewPortRect = rect;
        m_DirtyProjectionMatrix = true;
    }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic) { m_Orthographic = orthographic; }

    // The projection: automatic (the camera's own) until one is set, which makes it explicit.
    const Matrix4x4f& GetProjectionMatrix() const { return m_ProjectionMatrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix)
    {
        m_ProjectionMatrix = matrix;
        m_ImplicitProjectionMatrix = false;
        m_DirtyProjectionMatrix = false;
    }
    // Back to the automatic projection; the cached matrices are recomputed on next use.
    void ResetProjectionMatrix()
    {
        m_ImplicitProjectionMatrix = true;
        m_DirtyProjectionMatrix = true;
        m_ProjectionMatrix = m_AutomaticProjectionMatrix;
    }
    // The view matrix (render code sets it).
    const Matrix4x4f& GetWorldToCameraMatrix() const { return m_WorldToCameraMatrix; }
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix) { m_WorldToCameraMatrix = matrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    bool IsProjectionMatrixDirty() const { return m_DirtyProjectionMatrix; }
    // The automatic projection the camera computes from its settings (render code sets it).
    void SetAutomaticProjectionMatrix(const Matrix4x4f& matrix)
    {
        m_AutomaticProjectionMatrix = matrix;
        if (m_ImplicitProjectionMatrix)
            m_ProjectionMatrix = matrix;
    }

private:
    Rectf m_CameraRect;
    Rectf m_RenderRect;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_AutomaticProjectionMatrix;
    Matrix4x4f m_WorldToCameraMatrix;
    bool m_UsingHDR = false;
    bool m_Orthographic = false;
    bool m_ImplicitProjectionMatrix = true;
    bool m_DirtyProjectionMatrix = true;
};

// The render manager's current camera, or null.
Camera* GetCurrentCamera();
void SetCurrentCamera(Camera* camera);

// Each field rounded to the nearest integer (saturated at the int range; NaN gives 0).
RectInt RectfToRectInt(const Rectf& rect);
// The viewport offset hook: nothing to add on this platform.
inline void ApplyViewportOffsetIfNeeded(const GfxDevice&, RectInt&) {}
