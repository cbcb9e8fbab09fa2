#pragma once
// What the arena and gauntlet screens share: the UI lock, the standard error callbacks, a button's
// listeners removed, and callbacks that reach a screen only while it lives (an answer that finds
// its screen destroyed only releases the lock).

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Logging.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace Game::ArenaScreenParts
{
inline void Lock(bool locked) { UIMgr::SetUILocked(locked); }

inline void Unwire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button)
{
    if (WidgetHelpers::Alive(button))
        button->get_onClick()->RemoveAllListeners();
}

inline void LogScreenError(const std::string& text)
{
    ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}

inline std::string Percent(int32_t value) { return std::to_string(value) + "%"; }

inline CallbackDelegate StandardError() { return ErrorPanel::StandardErrorCallback(); }
inline CallbackDelegate StandardErrorUnlock() { return ErrorPanel::StandardErrorUnlockCallback(); }

// The method while the object lives; nothing after.
template <class T>
std::function<void()> WhileAlive(T* self, void (T::*method)())
{
    const ScriptRuntime::WeakRef<T> weak(self);
    return [weak, method] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); WidgetHelpers::Alive(live))
            (live.Get()->*method)();
    };
}

template <class T>
std::function<void()> WhileAlive(T* self, std::function<void(T&)> action)
{
    const ScriptRuntime::WeakRef<T> weak(self);
    return [weak, action] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); WidgetHelpers::Alive(live))
            action(*live);
    };
}

// Each button calls its method while the screen lives (on), or loses its listeners (off).
template <class T>
void WireButtons(T* self, std::initializer_list<std::pair<ScriptRuntime::Ref<ReravUveruv::UI::Button>, void (T::*)()>> buttons, bool on)
{
    for (const auto& [button, method] : buttons)
        if (on)
            WidgetHelpers::Wire(button, WhileAlive(self, method));
        else
            Unwire(button);
}

// Opens or closes the screen's top bar (a TopHudBar), when it has one.
inline void OpenTopBar(const ScriptRuntime::Ref<ReravUveruv::Component>& topBar, bool open)
{
    const ScriptRuntime::Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(topBar.Get());
    if (!WidgetHelpers::Alive(bar))
        return;
    if (open)
        bar->Open(true);
    else
        bar->Close();
}

// An answer for the object's method while it lives; else the lock is released.
template <class T>
CallbackDelegate Member(T* self, void (T::*method)(ScriptRuntime::Ref<NetMsgResponse>))
{
    const ScriptRuntime::WeakRef<T> weak(self);
    return CallbackDelegate::From([weak, method](ScriptRuntime::Ref<NetMsgResponse> response) {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); WidgetHelpers::Alive(live))
            (live.Get()->*method)(response);
        else
            Lock(false);
    });
}
}
