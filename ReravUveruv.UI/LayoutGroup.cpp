#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ReravUveruv::UI
{
namespace
{
using ComponentList = List<Ref<Component>>;

constexpr int32_t kMaxCellCount = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeftEdge = 0;
constexpr int32_t kTopEdge = 2;

bool GroupObjectLive(const ScriptingObject* object)
{
    auto* engineObject = dynamic_cast<const ReravUveruv::Object*>(object);
    return engineObject != nullptr &&
           ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(const_cast<ReravUveruv::Object*>(engineObject)));
}

// A float count as an int, bounded: NaN gives the fallback, and values past the int range its ends.
int32_t BoundedInt(float value, int32_t fallback)
{
    if (std::isnan(value))
        return fallback;
    if (value >= float(kMaxCellCount))
        return kMaxCellCount;
    if (value <= float(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

int32_t CeilCount(float value) { return BoundedInt(std::ceil(value), 0); }

// How many cells of the size and spacing fit the span after padding, at least 1, whatever the sign
// of the cell step (a step of zero gives an infinite quotient, bounded).
int32_t FittingCellCount(float span, float padding, float cell, float spacing)
{
    return std::max(1, BoundedInt(std::floor((span - padding + spacing + 0.001f) / (cell + spacing)), 1));
}
} // namespace

// [SECTION] LayoutGroup

LayoutGroup::LayoutGroup() : m_RectChildren(ScriptRuntime::New<List<Ref<RectTransform>>>())
{
    if (!m_Padding)
        m_Padding = ScriptRuntime::New<RectOffset>();
}

void LayoutGroup::set_padding(Ref<RectOffset> value)
{
    if ((!m_Padding && !value) || m_Padding.Get() == value.Get())
        return;
    m_Padding = std::move(value);
    SetDirty();
}

void LayoutGroup::set_childAlignment(TextAnchor value) { SetProperty(m_ChildAlignment, value); }

Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    if (!GroupObjectLive(m_Rect.Get()))
        m_Rect = As<RectTransform>(get_transform().Get());
    return m_Rect;
}

float LayoutGroup::RectSize(int32_t axis)
{
    const Rect r = get_rectTransform()->get_rect();
    return axis == 0 ? r.width() : r.height();
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren->Clear();
    Ref<ComponentList> toIgnoreList = ListPool<Ref<Component>>::Get();
    Ref<RectTransform> rect = get_rectTransform();
    const int32_t childCount = rect->get_childCount();
    for (int32_t i = 0; i < childCount; ++i)
    {
        Ref<RectTransform> child = As<RectTransform>(rect->GetChild(i).Get());
        if (!GroupObjectLive(child.Get()) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        child->GetComponents(SystemTypeOf<ILayoutIgnorer>(), toIgnoreList);
        if (toIgnoreList->Count() == 0)
        {
            m_RectChildren->Add(child);
            continue;
        }
        for (int32_t j = 0; j < toIgnoreList->Count(); ++j)
        {
            auto* ignorer = dynamic_cast<ILayoutIgnorer*>((*toIgnoreList)[j].Get());
            if (ignorer != nullptr && !ignorer->get_ignoreLayout())
            {
                m_RectChildren->Add(child);
                break;
            }
        }
    }
    ListPool<Ref<Component>>::Release(toIgnoreList);
    m_Tracker.Clear();
}

float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float requiredSpace =
        requiredSpaceWithoutPadding + float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const float surplusSpace = RectSize(axis) - requiredSpace;
    const int32_t alignment = int32_t(m_ChildAlignment);
    const float alignmentOnAxis = float(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top()) + surplusSpace * alignmentOnAxis;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    m_TotalMinSize.Set(axis, totalMin);
    m_TotalPreferredSize.Set(axis, totalPreferred);
    m_TotalFlexibleSize.Set(axis, totalFlexible);
}

void LayoutGroup::SetChildAlongAxis(Ref<RectTransform> rect, int32_t axis, float pos, float size)
{
    if (!rect)
        return;
    m_Tracker.Add(Ref<ReravUveruv::Object>(this), rect, kLayoutGroupDrivenProperties);
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? kLeftEdge : kTopEdge, pos, size);
}

bool LayoutGroup::get_isRootLayoutGroup()
{
    Ref<Transform> parent = get_transform()->get_parent();
    if (!GroupObjectLive(parent.Get()))
        return true;
    return !GroupObjectLive(parent->GetComponent(SystemTypeOf<ILayoutGroup>()).Get());
}

void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnEnable() { SetDirty(); }

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    if (get_isRootLayoutGroup())
        SetDirty();
}

