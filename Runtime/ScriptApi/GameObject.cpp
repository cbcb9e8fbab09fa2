#include "Runtime/ScriptApi/GameObject.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Transform.h"

namespace ReravUveruv
{
namespace
{
using MessageCall = InternalCall<void (*)(ScriptingObject*, ScriptingString*, ScriptingObject*, int32_t)>;

InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_ComponentTransform(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Component_get_transform));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_ComponentGameObject(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Component_get_gameObject));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*, void*)> s_ComponentFastPath(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Component_GetComponentFastPath));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*)> s_ComponentByName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Component_GetComponent));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, ScriptingObject*)> s_ComponentsForList(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Component_GetComponentsForListInternal));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*)> s_CompareTag(KORVO_ICALL_SIGNATURE(ReravUveruv_Component_CompareTag));
MessageCall s_ComponentSendMessage(KORVO_ICALL_SIGNATURE(ReravUveruv_Component_SendMessage));
MessageCall s_ComponentSendMessageUpwards(KORVO_ICALL_SIGNATURE(ReravUveruv_Component_SendMessageUpwards));
MessageCall s_ComponentBroadcastMessage(KORVO_ICALL_SIGNATURE(ReravUveruv_Component_BroadcastMessage));

InternalCall<uint8_t (*)(ScriptingObject*)> s_GetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_Behaviour_get_enabled));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_Behaviour_set_enabled));
InternalCall<uint8_t (*)(ScriptingObject*)> s_GetIsActiveAndEnabled(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Behaviour_get_isActiveAndEnabled));

InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_CreateGameObject(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_Internal_CreateGameObject));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*)> s_AddComponentWithType(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_Internal_AddComponentWithType));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*)> s_GetComponent(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponent));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*, void*)> s_GameObjectFastPath(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponentFastPath));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*)> s_GetComponentByName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponentByName));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*, uint8_t)> s_GetComponentInChildren(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponentInChildren));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*)> s_GetComponentInParent(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponentInParent));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*, uint8_t, uint8_t, uint8_t, uint8_t, ScriptingObject*)>
    s_GetComponentsInternal(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_GetComponentsInternal));
InternalCall<GetComponentWrappersCall> s_GetComponentWrappers(kGetComponentWrappersCallSignature);
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_GameObjectTransform(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_transform));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetLayer(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_layer));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetLayer(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_set_layer));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetActive(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_SetActive));
InternalCall<uint8_t (*)(ScriptingObject*)> s_ActiveSelf(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_activeSelf));
InternalCall<uint8_t (*)(ScriptingObject*)> s_ActiveInHierarchy(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_activeInHierarchy));
InternalCall<uint8_t (*)(ScriptingObject*)> s_IsStaticBatchable(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_isStaticBatchable));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_GetTag(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_get_tag));
InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_SetTag(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_set_tag));
InternalCall<ScriptingObject* (*)(ScriptingString*)> s_FindGameObjectWithTag(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_FindGameObjectWithTag));
InternalCall<ScriptingArray* (*)(ScriptingString*)> s_FindGameObjectsWithTag(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_FindGameObjectsWithTag));
InternalCall<ScriptingObject* (*)(ScriptingString*)> s_Find(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_Find));
MessageCall s_GameObjectSendMessage(KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_SendMessage));

template <class T>
Ref<T> Wrapped(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

Ref<Array<Ref<Component>>> ComponentArray(const Ref<ScriptingObject>& array)
{
    return CastToArrayOf<Component>(array.Get());
}
} // namespace

// [SECTION] Component
Ref<Transform> Component::get_transform() { return Wrapped<Transform>(s_ComponentTransform(this)); }
Ref<GameObject> Component::get_gameObject() { return Wrapped<GameObject>(s_ComponentGameObject(this)); }

Ref<GameObject> Component::GameObjectOrRaise()
{
    Ref<GameObject> gameObject = get_gameObject();
    if (ScriptRuntime::ReferenceEquals(gameObject, Ref<GameObject>()))
        Scripting::RaiseNullExceptionObject(this);
    return gameObject;
}

Ref<Component> Component::GetComponent(Ref<TypeObject> type) { return GameObjectOrRaise()->GetComponent(type); }
Ref<Component> Component::GetComponent(String type) { return Wrapped<Component>(s_ComponentByName(this, type.Get())); }
void Component::GetComponentFastPath(Ref<TypeObject> type, void* oneBeyondResult)
{
    s_ComponentFastPath(this, type.Get(), oneBeyondResult);
}
namespace
{
// The class's type object and the call once both exist (a direct jump to the call); null otherwise.
template <class Call>
[[gnu::always_inline]] inline ScriptingObject* KnownTypeAndCall(ScriptingClass* klass, Call& call,
                                                                decltype(call.Resolved())& fn)
{
    fn = call.Resolved();
    return klass != nullptr && fn != nullptr ? klass->typeObject.load(kAtomicAcquire) : nullptr;
}
}

