#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectClassIndex.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct RegisterClassCallbackStruct
{
    RegisterClassCallback registerClass = nullptr;
    RegisterClassCallback initializeClass = nullptr;
    RegisterClassCallback postInitializeClass = nullptr;
    RegisterClassCallback cleanupClass = nullptr;
};

// The registry containers; created by Object::StaticInitialize.
struct ClassRegistry
{
    std::map<ClassIDType, Object::RTTI> rtti;
    std::map<const char*, ClassIDType, CStringLess> stringToClassID;
    std::vector<RegisterClassCallbackStruct> callbacks;
    std::vector<bool> registeredClassIDs;
    std::vector<uint32_t> isDerivedFromBitMap;
};

ClassRegistry* gRegistry = nullptr;
InstanceIdToObjectPtrHashMap* gIDToPointer = nullptr;
// The table's objects by class; changed wherever the table is.
ObjectClassIndex* gClassIndex = nullptr;

// Run-time IDs only ever decrease; atomic so that lock-free and locked allocations agree.
std::atomic<int> gLowestInstanceID{-10};
Mutex gCreateObjectMutex;
bool gDisableImmediateDestruction = false;

ClassRegistry& Registry()
{
    if (gRegistry == nullptr)
        Object::StaticInitialize();
    return *gRegistry;
}

InstanceIdToObjectPtrHashMap& IDTable()
{
    if (gIDToPointer == nullptr)
        Object::StaticInitialize();
    return *gIDToPointer;
}

SerializedObjectIdentifierHooks gIdentifierHooks;
ObjectScriptingHooks gScriptingHooks;
}

int Object::ms_MaxClassID = 0;
std::atomic<uint32_t> Object::ms_RemovedFromTableCount{0};
const uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

// [SECTION] Services

// Null until the engine start creates the persistent manager: nothing loads.
IPersistentManager* PersistentManager()
{
    return GetPersistentManagerPtr();
}

void SetSerializedObjectIdentifierHooks(const SerializedObjectIdentifierHooks& hooks)
{
    gIdentifierHooks = hooks;
}

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks)
{
    gScriptingHooks = hooks;
}

const ObjectScriptingHooks& GetObjectScriptingHooks()
{
    return gScriptingHooks;
}

// [SECTION] Object header

Object::Object(MemLabelIdentifier label, ObjectCreationMode)
    : m_InstanceID(0), m_EventIndex(nullptr), m_ScriptingHandle(0), m_CachedScriptingObject(nullptr)
{
    // The class ID bits start clear; registration stores the class ID there.
    m_Bits = uint32_t(label) & kLabelMask;
}

