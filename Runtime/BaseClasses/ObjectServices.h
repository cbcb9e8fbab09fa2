#pragma once
// What the object model needs beyond the persistent manager (Runtime/Interfaces/IPersistentManager.h):
// the serialized-file layer's conversion between instance IDs and local file references, and the
// script runtime's wrapper and handle calls. Both are small hook sets installed at start-up; until
// then references convert to nothing and wrappers are not touched.

#include <cstdint>

class Object;
class ScriptingObject;

// Local serialized-file index and path ID of an object reference inside the file being transferred.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

struct SerializedObjectIdentifierHooks
{
    void (*instanceIDToLocal)(int instanceID, LocalSerializedObjectIdentifier& out) = nullptr;
    void (*localToInstanceID)(const LocalSerializedObjectIdentifier& in, int& out) = nullptr;
};

void SetSerializedObjectIdentifierHooks(const SerializedObjectIdentifierHooks& hooks);

// Null members are skipped.
struct ObjectScriptingHooks
{
    uint32_t (*gchandleNew)(ScriptingObject* wrapper) = nullptr;
    void (*gchandleFree)(uint32_t handle) = nullptr;
    void (*setCachedPtrOnWrapper)(ScriptingObject* wrapper, Object* object) = nullptr;
    void (*setInstanceIDOnWrapper)(ScriptingObject* wrapper, int instanceID) = nullptr;
};

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks);
const ObjectScriptingHooks& GetObjectScriptingHooks();
