#pragma once
// Object: the base of every engine object, the class registry and the instance-ID table.
//
// Index
// [SECTION] Class IDs and creation modes
// [SECTION] Object
// [SECTION] Registration macros
// [SECTION] Free functions: locking, lookup, destruction

#include "Runtime/BaseClasses/ObjectMemory.h"
#include "Runtime/BaseClasses/ObjectServices.h"
#include "Runtime/Containers/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// [SECTION] Class IDs and creation modes

typedef int ClassIDType;

enum ObjectCreationMode
{
    kCreateObjectDefault = 0,           // main thread: registered under the object-creation lock
    kCreateObjectFromNonMainThread = 1, // loading thread: a given instance ID is not registered
    kCreateObjectDefaultNoLock = 2,     // the caller already holds the object-creation lock
};

// Flags: values outside the named ones are passed, hence the fixed underlying type.
enum AwakeFromLoadMode : int32_t
{
    kDefaultAwakeFromLoad = 0,
    kActivateAwakeFromLoad = 8,
};

// Transferers of the serializer; Object declares one redirect per transferer.
template <bool kSwap>
class StreamedBinaryRead;
template <bool kSwap>
class StreamedBinaryWrite;
class RemapPPtrTransfer;
class ProxyTransfer;
class SafeBinaryRead;

struct EventEntry;
typedef void (*ObjectEventCallback)(void* userData, void* sender, int eventCode);

enum ObjectEventCode
{
    kRendererBecameVisible = 0,
    kRendererBecameInvisible = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3,
};

// [SECTION] Object

class Object
{
public:
    typedef Object* FactoryFunction(MemLabelIdentifier label, ObjectCreationMode mode);

    // The registry record of one class.
    struct RTTI
    {
        RTTI* base;
        FactoryFunction* factory;
        ClassIDType classID;
        const char* className;
        int size;
        bool isAbstract;
        bool isDeprecated;
    };

    static const ClassIDType kClassID = 0;
    static ClassIDType GetClassIDStatic() { return 0; }
    static const char* GetClassStringStatic() { return "Object"; }

    Object(MemLabelIdentifier label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations, in slot order.
    virtual ~Object();
    virtual void MainThreadCleanup() {}
    virtual void AwakeFromLoad(AwakeFromLoadMode mode) {}
    virtual void AwakeFromLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void SmartReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual bool ShouldIgnoreInGarbageDependencyTracking() { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual ClassIDType GetClassIDVirtualInternal() const { return 0; }
    virtual void SetCachedScriptingObject(ScriptingObject* wrapper);
    virtual bool GetNeedsPerObjectTypeTree() const { return false; }
    // Object transfers nothing; classes with fields redirect each transferer to their Transfer.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>&) {}
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer&) {}
    virtual void VirtualRedirectTransfer(ProxyTransfer&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>&) {}
    virtual void VirtualRedirectTransfer(SafeBinaryRead&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<true>&) {}

    template <class TransferFunction>
    void Transfer(TransferFunction&) {}

    // Header accessors.
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int id) { m_InstanceID = id; }
    ClassIDType GetClassID() const { return ClassIDType(m_Bits >> kClassIDShift); }
    MemLabelIdentifier GetMemoryLabel() const { return MemLabelIdentifier(m_Bits & kLabelMask); }
    int GetHideFlags() const { return int((m_Bits >> kHideFlagsShift) & 0x3F); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    int GetTemporaryFlags() const { return int((m_Bits >> kTemporaryShift) & 0x3); }
    void SetTemporaryFlags(int flags);
    ScriptingObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    const char* GetClassName() const;

    bool IsDerivedFrom(ClassIDType base) const { return IsDerivedFromClassID(GetClassID(), base); }
    template <class T>
    bool Is() const { return IsDerivedFrom(T::GetClassIDStatic()); }

    // Object events (listeners are called newest first).
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, const void* userData) const;
    void InvokeEvent(int eventCode);

    // Class registry.
    static void RegisterClass();
    static void RegisterClass(ClassIDType id, ClassIDType baseID, const char* name, int size,
                              FactoryFunction* factory, bool isAbstract);
    static void MarkDeprecated(ClassIDType id);
    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();
    static RTTI* ClassIDToRTTI(ClassIDType id);
    static const char* ClassIDToString(ClassIDType id);
    static ClassIDType StringToClassID(const char* name);
    static ClassIDType StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
    static ClassIDType GetSuperClassID(ClassIDType id);
    static void FindAllDerivedClasses(ClassIDType base, dynamic_array<ClassIDType>& out, bool onlyNonAbstract);
    static bool IsClassRegistered(ClassIDType id);
    // The derivation test: one bit of the class-by-class matrix (false for IDs outside it).
    static bool IsDerivedFromClassID(ClassIDType derived, ClassIDType base)
    {
        if (uint32_t(derived) >= uint32_t(ms_MaxClassID) || uint32_t(base) >= uint32_t(ms_MaxClassID))
            return false;
        const uint32_t bit = uint32_t(derived) * uint32_t(ms_MaxClassID) + uint32_t(base);
        return (ms_IsDerivedFromBitMap[bit >> 5] & (1u << (bit & 31))) != 0;
    }
    static int GetMaxClassID() { return ms_MaxClassID; }