Object::~Object()
{
    // Listeners were told in step 1 of the deletion; an object destroyed without it frees its list.
    if (m_EventIndex != nullptr)
        GetEventManager().RemoveEvent(m_EventIndex);
}

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~(0x3Fu << kHideFlagsShift)) | ((uint32_t(flags) & 0x3F) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

void Object::SetTemporaryFlags(int flags)
{
    m_Bits = (m_Bits & ~(0x3u << kTemporaryShift)) | ((uint32_t(flags) & 0x3) << kTemporaryShift);
}

void Object::SetClassIDBits(ClassIDType id)
{
    const uint32_t bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (uint32_t(id) << kClassIDShift);
    // An object already in the table moves to its new class in the index.
    const bool refile = (bits >> kClassIDShift) != (m_Bits >> kClassIDShift) && m_InstanceID != 0 &&
                        IDToPointer(m_InstanceID) == this;
    if (refile)
        gClassIndex->Remove(this, m_InstanceID);
    m_Bits = bits;
    if (refile)
        gClassIndex->Insert(this, m_InstanceID);
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

void Object::SetCachedScriptingObject(ScriptingObject* wrapper)
{
    if (wrapper != nullptr)
    {
        m_ScriptingHandle = gScriptingHooks.gchandleNew ? gScriptingHooks.gchandleNew(wrapper) : 0;
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    if (gScriptingHooks.setCachedPtrOnWrapper)
        gScriptingHooks.setCachedPtrOnWrapper(m_CachedScriptingObject, nullptr);
    if (gScriptingHooks.gchandleFree)
        gScriptingHooks.gchandleFree(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    m_CachedScriptingObject = nullptr;
}

// [SECTION] Object events

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    m_EventIndex = GetEventManager().AddEvent(callback, userData, m_EventIndex);
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    m_EventIndex = GetEventManager().RemoveEvent(m_EventIndex, callback, userData);
}

bool Object::HasEvent(ObjectEventCallback callback, const void* userData) const
{
    return GetEventManager().HasEvent(m_EventIndex, callback, userData);
}

void Object::InvokeEvent(int eventCode)
{
    GetEventManager().InvokeEvent(m_EventIndex, this, eventCode);
}

// [SECTION] Class registry

void RegisterInitializeClassCallback(ClassIDType id, RegisterClassCallback registerClass,
                                     RegisterClassCallback initializeClass, RegisterClassCallback postInitializeClass,
                                     RegisterClassCallback cleanupClass)
{
    if (id < 0)
        return;
    std::vector<RegisterClassCallbackStruct>& callbacks = Registry().callbacks;
    if (callbacks.size() < size_t(id) + 1)
        callbacks.resize(size_t(id) + 1);
    RegisterClassCallbackStruct& entry = callbacks[id];
    if (entry.registerClass || entry.initializeClass || entry.postInitializeClass || entry.cleanupClass)
        FatalErrorString(Format("ClassID: %d is already registered. ClassID's have to be unique", id));
    entry.registerClass = registerClass;
    entry.initializeClass = initializeClass;
    entry.postInitializeClass = postInitializeClass;
    entry.cleanupClass = cleanupClass;
}

RegisterClassCallback GetRegisterClassCallback(ClassIDType id)
{
    const std::vector<RegisterClassCallbackStruct>& callbacks = Registry().callbacks;
    return id >= 0 && size_t(id) < callbacks.size() ? callbacks[size_t(id)].registerClass : nullptr;
}

bool HasRegisterClassCallback(ClassIDType id)
{
    return GetRegisterClassCallback(id) != nullptr;
}

void Object::RegisterClass()
{
    if (ClassIDToRTTI(0) == nullptr)
        RegisterClass(0, -1, "Object", sizeof(Object), nullptr, true);
}

void Object::RegisterClass(ClassIDType id, ClassIDType baseID, const char* name, int size, FactoryFunction* factory,
                           bool isAbstract)
{
    ClassRegistry& registry = Registry();
    if (registry.rtti.count(id) != 0)
        return;
    RTTI record;
    record.base = ClassIDToRTTI(baseID);
    record.factory = factory;
    record.classID = id;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    record.isDeprecated = false;
    registry.rtti[id] = record;
    registry.stringToClassID[name] = id;
}

void Object::MarkDeprecated(ClassIDType id)
{
    if (RTTI* rtti = ClassIDToRTTI(id))
        rtti->isDeprecated = true;
}

void Object::InitializeAllClasses()
{
    ClassRegistry& registry = Registry();
    // A register function may register base classes, never add callbacks: iterate by index anyway.
    for (size_t i = 0; i < registry.callbacks.size(); ++i)
        if (registry.callbacks[i].registerClass)
            registry.callbacks[i].registerClass();

    ms_MaxClassID = kMaxClassID;
    const size_t n = size_t(kMaxClassID);
    registry.isDerivedFromBitMap.resize((n * n + 31) / 32, 0);
    registry.registeredClassIDs.resize(n, false);
    std::vector<uint32_t>& bits = registry.isDerivedFromBitMap;
    for (size_t i = 0; i < n; ++i)
    {
        const bool registered = registry.rtti.count(ClassIDType(i)) != 0;
        registry.registeredClassIDs[i] = registered;
        for (size_t j = 0; j < n; ++j)
        {
            bool derived = false;
            if (registered && registry.rtti.count(ClassIDType(j)) != 0)
            {
                const RTTI* target = &registry.rtti[ClassIDType(j)];
                for (const RTTI* r = &registry.rtti[ClassIDType(i)]; r != nullptr; r = r->base)
                    if (r == target)
                    {
                        derived = true;
                        break;
                    }
            }
            const size_t bit = i * n + j;
            if (derived)
                bits[bit >> 5] |= 1u << (bit & 31);
            else
                bits[bit >> 5] &= ~(1u << (bit & 31));
        }
    }
    ms_IsDerivedFromBitMap = bits.data();
    if (gClassIndex != nullptr)
        gClassIndex->ForgetDerivedClasses();
}

void Object::CallInitializeClass()
{
    std::vector<RegisterClassCallbackStruct>& callbacks = Registry().callbacks;
    for (size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i].initializeClass)
            callbacks[i].initializeClass();
}

void Object::CallPostInitializeClass()
{
    std::vector<RegisterClassCallbackStruct>& callbacks = Registry().callbacks;
    for (size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i].postInitializeClass)
            callbacks[i].postInitializeClass();
}

void Object::CleanupAllClasses()
{
    std::vector<RegisterClassCallbackStruct>& callbacks = Registry().callbacks;
    for (size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i].cleanupClass)
            callbacks[i].cleanupClass();
    std::vector<RegisterClassCallbackStruct>().swap(callbacks);
}