void Component::GetComponentFastPathOfClass(ScriptingClass* klass, void* oneBeyondResult)
{
    decltype(s_ComponentFastPath.Resolved()) fn;
    if (ScriptingObject* type = KnownTypeAndCall(klass, s_ComponentFastPath, fn)) [[likely]]
    {
        fn(this, type, oneBeyondResult);
        return;
    }
    GetComponentFastPathOfClassFirstTime(klass, oneBeyondResult);
}
void Component::GetComponentFastPathOfClassFirstTime(ScriptingClass* klass, void* oneBeyondResult)
{
    s_ComponentFastPath(this, scripting_class_get_object(klass), oneBeyondResult);
}
Ref<Component> Component::GetComponentInChildren(Ref<TypeObject> type, bool includeInactive)
{
    return GameObjectOrRaise()->GetComponentInChildren(type, includeInactive);
}
Ref<Component> Component::GetComponentInParent(Ref<TypeObject> type)
{
    return GameObjectOrRaise()->GetComponentInParent(type);
}
Ref<Array<Ref<Component>>> Component::GetComponents(Ref<TypeObject> type) { return GameObjectOrRaise()->GetComponents(type); }
void Component::GetComponents(Ref<TypeObject> type, Ref<List<Ref<Component>>> results)
{
    GetComponentsForListInternal(type, results);
}
Ref<Array<Ref<Component>>> Component::GetComponentsInChildren(Ref<TypeObject> type, bool includeInactive)
{
    return GameObjectOrRaise()->GetComponentsInChildren(type, includeInactive);
}
Ref<Array<Ref<Component>>> Component::GetComponentsInParent(Ref<TypeObject> type, bool includeInactive)
{
    return GameObjectOrRaise()->GetComponentsInParent(type, includeInactive);
}
void Component::GetComponentsForListInternal(Ref<TypeObject> searchType, Ref<ScriptingObject> resultList)
{
    PrepareArrayOf<Component>();
    s_ComponentsForList(this, searchType.Get(), resultList.Get());
}

String Component::get_tag() { return GameObjectOrRaise()->get_tag(); }
void Component::set_tag(String tag) { GameObjectOrRaise()->set_tag(tag); }
bool Component::CompareTag(String tag) { return s_CompareTag(this, tag.Get()) != 0; }

void Component::SendMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options)
{
    s_ComponentSendMessage(this, methodName.Get(), value.Get(), int32_t(options));
}
void Component::SendMessageUpwards(String methodName, Ref<ScriptingObject> value, SendMessageOptions options)
{
    s_ComponentSendMessageUpwards(this, methodName.Get(), value.Get(), int32_t(options));
}
void Component::BroadcastMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options)
{
    s_ComponentBroadcastMessage(this, methodName.Get(), value.Get(), int32_t(options));
}

// [SECTION] Behaviour
bool Behaviour::get_enabled() { return s_GetEnabled(this) != 0; }
void Behaviour::set_enabled(bool value) { s_SetEnabled(this, value ? 1 : 0); }
bool Behaviour::get_isActiveAndEnabled() { return s_GetIsActiveAndEnabled(this) != 0; }

// [SECTION] GameObject
Ref<GameObject> GameObject::New() { return New(String()); }

Ref<GameObject> GameObject::New(String name)
{
    Ref<GameObject> gameObject = ScriptRuntime::New<GameObject>();
    Internal_CreateGameObject(gameObject, name);
    return gameObject;
}

Ref<GameObject> GameObject::New(String name, Ref<Array<Ref<TypeObject>>> components)
{
    Ref<GameObject> gameObject = New(name);
    Scripting::RaiseIfNull(components.Get());
    for (size_t i = 0; i < components->GetLength(); ++i)
        gameObject->Internal_AddComponentWithType((*components)[i]);
    return gameObject;
}

void GameObject::Internal_CreateGameObject(Ref<GameObject> mono, String name) { s_CreateGameObject(mono.Get(), name.Get()); }

Ref<Component> GameObject::AddComponent(Ref<TypeObject> componentType) { return Internal_AddComponentWithType(componentType); }
Ref<Component> GameObject::Internal_AddComponentWithType(Ref<TypeObject> componentType)
{
    return Wrapped<Component>(s_AddComponentWithType(this, componentType.Get()));
}

