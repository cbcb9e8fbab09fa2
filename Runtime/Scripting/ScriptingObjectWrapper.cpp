#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <cstring>
#include <vector>

namespace
{
void SetCachedPtrHook(ScriptingObject* wrapper, Object* object)
{
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, object);
}

bool DerivesFromOrIs(ScriptingClass* klass, ScriptingClass* base)
{
    return base && scripting_class_has_parent(klass, base);
}

// A found object qualifies for the mode (the hide flag, persistence and activity rules).
bool QualifiesForFind(Object& object, Scripting::FindMode mode)
{
    if (mode == Scripting::kFindAnything)
        return true;
    if ((object.GetHideFlags() & 4) != 0)
        return false;
    if (mode != Scripting::kFindActiveSceneObjects)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.Is<Korvo::GameObject>())
        return static_cast<Korvo::GameObject&>(object).IsActive();
    if (object.Is<Korvo::Component>())
    {
        auto& component = static_cast<Korvo::Component&>(object);
        // A script behaviour without a game object is a scriptable object.
        if (component.GetGameObjectPtr() == nullptr)
            return object.GetClassID() == kScriptBehaviourClassID;
        return component.IsActive();
    }
    return true;
}

// Wrappers gathered by one search: on the stack while they fit in this many bytes.
const size_t kFindStackBufferBytes = 2000;
}

TrackedReferenceBase::~TrackedReferenceBase()
{
    if (m_ScriptingHandle == 0)
        return;
    if (ScriptingObject* wrapper = scripting_gchandle_get_target(m_ScriptingHandle))
        static_cast<ReravUveruv::TrackedReference*>(wrapper)->ptr = nullptr;
    scripting_gchandle_free(m_ScriptingHandle);
    m_ScriptingHandle = 0;
}

namespace Scripting
{
void InstallObjectScriptingHooks()
{
    ObjectScriptingHooks hooks;
    hooks.gchandleNew = &scripting_gchandle_new;
    hooks.gchandleFree = &scripting_gchandle_free;
    hooks.setCachedPtrOnWrapper = &SetCachedPtrHook;
    hooks.setInstanceIDOnWrapper = &SetInstanceIDOnScriptingWrapper;
    SetObjectScriptingHooks(hooks);
    SetScriptingWrapperLookup(&ScriptingWrapperFor);
}

ScriptingObject* ScriptingWrapperFor(Object* object)
{
    if (!object)
        return nullptr;
    if (ScriptingObject* cached = object->GetCachedScriptingObject())
        return cached;
    // A script behaviour's wrapper is its script instance, which only the behaviour makes.
    if (object->GetClassID() == kScriptBehaviourClassID)
        return nullptr;
    ScriptingObject* wrapper = InstantiateScriptingWrapperForClassID(object->GetClassID());
    if (!wrapper)
        return nullptr;
    return ConnectScriptingWrapperToObject(wrapper, object);
}

ScriptingObject* ConnectScriptingWrapperToObject(ScriptingObject* wrapper, Object* object)
{
    if (GetObjectScriptingHooks().gchandleNew == nullptr)
        InstallObjectScriptingHooks();
    ObjectCreationLock lock;
    if (ScriptingObject* linked = object->GetCachedScriptingObject())
        return linked; // the fresh wrapper stays unlinked and is freed at the next safe point
    SetCachedPtrOnScriptingWrapper(wrapper, object);
    SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

ScriptingObject* GetScriptingWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ScriptingWrapperFor(InstanceIDToObject(instanceID));
}

ScriptingObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* record, ScriptingClass* klass)
{
    if (!record)
        return nullptr;
    if (record->m_ScriptingHandle != 0)
    {
        if (ScriptingObject* target = scripting_gchandle_get_target(record->m_ScriptingHandle))
            return target;
        scripting_gchandle_free(record->m_ScriptingHandle);
        record->m_ScriptingHandle = 0;
    }
    // Only a TrackedReference has the `ptr` field written below.
    if (!klass || !DerivesFromOrIs(klass, ScriptRuntime::ClassOf<ReravUveruv::TrackedReference>()))
        return nullptr;
    ScriptingObject* wrapper = scripting_object_new(klass);
    record->m_ScriptingHandle = scripting_gchandle_new(wrapper);
    static_cast<ReravUveruv::TrackedReference*>(wrapper)->ptr = record;
    return wrapper;
}

