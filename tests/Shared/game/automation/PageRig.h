#pragma once
// The page objects on the driver rig: fixture panels of the game's real classes, registered with
// the UI manager as they wake, with the named children a page's finds look for.
//
//   Panel<T>(name)        a registered panel of T on a new object under the canvas
//   UiButton(name, parent) a button's Button component; Text(name, parent, text) a rich text
//   Raises(call)          the type name of the script exception the call raised ("" for none)

#include "tests/Shared/game/automation/DriverRig.h"

#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace DriverTests
{
class PageRig : public DriverRig
{
protected:
    template <class T>
    Ref<T> Panel(const char* name)
    {
        return Rect(name)->AddComponent<T>();
    }
    Ref<ReravUveruv::UI::Button> UiButton(const char* name, const GameObjectRef& parent)
    {
        return Button(name, parent)->GetComponent<ReravUveruv::UI::Button>();
    }
    template <class T>
    Ref<ReravUveruv::UI::Button> UiButton(const char* name, const Ref<T>& parent)
    {
        return UiButton(name, parent->get_gameObject());
    }
    Ref<Game::Text::LumitextUI> Text(const char* name, const GameObjectRef& parent, const char* text)
    {
        return RichLabel(name, parent, text)->GetComponent<Game::Text::LumitextUI>();
    }
    template <class T>
    Ref<Game::Text::LumitextUI> Text(const char* name, const Ref<T>& parent, const char* text)
    {
        return Text(name, parent->get_gameObject(), text);
    }
    template <class F>
    static std::string Raises(F&& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& error)
        {
            return error.GetTypeName();
        }
        return "";
    }
    static constexpr char kNullReference[] = "System.NullReferenceException";
    static constexpr char kFormat[] = "System.FormatException";
};
} // namespace DriverTests
