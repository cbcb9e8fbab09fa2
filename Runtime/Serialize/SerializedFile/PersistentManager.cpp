// Index
// [SECTION] The process's manager and the reference hooks
// [SECTION] Construction
// [SECTION] Path table
// [SECTION] Streams
// [SECTION] Object queries
// [SECTION] Identifiers
// (loading and integration: PersistentManagerLoading.cpp)

#include "Runtime/Serialize/SerializedFile/PersistentManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <algorithm>

namespace
{
// [SECTION] The process's manager and the reference hooks

PersistentManager* s_Manager = nullptr;

const char* const kResourceImageExtensions[] = {"resG", "res", "resS"};
const size_t kReadCacheBlockSize = 7168;

void HookInstanceIDToLocal(int instanceID, LocalSerializedObjectIdentifier& out)
{
    if (s_Manager != nullptr)
        s_Manager->InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, out);
}

void HookLocalToInstanceID(const LocalSerializedObjectIdentifier& in, int& out)
{
    if (s_Manager != nullptr)
        s_Manager->LocalSerializedObjectIdentifierToInstanceIDInternal(in, out);
}

std::string ToLowerASCII(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool IsBuiltinResourcesPath(const std::string& path)
{
    return StrICmp(path.c_str(), "library/korvo default resources") == 0 ||
           StrICmp(path.c_str(), "library/korvo editor resources") == 0;
}
}

void InstallPathNamePersistentManager()
{
    SetPersistentManagerFactory([]() -> IPersistentManager* { return new PathNamePersistentManager(0, 2); });
}

PersistentManager* GetSerializedFilePersistentManager()
{
    return s_Manager;
}

void InstallPersistentManagerIdentifierHooks()
{
    SerializedObjectIdentifierHooks hooks;
    if (s_Manager != nullptr)
    {
        hooks.instanceIDToLocal = &HookInstanceIDToLocal;
        hooks.localToInstanceID = &HookLocalToInstanceID;
    }
    SetSerializedObjectIdentifierHooks(hooks);
}

// [SECTION] Construction

PersistentManager::PersistentManager(int, int cacheBlockCount)
    : m_Remapper(new Remapper()), m_CacheBlockCount(cacheBlockCount)
{
    m_ThreadActivationQueue.set_empty_key(-1);
    m_ThreadActivationQueue.set_deleted_key(-2);
    s_Manager = this;
    InstallPersistentManagerIdentifierHooks();
    InitializeStdConverters();
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        CleanupAllStreams();
        m_Remapper.reset();
        CleanupStdConverters();
    }
    if (s_Manager == this)
    {
        s_Manager = nullptr;
        InstallPersistentManagerIdentifierHooks();
    }
}

void PersistentManager::CleanupAllStreams()
{
    for (StreamNameSpace& stream : m_Streams)
        CleanupStream(stream, true);
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

// [SECTION] Path table

int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    const std::string key = ToLowerASCII(path);
    auto found = m_PathNameToIndex.find(key);
    if (found != m_PathNameToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = int(m_PathNames.size());
    m_PathNameToIndex.emplace(key, index);
    m_PathNames.push_back(path);
    AddStream();
    return index;
}

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create)
{
    return InsertPathNameInternal(identifier.pathName, create);
}

std::string PathNamePersistentManager::PathIDToPathNameInternal(int index)
{
    return index >= 0 && size_t(index) < m_PathNames.size() ? m_PathNames[size_t(index)] : std::string();
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int index)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathNameInternal(index);
    return identifier;
}

void PersistentManager::AddStream()
{
    m_Streams.emplace_back();
    m_GlobalToLocalNameSpace.emplace_back();
    m_LocalToGlobalNameSpace.emplace_back();
}

// [SECTION] Streams

