#pragma once
// What the object model needs of the persistent manager and of the script runtime, as two small
// seams. The serialized-file layer and the script bridge install their implementations at start-up;
// until then loading finds nothing and wrappers are not touched.

#include <cstdint>
#include <string>

class Object;
struct ScriptingObject;

// Local serialized-file index and path ID of an object reference inside the file being transferred.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1,
};

// The persistent manager's services. Every function has a neutral default so a test or a tool can
// override only what it uses.
class PersistentObjectSource
{
public:
    virtual ~PersistentObjectSource() = default;

    // The object of a loaded instance ID, read from its file when not in memory; null when the ID
    // names nothing loadable.
    virtual Object* ReadObject(int instanceID) { return nullptr; }
    virtual bool IsObjectAvailable(int instanceID) { return false; }
    virtual Object* PreallocateObjectThreaded(int instanceID) { return nullptr; }
    virtual Object* GetPartiallyLoadedObject(int instanceID) { return nullptr; }
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) {}
    virtual void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
    {
        out = LocalSerializedObjectIdentifier();
    }
    virtual void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& in, int& out)
    {
        out = 0;
    }
    virtual int GetInstanceIDFromPathAndFileID(const std::string& path, long long fileID) { return 0; }
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count) {}
    // Non-zero on failure.
    virtual int LoadFileCompletely(const std::string& path) { return 1; }
    // Raises the next loaded instance ID and calls Object::DoneLoadingManagers().
    virtual void DoneLoadingManagers();
};

// Null restores the built-in source that finds nothing.
void SetPersistentObjectSource(PersistentObjectSource* source);
PersistentObjectSource& GetPersistentObjectSource();

// The script runtime's wrapper and handle calls. Null members are skipped.
struct ObjectScriptingHooks
{
    uint32_t (*gchandleNew)(ScriptingObject* wrapper) = nullptr;
    void (*gchandleFree)(uint32_t handle) = nullptr;
    void (*setCachedPtrOnWrapper)(ScriptingObject* wrapper, Object* object) = nullptr;
    void (*setInstanceIDOnWrapper)(ScriptingObject* wrapper, int instanceID) = nullptr;
};

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks);
const ObjectScriptingHooks& GetObjectScriptingHooks();