int GetClassIDFromScriptingClass(ScriptingClass* klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (!klass || !DerivesFromOrIs(klass, core.object))
        return -1;
    const bool scriptIsBehaviour = DerivesFromOrIs(klass, core.viroZizuvadez) || DerivesFromOrIs(klass, core.scriptableObject);
    for (ScriptingClass* c = klass; c; c = scripting_class_get_parent(c))
    {
        const char* name = scripting_class_get_name(c);
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(scripting_class_get_namespace(c), kEngineNameSpace) == 0)
            name = "ViroZizuvadez";
        int classID = Object::StringToClassID(name);
        if (classID >= 0 && classID < Object::GetMaxClassID() &&
            scriptIsBehaviour != Object::IsDerivedFromClassID(classID, kScriptBehaviourClassID))
            classID = -1;
        if (classID >= 0 && classID < Object::GetMaxClassID())
            return classID;
    }
    return -1;
}

ScriptingArray* CreateScriptingArrayFromScriptingObjects(ScriptingObject** objects, int count,
                                                         ScriptingClass* elementClass)
{
    ScriptingArray* array = scripting_array_new(elementClass, sizeof(ScriptingObject*), size_t(count));
    for (int i = 0; i < count; ++i)
        SetScriptingArrayObjectElementImpl(array, size_t(i), objects[i]);
    return array;
}

ScriptingArray* FindObjectsOfType(ScriptingObject* systemType, FindMode mode)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from ReravUveruv.Object. Type is ") +
                    scripting_class_get_name(klass) + ".");
        return nullptr;
    }

    dynamic_array<Object*> found;
    Object::FindObjectsOfType(classID, found, true);

    // One pointer per object (the original reckoned four bytes each).
    ScriptingObject* stackBuffer[kFindStackBufferBytes / sizeof(ScriptingObject*)];
    std::vector<ScriptingObject*> heapBuffer;
    ScriptingObject** wrappers = stackBuffer;
    if (found.size() > sizeof stackBuffer / sizeof stackBuffer[0])
    {
        heapBuffer.resize(found.size());
        wrappers = heapBuffer.data();
    }

    int count = 0;
    for (Object* object : found)
    {
        if (!QualifiesForFind(*object, mode))
            continue;
        ScriptingObject* wrapper = ScriptingWrapperFor(object);
        if (wrapper && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            wrappers[count++] = wrapper;
    }
    return CreateScriptingArrayFromScriptingObjects(wrappers, count, klass);
}

ScriptingMethod GetMethodWithSearchOptions(ScriptingClass* klass, const char* methodName,
                                           ScriptingMethodFiltering::MethodSearchFilter filter)
{
    using namespace ScriptingMethodFiltering;
    for (ScriptingClass* c = klass; c; c = scripting_class_get_parent(c))
    {
        ScriptingMethod method = scripting_class_get_method_from_name_filter(c, methodName, -1, filter | kFilterDeclaredOnly);
        if (!method.IsNull() || (filter & kFilterDeclaredOnly))
            return method;
    }
    return ScriptingMethod::Null;
}

ScriptingMethod GetOverrideMethodOnly(const char* methodName, ScriptingClass* klass, ScriptingClass* stopClass)
{
    for (ScriptingClass* c = klass; c && c != stopClass; c = scripting_class_get_parent(c))
    {
        ScriptingMethod method = GetMethodWithSearchOptions(c, methodName, ScriptingMethodFiltering::kFilterDeclaredOnly);
        if (!method.IsNull())
            return method;
    }
    return ScriptingMethod::Null;
}

ScriptingClass* GetFirstNonGenericParentClass(ScriptingClass* klass, ScriptingClass* stopClass)
{
    for (ScriptingClass* c = klass; c; c = scripting_class_get_parent(c))
        if (c == stopClass || !(scripting_class_is_generic(c) || scripting_class_is_inflated(c)))
            return c;
    return nullptr;
}
}

int ScriptingStringToProperty(ICallString& name)
{
    if (name.IsNull())
        return -1;
    return Vistrel::GetFastPropertyIndexByName(name.AsUTF8().c_str());
}

ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> array =
        ScriptRuntime::NewArray<ScriptRuntime::String>(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        (*array)[i] = ScriptRuntime::String(strings[i]);
    return array.Get(); // the caller's reference takes it before the next safe point
}

void StringScriptingToVector(ScriptingArray* strings, std::vector<std::string>& out)
{
    const size_t count = GetScriptingArraySize(strings);
    for (size_t i = 0; i < count; ++i)
        out.push_back(scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(strings, i)));
}