StreamNameSpace& PersistentManager::GetStreamNameSpaceInternal(int index)
{
    if (m_Streams[size_t(index)].stream != nullptr)
        return m_Streams[size_t(index)];
    const std::string path = PathIDToPathNameInternal(index);
    if (path.empty())
        return m_Streams[size_t(index)];
    const std::string actual = RemapToAbsolutePath(path);
    if (!IsFileCreated(actual.c_str()))
        return m_Streams[size_t(index)];
    const TransferInstructionFlags options = IsBuiltinResourcesPath(path) ? kIgnoreSerializedFileVersion : 0;

    SerializedFile* file = new SerializedFile();
    m_Streams[size_t(index)].stream = file;
    ResourceImageGroup group;
    for (int i = 0; i < 2; ++i)
    {
        const std::string imagePath = actual + "." + kResourceImageExtensions[i];
        if (IsFileCreated(imagePath.c_str()))
            group.resourceImages[i] = new ResourceImage(imagePath);
    }
    const int result = file->InitializeRead(actual, group, kReadCacheBlockSize, m_CacheBlockCount, options, 0, 0xFFFFFFFF);
    for (ResourceImage*& image : group.resourceImages)
        delete image; // left over only when the file refused them
    m_Streams[size_t(index)].loadError = result;
    if (result != kSerializedFileLoadSuccess)
    {
        file->Release();
        m_Streams[size_t(index)].stream = nullptr;
    }
    else
        PostLoadStreamNameSpace(m_Streams[size_t(index)], index);
    return m_Streams[size_t(index)];
}

bool PersistentManager::LoadFileStream(const std::string& path, const std::string& actualPath,
                                       TransferInstructionFlags options, uint64_t readOffset, uint64_t readEndOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    if (m_Streams[size_t(index)].stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(actualPath.c_str()))
        return false;
    SerializedFile* file = new SerializedFile();
    m_Streams[size_t(index)].stream = file;
    ResourceImageGroup empty;
    const int result = file->InitializeRead(actualPath, empty, kReadCacheBlockSize, m_CacheBlockCount, options,
                                            readOffset, readEndOffset);
    m_Streams[size_t(index)].loadError = result;
    if (result != kSerializedFileLoadSuccess)
    {
        file->Release();
        m_Streams[size_t(index)].stream = nullptr;
        return false;
    }
    file->SetIsMemoryStream(true);
    PostLoadStreamNameSpace(m_Streams[size_t(index)], index);
    Mutex::AutoLock pathLock(m_MemoryLoadedOrCachedPathsMutex);
    m_MemoryStreams.insert(path);
    return true;
}

void PersistentManager::CleanupStream(StreamNameSpace& stream, bool cleanupDestroyedObjects)
{
    if (cleanupDestroyedObjects)
        stream.destroyedObjects.reset();
    if (stream.stream != nullptr)
    {
        stream.stream->Release();
        stream.stream = nullptr;
    }
}

void PersistentManager::UnloadStream(const std::string& path, bool cleanupDestroyedObjects)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1 || m_Streams[size_t(index)].stream == nullptr)
        return;
    CleanupStream(m_Streams[size_t(index)], cleanupDestroyedObjects);
    m_GlobalToLocalNameSpace[size_t(index)].clear();
    m_LocalToGlobalNameSpace[size_t(index)].clear();
    Mutex::AutoLock pathLock(m_MemoryLoadedOrCachedPathsMutex);
    m_MemoryStreams.erase(path);
}

void PersistentManager::UnloadNonDirtyStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0, kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamNameSpace& stream = m_Streams[i];
        if (stream.stream == nullptr)
            continue;
        if (stream.stream->IsMemoryStream() || stream.stream->IsCachedFileStream() ||
            (stream.destroyedObjects != nullptr && !stream.destroyedObjects->empty()))
        {
            ++kept;
            continue;
        }
        CleanupStream(stream, true);
        m_GlobalToLocalNameSpace[i].clear();
        m_LocalToGlobalNameSpace[i].clear();
        ++unloaded;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, kept);
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    return index != -1 && m_Streams[size_t(index)].stream != nullptr;
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const std::string& path)
{
    Mutex::AutoLock lock(m_MemoryLoadedOrCachedPathsMutex);
    return m_MemoryStreams.count(path) != 0;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    const int index = InsertPathNameInternal(path, true);
    return GetStreamNameSpaceInternal(index).stream;
}

