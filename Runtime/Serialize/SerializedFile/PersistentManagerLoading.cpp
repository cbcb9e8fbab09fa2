// Index
// [SECTION] Hooks
// [SECTION] Activation-queue entries
// [SECTION] Reading on the loading thread
// [SECTION] Lists and whole files
// [SECTION] Integration on the main thread
// [SECTION] The loading queue's services

#include "Runtime/Serialize/SerializedFile/PersistentManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
ScriptComponentProduceHook s_ScriptComponentProduceHook = nullptr;

const ClassIDType kZamoScriptClassID = 115;
const AwakeFromLoadMode kLoadedFromDiskAwakeMode = AwakeFromLoadMode(3);

const char kRecursiveSerializationError[] =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. Constructors of "
    "script classes may not load objects either; move such code to OnEnable. See the stack trace for the caller.";

Object* RegistryLookup(int instanceID)
{
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    return object;
}
}

// [SECTION] Hooks

void SetScriptComponentProduceHook(ScriptComponentProduceHook hook)
{
    s_ScriptComponentProduceHook = hook;
}

// [SECTION] Activation-queue entries

Object* PersistentManager::CreateThreadActivationQueueEntry(SerializedFile& file, const SerializedObjectIdentifier& id,
                                                            int instanceID, bool loadBegun)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_ThreadActivationQueue.find(instanceID);
    if (found != m_ThreadActivationQueue.end())
    {
        if (loadBegun)
            found->second.loadBegun = true;
        return found->second.object;
    }
    Object* object = ProduceObjectInternal(file, id, instanceID, kCreateObjectFromNonMainThread);
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData data;
    data.instanceID = instanceID;
    data.object = object;
    data.loadBegun = loadBegun;
    m_ThreadActivationQueue[instanceID] = data;
    return object;
}

Object* PersistentManager::ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& id,
                                                 int instanceID, ObjectCreationMode mode)
{
    int classID = 0;
    LocalSerializedObjectIdentifier script;
    MemLabelIdentifier label = kMemBaseObject;
    if (!file.GetProduceData(id.pathID, classID, script, label))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, label, mode);
    if (object == nullptr)
    {
        ErrorString(Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped from "
                           "the build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                           classID));
        return nullptr;
    }
    if (script.localIdentifierInFile == 0 || !object->IsDerivedFrom(kScriptBehaviourClassID))
        return object;
    int scriptInstanceID = 0;
    LocalSerializedObjectIdentifierToInstanceIDInternal(id.serializedFileIndex, script, scriptInstanceID);
    Object* scriptObject = GetFromActivationQueue(scriptInstanceID);
    if (scriptObject == nullptr)
        scriptObject = RegistryLookup(scriptInstanceID);
    if (scriptObject != nullptr && !scriptObject->IsDerivedFrom(kZamoScriptClassID))
        scriptObject = nullptr;
    if (s_ScriptComponentProduceHook != nullptr)
        s_ScriptComponentProduceHook(*object, scriptInstanceID, scriptObject);
    return object;
}

void PersistentManager::PostReadActivationQueue(int instanceID, const TypeTree* typeTree, bool readThroughTypeTree)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_ThreadActivationQueue.find(instanceID);
    if (found == m_ThreadActivationQueue.end())
        return;
    found->second.object->AwakeFromLoadThreaded();
    found->second.typeTree = typeTree;
    found->second.readThroughTypeTree = readThroughTypeTree;
    found->second.completed = true;
}

bool PersistentManager::IsLoadBegun(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_ThreadActivationQueue.find(instanceID);
    return found != m_ThreadActivationQueue.end() && found->second.loadBegun;
}

Object* PersistentManager::GetPartiallyLoadedObject(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_ThreadActivationQueue.find(instanceID);
    return found != m_ThreadActivationQueue.end() && found->second.completed ? found->second.object : nullptr;
}

Object* PersistentManager::GetFromActivationQueue(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_ThreadActivationQueue.find(instanceID);
    return found != m_ThreadActivationQueue.end() ? found->second.object : nullptr;
}

