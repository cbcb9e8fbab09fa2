#pragma once
// The method cache of one script class: the methods the engine calls by name (the named slots, then
// one per script-facing engine message), validated once when the cache is built, the kind of the
// class and two animator flags. Every script asset and script component of the class shares one
// cache through its reference count; the registry finds it by the hash of the class identifier.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Object;

// The kind of a script class; building a cache assigns 0, 1, -2, -4, -6 and -7.
enum ZamoScriptType : int32_t
{
    kScriptTypeZamoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassIsNotDerivedFromZamoBehaviour = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

bool IsValidScriptType(int type);
// The text for an invalid type ("" for any other value); an empty class name reads "Unknown".
std::string FormatScriptTypeError(int type, const std::string& className);

// The named slots of the method table.
enum ZamoMethodSlot
{
    kZamoUpdate = 0,
    kZamoLateUpdate,
    kZamoFixedUpdate,
    kZamoAwake,
    kZamoStart,
    kZamoMain,
    kZamoRenderObject,
    kZamoEnable,
    kZamoDisable,
    kZamoDisableInternal,
    kZamoCoroutineStart,
    kZamoCoroutineMain,
    kZamoRenderImageFilter,
    kZamoDrawGizmos,
    kZamoGUI,
    kZamoValidateProperties,
    kZamoSerializeNetView,
    kZamoNetworkInstantiate,
    kZamoDestroy,
    kZamoAudioFilterRead,
    kZamoDidApplyAnimationProperties,
    kZamoStateEnter,
    kZamoStateExit,
    kZamoStateUpdate,
    kZamoStateMove,
    kZamoStateIK,
    kZamoStateMachineEnter,
    kZamoStateMachineExit,
    kZamoMethodCount, // 28; slot kZamoMethodCount + i belongs to engine message i
};

// Checks a found method's signature for its slot: the method to store, or the null method.
using ZamoValidateMethodCallback = ScriptingMethod (*)(ScriptingMethod method, ScriptingClass* klass, Object* contextObject);
// Told the name of every method that carries the RPC attribute.
using ZamoRPCCallback = void (*)(const char* methodName);

extern const char* gMethodNames[kZamoMethodCount];
extern ZamoValidateMethodCallback gValidateMethodCallbacks[kZamoMethodCount];
// Before the first cache is built.
void RegisterValidateMethodCallback(int index, ZamoValidateMethodCallback callback, const char* name);
void RegisterZamoRPC(ZamoRPCCallback callback);

struct ZamoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClass* klass = nullptr;
    std::vector<ScriptingMethod> methods;
    ZamoScriptType scriptType = kScriptTypeNotInitialized;
    uint32_t classIdentifierHash = 0;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    // The field-transfer command lists, set once by compare-and-swap by the script serialization,
    // which installs the function that frees them.
    std::atomic<void*> serializationData{nullptr};
    static inline void (*s_FreeSerializationData)(void* data) = nullptr;
    // The reference creation gave is still counted and not yet the registry's (changed under the
    // registry lock).
    bool creationReferenceHeld = true;

    // Counts one more holder and registers the cache when no cache of its class is registered.
    void Retain();
    // Counts one holder less; the last holder other than the registry lets the registry drop it,
    // and the count reaching zero frees the cache.
    void Release();
    int RefCount() const { return refCount.load(std::memory_order_acquire); }

    // The method of a slot; the null method past the table.
    ScriptingMethod GetMethod(int slot) const
    {
        return unsigned(slot) < methods.size() ? methods[size_t(slot)] : ScriptingMethod::Null;
    }
};

// "assembly:namespace:Outer+Inner", or "ClassNotFound" without a class.
std::string BuildScriptClassId(ScriptingClass* klass);
void GetScriptClassIdComponents(ScriptingClass* klass, std::string& assemblyName, std::string& nameSpace,
                                std::string& nestedName);
// MurmurHash2A of the identifier's bytes, seed 0xd00dd00d.
uint32_t GenerateZamoScriptCacheHash(const std::string& classIdentifier);

// The registered cache of the class, or a new one with count 1 (registered by its first Retain); the
// count of a found cache is not changed. `kind` is not used; the context object gives the instance
// ID logged with script errors.
ZamoScriptCache* FindOrCreateZamoScriptCache(ScriptingClass* klass, int kind, Object* contextObject);
// As FindOrCreateZamoScriptCache followed by Retain, in one step under the registry lock, so another
// thread's last release cannot free the cache in between.
ZamoScriptCache* AcquireZamoScriptCache(ScriptingClass* klass, int kind, Object* contextObject);
ZamoScriptCache* CreateZamoScriptCache(const std::string& classIdentifier, ScriptingClass* klass, int kind,
                                       Object* contextObject);

// The signature check of the validate callbacks: count parameters, each accepting its expected class
// (a System.Object parameter accepts anything). False after logging.
bool CheckMethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* const* expectedClasses,
                           int count, Object* contextObject);
bool Check2MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, Object* contextObject);
bool Check3MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, ScriptingClass* third, Object* contextObject);
bool Check4MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, ScriptingClass* third, ScriptingClass* fourth,
                            Object* contextObject);

// The registry of caches (the scripting manager's): buckets by hash, a hit compares the class, and
// one lock guards it, since the loading thread builds caches too.
ZamoScriptCache* GetZamoScriptCache(uint32_t hash, ScriptingClass* klass);
void RegisterScriptCache(ZamoScriptCache* cache);
// A holder of the class's cache let go (the cache itself may be gone): the registered cache is
// dropped when the registry's reference is the last.
void NotifyScriptCacheRelease(uint32_t hash, ScriptingClass* klass);
size_t GetRegisteredScriptCacheCount();
