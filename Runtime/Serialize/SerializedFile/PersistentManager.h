#pragma once
// PersistentManager: the one owner of every opened serialized file and of the link between stored
// object identities and instance IDs. Paths become stream indices; a stream's file opens when its
// objects are first needed; objects are read on demand on the main thread or in lists and whole
// files on the loading thread, wait in the activation queue, and are integrated (registered and
// awakened) on the main thread.
//
// Index
// [SECTION] Records
// [SECTION] PersistentManager
// [SECTION] PathNamePersistentManager and the process's manager
//
// Locks: the manager lock (streams, files, remapper, active streams), the integration lock (the
// activation queue) and the memory-path lock, all recursive, taken in the order manager,
// integration, object creation. Operations named ...Internal expect the manager lock held.

#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/Remapper.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>


// [SECTION] Records

struct StreamNameSpace
{
    SerializedFile* stream = nullptr;
    std::unique_ptr<std::vector<int64_t>> destroyedObjects;
    int loadError = 0;
};

struct ThreadedAwakeData
{
    int instanceID = 0;
    const TypeTree* typeTree = nullptr;
    Object* object = nullptr;
    bool readThroughTypeTree = false;
    bool completed = false;
    bool loadBegun = false;
};

// What a script component needs when it is produced from a file: its script (found without
// loading, null when neither queued nor in memory) and the script's instance ID. Installed by the
// script layer; without it components are produced without a script instance.
typedef void (*ScriptComponentProduceHook)(Object& component, int scriptInstanceID, Object* script);
void SetScriptComponentProduceHook(ScriptComponentProduceHook hook);

// [SECTION] PersistentManager

class PersistentManager : public IPersistentManager
{
public:
    PersistentManager(int unused, int cacheBlockCount);
    ~PersistentManager() override;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

    // Path table (the derived class).
    virtual int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathNameInternal(int index) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int index) = 0;

    // Streams.
    StreamNameSpace& GetStreamNameSpaceInternal(int index);
    bool LoadFileStream(const std::string& path, const std::string& actualPath, TransferInstructionFlags options,
                        uint64_t readOffset = 0, uint64_t readEndOffset = 0xFFFFFFFF);
    void UnloadStream(const std::string& path, bool cleanupDestroyedObjects = true);
    void UnloadNonDirtyStreams();
    bool IsStreamLoaded(const std::string& path);
    bool HasMemoryOrCachedSerializedFile(const std::string& path);
    SerializedFile* GetSerializedFileInternal(const std::string& path);
    std::string GetLoadErrorMessageFromPath(const std::string& path);
    void SetPathRemap(const std::string& path, const std::string& absolutePath) override;
    std::string RemapToAbsolutePath(const std::string& path) const;
    std::string RemapPath(const std::string& path) const override { return RemapToAbsolutePath(path); }
    size_t GetStreamCount() const { return m_Streams.size(); }

    // Objects.
    int GetInstanceIDFromPathAndFileID(const std::string& path, long long pathID) override;
    int GetClassIDFromPathAndFileID(const std::string& path, int64_t pathID);
    int GetSerializedClassID(int instanceID);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out);
    bool IsObjectAvailable(int instanceID) override;
    SerializedFile* GetSerializedFileInternalIfObjectAvailable(int fileIndex, int64_t pathID);
    void GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& out);
    void GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& outPathIDs,
                                          dynamic_array<int>& outClassIDs);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& outSet);
    bool RemoveObjectsFromPath(const std::string& path);
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;
    void DestroyFromFileInternal(int instanceID);

    // Identifiers.
    void PostLoadStreamNameSpace(StreamNameSpace& stream, int index);
    void LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local, int& out);
    void LocalSerializedObjectIdentifierToInstanceIDInternal(int stream, const LocalSerializedObjectIdentifier& local,
                                                             int& out);
    void InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID, LocalSerializedObjectIdentifier& out);
    LocalSerializedObjectIdentifier GlobalToLocalSerializedFileIndexInternal(const SerializedObjectIdentifier& id);
    void DoneLoadingManagers() override;
    Remapper& GetRemapper() { return *m_Remapper; }
    // The stream a writer stores references for (-1: none, references are stored as null).
    void SetActiveWriteStream(int index) { m_ActiveNameSpaceWrite = index; }
    int GetActiveReadStream() const { return m_ActiveNameSpaceRead; }

    // Loading (loading thread, or the main thread at start-up).
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    void LoadObjectsThreaded(const int* instanceIDs, int count) override;
    // True when the file could not be found or opened (logged; LastLoadFailed tells later).
    bool LoadFileCompletelyThreaded(const std::string& path, const int64_t* pathIDs, int* instanceIDs, int count,
                                    bool sceneMode, LoadProgress& progress);
    int LoadFileCompletely(const std::string& path) override;
    Object* ReadObjectThreaded(int instanceID);
    Object* PreallocateObjectThreaded(int instanceID) override;
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    void ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue);
    // The path of the last whole-file load that failed since the previous call, or empty.
    std::string TakeLastLoadFailure();

    // Main thread.
    Object* ReadObject(int instanceID, int awakeMode) override;
    bool ReloadFromDisk(Object& object) override;
    Object* IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID);
    void IntegrateAllThreadedObjects();
    // The same, with beforeAwake called once the objects are in place and afterAwake once they are
    // awakened, each with the queue (either may be empty).
    void IntegrateAllThreadedObjects(const std::function<void(AwakeFromLoadQueue&)>& beforeAwake,
                                     const std::function<void(AwakeFromLoadQueue&)>& afterAwake);
    void LoadAndIntegrateAllPreallocatedObjects();
    void ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue);
    void ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned count, AwakeFromLoadQueue& queue);

    // Any thread.
    Object* GetPartiallyLoadedObject(int instanceID) override;
    Object* GetFromActivationQueue(int instanceID);
    size_t GetActivationQueueSize();

