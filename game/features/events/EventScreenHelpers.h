#pragma once
// The small steps the event screens share: liveness, showing, texts, the UI lock and buttons.

#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace Game::EventScreens
{
template <class T>
bool Alive(const ScriptRuntime::Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}

inline void Show(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}

inline void SetText(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, const ScriptRuntime::String& value)
{
    if (Alive(text))
        text->set_text(value);
}

inline void LockUI(bool locked)
{
    if (const ScriptRuntime::Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->set_IsUILocked(locked);
}

// The button calls the method while the object lives.
template <class T>
void Wire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, T* self, void (T::*method)())
{
    if (!Alive(button))
        return;
    const ScriptRuntime::WeakRef<T> weak(self);
    button->get_onClick()->RemoveAllListeners();
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, method] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); Alive(live))
            (live.Get()->*method)();
    }));
}
}
