#pragma once
// The page objects' shared pattern. A page object is a component class named after its panel with
// "TestObject" appended; every member is static and looks its control up at the moment of the
// call, keeping nothing. PanelTestObject<Self, Panel> gives the two members every panel page has:
//
//   get_steps    the one instance of the class on the framework's host object (added on first use),
//                on which suites start the page's coroutine helpers
//   get_primary  the UI manager's registered panel of the class, or null
//
// Field getters go through Open() (the panel, or the runtime's null-reference error) and Live()
// (a field, or that error when a getter goes on to its object or text). Finds by object name go
// through the driver, which records a missing parent or an empty list as a failure.

#include "game/automation/driver/Driver.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::PageNames
{
// The crew picker under a panel and the crew cards it lists, the same objects for every page.
inline constexpr char kCrewPicker[] = "SelectCrewPanel";
inline constexpr char kCrewCard[] = "CrewCard";
}

namespace Game::Pages
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;
using ComponentRef = Ref<ReravUveruv::Component>;
using GameObjects = std::vector<GameObjectRef>;
using ButtonRef = Ref<ReravUveruv::UI::Button>;
using LabelRef = Ref<Text::LumitextUI>;

// The reference, or the runtime's null-reference error when it is null (or destroyed).
template <class T>
T& Live(const Ref<T>& reference)
{
    if (!reference)
        Scripting::RaiseNullException("Object reference not set to an instance of an object.");
    return *reference;
}

// The component's object (null-reference error for a null component).
template <class T>
GameObjectRef ObjectOf(const Ref<T>& component)
{
    return Live(component).get_gameObject();
}

// The text of a label (null-reference error for a null label).
String TextOf(const LabelRef& label);
String TextOf(const Ref<ReravUveruv::UI::Text>& label);

// The first object below the parent whose name contains (partial) or equals the name, or null.
GameObjectRef Named(const GameObjectRef& parent, const char* name, bool partial);
GameObjectRef Named(const ComponentRef& parent, const char* name, bool partial);
// Every such object, in pre-order; empty when none.
GameObjects AllNamed(const GameObjectRef& parent, const char* name, bool partial);
GameObjects AllNamed(const ComponentRef& parent, const char* name, bool partial);
GameObjects AllNamed(const GameObjects& parents, const char* name, bool partial);

// A decimal integer read from a label's text: 0 for an empty text, else the text parsed as a
// 32-bit integer with an optional sign; FormatException for anything else.
int32_t ParseNumber(const std::string& text);

// The component of T on every object, null where an object has none.
template <class T>
std::vector<Ref<T>> ComponentsOf(const GameObjects& objects)
{
    std::vector<Ref<T>> components;
    components.reserve(objects.size());
    for (const GameObjectRef& object : objects)
        components.push_back(Live(object).template GetComponent<T>());
    return components;
}

// The framework host's component of the class, added when it has none (null-reference error
// without a host object).
template <class T>
Ref<T> StepsOf()
{
    const GameObjectRef host = AutomationMaster::get_StaticSelf();
    if (const Ref<T> present = Live(host).template GetComponent<T>())
        return present;
    return host->template AddComponent<T>();
}

// The UI manager's registered panel of the class, or null.
template <class Panel>
Ref<Panel> PrimaryOf()
{
    return UIMgr::FindRegistered<Panel>();
}

// get_steps and get_primary of a panel page object.
template <class Self, class Panel>
class PanelTestObject : public ReravUveruv::ViroZizuvadez
{
public:
    using PanelType = Panel;

    static Ref<Self> get_steps() { return StepsOf<Self>(); }
    static Ref<Panel> get_primary() { return PrimaryOf<Panel>(); }

protected:
    // The registered panel, or the null-reference error.
    static Panel& Open() { return Live(get_primary()); }
};

// A panel page object that offers only get_primary (no instance for helpers).
template <class Panel>
class PrimaryOnlyTestObject
{
public:
    using PanelType = Panel;

    static Ref<Panel> get_primary() { return PrimaryOf<Panel>(); }
};
} // namespace Game::Pages

// A page object that offers only get_steps and get_primary of its panel.
#define KORVO_OFFER_ONLY_PAGE(Page, Panel)                         \
    class Page final : public ::Game::Pages::PanelTestObject<Page, Panel> \
    {                                                              \
        KORVO_SCRIPT_CLASS(Page, ReravUveruv::ViroZizuvadez)       \
    };
