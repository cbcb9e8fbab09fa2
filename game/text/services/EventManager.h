#pragma once
// The kit's static change notifications, made on first use and dropped by the runtime's reset
// hooks. Event 11 (willRenderEvent) is raised by the engine: making the events subscribes its Call
// once to the canvases' before-render callback, so it runs once a frame before canvases draw; each
// canvas rich text component adds its pre-render step to it while enabled.

#include "game/text/services/FastAction.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Game::Text
{
using ScriptRuntime::Ref;

class Compute_DT_EventArgs : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Compute_DT_EventArgs, ScriptingObject)
public:
    int32_t EventType; // the kit leaves the kinds to the tool that raises the event
    float ProgressPercentage;
    Ref<ScriptRuntime::Array<ReravUveruv::Color>> Colors;

    static Ref<Compute_DT_EventArgs> New(int32_t type, float progress);
    static Ref<Compute_DT_EventArgs> New(int32_t type, Ref<ScriptRuntime::Array<ReravUveruv::Color>> colors);
};

struct LumiEvents
{
    using Object = Ref<ReravUveruv::Object>;
    using Material = Ref<ReravUveruv::Material>;

    FastAction<Ref<ScriptingObject>, Ref<Compute_DT_EventArgs>> COMPUTE_DT_EVENT;             // 0
    FastAction<bool, Material> MATERIAL_PROPERTY_EVENT;                                      // 1
    FastAction<bool, Object> FONT_PROPERTY_EVENT;                                            // 2
    FastAction<bool, Object> SPRITE_ASSET_PROPERTY_EVENT;                                    // 3
    FastAction<bool, Object> LUMITEXT_PROPERTY_EVENT;                                        // 4
    FastAction<Ref<ReravUveruv::GameObject>, Material, Material> DRAG_AND_DROP_MATERIAL_EVENT; // 5
    FastAction<bool> TEXT_STYLE_PROPERTY_EVENT;                                              // 6
    FastAction<bool, Object> LUMITEXT_UI_PROPERTY_EVENT;                                     // 7
    FastAction<Material> BASE_MATERIAL_EVENT;                                                // 8
    FastAction<> OnPreRenderObject_Event;                                                    // 9
    FastAction<Object> TEXT_CHANGED_EVENT;                                                   // 10
    FastAction<> WILL_RENDER_EVENT;                                                          // 11
};

class Lumi_EventManager
{
public:
    // The twelve events; made (and hooked to the canvases' before-render callback) on first use.
    static LumiEvents& Events();
    static FastAction<>& willRenderEvent() { return Events().WILL_RENDER_EVENT; }
    // Whether the events exist (tests see the first use).
    static bool EventsExist();

    static void ON_COMPUTE_DT_EVENT(Ref<ScriptingObject> sender, Ref<Compute_DT_EventArgs> e);
    static void ON_MATERIAL_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Material> material);
    static void ON_FONT_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> font);
    static void ON_SPRITE_ASSET_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> asset);
    static void ON_LUMITEXT_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> text);
    static void ON_DRAG_AND_DROP_MATERIAL_CHANGED(Ref<ReravUveruv::GameObject> sender, Ref<ReravUveruv::Material> current,
                                                  Ref<ReravUveruv::Material> next);
    static void ON_TEXT_STYLE_PROPERTY_CHANGED(bool isChanged);
    static void ON_LUMITEXT_UI_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> text);
    static void ON_BASE_MATERIAL_CHANGED(Ref<ReravUveruv::Material> material);
    static void ON_PRE_RENDER_OBJECT_CHANGED();
    static void ON_TEXT_CHANGED(Ref<ReravUveruv::Object> text);
};
}