Ref<Component> GameObject::GetComponent(Ref<TypeObject> type) { return Wrapped<Component>(s_GetComponent(this, type.Get())); }
Ref<Component> GameObject::GetComponentByName(String type)
{
    return Wrapped<Component>(s_GetComponentByName(this, type.Get()));
}
void GameObject::GetComponentFastPath(Ref<TypeObject> type, void* oneBeyondResult)
{
    s_GameObjectFastPath(this, type.Get(), oneBeyondResult);
}
void GameObject::GetComponentFastPathOfClass(ScriptingClass* klass, void* oneBeyondResult)
{
    decltype(s_GameObjectFastPath.Resolved()) fn;
    if (ScriptingObject* type = KnownTypeAndCall(klass, s_GameObjectFastPath, fn)) [[likely]]
    {
        fn(this, type, oneBeyondResult);
        return;
    }
    GetComponentFastPathOfClassFirstTime(klass, oneBeyondResult);
}
void GameObject::GetComponentFastPathOfClassFirstTime(ScriptingClass* klass, void* oneBeyondResult)
{
    s_GameObjectFastPath(this, scripting_class_get_object(klass), oneBeyondResult);
}
int32_t GameObject::GetComponentWrappers(ScriptingObject** out, int32_t capacity)
{
    return s_GetComponentWrappers(this, out, capacity);
}
Ref<Component> GameObject::GetComponentInChildren(Ref<TypeObject> type, bool includeInactive)
{
    return Wrapped<Component>(s_GetComponentInChildren(this, type.Get(), includeInactive ? 1 : 0));
}
Ref<Component> GameObject::GetComponentInParent(Ref<TypeObject> type)
{
    return Wrapped<Component>(s_GetComponentInParent(this, type.Get()));
}

Ref<ScriptingObject> GameObject::GetComponentsInternal(Ref<TypeObject> type, bool useSearchTypeAsArrayReturnType,
                                                       bool recursive, bool includeInactive, bool reverse,
                                                       Ref<ScriptingObject> resultList)
{
    PrepareArrayOf<Component>();
    return Ref<ScriptingObject>(s_GetComponentsInternal(this, type.Get(), useSearchTypeAsArrayReturnType ? 1 : 0,
                                                        recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0,
                                                        resultList.Get()));
}
Ref<Array<Ref<Component>>> GameObject::GetComponents(Ref<TypeObject> type)
{
    return ComponentArray(GetComponentsInternal(type, false, false, true, false, nullptr));
}
Ref<Array<Ref<Component>>> GameObject::GetComponentsInChildren(Ref<TypeObject> type, bool includeInactive)
{
    return ComponentArray(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}
Ref<Array<Ref<Component>>> GameObject::GetComponentsInParent(Ref<TypeObject> type, bool includeInactive)
{
    return ComponentArray(GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
}

Ref<Transform> GameObject::get_transform() { return Wrapped<Transform>(s_GameObjectTransform(this)); }
int32_t GameObject::get_layer() { return s_GetLayer(this); }
void GameObject::set_layer(int32_t layer) { s_SetLayer(this, layer); }
void GameObject::SetActive(bool value) { s_SetActive(this, value ? 1 : 0); }
bool GameObject::get_activeSelf() { return s_ActiveSelf(this) != 0; }
bool GameObject::get_activeInHierarchy() { return s_ActiveInHierarchy(this) != 0; }
bool GameObject::get_isStaticBatchable() { return s_IsStaticBatchable(this) != 0; }
String GameObject::get_tag() { return String(s_GetTag(this)); }
void GameObject::set_tag(String tag) { s_SetTag(this, tag.Get()); }
Ref<GameObject> GameObject::FindGameObjectWithTag(String tag) { return Wrapped<GameObject>(s_FindGameObjectWithTag(tag.Get())); }
Ref<Array<Ref<GameObject>>> GameObject::FindGameObjectsWithTag(String tag)
{
    PrepareArrayOf<GameObject>();
    return CastToArrayOf<GameObject>(s_FindGameObjectsWithTag(tag.Get()));
}
Ref<GameObject> GameObject::Find(String name) { return Wrapped<GameObject>(s_Find(name.Get())); }

void GameObject::SendMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options)
{
    s_GameObjectSendMessage(this, methodName.Get(), value.Get(), int32_t(options));
}

void RegisterGameObjectClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<SendMessageOptions>(ns, "SendMessageOptions");
    image.Class<Component>(ns, "Component");
    image.Class<Behaviour>(ns, "Behaviour");
    image.Class<GameObject>(ns, "GameObject").TypeAttributes(kTypeAttributeSealed);
}
}
