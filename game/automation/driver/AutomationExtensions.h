#pragma once
// AutomationExtensions: the framework's list and scene-tree helpers. None changes the list it is
// given (AddIfNotDefault and AddIfNotDuplicate add to it); order is always kept.

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Game
{
class AutomationExtensions
{
public:
    using GameObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using ComponentRef = ScriptRuntime::Ref<ReravUveruv::Component>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::Object>;

    // [SECTION] Scene tree
    // Every descendant in pre-order, without the object itself; empty for a null (or destroyed) object.
    static std::vector<GameObjectRef> GetChildrenFromTop(const GameObjectRef& object);
    static std::vector<GameObjectRef> GetChildren(const GameObjectRef& object) { return GetChildrenFromTop(object); }
    // NullReferenceException for a null component.
    static std::vector<GameObjectRef> GetChildren(const ComponentRef& component);
    // Each object's descendants, then the object itself with includeSelf.
    static std::vector<GameObjectRef> GetChildren(const std::vector<GameObjectRef>& objects, bool includeSelf);
    static std::vector<GameObjectRef> GetChildren(const std::vector<ComponentRef>& components, bool includeSelf);
    static std::vector<GameObjectRef> ToGameObjectList(const std::vector<ComponentRef>& components);
    static std::vector<GameObjectRef> Transmute(const std::vector<ComponentRef>& components) { return ToGameObjectList(components); }
    // Each element that is a scene object, and null in place of any other.
    static std::vector<GameObjectRef> Transmute(const std::vector<ObjectRef>& objects);
    // Each object's component of the type (the run-time type of that component); NullReferenceException
    // when an object lacks it.
    static std::vector<Ref<ReravUveruv::TypeObject>> Transmute(const std::vector<GameObjectRef>& objects,
                                                               const Ref<ReravUveruv::TypeObject>& componentType);
    // Each object's component of T, null where it has none.
    template <class T>
    static std::vector<ScriptRuntime::Ref<T>> ToComponenentList(const std::vector<GameObjectRef>& objects)
    {
        std::vector<ScriptRuntime::Ref<T>> components;
        for (const GameObjectRef& object : objects)
            components.push_back(LiveObject(object, true)->template GetComponent<T>());
        return components;
    }
    template <class T>
    static std::vector<ScriptRuntime::Ref<T>> ToComponenentList(const std::vector<ComponentRef>& components)
    {
        return ToComponenentList<T>(ToGameObjectList(components));
    }
    // The listed objects that are active, visible and interactable (Driver's test), in order.
    static std::vector<GameObjectRef> GetActiveAndVisibleObjectsInList(const std::vector<GameObjectRef>& objects);
    // The objects of the listed components that pass it (NullReferenceException for a null component).
    static std::vector<GameObjectRef> GetActiveAndVisibleObjectsInList(const std::vector<ComponentRef>& components);

    // [SECTION] Texts
    static bool ContainsOrEquals(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // A 32-bit decimal integer with optional sign and surrounding white space, else the fallback.
    static int32_t ToInt(const std::string& text, int32_t fallback);
    static std::vector<std::string> RemoveNullAndEmpty(const std::vector<std::string>& texts);

    // [SECTION] Lists
    template <class T>
    static bool Any(const std::vector<T>& list)
    {
        return !list.empty();
    }
    template <class T>
    static int32_t Count(const std::vector<T>& list)
    {
        return int32_t(list.size());
    }
    template <class T>
    static T First(const std::vector<T>& list)
    {
        return list.empty() ? T() : list.front();
    }
    template <class T>
    static T Last(const std::vector<T>& list)
    {
        return list.empty() ? T() : list.back();
    }
    // The array forms: over the non-null elements.
    template <class T>
    static T FirstOfArray(const std::vector<T>& array)
    {
        return First(ToList(array));
    }
    template <class T>
    static T LastOfArray(const std::vector<T>& array)
    {
        return Last(ToList(array));
    }
    // 0-based; past the end a failure and default, a negative index ArgumentOutOfRangeException.
    template <class T>
    static T GetIndex(const std::vector<T>& list, int32_t index)
    {
        if (list.empty())
            return T();
        if (index < 0)
            ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "Index was out of range. Must be non-negative.");
        if (size_t(index) >= list.size())
        {
            Assert::Fail("The list holds " + std::to_string(list.size()) + " elements, so there is none at index " + std::to_string(index));
            return T();
        }
        return list[size_t(index)];
    }
    // 1-based; past the end default, 0 or less ArgumentOutOfRangeException.
    template <class T>
    static T GetItemNumber(const std::vector<T>& list, int32_t number)
    {
        if (number <= 0)
            ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "The item number counts from 1.");
        return size_t(number) <= list.size() ? list[size_t(number) - 1] : T();
    }
    // Uniformly at random (the helpers' RandomIndex over 0 to count - 1); default for an empty list.
    template <class T>
    static T Random(const std::vector<T>& list)
    {
        if (list.empty())
            return T();
        return list[size_t(Q::get_help<HelperFunctions>()->RandomIndex(int32_t(list.size()) - 1))];
    }
    template <class T>
    static T GetItemNumberOfArray(const std::vector<T>& array, int32_t number)
    {
        return GetItemNumber(ToList(array), number);
    }
    template <class T>
    static int32_t FindIndexOf(const std::vector<T>& list, const T& element)
    {
        auto found = std::find(list.begin(), list.end(), element);
        return found == list.end() ? -1 : int32_t(found - list.begin());
    }
    // Without null elements; a plain copy for values.
    template <class T>
    static std::vector<T> ToList(const std::vector<T>& array)
    {
        if constexpr (IsReference<T>)
        {
            std::vector<T> list;
            for (const T& element : array)
                if (element)
                    list.push_back(element);
            return list;
        }
        else
        {
            return array;
        }
    }
    template <class T>
    static std::vector<T> RemoveNulls(const std::vector<T>& list)
    {
        return ToList(list);
    }
    template <class T>
    static std::vector<T> Distinct(const std::vector<T>& list)
    {
        std::vector<T> once;
        for (const T& element : list)
            if (std::find(once.begin(), once.end(), element) == once.end())
                once.push_back(element);
        return once;
    }
    // What a holds that b lacks, then what b holds that a lacks (repeats within one list kept).
    template <class T>
    static std::vector<T> GetUniqueObjectsBetween(const std::vector<T>& a, const std::vector<T>& b)
    {
        std::vector<T> unique;
        for (const T& element : a)
            if (std::find(b.begin(), b.end(), element) == b.end())
                unique.push_back(element);
        for (const T& element : b)
            if (std::find(a.begin(), a.end(), element) == a.end())
                unique.push_back(element);
        return unique;
    }
    // Inserted before the element at the index; an index outside 0 to count - 1 leaves it out.
    template <class T>
    static std::vector<T> AddAt(const std::vector<T>& list, int32_t index, const T& element)
    {
        std::vector<T> result;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (int64_t(i) == index)
                result.push_back(element);
            result.push_back(list[i]);
        }
        return result;
    }
    template <class T>
    static std::vector<T> OfSpecificValues(int32_t count, const T& element)
    {
        return count > 0 ? std::vector<T>(size_t(count), element) : std::vector<T>();
    }
    // Numbers and characters are always added; anything else unless it is the default.
    template <class T>
    static void AddIfNotDefault(std::vector<T>& list, const T& element)
    {
        if constexpr (std::is_arithmetic_v<T>)
            list.push_back(element);
        else if (!(element == T()))
            list.push_back(element);
    }
    template <class T>
    static void AddIfNotDuplicate(std::vector<T>& list, const T& element)
    {
        if (std::find(list.begin(), list.end(), element) == list.end())
            list.push_back(element);
    }

    // [SECTION] Key/value lists
    template <class T>
    static bool KeyValListContainsKey(const std::vector<std::pair<std::string, T>>& list, const std::string& key, bool partial = false)
    {
        return std::any_of(list.begin(), list.end(), [&](const auto& pair) {
            return partial ? pair.first.find(key) != std::string::npos : pair.first == key;
        });
    }
    // With split, each text key is cut at every "|" and its part at the index taken
    // (IndexOutOfRangeException past its parts).
    template <class K, class V>
    static std::vector<K> ExtractListOfKeysFromKeyValList(const std::vector<std::pair<K, V>>& list, bool split = false, int32_t index = 0)
    {
        std::vector<K> keys;
        for (const auto& pair : list)
        {
            if constexpr (std::is_same_v<K, std::string>)
                keys.push_back(split ? KeyPart(pair.first, index) : pair.first);
            else
                keys.push_back(pair.first);
        }
        return keys;
    }
    template <class K, class V>
    static std::vector<V> ExtractListOfValuesFromKeyValList(const std::vector<std::pair<K, V>>& list)
    {
        std::vector<V> values;
        for (const auto& pair : list)
            values.push_back(pair.second);
        return values;
    }
    // Sorted keys, each answered by the first pair of that key (a repeated key repeats its first pair).
    template <class T>
    static std::vector<std::pair<std::string, T>> OrderByKeys(const std::vector<std::pair<std::string, T>>& list)
    {
        std::vector<std::string> keys = ExtractListOfKeysFromKeyValList(list);
        std::sort(keys.begin(), keys.end());
        std::vector<std::pair<std::string, T>> ordered;
        for (const std::string& key : keys)
            ordered.push_back(*std::find_if(list.begin(), list.end(), [&](const auto& pair) { return pair.first == key; }));
        return ordered;
    }
    template <class K, class T>
    static std::vector<std::pair<K, T>> OrderByValues(const std::vector<std::pair<K, T>>& list)
    {
        std::vector<T> values = ExtractListOfValuesFromKeyValList(list);
        std::sort(values.begin(), values.end());
        std::vector<std::pair<K, T>> ordered;
        for (const T& value : values)
            ordered.push_back(*std::find_if(list.begin(), list.end(), [&](const auto& pair) { return pair.second == value; }));
        return ordered;
    }

private:
    template <class T>
    static constexpr bool IsReference = requires(const T& t) { t.Get(); } || std::is_pointer_v<T>;
    // The object, or NullReferenceException when it is null (engine null with live).
    static const GameObjectRef& LiveObject(const GameObjectRef& object, bool live);
    static std::string KeyPart(const std::string& key, int32_t index);
};
}
