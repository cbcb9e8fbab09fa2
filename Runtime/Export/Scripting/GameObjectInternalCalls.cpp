#include "Runtime/Export/Scripting/ObjectInternalCalls.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/Scripting/GetComponent.h"
#include "Runtime/Scripting/GetComponentFastPath.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
Korvo::GameObject& GameObjectOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<Korvo::GameObject>(self).GetReference();
}

// The component's game object. A dead wrapper raises NullReferenceException; a live component
// without a game object raises the not-attached exception, whatever the call.
Korvo::GameObject& GameObjectOfComponent(ScriptingObject* self)
{
    Korvo::Component& component = ReadOnlyScriptingObjectOfType<Korvo::Component>(self).GetReference();
    Korvo::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        Scripting::RaiseZamoException("%s", kComponentNotAttachedMessage);
    return *gameObject;
}

// The tag index of a script string: null raises NullReferenceException, an undefined name the
// script exception.
unsigned ExtractTagThrowing(ScriptingString* tag)
{
    if (tag == nullptr)
        Scripting::RaiseNullException("%s", "Tag: tag name is null.");
    const std::string name = scripting_cpp_string_for(tag);
    const TagManager* tags = GetTagManagerPtr();
    const unsigned value = tags != nullptr ? tags->StringToTag(name) : 0xFFFFFFFFu;
    if (value == 0xFFFFFFFFu)
        Scripting::RaiseZamoException("Tag: %s is not defined.", name.c_str());
    return value;
}

[[gnu::always_inline]] inline ScriptingObject* FastPath(Korvo::GameObject* gameObject, ScriptingObject* self,
                                                        ScriptingObject* type, void* oneBeyondResult)
{
    if (gameObject == nullptr) [[unlikely]]
    {
        Scripting::SetFastPathResult(oneBeyondResult, nullptr);
        Scripting::RaiseNullExceptionObject(self);
    }
    ScriptingObject* result = Scripting::Detail::GetComponentFastPath(gameObject, type);
    Scripting::SetFastPathResult(oneBeyondResult, result);
    return result;
}

ScriptingGetComponentsArgs ArgsFor(Korvo::GameObject& gameObject, ScriptingObject* type)
{
    ScriptingGetComponentsArgs args;
    args.originObject = &gameObject;
    args.searchType = type;
    return args;
}

std::string NameOf(ScriptingString* name)
{
    return scripting_cpp_string_for(name);
}
} // namespace

const char* const kComponentNotAttachedMessage = "The component is not attached to any game object!";

// [SECTION] Component
ScriptingObject* Component_Get_Custom_PropTransform(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(GameObjectOfComponent(self).QueryComponentTransform());
}

ScriptingObject* Component_Get_Custom_PropGameObject(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(ReadOnlyScriptingObjectOfType<Korvo::Component>(self).GetReference().GetGameObjectPtr());
}

ScriptingObject* Component_CUSTOM_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* oneBeyondResult)
{
    Korvo::Component* component = ReadOnlyScriptingObjectOfType<Korvo::Component>(self).GetPtr();
    return FastPath(component != nullptr ? component->GetGameObjectPtr() : nullptr, self, type, oneBeyondResult);
}

ScriptingObject* Component_CUSTOM_GetComponent(ScriptingObject* self, ScriptingString* type)
{
    return Scripting::GetScriptingWrapperOfComponentOfGameObject(GameObjectOfComponent(self), NameOf(type));
}

void Component_CUSTOM_GetComponentsForListInternal(ScriptingObject* self, ScriptingObject* searchType,
                                                   ScriptingObject* resultList)
{
    ScriptingGetComponentsArgs args = ArgsFor(GameObjectOfComponent(self), searchType);
    args.includeInactive = true;
    args.targetList = resultList;
    ScriptingGetComponentsOfTypeFromGameObject(args);
}

uint8_t Component_CUSTOM_CompareTag(ScriptingObject* self, ScriptingString* tag)
{
    // The tag first: a bad tag is reported even on a destroyed component.
    const unsigned value = ExtractTagThrowing(tag);
    return ToScriptingBool(GameObjectOfComponent(self).GetTag() == value);
}

void Component_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int32_t)
{
    Scripting::SendScriptingMessage(GameObjectOfComponent(self), NameOf(methodName), value);
}

void Component_CUSTOM_SendMessageUpwards(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                         int32_t)
{
    Scripting::SendScriptingMessageUpwards(GameObjectOfComponent(self), NameOf(methodName), value);
}

void Component_CUSTOM_BroadcastMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                       int32_t)
{
    Scripting::BroadcastScriptingMessage(GameObjectOfComponent(self), NameOf(methodName), value);
}

// [SECTION] GameObject
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObject* self, ScriptingString* name)
{
    const std::string text = NameOf(name);
    Korvo::GameObject* gameObject = ZamoCreateGameObject(name != nullptr ? text.c_str() : nullptr);
    ScriptingObjectOfType<Korvo::GameObject>(self).Bind(gameObject);
}

ScriptingObject* GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObject* self, ScriptingObject* componentType)
{
    return ZamoAddComponentWithType(GameObjectOfSelf(self), componentType);
}

ScriptingObject* GameObject_CUSTOM_GetComponent(ScriptingObject* self, ScriptingObject* type)
{
    ScriptingGetComponentsArgs args = ArgsFor(GameObjectOfSelf(self), type);
    args.firstOnly = true;
    args.includeInactive = true;
    args.elementTypeIsSearchType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

ScriptingObject* GameObject_CUSTOM_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* oneBeyondResult)
{
    return FastPath(ReadOnlyScriptingObjectOfType<Korvo::GameObject>(self).GetPtr(), self, type, oneBeyondResult);
}