protected:
    void AddStream();
    void CleanupStream(StreamNameSpace& stream, bool cleanupDestroyedObjects);
    void CleanupAllStreams();

private:
    Object* CreateThreadActivationQueueEntry(SerializedFile& file, const SerializedObjectIdentifier& id,
                                                        int instanceID, bool loadBegun);
    Object* ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& id, int instanceID,
                                  ObjectCreationMode mode);
    void PostReadActivationQueue(int instanceID, const TypeTree* typeTree, bool readThroughTypeTree);
    void LoadRemainingPreallocatedObjectsInternal();
    void ReadObjectIntoQueue(SerializedFile& file, const SerializedObjectIdentifier& id, int instanceID,
                             bool persistent, Object& object);
    bool IsLoadBegun(int instanceID);
    void ReportLoadFailure(const std::string& path, int loadError);

    typedef google::dense_hash_map<int, ThreadedAwakeData> ActivationQueue;

    std::vector<StreamNameSpace> m_Streams;
    std::vector<std::map<int, int>> m_GlobalToLocalNameSpace;
    std::vector<std::map<int, int>> m_LocalToGlobalNameSpace;
    std::unique_ptr<Remapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_Remap; // sorted, case-insensitive
    std::set<std::string> m_MemoryStreams;
    int m_ActiveNameSpaceRead = -1;
    int m_ActiveNameSpaceWrite = -1;
    int m_CacheBlockCount;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryLoadedOrCachedPathsMutex;
    ActivationQueue m_ThreadActivationQueue;
    std::string m_LastLoadFailure;
};

// [SECTION] PathNamePersistentManager and the process's manager

class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int unused, int cacheBlockCount) : PersistentManager(unused, cacheBlockCount) {}
    ~PathNamePersistentManager() override;

    int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string PathIDToPathNameInternal(int index) override;
    FileIdentifier PathIDToFileIdentifierInternal(int index) override;

private:
    std::vector<std::string> m_PathNames;
    std::map<std::string, int> m_PathNameToIndex;
};

// Makes InitPathNamePersistentManager create the PathNamePersistentManager (cache-block count 2).
void InstallPathNamePersistentManager();
// The process's manager when it is this system's, else null.
PersistentManager* GetSerializedFilePersistentManager();
// Points the object model's reference conversion at the process's manager (cleared without one).
void InstallPersistentManagerIdentifierHooks();

// The persistent manager's side of the loading queue's services (PreloadServices): threaded
// object loads, the hand-over of loaded objects to the time-sliced integrator and the integration
// lock, all on the process's manager (nothing happens without one). The other services keep their
// null behaviour. The loading queue and its time-sliced integrator (LoadProgress,
// TimeSliceAwakeFromLoadQueue) are the preload manager's.
class PersistentManagerPreloadServices : public PreloadServices
{
public:
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress) override;
    void ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue) override;
    bool TryLockIntegrationMutex() override;
    void IntegrateObjectAndUnlockIntegrationMutex(int instanceID) override;
};
