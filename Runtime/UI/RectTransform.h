#pragma once
// The layout transform of canvas UI elements: a Transform with anchors, an anchored position, a
// size delta and a pivot. Its rectangle is computed in local space from those and the parent's
// rectangle (a parent that is no rect transform has none: size zero).
//
// What the script bindings use; the layout that follows these values comes with the canvas.

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace UI
{
class RectTransform : public Transform
{
    KORVO_DECLARE_OBJECT(RectTransform, Transform, 224)
public:
    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // Each stores the value and, when it changed, notifies the transform's listeners.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The rectangle in local space: its size is the size delta plus the anchors' share of the
    // parent's size, and the pivot sits at the origin.
    Rectf GetRect() const;

private:
    void Store(Vector2f& field, const Vector2f& value);
    // The rectangle's size inside a parent of that size.
    Vector2f SizeIn(const Vector2f& parentSize) const;

    Vector2f m_AnchorMin = Vector2f(0.5f, 0.5f);
    Vector2f m_AnchorMax = Vector2f(0.5f, 0.5f);
    Vector2f m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    Vector2f m_SizeDelta = Vector2f(100.0f, 100.0f);
    Vector2f m_Pivot = Vector2f(0.5f, 0.5f);
};

void RegisterClass_RectTransform();
}

// The registration hook, beside those of the other engine classes.
inline void RegisterClass_RectTransform()
{
    UI::RegisterClass_RectTransform();
}
