#pragma once
// What the voyage screens share: the UI lock, and steps on their widgets that leave a missing or
// destroyed widget alone, presses included (bound to a member of a screen checked for on arrival).

#include "game/core/config/WebSprite.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <functional>

namespace Game::VoyageParts
{
inline bool Alive(const ReravUveruv::Object* object) { return IsLiveObject(object); }

inline void LockUI(bool locked)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(locked);
}

inline void Show(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go, bool shown)
{
    if (Alive(go.Get()))
        go->SetActive(shown);
}

// The component's object.
template <class T>
void Show(const ScriptRuntime::Ref<T>& component, bool shown)
{
    if (Alive(component.Get()))
        component->get_gameObject()->SetActive(shown);
}

inline void SetText(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, const ScriptRuntime::String& value)
{
    if (Alive(text.Get()))
        text->set_text(value);
}

inline void SetSlider(const ScriptRuntime::Ref<ReravUveruv::UI::Slider>& slider, float value)
{
    if (Alive(slider.Get()))
        slider->set_value(value);
}

inline void SetImage(const ScriptRuntime::Ref<WebSprite>& sprite, const ScriptRuntime::Ref<ImageRef>& image)
{
    if (Alive(sprite.Get()))
        sprite->set_ImageRef(image);
}

inline void Listen(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, std::function<void()> handler)
{
    if (Alive(button.Get()))
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(handler)));
}

inline void Unlisten(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button)
{
    if (Alive(button.Get()))
        button->get_onClick()->RemoveAllListeners();
}

// A call of the screen's member while the screen lives.
template <class Panel>
std::function<void()> Call(Panel* panel, void (Panel::*handler)())
{
    const ScriptRuntime::WeakRef<Panel> weak(panel);
    return [weak, handler] {
        if (const ScriptRuntime::Ref<Panel> self = weak.Lock(); self && Alive(self.Get()))
            (self.Get()->*handler)();
    };
}

// Adds (or, with replace, sets) the press listener: the action of the screen while it still exists.
template <class P>
void BindPress(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, P* screen, void (P::*action)(), bool replace = false)
{
    if (!Alive(button.Get()))
        return;
    if (replace)
        button->get_onClick()->RemoveAllListeners();
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(Call(screen, action)));
}
}
