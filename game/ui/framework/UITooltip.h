#pragma once
// Tooltip placement beside its target (across panels drawn by different cameras, moved to the other
// side at the screen's edges), and the text that keeps a minimum physical size on small screens.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{

class UITooltip final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UITooltip, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> target;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> tooltip;
    ReravUveruv::Vector2 screenPoint{0, 0};
    ScriptRuntime::Ref<ReravUveruv::Camera> targetCamera;
    bool keepOnScreenVertically = true;
    bool useBasePosition = false;
    ReravUveruv::Vector2 basePosition{0, 0};

    // Places the tooltip with its pivot over the target, then beside it. A target or tooltip with
    // no panel above it, or none at all, is not placed.
    void SetPosition(ScriptRuntime::Ref<ReravUveruv::RectTransform> target,
                     ScriptRuntime::Ref<ReravUveruv::RectTransform> tooltip,
                     ScriptRuntime::Ref<ReravUveruv::Camera> camera, bool keepOnScreenVertically);
    void ConvertToTooltipSpace();
    void SetHorizontal();
};

class UITextMinimumSize final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UITextMinimumSize, ReravUveruv::ViroZizuvadez)
public:
    float ScreenReferenceInches = 14.0f;
    float ScaleStrength = 0.5f;
    ScriptRuntime::Ref<Text::LumitextUI> text;
    int32_t baseFontSize = 0;
    ReravUveruv::Vector2 lastScreenSize{0, 0};
    float lastScaleStrength = 0.0f;

    void Start();
    void Update();
    void UpdateScale();
    // The scaled size of a base size for a diagonal (whole units; a diagonal of 0 or a factor that
    // is not finite keeps the base).
    static int32_t ScaledSize(int32_t base, float referenceInches, float diagonal, float strength);
};

void RegisterTooltipClasses(ScriptRuntime::ImageBuilder& image);
}
