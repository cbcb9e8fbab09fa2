#pragma once
// Taps on objects of the 3D world. A tap is a press released within 0.4 s and moved less than 0.6
// inch on the screen, away from canvas UI. RaycastClickable marks an object with a collider as
// clickable and holds the detection, whose state is class-wide (one pointer for the program);
// RaycastClickableMgr runs it once per frame in LateUpdate and raises OnClicked with the object hit.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class RaycastClickable : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RaycastClickable, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kTapSeconds = 0.4f;
    static constexpr float kTapInches = 0.6f;
    static constexpr float kRayLength = 10000.0f;
    static constexpr int32_t kDefaultRaycastLayers = -5; // every layer but the ignore-raycast one

    // A caller of Detect with a filter takes only clickables whose filterName equals it.
    ScriptRuntime::String filterName;

    // Whether the mouse, the simulated touch pointer (-4) or any current touch is over canvas UI.
    static bool IsPointerOverUI();
    // Advances the touch tracking by one frame: whether a single-finger tap ended now.
    static bool DetectTap();
    // One frame of detection (once per frame): the clickable tapped, or none. A null or empty filter
    // takes any clickable.
    static ScriptRuntime::Ref<RaycastClickable> Detect(ScriptRuntime::String filter = ScriptRuntime::String());

    // The class-wide detection state.
    struct State
    {
        ReravUveruv::Vector3 tapBeginPosition{0, 0, 0};
        ReravUveruv::Vector3 pointerPosition{0, 0, 0};
        float tapBeginTime = 0.0f;
        bool wasMouseDown = false;
        bool wasOverUI = false;
        ScriptRuntime::Ref<ReravUveruv::Camera> raycastCamera;
    };
    static State& Detection();

private:
    static ScriptRuntime::Ref<RaycastClickable> PickAt(ReravUveruv::Vector3 screenPoint, const ScriptRuntime::String& filter);
    static bool ShortAndStill(float now);
};

class RaycastClickableMgr final : public SingletonViroZizuvadez<RaycastClickableMgr, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(RaycastClickableMgr, ReravUveruv::ViroZizuvadez)
public:
    using ClickedHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<RaycastClickable>)>;

    void add_OnClicked(const ClickedHandler& handler) { OnClicked += handler; }
    void remove_OnClicked(const ClickedHandler& handler) { OnClicked -= handler; }
    // Runs the detection without a filter and raises OnClicked with a tapped clickable.
    void LateUpdate();

    ClickedHandler OnClicked;
};

// Removes the click handler of its object when the full game runs, so a scene that also runs on its
// own stays clickable there.
class ColliderHider final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ColliderHider, ReravUveruv::ViroZizuvadez)
public:
    void Start();
};

void RegisterClickableClasses(ScriptRuntime::ImageBuilder& image);
}
