#include "game/ui/widgets/ProgressWidgets.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::UiTexts;

namespace
{
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

template <class T>
const T* EntryAt(const Ref<ScriptRuntime::Array<T>>& list, int32_t index)
{
    return list && index >= 0 && size_t(index) < list->GetLength() ? &(*list)[size_t(index)] : nullptr;
}
}

// [SECTION] Progress

void CircularProgressControl::Set(float value)
{
    progress = value;
    if (IsLive(fillImage))
        fillImage->set_fillAmount(value);
    if (IsLive(percentLabel))
        percentLabel->set_text(String(Replaced(Texts::kPercentFormat, "{0}", std::to_string(int32_t(value * 100)))));
}

void IncrementProgressControl::OnEnable()
{
    RectTransform = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get());
    Set(progress);
}

void IncrementProgressControl::Set(float value)
{
    progress = value;
    if (IsLive(fillImage))
        fillImage->set_fillAmount(value);
}

// [SECTION] GenericListLeftRightFlipper

void GenericListLeftRightFlipper::Start()
{
    const ScriptRuntime::WeakRef<GenericListLeftRightFlipper> weak(Ref<GenericListLeftRightFlipper>(this));
    const auto wire = [&weak](const Ref<ReravUveruv::UI::Button>& button, void (GenericListLeftRightFlipper::*step)()) {
        if (IsLive(button))
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, step] {
                if (const Ref<GenericListLeftRightFlipper> self = weak.Lock(); IsLive(self))
                    (self.Get()->*step)();
            }));
    };
    wire(leftButton, &GenericListLeftRightFlipper::FleetOptionsLeft);
    wire(rightButton, &GenericListLeftRightFlipper::FleetOptionsRight);
}

void GenericListLeftRightFlipper::SetData(Ref<StringArray> optionLabels, Ref<ImageArray> optionImages, Ref<StringArray> optionSecondaryLabels,
                                          ScriptRuntime::Delegate<void(int32_t)> changed, bool step)
{
    labels = std::move(optionLabels);
    images = std::move(optionImages);
    secondaryLabels = std::move(optionSecondaryLabels);
    onValueChanged = std::move(changed);
    optionCount = labels ? int32_t(labels->GetLength()) : images ? int32_t(images->GetLength()) : 0;
    if (step)
        FleetOptionsRight();
}

void GenericListLeftRightFlipper::set_Value(int32_t value)
{
    Value = value;
    // Both sides: a value outside the options would index past the lists.
    if (value >= optionCount || value < 0)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
            String(Replaced(Replaced(Texts::kFlipperOutOfRange, "{0}", std::to_string(optionCount)), "{1}", std::to_string(value))).Get()));
        Value = value < 0 ? 0 : optionCount - 1;
    }
    if (optionCount <= 0)
    {
        Value = 0;
        return;
    }
    if (IsLive(valueLabel))
        if (const String* text = EntryAt(labels, Value))
            valueLabel->set_text(*text);
    if (IsLive(secondaryLabel))
        if (const String* text = EntryAt(secondaryLabels, Value))
            secondaryLabel->set_text(*text);
    if (IsLive(valueImage))
        if (const Ref<ImageRef>* image = EntryAt(images, Value))
            valueImage->set_ImageRef(*image);
}

void GenericListLeftRightFlipper::FleetOptionsRight()
{
    if (optionCount <= 0)
        return;
    set_Value(Value + 1 == optionCount ? 0 : Value + 1);
    if (onValueChanged)
        onValueChanged.Invoke(Value);
}

void GenericListLeftRightFlipper::FleetOptionsLeft()
{
    if (optionCount <= 0)
        return;
    set_Value(Value == 0 ? optionCount - 1 : Value - 1);
    if (onValueChanged)
        onValueChanged.Invoke(Value);
}

// [SECTION] Registration

void RegisterProgressWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CircularProgressControl>("", "CircularProgressControl")
        .Field("fillImage", &CircularProgressControl::fillImage)
        .Field("percentLabel", &CircularProgressControl::percentLabel)
        .Field("progress", &CircularProgressControl::progress)
        .Method<&CircularProgressControl::Start>("Start");
    image.Class<IncrementProgressControl>("", "IncrementProgressControl")
        .Field("RectTransform", &IncrementProgressControl::RectTransform)
        .Field("fillImage", &IncrementProgressControl::fillImage)
        .Field("progress", &IncrementProgressControl::progress)
        .Field("ringGroup", &IncrementProgressControl::ringGroup)
        .Field("countGroup", &IncrementProgressControl::countGroup)
        .Field("countLabel", &IncrementProgressControl::countLabel)
        .Method<&IncrementProgressControl::OnEnable>("OnEnable");
    image.Class<GenericListLeftRightFlipper>("", "GenericListLeftRightFlipper")
        .Field("leftButton", &GenericListLeftRightFlipper::leftButton)
        .Field("rightButton", &GenericListLeftRightFlipper::rightButton)
        .Field("valueLabel", &GenericListLeftRightFlipper::valueLabel)
        .Field("secondaryLabel", &GenericListLeftRightFlipper::secondaryLabel)
        .Field("valueImage", &GenericListLeftRightFlipper::valueImage)
        .Field("labels", &GenericListLeftRightFlipper::labels)
        .Field("images", &GenericListLeftRightFlipper::images)
        .Field("secondaryLabels", &GenericListLeftRightFlipper::secondaryLabels)
        .Field("Value", &GenericListLeftRightFlipper::Value)
        .Field("optionCount", &GenericListLeftRightFlipper::optionCount)
        .Method<&GenericListLeftRightFlipper::Start>("Start");
}
}
