#pragma once
// PerformanceManagerUI: the adaptive-quality manager's options window (its mode, measurements and
// every switch of the current level, stepped or switched in place). FPSHud: a draggable frame-rate
// window with a colour band and steppers for the applied quality.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <string>

namespace Game
{
class PerformanceManagerUI final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PerformanceManagerUI, ReravUveruv::ViroZizuvadez)
public:
    bool showDeviceInfo = false;

    void OnGUI();
    // One row with a labelled toggle; a changed value is stored and reported.
    static bool DrawBoolOption(const char* label, bool& value);

private:
    ScriptRuntime::Ref<ReravUveruv::Texture2D> m_Background;
};

// The applied texture scale (mip levels dropped) and multisampling count, by name.
enum class TextureDimention : int32_t
{
    Full = 0,
    Half = 1,
    Quarter = 2,
};
enum class MSAASetting : int32_t
{
    None = 0,
    Two = 2,
    Four = 4,
    Eight = 8,
};

class FPSHud final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FPSHud, ReravUveruv::ViroZizuvadez)
public:
    bool updateColor = true;
    float frequency = 0.5f;
    int32_t nbDecimal = 1;
    ReravUveruv::Color color = ReravUveruv::Color::white();
    ScriptRuntime::String sFPS = ScriptRuntime::String("");
    float accum = 0;
    int32_t frames = 0;
    ScriptRuntime::Ref<ReravUveruv::GUIStyle> style;
    ReravUveruv::Rect startRect = ReravUveruv::Rect(5, 5, 240, 120);
    bool expanded = true;

    void Start();
    void Update();
    void OnGUI();
    void DrawWindow(int32_t windowID);
    ScriptRuntime::IEnumeratorRef FPS();
    // One sampling pass: the average into the text and the band, the sums cleared.
    void Sample();
    // The numeric format of the rate: the format letter and the clamped decimal count.
    std::string FormatString() const;
};

void RegisterPerformanceDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
