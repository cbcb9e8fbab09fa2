#pragma once
// TraitMarker: a floating label that names one trait and marks it favourable (green, the arrow up,
// a bounce) or unfavourable (red, the arrow down, a shake). Every part is optional.
//
//   marker->Show(trait, true, worldPosition);
//   marker->Hide();

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Kits/Tween/Tween.h"

#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}

class TraitMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TraitMarker, ReravUveruv::ViroZizuvadez)
public:
    // Palette entries of the background: green (71, 133, 60) and red (208, 68, 68).
    static constexpr int32_t kFavourableColor = 29, kUnfavourableColor = 20;
    static constexpr float kSeconds = 0.5f;
    static constexpr float kPunchY = 0.3f, kPunchElasticity = 1.0f;
    static constexpr int32_t kPunchVibrato = 5;
    static constexpr float kShakeStrength = 20.0f, kShakeRandomness = 90.0f;
    static constexpr int32_t kShakeVibrato = 15;

    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<ReravUveruv::Transform> arrow, body;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> visibilityRoot;

    void Start();
    void Show(const ScriptRuntime::String& trait, bool favourable, ReravUveruv::Vector3 position);
    void Hide();

private:
    std::shared_ptr<Tween::Tweener<ReravUveruv::Vector3>> m_Tween;
};

void RegisterTraitMarkerClasses(ScriptRuntime::ImageBuilder& image);
}