Object::RTTI* Object::ClassIDToRTTI(ClassIDType id)
{
    ClassRegistry& registry = Registry();
    auto it = registry.rtti.find(id);
    return it != registry.rtti.end() ? &it->second : nullptr;
}

const char* Object::ClassIDToString(ClassIDType id)
{
    RTTI* rtti = ClassIDToRTTI(id);
    return rtti != nullptr ? rtti->className : "";
}

ClassIDType Object::StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    ClassRegistry& registry = Registry();
    auto it = registry.stringToClassID.find(name);
    return it != registry.stringToClassID.end() ? it->second : -1;
}

ClassIDType Object::GetSuperClassID(ClassIDType id)
{
    RTTI* rtti = ClassIDToRTTI(id);
    return rtti != nullptr && rtti->base != nullptr ? rtti->base->classID : 0;
}

bool Object::IsClassRegistered(ClassIDType id)
{
    return ClassIDToRTTI(id) != nullptr;
}

void Object::FindAllDerivedClasses(ClassIDType base, dynamic_array<ClassIDType>& out, bool onlyNonAbstract)
{
    for (const auto& entry : Registry().rtti)
    {
        if (!IsDerivedFromClassID(entry.first, base))
            continue;
        if (onlyNonAbstract && entry.second.isAbstract)
            continue;
        out.push_back(entry.first);
    }
}

// [SECTION] Creation and the instance-ID table

int AllocateNextLowestInstanceID()
{
    return gLowestInstanceID.fetch_sub(2, std::memory_order_relaxed) - 2;
}

int GetLowestInstanceIDForTesting()
{
    return gLowestInstanceID.load();
}

void SetLowestInstanceIDForTesting(int value)
{
    gLowestInstanceID.store(value);
}

void LockObjectCreation()
{
    gCreateObjectMutex.Lock();
}

void UnlockObjectCreation()
{
    gCreateObjectMutex.Unlock();
}

bool TryLockObjectCreation()
{
    return gCreateObjectMutex.TryLock();
}

void Object::DoneLoadingManagers()
{
    int current = gLowestInstanceID.load();
    while (current >= -9999 && !gLowestInstanceID.compare_exchange_weak(current, -10000))
    {
    }
}