size_t PersistentManager::GetActivationQueueSize()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ThreadActivationQueue.size();
}

// [SECTION] Reading on the loading thread

void PersistentManager::ReadObjectIntoQueue(SerializedFile& file, const SerializedObjectIdentifier& id, int instanceID,
                                            bool persistent, Object& object)
{
    const int previous = m_ActiveNameSpaceRead;
    m_ActiveNameSpaceRead = id.serializedFileIndex;
    const TypeTree* typeTree = nullptr;
    bool readThroughTypeTree = false;
    file.ReadObject(id.pathID, kCreateObjectFromNonMainThread, persistent, &typeTree, &readThroughTypeTree, object);
    m_ActiveNameSpaceRead = previous;
    PostReadActivationQueue(instanceID, typeTree, readThroughTypeTree);
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto found = m_ThreadActivationQueue.find(instanceID);
        if (found != m_ThreadActivationQueue.end() && found->second.loadBegun)
            return found->second.object;
    }
    SerializedObjectIdentifier id;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id))
        return nullptr;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(id.serializedFileIndex, id.pathID);
    if (file == nullptr)
        return nullptr;
    Object* object = CreateThreadActivationQueueEntry(*file, id, instanceID, true);
    if (object == nullptr)
        return nullptr;
    ReadObjectIntoQueue(*file, id, instanceID, true, *object);
    return object;
}

Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    // Only ever called inside a read, whose thread owns the manager lock already; taking it first
    // keeps the one lock order (manager, integration, object creation).
    Mutex::AutoLock lock(m_Mutex);
    Mutex::AutoLock integration(m_IntegrationMutex);
    if (Object* object = RegistryLookup(instanceID))
        return object;
    auto found = m_ThreadActivationQueue.find(instanceID);
    if (found != m_ThreadActivationQueue.end())
        return found->second.object;
    SerializedObjectIdentifier id;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id))
        return nullptr;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(id.serializedFileIndex, id.pathID);
    if (file == nullptr)
        return nullptr;
    return CreateThreadActivationQueueEntry(*file, id, instanceID, false);
}

void PersistentManager::LoadRemainingPreallocatedObjectsInternal()
{
    std::vector<int> pending;
    pending.reserve(100);
    for (;;)
    {
        pending.clear();
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            for (const auto& entry : m_ThreadActivationQueue)
                if (!entry.second.loadBegun)
                    pending.push_back(entry.first);
        }
        if (pending.empty())
            return;
        std::sort(pending.begin(), pending.end());
        for (int instanceID : pending)
        {
            if (ReadObjectThreaded(instanceID) != nullptr)
                continue;
            // Not readable after all: never offered again, so the loop ends.
            Mutex::AutoLock integration(m_IntegrationMutex);
            auto found = m_ThreadActivationQueue.find(instanceID);
            if (found != m_ThreadActivationQueue.end())
                found->second.loadBegun = true;
        }
    }
}

void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        std::vector<int> queued;
        queued.reserve(m_ThreadActivationQueue.size());
        for (const auto& entry : m_ThreadActivationQueue)
            queued.push_back(entry.first);
        std::sort(queued.begin(), queued.end());
        for (int i = 0; i < count; ++i)
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    LockObjectCreation();
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
    UnlockObjectCreation();
}

// [SECTION] Lists and whole files

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count)
{
    LoadProgress progress(nullptr, 0.0f, 0);
    LoadObjectsThreaded(instanceIDs, count, progress);
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    CheckInstanceIDsLoaded(ids.data(), count);
    for (int instanceID : ids)
    {
        progress.ItemStarting();
        // A list naming one object twice reads it once.
        if (instanceID == 0 || IsLoadBegun(instanceID))
            continue;
        SerializedObjectIdentifier id;
        if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id))
            continue;
        SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(id.serializedFileIndex, id.pathID);
        if (file == nullptr)
            continue;
        Object* object = CreateThreadActivationQueueEntry(*file, id, instanceID, true);
        if (object == nullptr)
            continue;
        ReadObjectIntoQueue(*file, id, instanceID, true, *object);
        progress.ItemLoaded(object);
    }
    LoadRemainingPreallocatedObjectsInternal();
}

