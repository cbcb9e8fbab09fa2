#pragma once
// What the voyage screens share: the UI lock, showing an optional object, and a button bound to a
// member of a screen that is checked for when the press arrives.

#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace Game::VoyageParts
{
inline void LockUI(bool locked)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(locked);
}

inline void Show(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go, bool shown)
{
    if (IsLiveObject(go.Get()))
        go->SetActive(shown);
}

// Adds (or, with replace, sets) the press listener: the action of the screen while it still exists.
template <class P>
void BindPress(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, P* screen, void (P::*action)(), bool replace = false)
{
    if (!IsLiveObject(button.Get()))
        return;
    if (replace)
        button->get_onClick()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<P> weak(screen);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
        if (const ScriptRuntime::Ref<P> self = weak.Lock(); self && IsLiveObject(self.Get()))
            (self.Get()->*action)();
    }));
}
}
