#include "game/debug/displays/PerformanceManagerUI.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace PerfTexts = Protocol::DebugDisplays::Performance;
namespace RateTexts = Protocol::DebugDisplays::FrameRate;

KORVO_SERIALIZED_ENUM(TextureDimention, {"Full", TextureDimention::Full}, {"Half", TextureDimention::Half},
                      {"Quarter", TextureDimention::Quarter})
KORVO_SERIALIZED_ENUM(MSAASetting, {"None", MSAASetting::None}, {"Two", MSAASetting::Two}, {"Four", MSAASetting::Four},
                      {"Eight", MSAASetting::Eight})

namespace
{
template <class E>
std::string NameOf(int64_t value)
{
    return Detail::EnumText(EnumTableOf<E>(), value);
}

String DisplayText(const std::string& text) { return String(text.c_str()); }

GUILayoutOptions Stepper() { return MakeLayoutOptions({GUILayout::Width(PerfTexts::kStepperWidth)}); }

// A label and, unless read-only, the two stepper buttons: -1 for the first, 1 for the second, 0 for none.
int StepperRow(const std::string& label, bool editable)
{
    GUILayout::BeginHorizontal();
    GUILayout::Label(DisplayText(label));
    int pressed = 0;
    if (editable)
    {
        if (GUILayout::Button(String(PerfTexts::kUp), Stepper()))
            pressed = -1;
        if (GUILayout::Button(String(PerfTexts::kDown), Stepper()))
            pressed = 1;
    }
    GUILayout::EndHorizontal();
    return pressed;
}

std::string OnOff(const char* label, bool on) { return std::string(label) + (on ? PerfTexts::kOn : PerfTexts::kOff); }
}

// [SECTION] PerformanceManagerUI

bool PerformanceManagerUI::DrawBoolOption(const char* label, bool& value)
{
    GUILayout::BeginHorizontal();
    const bool shown = GUILayout::Toggle(value, String(label));
    GUILayout::EndHorizontal();
    if (shown == value)
        return false;
    value = shown;
    return true;
}