void PersistentManager::ReportLoadFailure(const std::string& path, int loadError)
{
    m_LastLoadFailure = path;
    if (loadError == kSerializedFileLoadNewer)
        ErrorString(Format("Failed to load '%s' because its serialized file version is higher than what this version "
                           "of Korvo supports.",
                           path.c_str()));
    else if (loadError == kSerializedFileLoadError)
        ErrorString(Format("Unknown error occurred while loading '%s'.", path.c_str()));
    else
        ErrorString(Format("Could not load '%s': the file does not exist.", path.c_str()));
}

bool PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int64_t* pathIDs, int* instanceIDs,
                                                   int count, bool sceneMode, LoadProgress& progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    StreamNameSpace& stream = GetStreamNameSpaceInternal(index);
    SerializedFile* file = stream.stream;
    if (file == nullptr)
    {
        ReportLoadFailure(path, stream.loadError);
        return true;
    }

    dynamic_array<int64_t> allPathIDs(kMemSerialization);
    std::vector<int> allInstanceIDs;
    if (count == -1)
    {
        GetAllFileIDs(path, allPathIDs);
        count = int(allPathIDs.size());
        pathIDs = allPathIDs.data();
        progress.totalItems += float(count);
        allInstanceIDs.assign(size_t(count), 0);
        instanceIDs = allInstanceIDs.data();
    }
    if (count <= 0)
        return false;

    if (sceneMode)
    {
        int64_t largest = 0;
        for (int i = 0; i < count; ++i)
            largest = std::max(largest, pathIDs[i]);
        if (!m_Remapper->SetupBlock(index, largest))
        {
            m_LastLoadFailure = path;
            return true;
        }
    }
    for (int i = 0; i < count; ++i)
        instanceIDs[i] = m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier{index, pathIDs[i]});
    if (!sceneMode)
        CheckInstanceIDsLoaded(instanceIDs, count);

    for (int i = 0; i < count; ++i)
    {
        progress.ItemStarting();
        if (instanceIDs[i] == 0 || IsLoadBegun(instanceIDs[i]))
            continue;
        const SerializedObjectIdentifier id{index, pathIDs[i]};
        Object* object = CreateThreadActivationQueueEntry(*file, id, instanceIDs[i], true);
        if (object == nullptr)
            continue;
        ReadObjectIntoQueue(*file, id, instanceIDs[i], !sceneMode, *object);
        progress.ItemLoaded(object);
    }
    LoadRemainingPreallocatedObjectsInternal();
    if (sceneMode)
        m_Remapper->ClearBlock();
    return false;
}

int PersistentManager::LoadFileCompletely(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    LoadProgress progress(nullptr, 0.0f, 0);
    const bool failed = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllThreadedObjects();
    return failed ? 1 : 0;
}

// [SECTION] Integration on the main thread

Object* PersistentManager::IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID)
{
    auto found = m_ThreadActivationQueue.find(instanceID);
    if (found == m_ThreadActivationQueue.end() || !found->second.completed)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    m_ThreadActivationQueue.erase(found);
    Object::RegisterInstanceID(object);
    m_IntegrationMutex.Unlock();
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*object, kLoadedFromDiskAwakeMode);
    return object;
}

void PersistentManager::ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    queue.Reserve(unsigned(m_ThreadActivationQueue.size()));
    std::vector<const ThreadedAwakeData*> entries;
    for (const auto& entry : m_ThreadActivationQueue)
        entries.push_back(&entry.second);
    std::sort(entries.begin(), entries.end(),
              [](const ThreadedAwakeData* a, const ThreadedAwakeData* b) { return a->instanceID < b->instanceID; });
    for (const ThreadedAwakeData* data : entries)
        if (data->object != nullptr)
            queue.Add(*data->object, data->typeTree, data->readThroughTypeTree, kLoadedFromDiskAwakeMode);
    m_ThreadActivationQueue.clear();
}

