#pragma once
// The script fronts of scene objects: Component, Behaviour and GameObject. Component queries are
// thin overloads over three internal calls of GameObject; the generic forms add the typing, and
// GetComponent<T> of an engine type takes the fast path whose result arrives in a T slot.
// Component forwards nearly everything to its game object; a component without one raises
// NullReferenceException.

#include "Runtime/ScriptApi/Object.h"

namespace ReravUveruv
{
using ScriptRuntime::List;

// The wrappers of a game object's components, an internal call of the engine outside the table
// (the event dispatch's component query).
inline constexpr char kGetComponentWrappersCallName[] = "ReravUveruv.GameObject::GetComponentWrappers";
inline constexpr char kGetComponentWrappersCallSignature[] =
    "ReravUveruv.GameObject::GetComponentWrappers(System.IntPtr,System.Int32)";
using GetComponentWrappersCall = int32_t (*)(ScriptingObject* self, void* out, int32_t capacity);

enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

class GameObject;
class Transform;

// [SECTION] Component
class Component : public Object
{
    KORVO_SCRIPT_CLASS(Component, Object)
public:
    Ref<Transform> get_transform();
    Ref<GameObject> get_gameObject();

    Ref<Component> GetComponent(Ref<TypeObject> type);
    Ref<Component> GetComponent(String type);
    template <class T>
    Ref<T> GetComponent();
    // Writes the result into the pointer-sized slot just before oneBeyondResult.
    void GetComponentFastPath(Ref<TypeObject> type, void* oneBeyondResult);
    // The same for the type of a class, borrowed: the class keeps its type object.
    void GetComponentFastPathOfClass(ScriptingClass* klass, void* oneBeyondResult);

    Ref<Component> GetComponentInChildren(Ref<TypeObject> type, bool includeInactive = false);
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false);
    Ref<Component> GetComponentInParent(Ref<TypeObject> type);
    template <class T>
    Ref<T> GetComponentInParent();

    Ref<Array<Ref<Component>>> GetComponents(Ref<TypeObject> type);
    void GetComponents(Ref<TypeObject> type, Ref<List<Ref<Component>>> results);
    Ref<Array<Ref<Component>>> GetComponentsInChildren(Ref<TypeObject> type, bool includeInactive = false);
    Ref<Array<Ref<Component>>> GetComponentsInParent(Ref<TypeObject> type, bool includeInactive = false);
    template <class T>
    Ref<Array<Ref<T>>> GetComponents();
    template <class T>
    void GetComponents(Ref<List<Ref<T>>> results);
    template <class T>
    Ref<Array<Ref<T>>> GetComponentsInChildren(bool includeInactive = false);
    template <class T>
    void GetComponentsInChildren(bool includeInactive, Ref<List<Ref<T>>> results);
    template <class T>
    void GetComponentsInChildren(Ref<List<Ref<T>>> results) { GetComponentsInChildren<T>(false, results); }
    template <class T>
    Ref<Array<Ref<T>>> GetComponentsInParent(bool includeInactive = false);
    template <class T>
    void GetComponentsInParent(bool includeInactive, Ref<List<Ref<T>>> results);
    void GetComponentsForListInternal(Ref<TypeObject> searchType, Ref<ScriptingObject> resultList);

    String get_tag();
    void set_tag(String tag);
    bool CompareTag(String tag);

    void SendMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options);
    void SendMessage(String methodName, Ref<ScriptingObject> value) { SendMessage(methodName, value, SendMessageOptions(0)); }
    void SendMessage(String methodName) { SendMessage(methodName, nullptr, SendMessageOptions(0)); }
    void SendMessage(String methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }
    void SendMessageUpwards(String methodName, Ref<ScriptingObject> value, SendMessageOptions options);
    void SendMessageUpwards(String methodName, Ref<ScriptingObject> value)
    {
        SendMessageUpwards(methodName, value, SendMessageOptions(0));
    }
    void SendMessageUpwards(String methodName) { SendMessageUpwards(methodName, nullptr, SendMessageOptions(0)); }
    void SendMessageUpwards(String methodName, SendMessageOptions options) { SendMessageUpwards(methodName, nullptr, options); }
    void BroadcastMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options);
    void BroadcastMessage(String methodName, Ref<ScriptingObject> value)
    {
        BroadcastMessage(methodName, value, SendMessageOptions(0));
    }
    void BroadcastMessage(String methodName) { BroadcastMessage(methodName, nullptr, SendMessageOptions(0)); }
    void BroadcastMessage(String methodName, SendMessageOptions options) { BroadcastMessage(methodName, nullptr, options); }

