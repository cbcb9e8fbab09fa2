#pragma once
// Null- and destroyed-safe calls on a screen's widgets: each does nothing when its target is gone.

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <functional>
#include <string>
#include <utility>

namespace Game
{
class ImageRef;
}

namespace Game::WidgetHelpers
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

template <class T>
void ShowComponent(const ScriptRuntime::Ref<T>& component, bool shown)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(shown);
}

// Any label with set_text (the UI text, the game's own text renderer).
template <class T>
void SetLabel(const ScriptRuntime::Ref<T>& label, const ScriptRuntime::String& value)
{
    if (Alive(label))
        label->set_text(value);
}

inline void SetText(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, const std::string& value)
{
    if (Alive(text))
        text->set_text(ScriptRuntime::String(value));
}

// Replaces the button's click listeners with the one action.
// The picture's image (a WebSprite, or any picture with set_ImageRef); none clears it.
template <class Picture>
void SetImage(const ScriptRuntime::Ref<Picture>& picture, const ScriptRuntime::Ref<ImageRef>& image)
{
    if (Alive(picture))
        picture->set_ImageRef(image);
}

inline void Wire(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, std::function<void()> action)
{
    if (!Alive(button))
        return;
    button->get_onClick()->RemoveAllListeners();
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
}
}