ScriptingObject* GameObject_CUSTOM_GetComponentByName(ScriptingObject* self, ScriptingString* type)
{
    return Scripting::GetScriptingWrapperOfComponentOfGameObject(GameObjectOfSelf(self), NameOf(type));
}

ScriptingObject* GameObject_CUSTOM_GetComponentInChildren(ScriptingObject* self, ScriptingObject* type,
                                                          uint8_t includeInactive)
{
    ScriptingGetComponentsArgs args = ArgsFor(GameObjectOfSelf(self), type);
    args.recursive = true;
    args.firstOnly = true;
    args.includeInactive = FromScriptingBool(includeInactive);
    args.elementTypeIsSearchType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

ScriptingObject* GameObject_CUSTOM_GetComponentInParent(ScriptingObject* self, ScriptingObject* type)
{
    ScriptingGetComponentsArgs args = ArgsFor(GameObjectOfSelf(self), type);
    args.recursive = true;
    args.firstOnly = true;
    args.searchParents = 1;
    args.elementTypeIsSearchType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

int32_t GameObject_CUSTOM_GetComponentWrappers(ScriptingObject* self, void* out, int32_t capacity)
{
    Korvo::GameObject& gameObject = GameObjectOfSelf(self);
    const int32_t count = int32_t(gameObject.GetComponentCount());
    const int32_t stored = out != nullptr ? std::clamp(capacity, 0, count) : 0;
    auto** wrappers = static_cast<ScriptingObject**>(out);
    for (int32_t i = 0; i < stored; ++i)
    {
        Korvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
        ScriptingObject* cached = component != nullptr ? component->GetCachedScriptingObject() : nullptr;
        wrappers[i] = cached != nullptr ? cached : Scripting::ScriptingWrapperFor(component);
    }
    return count;
}

void RegisterComponentWrappersInternalCall()
{
    scripting_add_internal_call(ReravUveruv::kGetComponentWrappersCallName,
                                reinterpret_cast<const void*>(&GameObject_CUSTOM_GetComponentWrappers));
}

ScriptingObject* GameObject_CUSTOM_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type,
                                                         uint8_t useSearchTypeAsArrayReturnType, uint8_t recursive,
                                                         uint8_t includeInactive, uint8_t reverse,
                                                         ScriptingObject* resultList)
{
    ScriptingGetComponentsArgs args = ArgsFor(GameObjectOfSelf(self), type);
    args.elementTypeIsSearchType = FromScriptingBool(useSearchTypeAsArrayReturnType);
    args.recursive = FromScriptingBool(recursive);
    args.includeInactive = FromScriptingBool(includeInactive);
    args.searchParents = FromScriptingBool(reverse) ? 1 : 0;
    args.targetList = resultList;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

ScriptingObject* GameObject_Get_Custom_PropTransform(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(GameObjectOfSelf(self).QueryComponentTransform());
}

int32_t GameObject_Get_Custom_PropLayer(ScriptingObject* self)
{
    return GameObjectOfSelf(self).GetLayer();
}

void GameObject_Set_Custom_PropLayer(ScriptingObject* self, int32_t layer)
{
    GameObjectOfSelf(self).SetLayer(layer);
}

void GameObject_CUSTOM_SetActive(ScriptingObject* self, uint8_t value)
{
    GameObjectOfSelf(self).SetSelfActive(FromScriptingBool(value));
}

uint8_t GameObject_Get_Custom_PropActiveSelf(ScriptingObject* self)
{
    return ToScriptingBool(GameObjectOfSelf(self).IsSelfActive());
}

uint8_t GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObject* self)
{
    return ToScriptingBool(GameObjectOfSelf(self).IsActive());
}

uint8_t GameObject_Get_Custom_PropIsStaticBatchable(ScriptingObject* self)
{
    return ToScriptingBool(GameObjectOfSelf(self).IsStaticBatchable());
}

ScriptingString* GameObject_Get_Custom_PropTag(ScriptingObject* self)
{
    const unsigned tag = GameObjectOfSelf(self).GetTag();
    const TagManager* tags = GetTagManagerPtr();
    const std::string name = tags != nullptr ? tags->TagToString(tag) : std::string();
    if (name.empty())
        Scripting::RaiseZamoException("%s", "GameObject has undefined tag!");
    return scripting_string_new(name.c_str());
}

void GameObject_Set_Custom_PropTag(ScriptingObject* self, ScriptingString* tag)
{
    Korvo::GameObject& gameObject = GameObjectOfSelf(self);
    gameObject.SetTag(ExtractTagThrowing(tag));
}

ScriptingObject* GameObject_CUSTOM_FindGameObjectWithTag(ScriptingString* tag)
{
    return Scripting::ScriptingWrapperFor(FindGameObjectWithTag(ExtractTagThrowing(tag)));
}

ScriptingArray* GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingString* tag)
{
    const unsigned value = ExtractTagThrowing(tag);
    std::vector<Object*> found;
    for (Korvo::GameObject* go = Korvo::GetGameObjectManager().m_TaggedNodes.first; go != nullptr;
         go = go->GetActiveGONode().next)
        if (go->GetTag() == value)
            found.push_back(go);
    return Scripting::CreateScriptingArrayOfWrappers(found, ScriptRuntime::ClassOf<ReravUveruv::GameObject>());
}

ScriptingObject* GameObject_CUSTOM_Find(ScriptingString* name)
{
    Transform* transform = FindActiveTransformWithPath(NameOf(Scripting::RaiseIfNull(name)).c_str());
    return Scripting::ScriptingWrapperFor(transform != nullptr ? transform->GetGameObjectPtr() : nullptr);
}

void GameObject_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int32_t)
{
    Scripting::SendScriptingMessage(GameObjectOfSelf(self), NameOf(methodName), value);
}
