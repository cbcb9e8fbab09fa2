#pragma once
// Layout groups size and place the child rects of their own rect. LayoutGroup gathers the children
// that take part, keeps the totals it reports to its parent and holds the placement arithmetic;
// HorizontalOrVerticalLayoutGroup stacks children along one axis and shares free space by flexible
// weights; GridLayoutGroup places them in equal cells. The layout rebuild drives all of them.

#include "ReravUveruv.UI/Layout.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include <cstdint>

namespace ReravUveruv::UI
{
// What a group drives on each child: both anchored-position bits (2, 4), the four anchor bits
// (256, 512, 1024, 2048) and both size-delta bits (4096, 8192).
inline constexpr DrivenTransformProperties kLayoutGroupDrivenProperties = DrivenTransformProperties(0x3F06);

class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup
{
    KORVO_SCRIPT_CLASS(LayoutGroup, EventSystems::UIBehaviour)
public:
    LayoutGroup();

    Ref<RectOffset> get_padding() { return m_Padding; }
    void set_padding(Ref<RectOffset> value);
    TextAnchor get_childAlignment() const { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value);
    Ref<RectTransform> get_rectTransform();
    Ref<List<Ref<RectTransform>>> get_rectChildren() { return m_RectChildren; }

    // Gathers rectChildren; every derived group calls it first.
    void CalculateLayoutInputHorizontal() override;
    float get_minWidth() override { return GetTotalMinSize(0); }
    float get_preferredWidth() override { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() override { return GetTotalFlexibleSize(0); }
    float get_minHeight() override { return GetTotalMinSize(1); }
    float get_preferredHeight() override { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() override { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriority() override { return 0; }

    float GetTotalMinSize(int32_t axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int32_t axis) const { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(int32_t axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    // Where the block of that size (padding excluded) starts, aligned by childAlignment.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // From the parent's left edge (axis 0) or top edge (axis 1); a null rect is ignored.
    void SetChildAlongAxis(Ref<RectTransform> rect, int32_t axis, float pos, float size);
    // No parent, or a parent without any layout group.
    bool get_isRootLayoutGroup();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    Ref<RectOffset> m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    Ref<List<Ref<RectTransform>>> m_RectChildren;

protected:
    // Queues the layout root above this group while it is active.
    void SetDirty();
    // The group rect's size on the axis.
    float RectSize(int32_t axis);
    // Stores and dirties when different (exact comparison).
    template <class T>
    void SetProperty(T& current, T value)
    {
        if (current == value)
            return;
        current = value;
        SetDirty();
    }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    KORVO_SCRIPT_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    float get_spacing() const { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    // The totals on the axis for a group stacking vertically (isVertical) or horizontally.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

    float m_Spacing = 0;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    KORVO_SCRIPT_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    KORVO_SCRIPT_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup
{
    KORVO_SCRIPT_CLASS(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner get_startCorner() const { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() const { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() const { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 get_spacing() const { return m_Spacing; }
    void set_spacing(Vector2 value);
    Constraint get_constraint() const { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() const { return m_ConstraintCount; }
    // Raised to at least 1.
    void set_constraintCount(int32_t value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    // The placement's count of cells of the size and spacing that fit the span after padding: at
    // least 1, the largest 32-bit int when a cell step is zero or less (the totals have no such case).
    static int32_t CellsThatFit(float span, float padding, float cell, float spacing);

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize = Vector2(100, 100);
    Vector2 m_Spacing = Vector2(0, 0);
    Constraint m_Constraint = Constraint::Flexible;
    int32_t m_ConstraintCount = 2;

private:
    void SetCellsAlongAxis(int32_t axis);
};

void RegisterLayoutGroupClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
