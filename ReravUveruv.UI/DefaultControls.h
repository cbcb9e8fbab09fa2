#pragma once
// Ready-made control hierarchies built at run time: each call returns a new, unparented root whose
// rect transforms, graphics and control are wired together. Children take their parent's layer.

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Sprite.h"

namespace ReravUveruv::UI
{
class Selectable;
class Text;

class DefaultControls
{
public:
    // The sprites the controls use; any may be none.
    struct Resources
    {
        Ref<Sprite> standard;
        Ref<Sprite> backgroundSprite;
        Ref<Sprite> fieldSprite;
        Ref<Sprite> handleSprite;
        Ref<Sprite> tickSprite;
        Ref<Sprite> arrowSprite;
        Ref<Sprite> maskSprite;
    };

    static Vector2 s_WideControlSize() { return Vector2(160, 30); }
    static Vector2 s_SlimControlSize() { return Vector2(160, 20); }
    static Vector2 s_PictureSize() { return Vector2(100, 100); }
    static Vector2 s_ScrollViewSize() { return Vector2(200, 200); }
    static Color s_SelectableTint() { return Color(1, 1, 1, 1); }
    static Color s_PanelTint() { return Color(1, 1, 1, 0.392f); }
    static Color s_LabelTint() { return Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1); }
    // The greys of the highlighted, pressed and disabled looks of created controls.
    static Color s_HighlightedGrey() { return Color(0.882f, 0.882f, 0.882f, 1); }
    static Color s_PressedGrey() { return Color(0.698f, 0.698f, 0.698f, 1); }
    static Color s_DisabledGrey() { return Color(0.521f, 0.521f, 0.521f, 1); }

    // Object names and fixed texts.
    static constexpr const char* kPanelName = "Panel";
    static constexpr const char* kButtonName = "Button";
    static constexpr const char* kTextName = "Text";
    static constexpr const char* kImageName = "Image";
    static constexpr const char* kRawImageName = "Raw Image";
    static constexpr const char* kSliderName = "Slider";
    static constexpr const char* kInputFieldName = "Input Field";
    static constexpr const char* kScrollbarName = "Scrollbar";
    static constexpr const char* kToggleName = "Toggle";
    static constexpr const char* kDropdownName = "Dropdown";
    static constexpr const char* kScrollViewName = "Scroll View";
    static constexpr const char* kLabelName = "Label";
    static constexpr const char* kBackgroundName = "Backdrop";
    static constexpr const char* kHandleName = "Knob";
    static constexpr const char* kSlidingAreaName = "Track";
    static constexpr const char* kFillAreaName = "Fill Zone";
    static constexpr const char* kFillName = "Fill";
    static constexpr const char* kHandleSlideAreaName = "Knob Zone";
    static constexpr const char* kPlaceholderName = "Prompt";
    static constexpr const char* kCheckmarkName = "Check";
    static constexpr const char* kArrowName = "Arrow";
    static constexpr const char* kTemplateName = "List Template";
    static constexpr const char* kViewportName = "Viewport";
    static constexpr const char* kContentName = "Content";
    static constexpr const char* kItemName = "Row";
    static constexpr const char* kItemBackgroundName = "Row Backdrop";
    static constexpr const char* kItemCheckmarkName = "Row Check";
    static constexpr const char* kItemLabelName = "Row Label";
    static constexpr const char* kHorizontalScrollbarName = "Horizontal Scrollbar";
    static constexpr const char* kVerticalScrollbarName = "Vertical Scrollbar";
    static constexpr const char* kSampleText = "Sample text";
    static constexpr const char* kPromptText = "Type here...";
    static constexpr const char* kOptionTexts[3] = {"Option one", "Option two", "Option three"};

    static Ref<GameObject> CreatePanel(const Resources& resources);
    static Ref<GameObject> CreateButton(const Resources& resources);
    static Ref<GameObject> CreateText(const Resources& resources);
    static Ref<GameObject> CreateImage(const Resources& resources);
    static Ref<GameObject> CreateRawImage(const Resources& resources);
    static Ref<GameObject> CreateSlider(const Resources& resources);
    static Ref<GameObject> CreateScrollbar(const Resources& resources);
    static Ref<GameObject> CreateToggle(const Resources& resources);
    static Ref<GameObject> CreateInputField(const Resources& resources);
    static Ref<GameObject> CreateDropdown(const Resources& resources);
    static Ref<GameObject> CreateScrollView(const Resources& resources);

    static Ref<GameObject> CreateUIElementRoot(const char* name, Vector2 size);
    static Ref<GameObject> CreateUIObject(const char* name, const Ref<GameObject>& parent);
    // Nothing without a parent; else parented without keeping the world position, and the parent's layer.
    static void SetParentAndAlign(const Ref<GameObject>& child, const Ref<GameObject>& parent);
    static void SetLayerRecursively(const Ref<GameObject>& go, int32_t layer);
    static void SetDefaultTextValues(const Ref<Text>& text);
    static void SetDefaultColorTransitionValues(const Ref<Selectable>& slider);
};
} // namespace ReravUveruv::UI