std::string PersistentManager::GetLoadErrorMessageFromPath(const std::string& path)
{
    // The lock is recursive: taking it here keeps the path table consistent for a caller on
    // another thread as well.
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    const int error = GetStreamNameSpaceInternal(index).loadError;
    if (error == kSerializedFileLoadNewer)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of "
                      "Korvo supports.",
                      path.c_str());
    if (error == kSerializedFileLoadError)
        return Format("Unknown error occurred while loading '%s'.", path.c_str());
    return std::string();
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& absolutePath)
{
    auto less = [](const std::pair<std::string, std::string>& e, const std::string& key) {
        return StrICmp(e.first.c_str(), key.c_str()) < 0;
    };
    auto it = std::lower_bound(m_Remap.begin(), m_Remap.end(), path, less);
    const bool found = it != m_Remap.end() && StrICmp(it->first.c_str(), path.c_str()) == 0;
    if (absolutePath.empty())
    {
        if (found)
            m_Remap.erase(it);
    }
    else if (!found)
        m_Remap.insert(it, {path, absolutePath});
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path) const
{
    auto it = std::lower_bound(m_Remap.begin(), m_Remap.end(), path,
                               [](const std::pair<std::string, std::string>& e, const std::string& key) {
                                   return StrICmp(e.first.c_str(), key.c_str()) < 0;
                               });
    if (it != m_Remap.end() && StrICmp(it->first.c_str(), path.c_str()) == 0)
        return it->second;
    return PathToAbsolutePath(path.c_str());
}

// [SECTION] Object queries

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, long long pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    return m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier{index, int64_t(pathID)});
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path, int64_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(index, pathID);
    return file != nullptr ? file->GetClassID(pathID) : -1;
}

int PersistentManager::GetSerializedClassID(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier id;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id))
        return -1;
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(id.serializedFileIndex, id.pathID);
    return file != nullptr ? file->GetClassID(id.pathID) : -1;
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, out);
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    const int classID = GetSerializedClassID(instanceID);
    if (classID == -1)
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    return rtti != nullptr && !rtti->isAbstract;
}

SerializedFile* PersistentManager::GetSerializedFileInternalIfObjectAvailable(int fileIndex, int64_t pathID)
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamNameSpace& stream = GetStreamNameSpaceInternal(fileIndex);
    if (stream.stream == nullptr || !stream.stream->IsAvailable(pathID))
        return nullptr;
    if (stream.destroyedObjects != nullptr &&
        std::find(stream.destroyedObjects->begin(), stream.destroyedObjects->end(), pathID) !=
            stream.destroyedObjects->end())
        return nullptr;
    return stream.stream;
}

void PersistentManager::GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    StreamNameSpace& stream = GetStreamNameSpaceInternal(index);
    if (stream.stream == nullptr)
        return;
    stream.stream->GetAllFileIDs(out);
    if (stream.destroyedObjects == nullptr)
        return;
    const std::vector<int64_t>& destroyed = *stream.destroyedObjects;
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](int64_t id) { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); }),
              out.end());
}

void PersistentManager::GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& outPathIDs,
                                                         dynamic_array<int>& outClassIDs)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    StreamNameSpace& stream = GetStreamNameSpaceInternal(index);
    if (stream.stream == nullptr)
        return;
    const auto& objects = stream.stream->GetObjects();
    outPathIDs.reserve(outPathIDs.size() + objects.size());
    outClassIDs.reserve(outClassIDs.size() + objects.size());
    for (const auto& entry : objects)
    {
        if (stream.destroyedObjects != nullptr &&
            std::find(stream.destroyedObjects->begin(), stream.destroyedObjects->end(), entry.first) !=
                stream.destroyedObjects->end())
            continue;
        outPathIDs.push_back(entry.first);
        outClassIDs.push_back(entry.second.classID);
    }
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& outSet)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    if (index != -1)
        m_Remapper->GetAllLoadedObjectsAtPath(index, outSet);
}

bool PersistentManager::RemoveObjectsFromPath(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1)
        return false;
    std::vector<int> removed;
    m_Remapper->RemoveCompletePathID(index, removed);
    return true;
}