private:
    // GetComponentFastPathOfClass before its type object or its call exist.
    [[gnu::noinline]] void GetComponentFastPathOfClassFirstTime(ScriptingClass* klass, void* oneBeyondResult);
    // The game object; null raises NullReferenceException.
    Ref<GameObject> GameObjectOrRaise();
};

// [SECTION] Behaviour
class Behaviour : public Component
{
    KORVO_SCRIPT_CLASS(Behaviour, Component)
public:
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

// [SECTION] GameObject
class GameObject : public Object
{
    KORVO_SCRIPT_CLASS(GameObject, Object)
public:
    // The constructors: no name ("New Game Object"), a name, a name and the types of the components
    // added after its Transform in array order (a null array raises once the object exists).
    static Ref<GameObject> New();
    static Ref<GameObject> New(String name);
    static Ref<GameObject> New(String name, Ref<Array<Ref<TypeObject>>> components);
    static void Internal_CreateGameObject(Ref<GameObject> mono, String name);

    Ref<Component> AddComponent(Ref<TypeObject> componentType);
    template <class T>
    Ref<T> AddComponent()
    {
        return As<T>(AddComponent(SystemTypeOf<T>()).Get());
    }
    Ref<Component> Internal_AddComponentWithType(Ref<TypeObject> componentType);

    Ref<Component> GetComponent(Ref<TypeObject> type);
    Ref<Component> GetComponent(String type) { return GetComponentByName(type); }
    Ref<Component> GetComponentByName(String type);
    void GetComponentFastPath(Ref<TypeObject> type, void* oneBeyondResult);
    void GetComponentFastPathOfClass(ScriptingClass* klass, void* oneBeyondResult);
    template <class T>
    Ref<T> GetComponent();
    // The wrapper of each component in component order (null for one that has none) into the first
    // capacity slots of out; returns the number of components. The wrappers are not retained: they
    // stay valid until the next safe point. A destroyed object raises NullReferenceException.
    int32_t GetComponentWrappers(ScriptingObject** out, int32_t capacity);
    Ref<Component> GetComponentInChildren(Ref<TypeObject> type, bool includeInactive = false);
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false)
    {
        return CastTo<T>(GetComponentInChildren(SystemTypeOf<T>(), includeInactive).Get());
    }
    Ref<Component> GetComponentInParent(Ref<TypeObject> type);
    template <class T>
    Ref<T> GetComponentInParent()
    {
        return CastTo<T>(GetComponentInParent(SystemTypeOf<T>()).Get());
    }

