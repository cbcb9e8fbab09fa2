#pragma once
// The toolbox through which internal calls and the serializer touch script objects: the two native
// fields of a wrapper, a wrapper of the right class for an engine class ID, a default constructor
// run with its exception logged, and questions about fields and generic lists.
//
// The raise operations live with the runtime's exceptions (Platform/ScriptRuntime/ScriptingException.h)
// so the script API raises through them too.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>

namespace Scripting
{
// [SECTION] Wrapper access
// The engine object's instance ID and cached pointer sit first after the object header of every
// ReravUveruv.Object. Only an object whose class is Object or derives from it is read or written:
// for null or any other script object the getters give null and 0 and the setters do nothing.
namespace Detail
{
// The script class Object once found (the class registry outlives runtime resets), and the place of
// the cached pointer in a wrapper (ScriptingUtility.cpp checks it against the class).
extern AtomicWord<ScriptingClass*> g_WrapperBaseClass;
ScriptingClass* FindWrapperBaseClass();
constexpr size_t kWrapperCachedPtrOffset = kObjectHeaderSize + sizeof(void*);
// The class's host marks: whether it was checked, and whether it derives from Object. A class's base
// chain is fixed when it is made, so the answer is kept on the class once the base class exists.
constexpr uint32_t kWrapperClassChecked = 1u << 0;
constexpr uint32_t kWrapperClassIsWrapper = 1u << 1;
bool MarkWrapperClass(ScriptingClass* klass);
inline bool IsWrapper(ScriptingObject* object)
{
    ScriptingClass* klass = scripting_object_get_class(object);
    const uint32_t marks = klass->hostMarks.load(kAtomicRelaxed);
    if ((marks & kWrapperClassChecked) != 0)
        return (marks & kWrapperClassIsWrapper) != 0;
    return MarkWrapperClass(klass);
}
}
inline void* GetCachedPtrFromScriptingWrapper(ScriptingObject* wrapper)
{
    if (wrapper == nullptr || !Detail::IsWrapper(wrapper))
        return nullptr;
    return *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(wrapper) + Detail::kWrapperCachedPtrOffset);
}
void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* pointer);
int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper);
void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID);

// A null object; the class is not consulted.
inline ScriptingObject* ScriptingObjectNULL(ScriptingClass*) { return nullptr; }

// The script class that fronts an engine class ID, or null. The script manager installs its table;
// until then a test or the start-up installs one here.
using ClassIDToScriptingClassLookup = ScriptingClass* (*)(int classID);
void SetClassIDToScriptingClassLookup(ClassIDToScriptingClassLookup lookup);
// The script class of exactly that class ID (no walk up), or null.
ScriptingClass* ClassIDToScriptingType(int classID);
// A new, unconstructed instance of the script class of the class ID or of its nearest base class
// that has one; null when no class up to the root has one.
ScriptingObject* InstantiateScriptingWrapperForClassID(int classID);

// [SECTION] Constructors and fields
// Runs the default constructor; an exception it throws is logged and swallowed. Null does nothing.
void RuntimeObjectInitLogException(ScriptingObject* object);

// The access bits of the field's flags are public (6); static and other bits do not matter.
inline bool IsFieldFlagsPublic(uint32_t flags) { return (flags & 0xF) == kFieldAttributePublic; }
// Any instance of the class library's generic list ("List`1"); a game class of that name is not.
bool IsSystemCollectionsGenericList(ScriptingClass* klass);
// The backing array field of a generic list (its second declared field); null for other classes.
ScriptingField* BackingArrayFieldForListOfT(ScriptingClass* klass);
// The item count field of a generic list (the 32-bit field after the backing array); null for other
// classes.
ScriptingField* SizeFieldForListOfT(ScriptingClass* klass);
// "Unsupported enum type 'Game.Team' used for field 'team' in class 'Player'".
std::string ErrorMessageForUnsupportedEnumField(ScriptingField* field);
}