void PersistentManager::DestroyFromFileInternal(int instanceID)
{
    SerializedObjectIdentifier id;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id) || id.serializedFileIndex == -1)
        return;
    StreamNameSpace& stream = GetStreamNameSpaceInternal(id.serializedFileIndex);
    if (stream.stream == nullptr)
        return;
    if (stream.destroyedObjects == nullptr)
        stream.destroyedObjects.reset(new std::vector<int64_t>());
    stream.destroyedObjects->push_back(id.pathID);
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    if (mode == kDestroyFromFile)
        DestroyFromFileInternal(instanceID);
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// [SECTION] Identifiers

void PersistentManager::PostLoadStreamNameSpace(StreamNameSpace& stream, int index)
{
    // Registering paths grows the stream array: the file is held, the entry is not.
    SerializedFile* file = stream.stream;
    for (size_t i = 0; i < file->GetExternalCount(); ++i)
    {
        const int global = InsertFileIdentifierInternal(file->GetExternal(i), true);
        m_GlobalToLocalNameSpace[size_t(index)][global] = int(i) + 1;
        m_LocalToGlobalNameSpace[size_t(index)][int(i) + 1] = global;
    }
    m_GlobalToLocalNameSpace[size_t(index)][index] = 0;
    m_LocalToGlobalNameSpace[size_t(index)][0] = index;
}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local,
                                                                            int& out)
{
    LocalSerializedObjectIdentifierToInstanceIDInternal(m_ActiveNameSpaceRead, local, out);
}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(int stream,
                                                                            const LocalSerializedObjectIdentifier& local,
                                                                            int& out)
{
    out = 0;
    if (local.localIdentifierInFile == 0)
        return;
    int global = stream;
    if (local.localSerializedFileIndex != 0)
    {
        if (stream < 0 || size_t(stream) >= m_LocalToGlobalNameSpace.size())
            return;
        const std::map<int, int>& map = m_LocalToGlobalNameSpace[size_t(stream)];
        auto found = map.find(local.localSerializedFileIndex);
        if (found == map.end())
            return;
        global = found->second;
    }
    if (global < 0)
        return;
    out = m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier{global, local.localIdentifierInFile});
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID,
                                                                            LocalSerializedObjectIdentifier& out)
{
    out = LocalSerializedObjectIdentifier();
    SerializedObjectIdentifier id;
    if (instanceID == 0 || !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, id))
        return;
    // No active write stream: nothing to store the reference against; it is written as null.
    if (m_ActiveNameSpaceWrite < 0 || size_t(m_ActiveNameSpaceWrite) >= m_Streams.size())
        return;
    out = GlobalToLocalSerializedFileIndexInternal(id);
}

LocalSerializedObjectIdentifier PersistentManager::GlobalToLocalSerializedFileIndexInternal(const SerializedObjectIdentifier& id)
{
    LocalSerializedObjectIdentifier local;
    local.localIdentifierInFile = id.pathID;
    const int w = m_ActiveNameSpaceWrite;
    std::map<int, int>& globalToLocal = m_GlobalToLocalNameSpace[size_t(w)];
    auto found = globalToLocal.find(id.serializedFileIndex);
    if (found != globalToLocal.end())
    {
        local.localSerializedFileIndex = found->second;
        return local;
    }
    SerializedFile* file = m_Streams[size_t(w)].stream;
    if (file == nullptr)
        return LocalSerializedObjectIdentifier();
    file->AddExternalRef(PathIDToFileIdentifierInternal(id.serializedFileIndex));
    const int localIndex = int(file->GetExternalCount());
    globalToLocal[id.serializedFileIndex] = localIndex;
    m_LocalToGlobalNameSpace[size_t(w)][localIndex] = id.serializedFileIndex;
    local.localSerializedFileIndex = localIndex;
    return local;
}

void PersistentManager::DoneLoadingManagers()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Remapper->RaiseHighestInstanceID(10000);
    }
    Object::DoneLoadingManagers();
}

std::string PersistentManager::TakeLastLoadFailure()
{
    Mutex::AutoLock lock(m_Mutex);
    std::string failure;
    failure.swap(m_LastLoadFailure);
    return failure;
}