void PerformanceManagerUI::OnGUI()
{
    if (!PerformanceManager::get_exists())
        return;
    const Ref<PerformanceManager> manager = PerformanceManager::get_instance();
    const Ref<Level> level = PerformanceManager::get_currentLevel();
    manager->CaptureLevel(level);
    if (!Object::op_Implicit(m_Background))
    {
        m_Background = Texture2D::New(1, 1);
        m_Background->SetPixel(0, 0, Color::grey());
        m_Background->Apply();
    }
    const Ref<QualityManager> quality = QualityManager::get_instance();
    const Rect area(100, 100, 400, 400);
    GUI::Box(area, Ref<Texture>(m_Background));
    GUILayout::BeginArea(area);
    if (GUILayout::Button(String(PerfTexts::kDeviceInfo)))
        showDeviceInfo = !showDeviceInfo;
    // Applying the level may destroy or reload anything; every step below checks the manager again.
    const auto apply = [&manager] {
        if (Object::op_Implicit(manager))
            manager->ApplyLevel(nullptr, true, false);
    };
    if (showDeviceInfo)
        GUILayout::TextArea(DisplayText(DeviceInfo::New()->ToString()));
    else if (Object::op_Implicit(manager))
    {
        const int32_t mode = int32_t(manager->autoMode);
        const int modeStep = StepperRow(PerfTexts::kMode + NameOf<AutoMode>(mode), true);
        manager->autoMode = AutoMode(std::clamp(mode + modeStep, 0, 2));
        const bool editable = manager->autoMode != AutoMode::Free;

        GUILayout::Label(DisplayText(PerfTexts::kFrameRate + NumberText(manager->fps)));
        GUILayout::BeginHorizontal();
        GUILayout::EndHorizontal();
        GUILayout::Label(DisplayText(PerfTexts::kCollections + NumberText(manager->framesBetweenCollections)));

        const float scale = Object::op_Implicit(quality) ? quality->get_screenScale() : level->screenScale;
        if (const int step = StepperRow(PerfTexts::kScale + NumberText(scale), editable); step != 0)
        {
            level->screenScale = std::clamp(scale - float(step) * PerfTexts::kScaleStep, 0.5f, 1.0f);
            apply();
        }
        GUILayout::Label(DisplayText(PerfTexts::kSize + std::to_string(Screen::get_width()) + PerfTexts::kSizeSeparator +
                              std::to_string(Screen::get_height())));
        GUILayout::Label(DisplayText(PerfTexts::kDensity + NumberText(Object::op_Implicit(quality) ? quality->get_currentDPI() : 0.0f) +
                              PerfTexts::kDensitySecond + NumberText(Screen::get_dpi())));
        if (editable)
        {
            const int step = StepperRow(PerfTexts::kLevel, true);
            if (step < 0 && Object::op_Implicit(manager))
                manager->IncreaseLevel();
            else if (step > 0 && Object::op_Implicit(manager))
                manager->ReduceLevel();
        }
        if (const int step = StepperRow(PerfTexts::kShader + NameOf<ShaderLevel>(int64_t(level->shaderQuality)), editable);
            step != 0 && Object::op_Implicit(manager) && (step < 0 ? manager->IncreaseShader() : manager->ReduceShader()))
            apply();
        if (const int step = StepperRow(PerfTexts::kOffScreen + NameOf<Factor>(int64_t(level->offScreenFactor)), editable);
            step != 0 && Object::op_Implicit(manager) && (step < 0 ? manager->IncreaseOffScreen() : manager->ReduceOffScreen()))
            apply();

        if (editable)
        {
            if (DrawBoolOption(PerfTexts::kVignette, level->vignette))
                apply();
            if (level->vignette && DrawBoolOption(PerfTexts::kChromatic, level->vignetteBlur))
                apply();
            if (DrawBoolOption(PerfTexts::kLensDirt, level->bloom))
                apply();
            bool highQuality = level->bloomIterations > 2;
            if (DrawBoolOption(PerfTexts::kLensDirtQuality, highQuality))
            {
                level->bloomIterations = highQuality ? 4 : 2;
                apply();
            }
            if (DrawBoolOption(PerfTexts::kParticles, level->offScreenParticles))
                apply();
            if (DrawBoolOption(PerfTexts::kFog, level->fog))
                apply();
            if (DrawBoolOption(PerfTexts::kFlotsam, level->flotsam))
                apply();
        }
        else
        {
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kVignette, level->vignette)));
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kChromatic, level->vignetteBlur)));
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kLensDirt, level->bloom)));
            GUILayout::Label(DisplayText(std::string(PerfTexts::kLensDirtQuality) +
                                  (level->bloomIterations > 2 ? PerfTexts::kQualityHigh : PerfTexts::kQualityLow)));
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kParticles, level->offScreenParticles)));
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kFog, level->fog)));
            GUILayout::Label(DisplayText(PerfTexts::kVariant + NameOf<BundleVariantLevel>(int64_t(level->bundleVariant))));
            GUILayout::Label(DisplayText(OnOff(PerfTexts::kFlotsam, level->flotsam)));
        }
    }
    GUILayout::TextArea(DisplayText(PerfTexts::kActiveVariant + NameOf<BundleVariantLevel>(AssetBundleManager::get_variantLevel())));
    GUILayout::EndArea();
}

// [SECTION] FPSHud

void FPSHud::Start() { StartCoroutine(FPS()); }

void FPSHud::Update()
{
    accum += Time::get_timeScale() / Time::get_deltaTime();
    ++frames;
}

std::string FPSHud::FormatString() const { return RateTexts::kFormat + std::to_string(std::clamp(nbDecimal, 0, 10)); }

