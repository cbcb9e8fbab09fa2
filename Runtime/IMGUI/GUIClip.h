#pragma once
// The clip stack of one display's GUI state: nested rectangles in absolute GUI coordinates, the
// conversion of the current event's mouse into the innermost clip's local coordinates, the GUI
// matrix with its inverse, and on repaint the viewport, projection and world matrix of the clip.
// Main thread only.

#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

// p through `matrix` with the division by w; (0, 0) when w is about 0.
Vector2f TransformGUIPoint(const Matrix4x4f& matrix, const Vector2f& p);

struct GUIClip
{
    Rectf rect;       // visible part, absolute, already inside the parent
    Rectf screenRect; // as pushed, relative to the parent's content
    Vector2f scrollOffset{0, 0};
    Vector2f globalScrollOffset{0, 0};
    Vector2f renderOffset{0, 0};
};

class GUIClipState
{
public:
    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    void EndThroughException() { m_Clips.clear(); }
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    void Apply(InputEvent& event, const GUIClip& clip);
    // The absolute point in the innermost clip's local coordinates; (0, 0) without a clip.
    Vector2f Clip(const Vector2f& absolutePoint) const;
    void CalculateMouseValues(InputEvent& event);
    // Refuses (and logs) a matrix that cannot be inverted.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    static void LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix);

    const std::vector<GUIClip>& GetClips() const { return m_Clips; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    // The mouse as the event had it when the clip stack began.
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

    int insideClip = ~0; // all bits set while the mouse is inside the innermost clip

private:
    Vector2f Unproject(const Vector2f& p) const;
    void SetupDrawing(const GUIClip& clip) const;

    std::vector<GUIClip> m_Clips;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition{0, 0};
    Vector2f m_AbsoluteLastMousePosition{0, 0};
    Rectf m_VisibleRect;
};
