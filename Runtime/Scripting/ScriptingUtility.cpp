#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <atomic>
#include <cstddef>
#include <string_view>
#include <typeinfo>

namespace Scripting
{
namespace Detail
{
AtomicWord<ScriptingClass*> g_WrapperBaseClass{nullptr};

// Looked up without raising: null until the engine image is registered.
ScriptingClass* FindWrapperBaseClass()
{
    ScriptingClass* klass = ScriptRuntime::FindClassForNativeType(typeid(ReravUveruv::Object));
    if (klass != nullptr)
        g_WrapperBaseClass.store(klass, kAtomicRelease);
    return klass;
}

bool MarkWrapperClass(ScriptingClass* klass)
{
    ScriptingClass* base = g_WrapperBaseClass.load(kAtomicAcquire);
    if (base == nullptr && (base = FindWrapperBaseClass()) == nullptr)
        return false; // asked again once the engine image is registered
    const bool wrapper = scripting_class_has_parent(klass, base);
    klass->hostMarks.fetch_or(kWrapperClassChecked | (wrapper ? kWrapperClassIsWrapper : 0u), kAtomicRelaxed);
    return wrapper;
}
}

namespace
{
std::atomic<ClassIDToScriptingClassLookup> s_ClassIDLookup{nullptr};

static_assert(offsetof(ReravUveruv::Object, m_CachedPtr) == Detail::kWrapperCachedPtrOffset,
              "the cached pointer sits one pointer after the object header");

// The object as a wrapper when its class is Object or derives from it; null for any other script
// object (a pointer-field object, a list, a plain game class), which has no such fields to touch.
ReravUveruv::Object* AsWrapper(ScriptingObject* wrapper)
{
    if (wrapper == nullptr || !Detail::IsWrapper(wrapper))
        return nullptr;
    return static_cast<ReravUveruv::Object*>(wrapper);
}
}

void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* pointer)
{
    if (ReravUveruv::Object* object = AsWrapper(wrapper))
        object->m_CachedPtr = pointer;
}

int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper)
{
    ReravUveruv::Object* object = AsWrapper(wrapper);
    return object != nullptr ? object->m_InstanceID : 0;
}

void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID)
{
    if (ReravUveruv::Object* object = AsWrapper(wrapper))
        object->m_InstanceID = instanceID;
}

void SetClassIDToScriptingClassLookup(ClassIDToScriptingClassLookup lookup)
{
    s_ClassIDLookup.store(lookup);
}

ScriptingClass* ClassIDToScriptingType(int classID)
{
    ClassIDToScriptingClassLookup lookup = s_ClassIDLookup.load();
    return lookup ? lookup(classID) : nullptr;
}

ScriptingObject* InstantiateScriptingWrapperForClassID(int classID)
{
    ClassIDToScriptingClassLookup lookup = s_ClassIDLookup.load();
    if (!lookup)
        return nullptr;
    // Class ID 0 is tried only as the starting ID; the walk up stops on reaching it.
    for (int id = classID;;)
    {
        if (ScriptingClass* klass = lookup(id))
            return scripting_object_new(klass);
        id = Object::GetSuperClassID(id);
        if (id == 0)
            return nullptr;
    }
}

void RuntimeObjectInitLogException(ScriptingObject* object)
{
    if (!object)
        return;
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    if (exception)
        LogException(exception, 0, std::string());
}

bool IsSystemCollectionsGenericList(ScriptingClass* klass)
{
    return klass && klass->image == scripting_get_corlib() && std::string_view(klass->name) == "List`1";
}

namespace
{
// A field of a generic list by its declaration index (the static capacity, the backing array, the
// count, the version).
ScriptingField* ListFieldAt(ScriptingClass* klass, size_t index)
{
    if (!IsSystemCollectionsGenericList(klass))
        return nullptr;
    return klass->fields.size() > index ? klass->fields[index] : nullptr;
}
}

ScriptingField* BackingArrayFieldForListOfT(ScriptingClass* klass) { return ListFieldAt(klass, 1); }

ScriptingField* SizeFieldForListOfT(ScriptingClass* klass) { return ListFieldAt(klass, 2); }



std::string ErrorMessageForUnsupportedEnumField(ScriptingField* field)
{
    char* typeName = scripting_type_get_name(scripting_field_get_type(field));
    std::string message = ScriptRuntime::Format("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                                typeName ? typeName : "", scripting_field_get_name(field),
                                                scripting_class_get_name(scripting_field_get_parent(field)));
    scripting_free(typeName);
    return message;
}
}
