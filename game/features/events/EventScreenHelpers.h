#pragma once
// The small steps the event screens share: liveness, showing, texts, the UI lock, buttons and tabs,
// the registered panels, the standard error and reward lists as vectors.

#include "game/core/net/NetMsg.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include <string>
#include <vector>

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

inline void LockUI(bool locked) { UIMgr::SetUILocked(locked); }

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

// The toggle calls the handler with its value while the object lives.
template <class T>
void WireToggle(const ScriptRuntime::Ref<ReravUveruv::UI::Toggle>& toggle, T* self, void (T::*handler)(bool))
{
    if (!Alive(toggle))
        return;
    if (!toggle->onValueChanged)
        toggle->onValueChanged = ScriptRuntime::New<ReravUveruv::UI::Toggle::ToggleEvent>();
    const ScriptRuntime::WeakRef<T> weak(self);
    toggle->onValueChanged->RemoveAllListeners();
    toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak, handler](bool on) {
        if (const ScriptRuntime::Ref<T> live = weak.Lock(); Alive(live))
            (live.Get()->*handler)(on);
    }));
}

inline ScriptRuntime::String Localized(const char* key) { return LanguageManager::Get(ScriptRuntime::String(key)); }

inline CallbackDelegate StandardErrorUnlock() { return ErrorPanel::StandardErrorUnlockCallback(); }

// The registered panel of the class; an error naming it when there is none.
template <class T>
ScriptRuntime::Ref<T> Registered(const char* name)
{
    const ScriptRuntime::Ref<T> panel = UIMgr::FindRegistered<T>();
    if (!panel)
        ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(std::string("No panel is registered: ") + name).Get()));
    return panel;
}

// The rewards present in the list or array, in order.
inline std::vector<ScriptRuntime::Ref<Reward>> RewardVector(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>>& list)
{
    std::vector<ScriptRuntime::Ref<Reward>> rewards;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i])
            rewards.push_back((*list)[i]);
    return rewards;
}

inline std::vector<ScriptRuntime::Ref<Reward>> RewardVector(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>>& array)
{
    std::vector<ScriptRuntime::Ref<Reward>> rewards;
    for (size_t i = 0; array && i < array->GetLength(); ++i)
        if ((*array)[i])
            rewards.push_back((*array)[i]);
    return rewards;
}
}