void FPSHud::Sample()
{
    // Before the first counted frame there is no average: the text stays empty and the band as it was.
    if (frames > 0)
    {
        const float fps = accum / float(frames);
        sFPS = DisplayText(NumberText(fps, FormatString().c_str()));
        color = fps >= 30.0f ? Color::green() : fps > 10.0f ? Color::red() : Color::yellow();
    }
    accum = 0;
    frames = 0;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FPSHud::FPS()
{
    const Ref<FPSHud> self(this);
    for (;;)
    {
        self->Sample();
        co_yield WaitForSeconds::Create(self->frequency);
    }
}

void FPSHud::OnGUI()
{
    startRect = GUILayout::Window(0, startRect, GUI::WindowFunction::Bind<&FPSHud::DrawWindow>(Ref<FPSHud>(this)),
                                  String(RateTexts::kTitle));
}

void FPSHud::DrawWindow(int32_t)
{
    if (!style)
    {
        style = GUIStyle::Create(GUI::get_skin()->get_label());
        style->get_normal()->set_textColor(Color::white());
        style->set_alignment(TextAnchor(4));
    }
    GUILayout::BeginVertical();
    GUILayout::BeginHorizontal();
    GUI::set_color(updateColor ? color : Color::white());
    GUILayout::Label(DisplayText(sFPS.ToUTF8() + RateTexts::kSuffix), style);
    expanded = GUILayout::Toggle(expanded, String(RateTexts::kDetails));
    GUILayout::EndHorizontal();
    startRect.m_Height = expanded ? RateTexts::kExpandedHeight : RateTexts::kCollapsedHeight;
    if (expanded)
    {
        const Resolution resolution = Screen::get_currentResolution();
        GUILayout::Label(DisplayText(RateTexts::kResolution + std::to_string(resolution.width) + RateTexts::kSeparator +
                              std::to_string(resolution.height)));
        const Ref<QualityManager> quality = QualityManager::get_instance();
        const auto row = [this](const std::string& label) {
            GUILayout::BeginHorizontal();
            GUILayout::Label(DisplayText(label), style);
            const bool first = GUILayout::Button(String(RateTexts::kFirst));
            const bool second = GUILayout::Button(String(RateTexts::kSecond));
            GUILayout::EndHorizontal();
            return first ? -1 : second ? 1 : 0;
        };
        if (Object::op_Implicit(quality))
        {
            const float scale = quality->get_screenScale();
            if (const int step = row(RateTexts::kScale + NumberText(scale)); step != 0)
                quality->SetScreenScale(std::clamp(scale - float(step) * RateTexts::kScaleStep, 0.35f, 1.0f), true);
        }
        if (Object::op_Implicit(quality))
        {
            const int32_t shader = quality->get_shaderQuality();
            const int step = row(RateTexts::kShader + NameOf<ShaderLevel>(shader));
            if (step < 0 && shader <= 2)
                quality->set_shaderQuality(shader + 1);
            else if (step > 0 && shader > 0)
                quality->set_shaderQuality(shader - 1);
        }
        if (Object::op_Implicit(quality))
        {
            const int32_t texture = quality->get_textureScale();
            const int step = row(RateTexts::kTexture + NameOf<TextureDimention>(texture));
            if (step < 0 && texture > 0)
                quality->set_textureScale(texture - 1);
            else if (step > 0 && texture <= 1)
                quality->set_textureScale(texture + 1);
        }
        if (Object::op_Implicit(quality))
        {
            const int32_t samples = quality->get_MSAALevel();
            const int step = row(RateTexts::kMultisampling + NameOf<MSAASetting>(samples));
            if (step < 0 && samples < 8)
                quality->set_MSAALevel(samples == 0 ? 2 : samples * 2);
            else if (step > 0 && samples > 0)
                quality->set_MSAALevel(samples == 2 ? 0 : samples / 2);
        }
    }
    GUILayout::EndVertical();
    GUI::DragWindow();
}

// [SECTION] Registration

namespace
{
ScriptingObject* HudMenu() { return AddComponentMenu::Create(String(RateTexts::kMenuPath)).Get(); }
}

void RegisterPerformanceDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PerformanceManagerUI>("", "PerformanceManagerUI")
        .Field("showDeviceInfo", &PerformanceManagerUI::showDeviceInfo)
        .Method<&PerformanceManagerUI::OnGUI>("OnGUI");
    image.Class<FPSHud>("", "FPSHud")
        .Attribute<AddComponentMenu>(&HudMenu)
        .Field("updateColor", &FPSHud::updateColor)
        .Field("frequency", &FPSHud::frequency)
        .Field("nbDecimal", &FPSHud::nbDecimal)
        .Method<&FPSHud::Start>("Start")
        .Method<&FPSHud::Update>("Update")
        .Method<&FPSHud::OnGUI>("OnGUI")
        .Method<&FPSHud::DrawWindow>("DrawWindow");
}
}
