#include "Runtime/UI/RectTransform.h"

namespace UI
{
KORVO_IMPLEMENT_CLASS(RectTransform, false)

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode) : Transform(label, mode) {}

void RectTransform::Store(Vector2f& field, const Vector2f& value)
{
    if (field == value)
        return;
    field = value;
    SendTransformChanged(kChangedPosition);
}

void RectTransform::SetAnchorMin(const Vector2f& value) { Store(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { Store(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { Store(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { Store(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { Store(m_Pivot, value); }

Vector2f RectTransform::SizeIn(const Vector2f& parentSize) const
{
    return Vector2f(m_SizeDelta.x + (m_AnchorMax.x - m_AnchorMin.x) * parentSize.x,
                    m_SizeDelta.y + (m_AnchorMax.y - m_AnchorMin.y) * parentSize.y);
}

Rectf RectTransform::GetRect() const
{
    // Top-down over the unbroken chain of rect transform ancestors, without recursion.
    dynamic_array<const RectTransform*> chain;
    for (const Transform* t = GetParent(); t != nullptr && t->GetClassID() == kClassID; t = t->GetParent())
        chain.push_back(static_cast<const RectTransform*>(t));
    Vector2f size(0.0f, 0.0f);
    for (size_t i = chain.size(); i-- > 0;)
        size = chain[i]->SizeIn(size);
    size = SizeIn(size);
    return Rectf(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
}
}