void PersistentManager::ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned count, AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    queue.Reserve(count);
    for (unsigned i = 0; i < count; ++i)
    {
        auto found = m_ThreadActivationQueue.find(instanceIDs[i]);
        if (found == m_ThreadActivationQueue.end())
            continue;
        if (found->second.object != nullptr)
            queue.Add(*found->second.object, found->second.typeTree, found->second.readThroughTypeTree,
                      kLoadedFromDiskAwakeMode);
        m_ThreadActivationQueue.erase(found);
    }
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    IntegrateAllThreadedObjects(nullptr, nullptr);
}

void PersistentManager::IntegrateAllThreadedObjects(const std::function<void(AwakeFromLoadQueue&)>& beforeAwake,
                                                    const std::function<void(AwakeFromLoadQueue&)>& afterAwake)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ExtractAwakeFromLoadQueue(queue);
    queue.RegisterObjectInstanceIDs();
    if (beforeAwake)
        beforeAwake(queue);
    queue.PersistentManagerAwakeFromLoad();
    if (afterAwake)
        afterAwake(queue);
}

void PersistentManager::LoadAndIntegrateAllPreallocatedObjects()
{
    Mutex::AutoLock lock(m_Mutex);
    Mutex::AutoLock integration(m_IntegrationMutex);
    while (!m_ThreadActivationQueue.empty())
    {
        LoadRemainingPreallocatedObjectsInternal();
        IntegrateAllThreadedObjects();
    }
}

void PersistentManager::ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    std::vector<int> ids;
    for (const auto& entry : m_ThreadActivationQueue)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        queue.Add(id);
}

Object* PersistentManager::ReadObject(int instanceID, int)
{
    m_IntegrationMutex.Lock();
    if (Object* object = IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID))
        return object;
    Mutex::AutoLock lock(m_Mutex);
    if (m_ActiveNameSpaceRead != -1)
    {
        ErrorString(kRecursiveSerializationError);
        return nullptr;
    }
    Object* object = ReadObjectThreaded(instanceID);
    if (object != nullptr)
        LoadAndIntegrateAllPreallocatedObjects();
    return object;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier id;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object.GetInstanceID(), id))
    {
        ErrorStringObjectID("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(id.serializedFileIndex, id.pathID);
    if (file == nullptr)
    {
        ErrorStringObjectID("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    const int previous = m_ActiveNameSpaceRead;
    m_ActiveNameSpaceRead = id.serializedFileIndex;
    const TypeTree* typeTree = nullptr;
    bool readThroughTypeTree = false;
    file->ReadObject(id.pathID, kCreateObjectFromNonMainThread, true, &typeTree, &readThroughTypeTree, object);
    object.AwakeFromLoadThreaded();
    m_ActiveNameSpaceRead = previous;
    object.AwakeFromLoad(kLoadedFromDiskAwakeMode);
    LoadAndIntegrateAllPreallocatedObjects();
    return true;
}

// [SECTION] The loading queue's services

void PersistentManagerPreloadServices::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (PersistentManager* manager = GetSerializedFilePersistentManager())
        manager->LoadObjectsThreaded(instanceIDs, count, progress);
}

void PersistentManagerPreloadServices::ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue)
{
    if (PersistentManager* manager = GetSerializedFilePersistentManager())
        manager->ExtractTimeSliceAwakeFromLoadQueue(queue);
}

bool PersistentManagerPreloadServices::TryLockIntegrationMutex()
{
    PersistentManager* manager = GetSerializedFilePersistentManager();
    return manager == nullptr || manager->GetIntegrationMutex().TryLock();
}

void PersistentManagerPreloadServices::IntegrateObjectAndUnlockIntegrationMutex(int instanceID)
{
    if (PersistentManager* manager = GetSerializedFilePersistentManager())
        manager->IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID);
}
