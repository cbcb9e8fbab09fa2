#include "game/automation/driver/Driver.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"
#include "game/core/protocol/AutomationDriverProtocol.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include <cwctype>
#include <limits>

namespace Game
{
namespace Texts = Protocol::AutomationDriver;
using namespace DriverDetail;
using ReravUveruv::GameObject;
using GameObjectRef = Driver::GameObjectRef;
using GameObjects = Driver::GameObjects;

// [SECTION] Shared pieces

void DriverDetail::RaiseIfNull(const String& value)
{
    if (value.IsNull())
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
}

std::u16string DriverDetail::Lowered(const String& text)
{
    std::u16string units(text.Units());
    for (char16_t& unit : units)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = char16_t(std::towlower(wint_t(unit)));
    return units;
}

bool DriverDetail::Matches(std::u16string_view text, std::u16string_view value, bool partial)
{
    return partial ? text.find(value) != std::u16string_view::npos : text == value;
}

bool DriverDetail::CanvasText(const GameObjectRef& object, String& text)
{
    Ref<ReravUveruv::UI::Text> label = object->GetComponent<ReravUveruv::UI::Text>();
    if (!label)
        return false;
    text = label->get_text();
    return true;
}

std::vector<String> DriverDetail::FurtherTexts(const GameObjectRef& object)
{
    std::vector<String> texts;
    for (const DriverGameSide::TextType& type : Driver::GameSide().textTypes)
    {
        if (type.klass == nullptr || type.read == nullptr)
            continue;
        if (Ref<ReravUveruv::Component> component = object->GetComponent(ReravUveruv::SystemTypeOfClass(type.klass)))
            texts.push_back(type.read(component.Get()));
    }
    return texts;
}

// An error the check raises ends the driver's step, and is the running test's failure first: the
// engine only logs an error of a coroutine's step, and a click's first step runs inside its
// starter's step, which would go on as if the click had been made.
void DriverDetail::CheckForErrorPopups()
{
    const std::function<void()>& check = Driver::GameSide().assertNoErrorPopups;
    if (!check)
        return;
    try
    {
        check();
    }
    catch (...)
    {
        DriverAssert::Fail(Formatted(Texts::kPopupCheckRaisedFormat, {String(RaisedText())}));
        throw;
    }
}

std::string DriverDetail::Formatted(const char* format, std::initializer_list<String> arguments)
{
    Ref<ScriptRuntime::Array<Ref<ScriptingObject>>> boxed = ScriptRuntime::NewArray<Ref<ScriptingObject>>(arguments.size());
    size_t i = 0;
    for (const String& argument : arguments)
        (*boxed)[i++] = Ref<ScriptingObject>(argument.Get());
    return ScriptRuntime::FormatComposite(String(format), boxed.Get()).ToUTF8();
}

namespace
{
[[noreturn]] void RaiseNotImplemented()
{
    ScriptRuntime::ThrowCorlibException("NotImplementedException", Texts::kSearchNotImplemented);
}

// Calls found for each listed object whose text matches, in order, until it returns false.
template <class F>
void EachTextMatch(const String& text, bool partial, const GameObjects& objects, F found)
{
    const std::u16string value = Lowered(text);
    for (const GameObjectRef& object : objects)
    {
        if (!Alive(object.Get()))
            continue;
        String own;
        if (CanvasText(object, own))
        {
            if (Matches(Lowered(own), value, partial) && !found(object))
                return;
            continue;
        }
        for (const String& further : FurtherTexts(object))
            if (Matches(Lowered(further), value, partial) && !found(object))
                return;
    }
}

bool CarriesComponent(const GameObjectRef& object, const String& typeName) { return bool(object->GetComponent(typeName)); }

template <class F>
void EachCarrier(const String& typeName, const GameObjects& objects, F found)
{
    for (const GameObjectRef& object : objects)
    {
        if (!Alive(object.Get()))
            continue;
        for (const GameObjectRef& below : AutomationExtensions::GetChildren(object))
            if (CarriesComponent(below, typeName) && !found(below))
                return;
        if (CarriesComponent(object, typeName) && !found(object))
            return;
    }
}

// The pool's matches by tag, name, text or component (all, or the first only); null for a search
// type without a search, or NotImplementedException for Path and Position where raise is set.
// By component the roots and their descendants are searched, each root after its descendants.
std::optional<GameObjects> Search(const GameObjects& pool, const GameObjects& componentRoots, By by, const String& value,
                                  bool partial, bool firstOnly, bool raise = true)
{
    GameObjects matches;
    auto keep = [&](const GameObjectRef& object) {
        matches.push_back(object);
        return !firstOnly;
    };
    const std::u16string_view units = value.Units();
    switch (by)
    {
    case By::Tag:
    case By::Default:
    case By::Name:
        for (const GameObjectRef& object : pool)
        {
            const String own = by == By::Tag ? object->get_tag() : object->get_name();
            if (Matches(own.Units(), units, partial) && !keep(object))
                break;
        }
        return matches;
    case By::TextContent:
        EachTextMatch(value, partial, pool, keep);
        return matches;
    case By::ContainsComponent:
        EachCarrier(value, componentRoots, keep);
        return matches;
    case By::Path:
    case By::Position:
        if (raise)
            RaiseNotImplemented();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

GameObjectRef FirstOf(const std::optional<GameObjects>& found)
{
    return found && !found->empty() ? found->front() : GameObjectRef();
}

GameObjects AllLoaded()
{
    Ref<ScriptRuntime::Array<Ref<GameObject>>> all = ReravUveruv::Object::FindObjectsOfType<GameObject>();
    return all ? AutomationExtensions::ToList(GameObjects(all->begin(), all->end())) : GameObjects();
}

// The engine's tag look-ups raise for a tag the project does not define: no object carries it.
template <class F>
auto TagLookup(F lookup) -> decltype(lookup())
{
    try
    {
        return lookup();
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return {};
    }
}
}

DriverGameSide& Driver::GameSide()
{
    static DriverGameSide s_GameSide;
    return s_GameSide;
}

void Driver::Updates() { AutomationState().LastUseTimer = AutomationUtcNow(); }

// [SECTION] Finding objects

GameObjectRef Driver::Find(By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    switch (by)
    {
    case By::Tag:
        return TagLookup([&] { return GameObject::FindWithTag(value); });
    case By::TextContent:
        return FirstOf(Search(AllLoaded(), {}, by, value, partial, true));
    case By::Default:
    case By::Name:
        return GameObject::Find(value);
    case By::Path:
    case By::Position:
    case By::ContainsComponent:
        RaiseNotImplemented();
    default:
        return nullptr;
    }
}

std::optional<GameObjects> Driver::FindAll(By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    const GameObjects all = AllLoaded();
    if (all.empty())
        return GameObjects();
    switch (by)
    {
    case By::Tag:
    {
        Ref<ScriptRuntime::Array<Ref<GameObject>>> tagged =
            TagLookup([&] { return GameObject::FindGameObjectsWithTag(value); });
        return tagged ? AutomationExtensions::ToList(GameObjects(tagged->begin(), tagged->end())) : GameObjects();
    }
    case By::TextContent:
        return Search(all, {}, by, value, partial, false);
    case By::ContainsComponent:
    {
        GameObjects carriers;
        for (const GameObjectRef& object : all)
            if (CarriesComponent(object, value))
                carriers.push_back(object);
        return carriers;
    }
    case By::Default:
    case By::Name:
        return Search(all, {}, by, value, false, false);
    case By::Path:
    case By::Position:
        RaiseNotImplemented();
    default:
        return std::nullopt;
    }
}

GameObjectRef Driver::FindIn(const GameObjectRef& parent, By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    GameObjects roots;
    if (Alive(parent.Get()))
        roots.push_back(parent);
    else
        DriverAssert::Fail(Texts::kMissingParent);
    return FirstOf(Search(AutomationExtensions::GetChildren(parent), roots, by, value, partial, true));
}

GameObjectRef Driver::FindIn(const ComponentRef& parent, By by, const String& value, bool partial)
{
    return FindIn(Alive(parent.Get()) ? parent->get_gameObject() : GameObjectRef(), by, value, partial);
}

GameObjectRef Driver::FindIn(const GameObjects& parents, By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    if (parents.empty())
    {
        DriverAssert::Fail(Texts::kEmptyParentListForFind);
        return nullptr;
    }
    const GameObjects pool = AutomationExtensions::GetChildren(parents, false);
    return FirstOf(Search(pool, pool, by, value, partial, true));
}

GameObjectRef Driver::FindIn(const Components& parents, By by, const String& value, bool partial)
{
    return FindIn(AutomationExtensions::Transmute(parents), by, value, partial);
}

std::optional<GameObjects> Driver::FindAllIn(const GameObjectRef& parent, By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    if (!Alive(parent.Get()))
        DriverAssert::Fail(Texts::kMissingParent);
    const GameObjects pool = AutomationExtensions::GetChildren(parent);
    return Search(pool, pool, by, value, partial, false, false);
}

std::optional<GameObjects> Driver::FindAllIn(const ComponentRef& parent, By by, const String& value, bool partial)
{
    return FindAllIn(Alive(parent.Get()) ? parent->get_gameObject() : GameObjectRef(), by, value, partial);
}

std::optional<GameObjects> Driver::FindAllIn(const GameObjects& parents, By by, const String& value, bool partial)
{
    Updates();
    RaiseIfNull(value);
    if (parents.empty())
        DriverAssert::Fail(Texts::kEmptyParentListForFindAll);
    const GameObjects pool = AutomationExtensions::GetChildren(parents, false);
    return Search(pool, pool, by, value, partial, false, false);
}

std::optional<GameObjects> Driver::FindAllIn(const Components& parents, By by, const String& value, bool partial)
{
    return FindAllIn(AutomationExtensions::Transmute(parents), by, value, partial);
}

GameObjects Driver::GetByTextContent(const String& text, bool partial, const GameObjects& objects)
{
    RaiseIfNull(text);
    GameObjects matches;
    EachTextMatch(text, partial, objects, [&](const GameObjectRef& object) {
        matches.push_back(object);
        return true;
    });
    return matches;
}

GameObjects Driver::GetByContainsComponent(const String& typeName, const GameObjects& objects)
{
    RaiseIfNull(typeName);
    GameObjects carriers;
    EachCarrier(typeName, objects, [&](const GameObjectRef& object) {
        carriers.push_back(object);
        return true;
    });
    return carriers;
}

GameObjectRef Driver::TryReturnFirstClickableObject(const GameObjectRef& object)
{
    auto clickable = [](const GameObjectRef& candidate) {
        return Alive(candidate.Get()) &&
               (candidate->GetComponent<ReravUveruv::UI::Button>() || candidate->GetComponent<ReravUveruv::UI::Toggle>());
    };
    if (clickable(object))
        return object;
    for (const GameObjectRef& below : AutomationExtensions::GetChildren(object))
        if (clickable(below))
            return below;
    return object;
}

bool Driver::IsActiveVisibleAndInteractable(const GameObjectRef& object)
{
    Updates();
    if (!Alive(object.Get()))
        return false;
    const bool inHierarchy = object->get_activeInHierarchy();
    const bool self = object->get_activeSelf();
    Ref<ReravUveruv::CanvasGroup> group = object->GetComponent<ReravUveruv::CanvasGroup>();
    const bool interactable = !group || group->get_interactable();
    const std::function<bool(const GameObjectRef&)>& check = GameSide().visibilityCheck;
    const bool visible = !check || check(object);
    return inHierarchy && self && interactable && visible;
}

bool Driver::IsActiveVisibleAndInteractable(const ComponentRef& component)
{
    if (!Alive(component.Get()))
        return false;
    return IsActiveVisibleAndInteractable(component->get_gameObject());
}

GameObjects Driver::GetAllActiveObjects()
{
    GameObjects active;
    for (const GameObjectRef& object : AllLoaded())
        if (object->get_activeInHierarchy())
            active.push_back(object);
    return active;
}

int32_t HelperFunctions::RandomIndex(int32_t max)
{
    ScriptRuntime::Random generator;
    return max == std::numeric_limits<int32_t>::max() ? generator.Next() : generator.Next(0, max + 1);
}

void RegisterAutomationDriverClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Driver>(kAutomationNamespace, "Driver");
    image.Class<GameDriver>(kAutomationNamespace, "GameDriver");
    image.Class<HelperFunctions>(kAutomationNamespace, "HelperFunctions");
}
}
