#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

static_assert(sizeof(RectOffset) == 16, "a rectangle offset is four 32-bit integers, as a script RectOffset's block");

// [SECTION] Clip rect

namespace
{
Rectf s_GUIClipRect;
}

void GUIStyle::SetGUIClipRect(const Rectf& rect)
{
    s_GUIClipRect = rect;
    Matrix4x4f matrix;
    if (IsGUIClipRectEmpty())
    {
        // Every point lands on texel (0, 0), which is transparent; the scale stays finite.
        matrix.SetScale(Vector3f(0, 0, 1));
    }
    else
    {
        matrix.SetIdentity();
        const float su = 0.875f / rect.width, sv = 0.875f / rect.height;
        matrix.Get(0, 0) = su;
        matrix.Get(0, 3) = 0.0625f - rect.x * su;
        matrix.Get(1, 1) = sv;
        matrix.Get(1, 3) = 0.0625f - rect.y * sv;
    }
    GetGfxDevice().m_BuiltinParamValues.matrices[kClipTextureMatrixParam] = matrix;
}

const Rectf& GUIStyle::GetGUIClipRect() { return s_GUIClipRect; }

bool GUIStyle::IsGUIClipRectEmpty() { return !(s_GUIClipRect.width > 0.0f) || !(s_GUIClipRect.height > 0.0f); }
