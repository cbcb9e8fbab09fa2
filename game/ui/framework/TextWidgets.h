#pragma once
// Small components on the game's canvas texts: the typewriter that reveals a text letter by letter
// (a markup tag whole, never half of one), the ticker that counts a shown number toward a target
// one unit at a time, the highlighter of the input field being edited, and the edit-mode styler.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}

class LumiTypewriter final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LumiTypewriter, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> target;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> typeSound;
    float secondsPerLetter = 0.02f;
    float periodPause = 0.5f;
    bool isTyping = true;
    ScriptRuntime::String letters; // its UTF-16 units
    int32_t nextIndex = 0;
    float timer = 0;

    void Start();
    void PlayText(ScriptRuntime::String text);
    void UpdateText(ScriptRuntime::String text);
    void StopTypeText() { isTyping = false; }
    bool HasNextLetter() const;
    char16_t NextLetter();
    // The steps due this frame; the rest of the time carries over. No delay per letter (0 or less)
    // makes every remaining letter due.
    int32_t LettersToDisplay();
    void Update();
    const std::u16string& ShownText() const { return m_Shown; }

private:
    int32_t Remaining() const;
    std::u16string m_Shown;
};

class TextTicker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TextTicker, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> text;
    int64_t current = 0;
    int64_t target = 0;
    float stepInterval = 1.0f;
    float timer = 0;

    void Initialize(int64_t value);
    void AnimateTo(int64_t value, float duration);
    void Update();

private:
    void Show();
};

class TextFieldHighlighter final : public SingletonViroZizuvadez<TextFieldHighlighter, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TextFieldHighlighter, ReravUveruv::ViroZizuvadez)
public:
    // The palette entry a field is tinted with while it is edited (entry 46, counted from 1).
    static constexpr int32_t kHighlightEntry = 45;

    ScriptRuntime::Ref<ReravUveruv::UI::InputField> current;
    ReravUveruv::Color savedColor;
    ScriptRuntime::String savedPlaceholder;

    void Update();
    void ResetCurrent();
};

// Runs in edit mode; no fields and no behaviour.
class TextStyler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TextStyler, ReravUveruv::ViroZizuvadez)
};

void RegisterTextWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