// [SECTION] Horizontal and vertical groups

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float combinedPadding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    const bool alongOtherAxis = isVertical != (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const int32_t count = m_RectChildren->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<RectTransform>& child = (*m_RectChildren)[i];
        const float min = LayoutUtility::GetMinSize(child, axis);
        const float preferred = LayoutUtility::GetPreferredSize(child, axis);
        float flexible = LayoutUtility::GetFlexibleSize(child, axis);
        if (forceExpand)
            flexible = std::max(flexible, 1.0f);
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const float size = RectSize(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const int32_t count = m_RectChildren->Count();
    if (alongOtherAxis)
    {
        const float innerSize = size - float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<RectTransform> child = (*m_RectChildren)[i];
            const float min = LayoutUtility::GetMinSize(child, axis);
            const float preferred = LayoutUtility::GetPreferredSize(child, axis);
            float flexible = LayoutUtility::GetFlexibleSize(child, axis);
            if (forceExpand)
                flexible = std::max(flexible, 1.0f);
            const float requiredSpace = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace);
            SetChildAlongAxis(child, axis, startOffset, requiredSpace);
        }
        return;
    }

    float pos = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    const float combinedPadding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    if (totalFlexible == 0 && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - combinedPadding);
    float minMaxLerp = 0;
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float itemFlexibleMultiplier = 0;
    if (size > totalPreferred && totalFlexible > 0)
        itemFlexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<RectTransform> child = (*m_RectChildren)[i];
        const float min = LayoutUtility::GetMinSize(child, axis);
        const float preferred = LayoutUtility::GetPreferredSize(child, axis);
        float flexible = LayoutUtility::GetFlexibleSize(child, axis);
        if (forceExpand)
            flexible = std::max(flexible, 1.0f);
        const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

// [SECTION] Grid

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    if (m_CellSize.x == value.x && m_CellSize.y == value.y)
        return;
    m_CellSize = value;
    SetDirty();
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    if (m_Spacing.x == value.x && m_Spacing.y == value.y)
        return;
    m_Spacing = value;
    SetDirty();
}

void GridLayoutGroup::set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, std::max(1, value)); }

int32_t GridLayoutGroup::CellsThatFit(float span, float padding, float cell, float spacing)
{
    if (!(cell + spacing > 0))
        return kMaxCellCount;
    return FittingCellCount(span, padding, cell, spacing);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t n = m_RectChildren->Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = CeilCount(float(n) / float(m_ConstraintCount) - 0.001f);
    else
    {
        minColumns = 1;
        preferredColumns = CeilCount(std::sqrt(float(n)));
    }
    const float horizontal = float(m_Padding->get_horizontal());
    SetLayoutInputForAxis(horizontal + (m_CellSize.x + m_Spacing.x) * float(minColumns) - m_Spacing.x,
                          horizontal + (m_CellSize.x + m_Spacing.x) * float(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t n = m_RectChildren->Count();
    int32_t minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = CeilCount(float(n) / float(m_ConstraintCount) - 0.001f);
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        const int32_t cellCountX =
            FittingCellCount(RectSize(0), float(m_Padding->get_horizontal()), m_CellSize.x, m_Spacing.x);
        minRows = CeilCount(float(n) / float(cellCountX));
    }
    const float minSpace =
        float(m_Padding->get_vertical()) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t n = m_RectChildren->Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<RectTransform> rect = (*m_RectChildren)[i];
            m_Tracker.Add(Ref<ReravUveruv::Object>(this), rect, kLayoutGroupDrivenProperties);
            rect->set_anchorMin(Vector2(0, 1));
            rect->set_anchorMax(Vector2(0, 1));
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }

    const float width = RectSize(0);
    const float height = RectSize(1);
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        cellCountY = CeilCount(float(n) / float(cellCountX) - 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        cellCountX = CeilCount(float(n) / float(cellCountY) - 0.001f);
    }
    else
    {
        cellCountX = CellsThatFit(width, float(m_Padding->get_horizontal()), m_CellSize.x, m_Spacing.x);
        cellCountY = CellsThatFit(height, float(m_Padding->get_vertical()), m_CellSize.y, m_Spacing.y);
    }

    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    int32_t cellsPerMainAxis = 0;
    int32_t actualCellCountX = 0;
    int32_t actualCellCountY = 0;
    if (m_StartAxis == Axis::Horizontal)
        cellsPerMainAxis = cellCountX;
    else
        cellsPerMainAxis = cellCountY;
    // Without children a fixed count leaves no cell on the main axis: nothing is placed, and the
    // counts stay 0 instead of dividing 0 by 0.
    if (n == 0 || cellsPerMainAxis <= 0)
        return;
    if (m_StartAxis == Axis::Horizontal)
    {
        actualCellCountX = Mathf::Clamp(cellCountX, 1, n);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, CeilCount(float(n) / float(cellsPerMainAxis)));
    }
    else
    {
        actualCellCountY = Mathf::Clamp(cellCountY, 1, n);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, CeilCount(float(n) / float(cellsPerMainAxis)));
    }

    const Vector2 requiredSpace(
        float(actualCellCountX) * m_CellSize.x + float(actualCellCountX - 1) * m_Spacing.x,
        float(actualCellCountY) * m_CellSize.y + float(actualCellCountY - 1) * m_Spacing.y);
    const Vector2 startOffset(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t positionX = 0;
        int32_t positionY = 0;
        if (m_StartAxis == Axis::Horizontal)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        Ref<RectTransform> child = (*m_RectChildren)[i];
        SetChildAlongAxis(child, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * float(positionX), m_CellSize.x);
        SetChildAlongAxis(child, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * float(positionY), m_CellSize.y);
    }
}

