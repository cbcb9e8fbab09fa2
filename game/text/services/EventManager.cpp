#include "game/text/services/EventManager.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>

namespace Game::Text
{
namespace Detail
{
ListenerKey KeyOf(const ScriptRuntime::MulticastDelegate* list)
{
    if (!list || list->entries.empty())
        return {};
    const ScriptRuntime::DelegateEntry& entry = list->entries.front();
    return {entry.target.Get(), entry.method, entry.native.get()};
}
}

Ref<Compute_DT_EventArgs> Compute_DT_EventArgs::New(int32_t type, float progress)
{
    Ref<Compute_DT_EventArgs> args = ScriptRuntime::New<Compute_DT_EventArgs>();
    args->EventType = type;
    args->ProgressPercentage = progress;
    return args;
}

Ref<Compute_DT_EventArgs> Compute_DT_EventArgs::New(int32_t type, Ref<ScriptRuntime::Array<ReravUveruv::Color>> colors)
{
    Ref<Compute_DT_EventArgs> args = ScriptRuntime::New<Compute_DT_EventArgs>();
    args->EventType = type;
    args->Colors = colors;
    return args;
}

namespace
{
struct EventState
{
    std::unique_ptr<LumiEvents> events;
    ReravUveruv::Canvas::WillRenderCanvases hook;
};
EventState& EventsState()
{
    static EventState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_EventsReset = (ScriptRuntime::RegisterResetHook("Lumi_EventManager.events", [] {
    EventState& state = EventsState();
    if (!state.hook.IsNull())
        ReravUveruv::Canvas::remove_willRenderCanvases(state.hook);
    state = EventState();
}), true);
}

LumiEvents& Lumi_EventManager::Events()
{
    EventState& state = EventsState();
    if (!state.events)
    {
        state.events = std::make_unique<LumiEvents>();
        state.hook = ReravUveruv::Canvas::WillRenderCanvases::From([] { Lumi_EventManager::willRenderEvent().Call(); });
        ReravUveruv::Canvas::add_willRenderCanvases(state.hook);
    }
    return *state.events;
}

bool Lumi_EventManager::EventsExist() { return EventsState().events != nullptr; }

void Lumi_EventManager::ON_COMPUTE_DT_EVENT(Ref<ScriptingObject> sender, Ref<Compute_DT_EventArgs> e)
{
    Events().COMPUTE_DT_EVENT.Call(sender, e);
}
void Lumi_EventManager::ON_MATERIAL_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Material> material)
{
    Events().MATERIAL_PROPERTY_EVENT.Call(isChanged, material);
}
void Lumi_EventManager::ON_FONT_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> font)
{
    Events().FONT_PROPERTY_EVENT.Call(isChanged, font);
}
void Lumi_EventManager::ON_SPRITE_ASSET_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> asset)
{
    Events().SPRITE_ASSET_PROPERTY_EVENT.Call(isChanged, asset);
}
void Lumi_EventManager::ON_LUMITEXT_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> text)
{
    Events().LUMITEXT_PROPERTY_EVENT.Call(isChanged, text);
}
void Lumi_EventManager::ON_DRAG_AND_DROP_MATERIAL_CHANGED(Ref<ReravUveruv::GameObject> sender,
                                                          Ref<ReravUveruv::Material> current, Ref<ReravUveruv::Material> next)
{
    Events().DRAG_AND_DROP_MATERIAL_EVENT.Call(sender, current, next);
}
void Lumi_EventManager::ON_TEXT_STYLE_PROPERTY_CHANGED(bool isChanged) { Events().TEXT_STYLE_PROPERTY_EVENT.Call(isChanged); }
void Lumi_EventManager::ON_LUMITEXT_UI_PROPERTY_CHANGED(bool isChanged, Ref<ReravUveruv::Object> text)
{
    Events().LUMITEXT_UI_PROPERTY_EVENT.Call(isChanged, text);
}
void Lumi_EventManager::ON_BASE_MATERIAL_CHANGED(Ref<ReravUveruv::Material> material) { Events().BASE_MATERIAL_EVENT.Call(material); }
void Lumi_EventManager::ON_PRE_RENDER_OBJECT_CHANGED() { Events().OnPreRenderObject_Event.Call(); }
void Lumi_EventManager::ON_TEXT_CHANGED(Ref<ReravUveruv::Object> text) { Events().TEXT_CHANGED_EVENT.Call(text); }
}