    // Creation and the instance-ID table.
    static Object* Produce(ClassIDType classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* AllocateAndAssignInstanceID(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static void InsertObjectInMap(Object* object);
    // The table lookup alone, without loading.
    static Object* IDToPointer(int instanceID);
    // How many objects have left the table so far (destroyed or unloaded). A check after a call
    // whether an object survived it needs no table lookup when the count has not moved.
    static uint32_t GetRemovedFromTableCount() { return ms_RemovedFromTableCount.load(std::memory_order_relaxed); }
    // IDToPointer(instanceID) == object, skipping the lookup while nothing has left the table
    // since `removedCount` was read.
    static bool IsStillInTable(const Object* object, int instanceID, uint32_t removedCount)
    {
        return GetRemovedFromTableCount() == removedCount || IDToPointer(instanceID) == object;
    }
    static size_t GetLoadedObjectCount();
    static void CheckInstanceIDsLoaded(int* ids, int count);
    static void FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& out, bool sorted);
    static void FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& out, bool sorted);
    static void DoneLoadingManagers();

    // Registry and table life cycle (run by the static initialisation registry).
    static void StaticInitialize();
    static void StaticDestroy();

    static const int kMaxClassID = 327;

    // Bit word layout.
    static const uint32_t kLabelMask = 0xFFF;
    static const int kTemporaryShift = 12;
    static const int kHideFlagsShift = 14;
    static const uint32_t kPersistentBit = 1u << 20;
    static const int kClassIDShift = 21;

protected:
    void SetClassIDBits(ClassIDType id);

private:
    friend void delete_object_internal_step1(Object* object);
    friend void delete_object_internal_step2(Object* object);

    int m_InstanceID;
    uint32_t m_Bits;
    EventEntry* m_EventIndex;
    uint32_t m_ScriptingHandle;
    ScriptingObject* m_CachedScriptingObject;

    static int ms_MaxClassID;
    static const uint32_t* ms_IsDerivedFromBitMap;
    static std::atomic<uint32_t> ms_RemovedFromTableCount;
};

// [SECTION] Registration macros
//
// In the class body:   KORVO_DECLARE_OBJECT(Klass, BaseKlass, classID)
// In the source file:  KORVO_IMPLEMENT_CLASS(Klass, isAbstract) or
//                      KORVO_IMPLEMENT_CLASS_INIT(Klass, isAbstract, init, postInit, cleanup)
// The source macros define the factory and the registration hook RegisterClass_<Klass>().

#define KORVO_DECLARE_OBJECT(Klass, BaseKlass, id)                                            \
public:                                                                                        \
    typedef BaseKlass Super;                                                                   \
    static const ClassIDType kClassID = id;                                                    \
    static ClassIDType GetClassIDStatic() { return id; }                                       \
    static const char* GetClassStringStatic() { return #Klass; }                              \
    ClassIDType GetClassIDVirtualInternal() const override { return id; }                      \
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode);                 \
    static void RegisterClass();                                                               \
                                                                                               \
private:

#define KORVO_IMPLEMENT_CLASS_INIT(Klass, isAbstract, init, postInit, cleanup)                 \
    Object* Klass::PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)                  \
    {                                                                                          \
        void* memory = ObjectMemoryAllocate(sizeof(Klass), label, alignof(Klass));            \
        if (memory == nullptr)                                                                 \
            return nullptr;                                                                    \
        return new (memory) Klass(label, mode);                                                \
    }                                                                                          \
    void Klass::RegisterClass()                                                                \
    {                                                                                          \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                       \
            Super::RegisterClass();                                                            \
        Object::RegisterClass(Klass::kClassID, Super::GetClassIDStatic(), #Klass, sizeof(Klass), \
                              (isAbstract) ? nullptr : &Klass::PRODUCE, (isAbstract));         \
    }                                                                                          \
    void RegisterClass_##Klass()                                                               \
    {                                                                                          \
        RegisterInitializeClassCallback(Klass::kClassID, &Klass::RegisterClass, init, postInit, cleanup); \
    }

#define KORVO_IMPLEMENT_CLASS(Klass, isAbstract) KORVO_IMPLEMENT_CLASS_INIT(Klass, isAbstract, nullptr, nullptr, nullptr)

// Produces a class that has a static type, as the class's own type; null when the class is unknown.
template <class T>
T* ProduceObject(int instanceID = 0, MemLabelIdentifier label = kMemBaseObject,
                 ObjectCreationMode mode = kCreateObjectDefault)
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, label, mode));
}

// [SECTION] Free functions: locking, lookup, destruction

typedef void (*RegisterClassCallback)();

// Records the four class functions of one class ID (any may be null). A second registration of an
// ID logs a failed check and replaces the first.
void RegisterInitializeClassCallback(ClassIDType id, RegisterClassCallback registerClass,
                                     RegisterClassCallback initializeClass, RegisterClassCallback postInitializeClass,
                                     RegisterClassCallback cleanupClass);

// The next run-time instance ID. Allocation is atomic, so it never collides with IDs handed out
// under the object-creation lock on another thread.
int AllocateNextLowestInstanceID();
// The counter's current value (the last run-time ID handed out).
int GetLowestInstanceIDForTesting();
void SetLowestInstanceIDForTesting(int value);

bool HasRegisterClassCallback(ClassIDType id);
RegisterClassCallback GetRegisterClassCallback(ClassIDType id);

void LockObjectCreation();
void UnlockObjectCreation();
// True when taken (also when the calling thread holds it already); false when another thread does.
bool TryLockObjectCreation();
// Holds the object-creation lock for its scope, so a thrown script exception never leaves it held.
class ObjectCreationLock
{
public:
    ObjectCreationLock() { LockObjectCreation(); }
    ~ObjectCreationLock() { UnlockObjectCreation(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

bool IsObjectAvailable(int instanceID);
Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded);
Object* ReadObjectFromPersistentManager(int instanceID);
Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded);
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& in, int& out);

// The ordinary resolution of an instance ID: the table, else the persistent manager.
Object* InstanceIDToObject(int instanceID);

void DestroySingleObject(Object* object);
void UnloadObject(Object* object);
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID);
void delete_object_internal_step1(Object* object);
void delete_object_internal_step2(Object* object);
void delete_object_internal(Object* object);

void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
