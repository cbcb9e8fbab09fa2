#pragma once
// Components that size their own rect transform. ContentSizeFitter sets the rect to the min or
// preferred size its object's layout elements report, inside the layout rebuild; AspectRatioFitter
// keeps a width-to-height ratio, from one side or against the parent, whenever it is dirtied.

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstdint>

namespace ReravUveruv::UI
{
// The rect transform properties a fitter records as driven.
inline constexpr DrivenTransformProperties kDrivenSizeDeltaX = DrivenTransformProperties(0x1000);
inline constexpr DrivenTransformProperties kDrivenSizeDeltaY = DrivenTransformProperties(0x2000);
// Both anchored-position bits, the four anchor bits and both size-delta bits.
inline constexpr DrivenTransformProperties kDrivenStretchedToParent = DrivenTransformProperties(0x3F06);

class ContentSizeFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    KORVO_SCRIPT_CLASS(ContentSizeFitter, EventSystems::UIBehaviour)
public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    Ref<RectTransform> get_rectTransform();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    void SetLayoutHorizontal() override;
    // Keeps the horizontal record: the pass clears the tracker only once.
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;

protected:
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int32_t axis);

    Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
};

class AspectRatioFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    KORVO_SCRIPT_CLASS(AspectRatioFitter, EventSystems::UIBehaviour)
public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    // Width divided by height.
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    Ref<RectTransform> get_rectTransform();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }

    // The rect is set when dirtied, not in the layout passes.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    AspectMode m_AspectMode = AspectMode::None;
    float m_AspectRatio = 1;

protected:
    void SetDirty();

private:
    // A ratio that is not positive sizes nothing, as mode none.
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    Vector2 GetParentSize();

    Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
};

void RegisterLayoutFitterClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