Object* Object::Produce(ClassIDType classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        // The class first, while the object has no ID: a loading thread must not look the new ID
        // up in the table the main thread changes.
        object->SetClassIDBits(object->GetClassIDVirtualInternal());
        object->m_InstanceID = instanceID;
        if (mode == kCreateObjectDefault)
            RegisterInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            InsertObjectInMap(object);
        return object;
    }
    if (mode == kCreateObjectDefaultNoLock)
    {
        object->SetClassIDBits(object->GetClassIDVirtualInternal());
        object->m_InstanceID = AllocateNextLowestInstanceID();
        InsertObjectInMap(object);
        return object;
    }
    return AllocateAndAssignInstanceID(object);
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    object->m_InstanceID = AllocateNextLowestInstanceID();
    object->SetClassIDBits(object->GetClassIDVirtualInternal());
    InsertObjectInMap(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    RegisterInstanceIDNoLock(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    object->SetClassIDBits(object->GetClassIDVirtualInternal());
    InsertObjectInMap(object);
}

void Object::InsertObjectInMap(Object* object)
{
    // The table's two reserved keys can never name an object.
    const int id = object->m_InstanceID;
    if (id == -1 || id == -2)
    {
        ErrorString(Format("Instance ID %d is reserved and cannot be registered.", id));
        return;
    }
    Object*& entry = IDTable()[id];
    if (entry == object)
        return;
    if (entry != nullptr)
    {
        ms_RemovedFromTableCount.fetch_add(1, std::memory_order_relaxed); // the other object leaves
        gClassIndex->Remove(entry, id);
    }
    entry = object;
    gClassIndex->Insert(object, id);
}

Object* Object::IDToPointer(int instanceID)
{
    if (gIDToPointer == nullptr || instanceID == -1 || instanceID == -2)
        return nullptr;
    auto it = gIDToPointer->find(instanceID);
    return it != gIDToPointer->end() ? it->second : nullptr;
}

size_t Object::GetLoadedObjectCount()
{
    return gIDToPointer != nullptr ? gIDToPointer->size() : 0;
}

void Object::CheckInstanceIDsLoaded(int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (IDToPointer(ids[i]) != nullptr)
            ids[i] = 0;
}

namespace
{
int TableKey(int id)
{
    return id;
}

int TableKey(const Object* object)
{
    return object->GetInstanceID();
}

int TableValue(const std::pair<const int, Object*>& entry, int*)
{
    return entry.first;
}

Object* TableValue(const std::pair<const int, Object*>& entry, Object**)
{
    return entry.second;
}

// Table order for an unsorted search. Few results are taken from the index and put in the order
// of their table slots; many, where that costs more than a walk, come from a walk of the table.
template <class T>
void FindOfType(ClassIDType classID, dynamic_array<T>& out, bool sorted)
{
    if (gIDToPointer == nullptr)
        return;
    if (sorted)
    {
        gClassIndex->CollectSorted(classID, out);
        return;
    }
    const size_t count = gClassIndex->CountOfType(classID);
    if (count == 0)
        return;
    if (count * 16 > gIDToPointer->bucket_count())
    {
        for (const auto& entry : *gIDToPointer)
            if (entry.second != nullptr && entry.second->IsDerivedFrom(classID))
                out.push_back(TableValue(entry, static_cast<T*>(nullptr)));
        return;
    }
    const size_t first = out.size();
    gClassIndex->CollectSorted(classID, out);
    std::vector<std::pair<const void*, T>> slots;
    slots.reserve(out.size() - first);
    for (size_t i = first; i < out.size(); ++i)
    {
        const auto it = gIDToPointer->find(TableKey(out[i]));
        slots.emplace_back(it != gIDToPointer->end() ? &*it : nullptr, out[i]);
    }
    std::sort(slots.begin(), slots.end(),
              [](const auto& a, const auto& b) { return std::less<const void*>()(a.first, b.first); });
    for (size_t i = 0; i < slots.size(); ++i)
        out[first + i] = slots[i].second;
}
} // namespace

void Object::FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& out, bool sorted)
{
    FindOfType(classID, out, sorted);
}

void Object::FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& out, bool sorted)
{
    FindOfType(classID, out, sorted);
}

void Object::StaticInitialize()
{
    if (gRegistry == nullptr)
        gRegistry = new ClassRegistry();
    if (gIDToPointer == nullptr)
        gIDToPointer = new InstanceIdToObjectPtrHashMap(0x20000);
    if (gClassIndex == nullptr)
        gClassIndex = new ObjectClassIndex();
}

namespace
{
void BaseObjectManagerStaticInitialize(void*)
{
    Object::StaticInitialize();
}
void BaseObjectManagerStaticDestroy(void*)
{
    Object::StaticDestroy();
}
RegisterRuntimeInitializeAndCleanup s_BaseObjectManagerRegistrar(BaseObjectManagerStaticInitialize,
                                                                 BaseObjectManagerStaticDestroy, 0);
}

