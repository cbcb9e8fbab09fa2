#pragma once
// What the fleet hub panel and its lists share: texts, visibility, listeners wired to a live
// owner, the UI lock and the standard error callback.

#include "game/core/net/NetMsg.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"

#include <string>

namespace Game::FleetHubParts
{
inline ScriptRuntime::String Localized(const char* key) { return LanguageManager::Get(ScriptRuntime::String(key)); }
inline std::string Utf8(const ScriptRuntime::String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

inline void SetActive(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go, bool active)
{
    if (go)
        go->SetActive(active);
}
inline void SetText(const ScriptRuntime::Ref<Text::LumitextUI>& label, const ScriptRuntime::String& text)
{
    if (label)
        label->set_text(text);
}
inline void ClearListeners(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button)
{
    if (button)
        button->get_onClick()->RemoveAllListeners();
}
inline void LockUI(bool locked) { UIMgr::SetUILocked(locked); }
inline CallbackDelegate StandardError() { return ErrorPanel::StandardErrorUnlockCallback(); }

// The owner's action on a click, run only while the owner lives.
template <class T, class F>
void Wire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, T* owner, F action)
{
    if (!button)
        return;
    const ScriptRuntime::WeakRef<T> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock())
            action(*live);
    }));
}

// A request callback run only while the owner lives.
template <class T, class F>
CallbackDelegate Callback(T* owner, F action)
{
    const ScriptRuntime::WeakRef<T> weak(owner);
    return CallbackDelegate::From([weak, action](ScriptRuntime::Ref<NetMsgResponse> response) {
        if (const ScriptRuntime::Ref<T> live = weak.Lock())
            action(*live, response);
    });
}
}
