#include "game/ui/framework/TextWidgets.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/text/parse/TagParser.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/Liveness.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// [SECTION] LumiTypewriter

void LumiTypewriter::Start()
{
    if (!IsLive(target))
        target = GetComponent<Text::LumitextUI>();
}

void LumiTypewriter::PlayText(String text)
{
    isTyping = false;
    m_Shown.clear();
    letters = std::move(text);
    if (IsLive(target))
        target->set_text(String(""));
    nextIndex = 0;
    timer = 0;
    isTyping = true;
}

void LumiTypewriter::UpdateText(String text)
{
    isTyping = false;
    if (IsLive(target))
        target->set_text(std::move(text));
}

int32_t LumiTypewriter::Remaining() const { return nextIndex < letters.Length() ? letters.Length() - nextIndex : 0; }

bool LumiTypewriter::HasNextLetter() const { return !letters.IsNull() && nextIndex < letters.Length(); }

char16_t LumiTypewriter::NextLetter()
{
    // Only after HasNextLetter.
    return letters.Units()[size_t(nextIndex++)];
}

int32_t LumiTypewriter::LettersToDisplay()
{
    timer += ReravUveruv::Time::get_deltaTime();
    // One step more than the letters left ends the typing; more could not be taken.
    const int32_t most = Remaining() + 1;
    if (!(secondsPerLetter > 0))
    {
        timer = 0;
        return most;
    }
    if (!(timer > secondsPerLetter))
        return 0;
    const double due = double(timer) / double(secondsPerLetter);
    const int32_t steps = due >= double(most) ? most : int32_t(due);
    timer -= secondsPerLetter * float(steps);
    return steps;
}

void LumiTypewriter::Update()
{
    if (!isTyping)
        return;
    const int32_t due = LettersToDisplay();
    bool shown = false;
    for (int32_t steps = 0; steps < due;)
    {
        if (!HasNextLetter())
        {
            isTyping = false;
            break;
        }
        const char16_t letter = NextLetter();
        m_Shown += letter;
        ++steps;
        // A tag is revealed whole, its letters counting as steps of this frame.
        if (letter == Text::TagParser::kTagOpen)
            while (HasNextLetter())
            {
                const char16_t inner = NextLetter();
                m_Shown += inner;
                ++steps;
                if (inner == Text::TagParser::kTagClose)
                    break;
            }
        shown = true;
        if (letter == u'.')
            timer -= periodPause;
        UISoundMgr::PlayClip(typeSound);
        if (!IsLive(this))
            return;
    }
    // Once per frame: a text set per step would be replaced before the canvas lays it out.
    if (shown && IsLive(target))
        target->set_text(String(std::u16string_view(m_Shown)));
}

// [SECTION] TextTicker

namespace
{
// More due steps than this in one frame are taken at once rather than one by one.
constexpr double kTickerStepsLooped = 4096;
}

void TextTicker::Initialize(int64_t value)
{
    timer = 0;
    current = target = value;
    if (IsLive(text))
        Show();
}

void TextTicker::AnimateTo(int64_t value, float duration)
{
    target = value;
    if (value != current)
        stepInterval = float(duration / std::fabs(double(value) - double(current)));
}

void TextTicker::Update()
{
    if (!IsLive(text) || current == target)
        return;
    timer += ReravUveruv::Time::get_deltaTime();
    const int64_t direction = target > current ? 1 : -1;
    if (!(stepInterval > 0) || !std::isfinite(stepInterval))
    {
        // No time per unit: the target is reached at once.
        current = target;
        timer = 0;
    }
    else if (const double due = double(timer) / double(stepInterval); due > kTickerStepsLooped)
    {
        // The steps the loop below would take: while the time left exceeds one interval.
        const uint64_t distance = direction > 0 ? uint64_t(target) - uint64_t(current) : uint64_t(current) - uint64_t(target);
        const double looped = std::ceil(due) - 1;
        const uint64_t steps = looped >= double(distance) ? distance : uint64_t(looped);
        current = int64_t(uint64_t(current) + (direction > 0 ? steps : uint64_t(0) - steps));
        timer = float(double(timer) - double(steps) * double(stepInterval));
    }
    else
        while (timer > stepInterval)
        {
            if (current == target)
                break;
            current += direction;
            timer -= stepInterval;
        }
    Show();
}

void TextTicker::Show() { text->set_text(String(std::to_string(current))); }

// [SECTION] TextFieldHighlighter

namespace
{
Ref<Text::LumitextUI> PlaceholderText(const Ref<ReravUveruv::UI::InputField>& field)
{
    const Ref<ReravUveruv::UI::Graphic> placeholder = field->get_placeholder();
    return IsLive(placeholder) ? placeholder->GetComponent<Text::LumitextUI>() : nullptr;
}
}

void TextFieldHighlighter::Update()
{
    const Ref<ReravUveruv::EventSystems::EventSystem> events = ReravUveruv::EventSystems::EventSystem::get_current();
    if (!IsLive(events))
        return;
    const Ref<ReravUveruv::GameObject> selected = events->get_currentSelectedGameObject();
    if (!IsLive(selected))
        return;
    const Ref<ReravUveruv::UI::InputField> field = selected->GetComponent<ReravUveruv::UI::InputField>();
    if (!IsLive(field))
    {
        ResetCurrent();
        return;
    }
    if (field.Get() == current.Get())
        return;
    ResetCurrent();
    current = field;
    if (const Ref<Text::LumitextUI> placeholder = PlaceholderText(field); IsLive(placeholder))
    {
        savedPlaceholder = placeholder->get_text();
        placeholder->set_text(String(""));
    }
    if (const Ref<ReravUveruv::UI::Image> image = field->GetComponent<ReravUveruv::UI::Image>(); IsLive(image))
    {
        savedColor = image->get_color();
        image->set_color(UIColor::Get(kHighlightEntry));
    }
}

void TextFieldHighlighter::ResetCurrent()
{
    if (!IsLive(current))
    {
        current = nullptr;
        return;
    }
    if (const Ref<ReravUveruv::UI::Image> image = current->GetComponent<ReravUveruv::UI::Image>(); IsLive(image))
        image->set_color(savedColor);
    if (const Ref<Text::LumitextUI> placeholder = PlaceholderText(current); IsLive(placeholder) && current->get_text().IsEmpty())
        placeholder->set_text(savedPlaceholder);
    current = nullptr;
    savedPlaceholder = String();
}

// [SECTION] Registration

void RegisterTextWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LumiTypewriter>("", "LumiTypewriter")
        .Field("target", &LumiTypewriter::target)
        .Field("typeSound", &LumiTypewriter::typeSound)
        .Field("secondsPerLetter", &LumiTypewriter::secondsPerLetter)
        .Field("periodPause", &LumiTypewriter::periodPause)
        .Method<&LumiTypewriter::Start>("Start")
        .Method<&LumiTypewriter::Update>("Update");
    image.Class<TextTicker>("", "TextTicker").Field("text", &TextTicker::text).Method<&TextTicker::Update>("Update");
    ScriptRuntime::ClassBuilder<TextFieldHighlighter> highlighter = image.Class<TextFieldHighlighter>("", "TextFieldHighlighter");
    highlighter.Method<&TextFieldHighlighter::Update>("Update");
    SingletonMessages(highlighter);
    image.Class<TextStyler>("", "TextStyler").Attribute<ReravUveruv::ExecuteInEditMode>();
}
}
