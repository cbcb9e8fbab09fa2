#pragma once
// Small helpers the result screens share: optional references are skipped, and a click reaches its
// component only while the component lives.

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <functional>
#include <string>

namespace Game::Results
{
inline void SetActive(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, bool value)
{
    if (object)
        object->SetActive(value);
}

template <class C>
void SetActive(const ScriptRuntime::Ref<C>& component, bool value)
{
    if (component)
        component->get_gameObject()->SetActive(value);
}

inline void SetText(const ScriptRuntime::Ref<Text::LumitextUI>& label, const ScriptRuntime::String& text)
{
    if (label)
        label->set_text(text.IsNull() ? ScriptRuntime::String("") : text);
}

inline void SetText(const ScriptRuntime::Ref<Text::LumitextUI>& label, const std::string& text)
{
    SetText(label, ScriptRuntime::String(text));
}

// The signed-in captain; none before the account loads.
inline ScriptRuntime::Ref<Character> Captain()
{
    const ScriptRuntime::Ref<Account> account = Account::get_Instance();
    return account ? account->character : nullptr;
}

inline std::string TextOf(const ScriptRuntime::String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// Removes the button's listeners and wires one that calls the member on the live owner.
template <class T>
void Wire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, T* owner, void (T::*member)())
{
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<T> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, member] {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); live && IsLiveObject(live.Get()))
            (live.Get()->*member)();
    }));
}

inline void Unwire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button)
{
    if (button)
        button->get_onClick()->RemoveAllListeners();
}

// Runs the action when it is set.
template <class A>
void Run(const A& action)
{
    if (action)
        action();
}
}