    // The array (or null after filling the list) of the one engine search.
    Ref<ScriptingObject> GetComponentsInternal(Ref<TypeObject> type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                               bool includeInactive, bool reverse, Ref<ScriptingObject> resultList);
    Ref<Array<Ref<Component>>> GetComponents(Ref<TypeObject> type);
    Ref<Array<Ref<Component>>> GetComponentsInChildren(Ref<TypeObject> type, bool includeInactive = false);
    Ref<Array<Ref<Component>>> GetComponentsInParent(Ref<TypeObject> type, bool includeInactive = false);
    template <class T>
    Ref<Array<Ref<T>>> GetComponents()
    {
        return TypedComponents<T>(true, false, true, false);
    }
    template <class T>
    void GetComponents(Ref<List<Ref<T>>> results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), false, false, true, false, results);
    }
    template <class T>
    Ref<Array<Ref<T>>> GetComponentsInChildren(bool includeInactive = false)
    {
        return TypedComponents<T>(true, true, includeInactive, false);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, Ref<List<Ref<T>>> results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false, results);
    }
    template <class T>
    void GetComponentsInChildren(Ref<List<Ref<T>>> results)
    {
        GetComponentsInChildren<T>(false, results);
    }
    template <class T>
    Ref<Array<Ref<T>>> GetComponentsInParent(bool includeInactive = false)
    {
        return TypedComponents<T>(true, true, includeInactive, true);
    }
    template <class T>
    void GetComponentsInParent(bool includeInactive, Ref<List<Ref<T>>> results)
    {
        GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true, results);
    }

    Ref<Transform> get_transform();
    int32_t get_layer();
    void set_layer(int32_t layer);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    bool get_isStaticBatchable();
    String get_tag();
    void set_tag(String tag);
    static Ref<GameObject> FindGameObjectWithTag(String tag);
    static Ref<GameObject> FindWithTag(String tag) { return FindGameObjectWithTag(tag); }
    static Ref<Array<Ref<GameObject>>> FindGameObjectsWithTag(String tag);
    static Ref<GameObject> Find(String name);
    Ref<GameObject> get_gameObject() { return Ref<GameObject>(this); }

    void SendMessage(String methodName, Ref<ScriptingObject> value, SendMessageOptions options);
    void SendMessage(String methodName, Ref<ScriptingObject> value) { SendMessage(methodName, value, SendMessageOptions(0)); }
    void SendMessage(String methodName) { SendMessage(methodName, nullptr, SendMessageOptions(0)); }
    void SendMessage(String methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }

private:
    // GetComponentFastPathOfClass before its type object or its call exist.
    [[gnu::noinline]] void GetComponentFastPathOfClassFirstTime(ScriptingClass* klass, void* oneBeyondResult);
    template <class T>
    Ref<Array<Ref<T>>> TypedComponents(bool elementFollows, bool recursive, bool includeInactive, bool reverse)
    {
        PrepareArrayOf<T>();
        return CastToArrayOf<T>(
            GetComponentsInternal(SystemTypeOf<T>(), elementFollows, recursive, includeInactive, reverse, nullptr).Get());
    }
};

// [SECTION] The generic methods
// The slot pair the fast path writes into: the T reference, then the address just past it.
template <class T>
struct CastHelper
{
    Ref<T> t;
    void* onePointerFurtherThanT;
};
static_assert(sizeof(Ref<ScriptingObject>) == sizeof(void*), "the fast path's slot is one host pointer");

template <class T>
Ref<T> GameObject::GetComponent()
{
    CastHelper<T> helper;
    helper.onePointerFurtherThanT = &helper.onePointerFurtherThanT;
    GetComponentFastPathOfClass(ScriptRuntime::ClassOf<T>(), helper.onePointerFurtherThanT);
    return std::move(helper.t);
}

template <class T>
Ref<T> Component::GetComponent()
{
    CastHelper<T> helper;
    helper.onePointerFurtherThanT = &helper.onePointerFurtherThanT;
    GetComponentFastPathOfClass(ScriptRuntime::ClassOf<T>(), helper.onePointerFurtherThanT);
    return std::move(helper.t);
}

template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive)
{
    return GameObjectOrRaise()->template GetComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent()
{
    return GameObjectOrRaise()->template GetComponentInParent<T>();
}
template <class T>
Ref<Array<Ref<T>>> Component::GetComponents()
{
    return GameObjectOrRaise()->template GetComponents<T>();
}
template <class T>
void Component::GetComponents(Ref<List<Ref<T>>> results)
{
    GetComponentsForListInternal(SystemTypeOf<T>(), results);
}
template <class T>
Ref<Array<Ref<T>>> Component::GetComponentsInChildren(bool includeInactive)
{
    return GameObjectOrRaise()->template GetComponentsInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(bool includeInactive, Ref<List<Ref<T>>> results)
{
    GameObjectOrRaise()->template GetComponentsInChildren<T>(includeInactive, results);
}
template <class T>
Ref<Array<Ref<T>>> Component::GetComponentsInParent(bool includeInactive)
{
    return GameObjectOrRaise()->template GetComponentsInParent<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInParent(bool includeInactive, Ref<List<Ref<T>>> results)
{
    GameObjectOrRaise()->template GetComponentsInParent<T>(includeInactive, results);
}

void RegisterGameObjectClasses(ScriptRuntime::ImageBuilder& image);
}
