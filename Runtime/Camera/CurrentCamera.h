#pragma once
// The camera being rendered, as the shader passes see it: its viewport and render rectangles and
// whether it renders in HDR this frame. Stand-in until the camera and render loops land: render
// code (and tests) set the current camera and its values.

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

private:
    Rectf m_CameraRect;
    Rectf m_RenderRect;
    bool m_UsingHDR = false;
};

// The render manager's current camera, or null.
Camera* GetCurrentCamera();
void SetCurrentCamera(Camera* camera);

// Each field rounded to the nearest integer (saturated at the int range; NaN gives 0).
RectInt RectfToRectInt(const Rectf& rect);
// The viewport offset hook: nothing to add on this platform.
inline void ApplyViewportOffsetIfNeeded(const GfxDevice&, RectInt&) {}