// [SECTION] Registration

void RegisterLayoutGroupClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Class<LayoutGroup>(ui, "LayoutGroup")
        .TypeAttributes(kTypeAttributeAbstract)
        .Implements<ILayoutElement>()
        .Implements<ILayoutController>()
        .Implements<ILayoutGroup>()
        .Attribute<DisallowMultipleComponent>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ScriptRuntime::ClassOf<RectTransform>()).Get(); })
        .Method<&LayoutGroup::OnTransformChildrenChanged>("OnTransformChildrenChanged", kMethodPublic | kMethodVirtual)
        .Field("m_Padding", &LayoutGroup::m_Padding, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>([]() -> ScriptingObject* {
            return Serialization::FormerlySerializedAsAttribute::Create(String("m_Alignment")).Get();
        });
    image.Class<HorizontalOrVerticalLayoutGroup>(ui, "HorizontalOrVerticalLayoutGroup")
        .TypeAttributes(kTypeAttributeAbstract)
        .Field("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<HorizontalLayoutGroup>(ui, "HorizontalLayoutGroup")
        .Attribute<AddComponentMenu>([]() -> ScriptingObject* {
            return AddComponentMenu::Create(String("Layout/Horizontal Layout Group")).Get();
        });
    image.Class<VerticalLayoutGroup>(ui, "VerticalLayoutGroup")
        .Attribute<AddComponentMenu>([]() -> ScriptingObject* {
            return AddComponentMenu::Create(String("Layout/Vertical Layout Group")).Get();
        });
    auto grid = image.Class<GridLayoutGroup>(ui, "GridLayoutGroup");
    image.Enum<GridLayoutGroup::Corner>(ui, "Corner").DeclaringType<GridLayoutGroup>();
    image.Enum<GridLayoutGroup::Axis>(ui, "Axis").DeclaringType<GridLayoutGroup>();
    image.Enum<GridLayoutGroup::Constraint>(ui, "Constraint").DeclaringType<GridLayoutGroup>();
    grid.Attribute<AddComponentMenu>(
            []() -> ScriptingObject* { return AddComponentMenu::Create(String("Layout/Grid Layout Group")).Get(); })
        .Field("m_StartCorner", &GridLayoutGroup::m_StartCorner, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_StartAxis", &GridLayoutGroup::m_StartAxis, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CellSize", &GridLayoutGroup::m_CellSize, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Spacing", &GridLayoutGroup::m_Spacing, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Constraint", &GridLayoutGroup::m_Constraint, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
