#include "game/automation/driver/AutomationExtensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cctype>
#include <charconv>

namespace Game
{
namespace
{
using GameObjectRef = AutomationExtensions::GameObjectRef;

bool IsLiveObject(const ReravUveruv::Object* object) { return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object); }

[[noreturn]] void RaiseNull() { ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object"); }

void AppendDescendants(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, std::vector<GameObjectRef>& into)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptRuntime::Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        into.push_back(child->get_gameObject());
        AppendDescendants(child, into);
    }
}
}

const GameObjectRef& AutomationExtensions::LiveObject(const GameObjectRef& object, bool live)
{
    if (!object || (live && !IsLiveObject(object.Get())))
        RaiseNull();
    return object;
}

std::vector<GameObjectRef> AutomationExtensions::GetChildrenFromTop(const GameObjectRef& object)
{
    std::vector<GameObjectRef> children;
    if (IsLiveObject(object.Get()))
        AppendDescendants(object->get_transform(), children);
    return children;
}

std::vector<GameObjectRef> AutomationExtensions::GetChildren(const ComponentRef& component)
{
    if (!IsLiveObject(component.Get()))
        RaiseNull();
    return GetChildrenFromTop(component->get_gameObject());
}

std::vector<GameObjectRef> AutomationExtensions::GetChildren(const std::vector<GameObjectRef>& objects, bool includeSelf)
{
    std::vector<GameObjectRef> all;
    for (const GameObjectRef& object : objects)
    {
        LiveObject(object, true);
        AppendDescendants(object->get_transform(), all);
        if (includeSelf)
            all.push_back(object);
    }
    return all;
}

std::vector<GameObjectRef> AutomationExtensions::GetChildren(const std::vector<ComponentRef>& components, bool includeSelf)
{
    return GetChildren(ToGameObjectList(components), includeSelf);
}

std::vector<GameObjectRef> AutomationExtensions::ToGameObjectList(const std::vector<ComponentRef>& components)
{
    std::vector<GameObjectRef> objects;
    for (const ComponentRef& component : components)
    {
        if (!IsLiveObject(component.Get()))
            RaiseNull();
        objects.push_back(component->get_gameObject());
    }
    return objects;
}

std::vector<GameObjectRef> AutomationExtensions::Transmute(const std::vector<ObjectRef>& objects)
{
    std::vector<GameObjectRef> result;
    for (const ObjectRef& object : objects)
        result.push_back(ReravUveruv::As<ReravUveruv::GameObject>(object.Get()));
    return result;
}

std::vector<Ref<ReravUveruv::TypeObject>> AutomationExtensions::Transmute(const std::vector<GameObjectRef>& objects,
                                                                          const Ref<ReravUveruv::TypeObject>& componentType)
{
    std::vector<Ref<ReravUveruv::TypeObject>> types;
    for (const GameObjectRef& object : objects)
    {
        ComponentRef component = LiveObject(object, true)->GetComponent(componentType);
        if (!IsLiveObject(component.Get()))
            RaiseNull();
        types.push_back(ReravUveruv::SystemTypeOfClass(scripting_object_get_class(component.Get())));
    }
    return types;
}

std::vector<GameObjectRef> AutomationExtensions::GetActiveAndVisibleObjectsInList(const std::vector<GameObjectRef>& objects)
{
    std::vector<GameObjectRef> shown;
    for (const GameObjectRef& object : objects)
        if (Driver::IsActiveVisibleAndInteractable(object))
            shown.push_back(object);
    return shown;
}

std::vector<GameObjectRef> AutomationExtensions::GetActiveAndVisibleObjectsInList(const std::vector<ComponentRef>& components)
{
    return GetActiveAndVisibleObjectsInList(ToGameObjectList(components));
}

int32_t AutomationExtensions::ToInt(const std::string& text, int32_t fallback)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    const bool plus = begin < end && text[begin] == '+';
    if (plus)
        ++begin;
    if (begin == end || (plus && text[begin] == '-'))
        return fallback;
    int32_t value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const std::from_chars_result read = std::from_chars(first, last, value);
    return read.ec == std::errc() && read.ptr == last ? value : fallback;
}

std::vector<std::string> AutomationExtensions::RemoveNullAndEmpty(const std::vector<std::string>& texts)
{
    std::vector<std::string> kept;
    for (const std::string& text : texts)
        if (!text.empty())
            kept.push_back(text);
    return kept;
}

std::string AutomationExtensions::KeyPart(const std::string& key, int32_t index)
{
    size_t start = 0;
    for (int32_t i = 0; i < index; ++i)
    {
        const size_t bar = key.find('|', start);
        if (bar == std::string::npos)
            ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        start = bar + 1;
    }
    if (index < 0)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    const size_t bar = key.find('|', start);
    return key.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
}
}
