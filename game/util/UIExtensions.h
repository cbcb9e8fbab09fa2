#pragma once
// The canvas-group helpers: showing and hiding at once or by a fade, whether an object can be seen
// through the alphas of its groups, and a duration written as its two largest units. UIConfig maps
// an efficiency fraction to a colour between the palette's red and green.

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <string>

namespace ReravUveruv::UI
{
class Text;
}

namespace Game
{
class UIExtensions
{
public:
    // Shown: alpha 1, interactable, blocking raycasts; hidden: alpha 0 and neither. A null group is
    // left alone.
    static void SetVisible(const ScriptRuntime::Ref<ReravUveruv::CanvasGroup>& group, bool visible);
    // Fades the alpha to 1 or 0 over the seconds with the kit's default ease; the two flags keep
    // their values until the fade completes, then follow `visible`. Null for a null group.
    static std::shared_ptr<Tween::Tweener<float>> DOVisible(const ScriptRuntime::Ref<ReravUveruv::CanvasGroup>& group, bool visible,
                                                            float seconds);
    // False when a canvas group of the object or of an ancestor has an alpha of exactly 0; the
    // active flags play no part. A null object is not visible.
    static bool IsVisibleInHierarchy(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object);
    static bool IsVisibleInHierarchy(const ScriptRuntime::Ref<ReravUveruv::Component>& component);
    // "1d 1h", "1h 2m", "2m 5s", "59s" (whole seconds); a null text is left alone.
    static void SetFormattedTime2Elem(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, float seconds);
    static std::string FormattedTime2Elem(float seconds);
};

class UIConfig final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIConfig, ReravUveruv::ViroZizuvadez)
public:
    // From palette entry 22 (red) at 0 to entry 23 (green) at 1, the fraction clamped to [0, 1].
    static ReravUveruv::Color EfficiencyForValue(float fraction);
};
}