void Object::StaticDestroy()
{
    ms_RemovedFromTableCount.fetch_add(1, std::memory_order_relaxed);
    delete gIDToPointer;
    gIDToPointer = nullptr;
    delete gClassIndex;
    gClassIndex = nullptr;
    delete gRegistry;
    gRegistry = nullptr;
    ms_IsDerivedFromBitMap = nullptr;
    ms_MaxClassID = 0;
}

// [SECTION] Lookup

Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return ReadObjectFromPersistentManager(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    IPersistentManager* pm = PersistentManager();
    return pm != nullptr && pm->IsObjectAvailable(instanceID);
}

Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    {
        Mutex::AutoLock lock(gCreateObjectMutex);
        if (Object* object = Object::IDToPointer(instanceID))
            return object;
    }
    IPersistentManager* pm = PersistentManager();
    return pm != nullptr ? pm->GetPartiallyLoadedObject(instanceID) : nullptr;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    IPersistentManager* pm = PersistentManager();
    return pm != nullptr ? pm->ReadObject(instanceID, kDefaultAwakeFromLoad) : nullptr;
}

Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded)
{
    if (threaded)
    {
        IPersistentManager* pm = PersistentManager();
        return instanceID != 0 && pm != nullptr ? pm->PreallocateObjectThreaded(instanceID) : nullptr;
    }
    return InstanceIDToObject(instanceID);
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
{
    out = LocalSerializedObjectIdentifier();
    if (gIdentifierHooks.instanceIDToLocal)
        gIdentifierHooks.instanceIDToLocal(instanceID, out);
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& in, int& out)
{
    out = 0;
    if (gIdentifierHooks.localToInstanceID)
        gIdentifierHooks.localToInstanceID(in, out);
}

// [SECTION] Destruction

void delete_object_internal_step1(Object* object)
{
    if (object->m_EventIndex != nullptr)
    {
        // Listeners still find the object by its ID while they are told.
        GetEventManager().InvokeEvent(object->m_EventIndex, object, kWillDestroyEvent);
        GetEventManager().RemoveEvent(object->m_EventIndex);
        object->m_EventIndex = nullptr;
    }
    if (gIDToPointer != nullptr)
    {
        auto it = gIDToPointer->find(object->m_InstanceID);
        if (it != gIDToPointer->end())
        {
            gClassIndex->Remove(it->second, it->first);
            gIDToPointer->erase(it);
        }
        Object::ms_RemovedFromTableCount.fetch_add(1, std::memory_order_relaxed);
    }
    object->MainThreadCleanup();
    object->m_InstanceID = 0;
    if (object->m_CachedScriptingObject != nullptr)
    {
        if (gScriptingHooks.setInstanceIDOnWrapper)
            gScriptingHooks.setInstanceIDOnWrapper(object->m_CachedScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void delete_object_internal_step2(Object* object)
{
    const MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    ObjectMemoryFree(object, label);
}

void delete_object_internal(Object* object)
{
    delete_object_internal_step1(object);
    delete_object_internal_step2(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        if (IPersistentManager* pm = PersistentManager())
            pm->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void UnloadObject(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID)
{
    if (IPersistentManager* pm = PersistentManager())
        pm->MakeObjectUnpersistent(instanceID, kDontDestroyFromFile);
    if (Object* object = Object::IDToPointer(instanceID))
        UnloadObject(object);
}

void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

// [SECTION] Checked resolution

Object* CheckResolvedClass(Object* object, ClassIDType classID)
{
    if (object == nullptr || classID == 0 || object->IsDerivedFrom(classID))
        return object;
    ErrorStringObjectID(Format("The object with instance ID %d is a %s, not a %s: the reference resolves to null.",
                               object->GetInstanceID(), object->GetClassName(), Object::ClassIDToString(classID)),
                        object->GetInstanceID());
    return nullptr;
}

Object* ResolveInstanceIDChecked(int instanceID, ClassIDType classID)
{
    return CheckResolvedClass(InstanceIDToObject(instanceID), classID);
}
