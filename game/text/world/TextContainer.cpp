#include "game/text/world/TextContainer.h"

#include "game/text/world/Lumitext.h"
#include "game/core/protocol/TextLayoutProtocol.h"
#include "game/text/records/TextUtilities.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game::Text
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

namespace
{
const Vector2 kAnchorPivots[9] = {
    {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
    {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
};
}

TextContainerAnchors TextContainer::GetAnchorPosition(Vector2 pivot)
{
    for (int32_t i = 0; i < 9; ++i)
        if (kAnchorPivots[i] == pivot)
            return TextContainerAnchors(i);
    return TextContainerAnchors::Custom;
}

Vector2 TextContainer::GetPivot(TextContainerAnchors anchor)
{
    const int32_t i = int32_t(anchor);
    return i >= 0 && i < 9 ? kAnchorPivots[i] : Vector2(0.0f, 0.0f);
}

void TextContainer::set_pivot(Vector2 value)
{
    if (m_pivot == value)
        return;
    m_pivot = value;
    m_anchorPosition = GetAnchorPosition(value);
    Notify();
}

void TextContainer::set_anchorPosition(TextContainerAnchors value)
{
    if (m_anchorPosition == value)
        return;
    m_anchorPosition = value;
    m_pivot = GetPivot(value);
    Notify();
}

void TextContainer::set_rect(Rect value)
{
    if (m_rect == value)
        return;
    m_rect = value;
    Notify();
}

void TextContainer::set_size(Vector2 value)
{
    if (m_rect.size() == value)
        return;
    SetRect(value);
    m_isDefaultWidth = false;
    m_isDefaultHeight = false;
    Notify();
}

void TextContainer::set_width(float value)
{
    SetRect(Vector2(value, m_rect.height()));
    m_isDefaultWidth = false;
    Notify();
}

void TextContainer::set_height(float value)
{
    SetRect(Vector2(m_rect.width(), value));
    m_isDefaultHeight = false;
    Notify();
}

void TextContainer::set_margins(Vector4 value)
{
    if (m_margins == value)
        return;
    m_margins = value;
    Notify();
}

void TextContainer::SetRect(Vector2 size)
{
    m_rect = Rect(m_rect.x(), m_rect.y(), size.x, size.y);
}

void TextContainer::Notify()
{
    m_hasChanged = true;
    OnContainerChanged();
}

void TextContainer::OnContainerChanged()
{
    UpdateCorners();
    UpdateWorldCorners();
    if (m_transform)
        m_transform->set_hasChanged(true);
}

void TextContainer::UpdateCorners()
{
    const float w = m_rect.width(), h = m_rect.height();
    const float px = m_pivot.x, py = m_pivot.y;
    m_corners[0] = Vector3(-px * w, -py * h, 0.0f);
    m_corners[1] = Vector3(-px * w, (1.0f - py) * h, 0.0f);
    m_corners[2] = Vector3((1.0f - px) * w, (1.0f - py) * h, 0.0f);
    m_corners[3] = Vector3((1.0f - px) * w, -py * h, 0.0f);
}

void TextContainer::UpdateWorldCorners()
{
    if (!m_transform)
        return;
    const Vector3 position = m_transform->get_position();
    for (int i = 0; i < 4; ++i)
        m_worldCorners[i] = position + m_transform->TransformDirection(m_corners[i]);
    m_normal = Vector3::Cross(m_worldCorners[1] - m_worldCorners[0], m_worldCorners[3] - m_worldCorners[0]);
}

const std::array<Vector3, 4>& TextContainer::GetWorldCorners()
{
    UpdateWorldCorners();
    return m_worldCorners;
}

void TextContainer::Awake()
{
    m_transform = get_transform();
    m_lumitext = ScriptRuntime::WeakRef<Lumitext>(GetComponent<Lumitext>());
    if (m_rect.width() != 0.0f && m_rect.height() != 0.0f)
        return;
    Ref<Lumitext> text = m_lumitext.Lock();
    if (text && text->m_lineLength != Lumitext::kLineLengthNeverSet)
    {
        KitLogWarning(Protocol::Text::Log::kContainerTookLineLength, this);
        m_isDefaultHeight = true;
        m_anchorPosition = TextContainerAnchors(text->m_anchor);
        m_pivot = GetPivot(m_anchorPosition);
        m_rect.set_width(text->m_lineLength);
    }
    else
    {
        m_isDefaultWidth = true;
        m_isDefaultHeight = true;
        m_pivot = GetPivot(m_anchorPosition);
        m_rect.set_width(0.0f);
        m_rect.set_height(0.0f);
    }
    m_margins = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    UpdateCorners();
}

void TextContainer::OnEnable()
{
    if (!m_transform)
        m_transform = get_transform();
    OnContainerChanged();
}

void TextContainer::OnValidate()
{
    Notify();
}
} // namespace Game::Text
