#pragma once
// Filled-image progress (with an optional whole-percent label) and the previous-and-next option
// flipper over parallel lists of texts and images.

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class ImageRef;
class WebSprite;
namespace Text
{
class LumitextUI;
}

class CircularProgressControl final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CircularProgressControl, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Image> fillImage;
    ScriptRuntime::Ref<Text::LumitextUI> percentLabel;
    float progress = 0.0f;

    void Start() { Set(progress); }
    void Set(float value);
};

class IncrementProgressControl final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(IncrementProgressControl, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> RectTransform;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> fillImage;
    float progress = 0.0f;
    // The hold ring and the count it leads to; each may be absent.
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> ringGroup, countGroup;
    ScriptRuntime::Ref<Text::LumitextUI> countLabel;

    void OnEnable();
    void Set(float value);
};

class GenericListLeftRightFlipper final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GenericListLeftRightFlipper, ReravUveruv::ViroZizuvadez)
public:
    using StringArray = ScriptRuntime::Array<ScriptRuntime::String>;
    using ImageArray = ScriptRuntime::Array<ScriptRuntime::Ref<ImageRef>>;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> leftButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rightButton;
    ScriptRuntime::Ref<Text::LumitextUI> valueLabel;
    ScriptRuntime::Ref<Text::LumitextUI> secondaryLabel;
    ScriptRuntime::Ref<WebSprite> valueImage;
    ScriptRuntime::Delegate<void(int32_t)> onValueChanged;
    ScriptRuntime::Ref<StringArray> labels;
    ScriptRuntime::Ref<ImageArray> images;
    ScriptRuntime::Ref<StringArray> secondaryLabels;
    int32_t Value = 0;
    int32_t optionCount = 0;

    void Start();
    void SetData(ScriptRuntime::Ref<StringArray> optionLabels, ScriptRuntime::Ref<ImageArray> optionImages,
                 ScriptRuntime::Ref<StringArray> optionSecondaryLabels, ScriptRuntime::Delegate<void(int32_t)> changed, bool step);
    int32_t get_Value() const { return Value; }
    // Clamped to the options with one warning; shows the option, tells no listener.
    void set_Value(int32_t value);
    void FleetOptionsLeft();
    void FleetOptionsRight();
};

void RegisterProgressWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
