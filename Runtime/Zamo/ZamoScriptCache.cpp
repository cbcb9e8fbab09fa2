#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/Utilities/MurmurHash2A.h"

#include <mutex>
#include <string_view>
#include <unordered_map>

namespace
{
const uint32_t kScriptCacheHashSeed = 0xd00dd00d;

// [SECTION] The registry
struct ScriptCacheRegistry
{
    // Recursive: an acquire holds it across the find and the Retain that registers.
    std::recursive_mutex mutex;
    std::unordered_multimap<uint32_t, ZamoScriptCache*> caches;
};

ScriptCacheRegistry& Registry()
{
    static ScriptCacheRegistry s_Registry;
    return s_Registry;
}

ZamoScriptCache* FindRegisteredLocked(ScriptCacheRegistry& registry, uint32_t hash, ScriptingClass* klass)
{
    auto [first, last] = registry.caches.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second->klass == klass)
            return it->second;
    return nullptr;
}

ZamoRPCCallback s_RPCCallback = nullptr;

// [SECTION] Logging
int InstanceIDOf(Object* contextObject)
{
    return contextObject ? contextObject->GetInstanceID() : 0;
}

void LogScriptError(const std::string& message, Object* contextObject)
{
    DebugStringToFile(message.c_str(), 0, "", 0, kModeError, InstanceIDOf(contextObject));
}

const char* ClassName(ScriptingClass* klass)
{
    return klass ? scripting_class_get_name(klass) : "";
}

ScriptingClass* ParameterClass(ScriptingMethod method, int index)
{
    const ScriptingType* type = scripting_method_get_nth_argumenttype(method, index);
    return type ? scripting_class_from_type(type) : nullptr;
}

bool IsSystemObject(ScriptingClass* klass)
{
    return klass && klass == ScriptRuntime::CorlibClass("Object");
}

// [SECTION] Validate callbacks of the engine's own slots
ScriptingClass* EngineClass(const char* name)
{
    return scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, name);
}

ScriptingMethod RenderImageFilterValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* context)
{
    ScriptingClass* renderTexture = GetCoreScriptingClasses().renderTexture;
    return Check2MethodParameters(method, klass, renderTexture, renderTexture, context) ? method : ScriptingMethod::Null;
}

ScriptingMethod SerializeNetViewValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* context)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClass* bitStream = core.bitStream;
    if (scripting_method_get_argument_count(method) == 1)
        return CheckMethodParameters(method, klass, &bitStream, 1, context) ? method : ScriptingMethod::Null;
    return Check2MethodParameters(method, klass, bitStream, core.networkMessageInfo, context) ? method
                                                                                              : ScriptingMethod::Null;
}

ScriptingMethod NetworkInstantiateValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* context)
{
    ScriptingClass* info = GetCoreScriptingClasses().networkMessageInfo;
    return CheckMethodParameters(method, klass, &info, 1, context) ? method : ScriptingMethod::Null;
}

ScriptingMethod AudioFilterReadValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* context)
{
    ScriptingClass* single = ScriptRuntime::CorlibClass("Single");
    ScriptingClass* floats = single ? scripting_array_class_get(single, 1) : nullptr;
    return Check2MethodParameters(method, klass, floats, ScriptRuntime::CorlibClass("Int32"), context)
               ? method
               : ScriptingMethod::Null;
}

// The pseudo class ID a script class stands for in a message parameter (the integer, bool, float and
// collision kinds), or -1.
int PseudoClassIDOf(ScriptingClass* klass)
{
    if (!klass)
        return -1;
    if (klass == ScriptRuntime::CorlibClass("Int32"))
        return kMessageParameterInt;
    if (klass == ScriptRuntime::CorlibClass("Boolean"))
        return kMessageParameterBool;
    if (klass == ScriptRuntime::CorlibClass("Single"))
        return kMessageParameterFloat;
    if (klass == EngineClass("Collision"))
        return kMessageParameterCollision;
    if (klass == EngineClass("Collision2D"))
        return kMessageParameterCollision2D;
    return -1;
}

bool IsValidEngineClassID(int classID)
{
    return classID >= 0 && classID < 100000 && Object::IsClassRegistered(classID);
}

// [SECTION] Building
using MethodMap = std::unordered_map<std::string_view, ScriptingMethod>;

// The class's instance methods by name: a derived class hides its bases, and among the overloads
// one class declares, the first wins.
void CollectMethods(ScriptingClass* klass, std::vector<ScriptingMethod>& collected)
{
    ScriptingClass* engineObject = GetCoreScriptingClasses().object;
    for (ScriptingClass* c = klass; c; c = scripting_class_get_parent(c))
    {
        scripting_class_get_methods(c, collected);
        if (c == engineObject)
            break;
    }
}

void BuildMethodMap(const std::vector<ScriptingMethod>& collected, MethodMap& map)
{
    map.reserve(collected.size());
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        if (scripting_method_is_instance(*it))
            map[scripting_method_get_name(*it)] = *it;
}

void FillNamedSlots(ZamoScriptCache& cache, const MethodMap& map, Object* context)
{
    ScriptingClass* enumerator = scripting_class_from_name(scripting_get_corlib(), "System.Collections", "IEnumerator");
    const char* className = ClassName(cache.klass);
    for (int slot = 0; slot < kZamoMethodCount; ++slot)
    {
        const char* name = gMethodNames[slot];
        if (!name)
            continue;
        auto found = map.find(name);
        if (found == map.end())
            continue;
        ScriptingMethod method = found->second;
        if (ZamoValidateMethodCallback validate = gValidateMethodCallbacks[slot])
        {
            cache.methods[size_t(slot)] = validate(method, cache.klass, context);
            continue;
        }
        if (scripting_method_get_argument_count(method) > 0)
        {
            LogScriptError(std::string("Script error (") + className + "): " + name + "() can not take parameters.", context);
            continue;
        }
        const ScriptingType* returnType = scripting_method_get_returntype(method);
        if (returnType && enumerator && scripting_class_from_type(returnType) == enumerator)
        {
            if (slot == kZamoCoroutineStart || slot == kZamoCoroutineMain)
                cache.methods[size_t(slot)] = method;
            else if (slot != kZamoStart && slot != kZamoMain)
                LogScriptError(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.", context);
            continue;
        }
        cache.methods[size_t(slot)] = method;
    }
}

bool MessageParameterAccepted(const MessageIdentifier& message, ScriptingClass* parameter)
{
    if (message.scriptParameterName)
    {
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        ScriptingImage* image = core.object ? scripting_class_get_image(core.object) : nullptr;
        if (image && parameter && parameter == scripting_class_from_name(image, kEngineNameSpace, message.scriptParameterName))
            return true;
    }
    if (IsSystemObject(parameter))
        return true;
    const int kind = message.parameterClassID;
    if (kind < 100000)
    {
        if (!IsValidEngineClassID(kind))
            return false;
        const int declared = Scripting::GetClassIDFromScriptingClass(parameter);
        return declared != -1 && Object::IsDerivedFromClassID(kind, declared);
    }
    return kind == kMessageParameterScriptObject || PseudoClassIDOf(parameter) == kind;
}

void FillMessageSlots(ZamoScriptCache& cache, const MessageHandler& handler, const MethodMap& map, Object* context)
{
    for (int id = 0; id < handler.GetMessageCount(); ++id)
    {
        const MessageIdentifier* message = handler.MessageIDToMessageIdentifier(id);
        if (!message || (message->options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        auto found = map.find(message->messageName);
        if (found == map.end())
            continue;
        ScriptingMethod method = found->second;
        const std::string name = message->messageName;
        const int parameters = scripting_method_get_argument_count(method);
        if (parameters >= 2)
        {
            LogScriptError("Script error: " + name + "\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
                           context);
            continue;
        }
        if (parameters == 1 && message->parameterClassID == kMessageParameterNone)
        {
            LogScriptError("Script error: " + name + "\nThe message may not have any parameters.\nThe message will be ignored.",
                           context);
            continue;
        }
        if (parameters == 1 && !MessageParameterAccepted(*message, ParameterClass(method, 0)))
        {
            const int kind = message->parameterClassID;
            std::string typeName;
            if (kind < 100000 && IsValidEngineClassID(kind))
                typeName = Object::ClassIDToString(kind);
            else if (message->scriptParameterName)
                typeName = message->scriptParameterName;
            LogScriptError("Script error: " + name + "\nThis message parameter has to be of type: " + typeName +
                               "\nThe message will be ignored.",
                           context);
            continue;
        }
        cache.methods[size_t(kZamoMethodCount + id)] = method;
    }
}

void ReportRPCMethods(ScriptingClass* klass)
{
    ScriptingClass* rpc = GetCoreScriptingClasses().rpc;
    if (!s_RPCCallback || !rpc)
        return;
    std::vector<ScriptingMethod> collected;
    CollectMethods(klass, collected);
    for (ScriptingMethod method : collected)
        if (scripting_method_is_instance(method) && scripting_method_has_attribute(method, rpc))
            s_RPCCallback(scripting_method_get_name(method));
}

void FreeCache(ZamoScriptCache* cache)
{
    if (void* data = cache->serializationData.exchange(nullptr))
        if (ZamoScriptCache::s_FreeSerializationData)
            ZamoScriptCache::s_FreeSerializationData(data);
    KORVO_DELETE(cache, kMemScriptManager);
}
} // namespace

// [SECTION] Slot tables
const char* gMethodNames[kZamoMethodCount] = {
    "Update",         "LateUpdate",     "FixedUpdate",       "Awake",
    "Start",          "Main",           "OnRenderObject",    "OnEnable",
    "OnDisable",      "OnDisableINTERNAL", "Start",          "Main",
    "OnRenderImage",  "OnDrawGizmos",   "OnGUI",             "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

ZamoValidateMethodCallback gValidateMethodCallbacks[kZamoMethodCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    &RenderImageFilterValidateCallback, nullptr, nullptr, nullptr, &SerializeNetViewValidateCallback,
    &NetworkInstantiateValidateCallback, nullptr, &AudioFilterReadValidateCallback,
};

void RegisterValidateMethodCallback(int index, ZamoValidateMethodCallback callback, const char* name)
{
    if (index < 0 || index >= kZamoMethodCount)
        return;
    gMethodNames[index] = name;
    gValidateMethodCallbacks[index] = callback;
}

void RegisterZamoRPC(ZamoRPCCallback callback)
{
    s_RPCCallback = callback;
}

// [SECTION] Script types
bool IsValidScriptType(int type)
{
    return type == kScriptTypeZamoBehaviourDerived || type == kScriptTypeScriptableObjectDerived ||
           type == kScriptTypeEditorScriptableObjectDerived;
}

std::string FormatScriptTypeError(int type, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (type)
    {
        case kScriptTypeNotInitialized:
            return ScriptRuntime::Format("The class named '%s' is not yet initialized!", name);
        case kScriptTypeClassIsNotDerivedFromZamoBehaviour:
            return ScriptRuntime::Format("The class named '%s' is not derived from ViroZizuvadez or ScriptableObject!", name);
        case kScriptTypeClassNotFound:
            return ScriptRuntime::Format("The class named '%s' does not exist!", name);
        case kScriptTypeClassIsAbstract:
            return ScriptRuntime::Format("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kScriptTypeClassIsInterface:
            return ScriptRuntime::Format("The class named '%s' is an interface. The script can't be an interface!", name);
        case kScriptTypeClassIsGeneric:
            return ScriptRuntime::Format("The class named '%s' is generic. Generic ViroZizuvadezs are not supported!", name);
        case kScriptTypeScriptMissing:
            return "The referenced script on this Behaviour is missing!";
        default:
            return std::string();
    }
}

// [SECTION] Class identifiers
void GetScriptClassIdComponents(ScriptingClass* klass, std::string& assemblyName, std::string& nameSpace,
                                std::string& nestedName)
{
    assemblyName = scripting_class_get_assemblyname(klass);
    nameSpace = scripting_class_get_namespace(klass);
    nestedName = scripting_class_get_name(klass);
    for (ScriptingClass* outer = scripting_class_get_declaring_type(klass); outer;
         outer = scripting_class_get_declaring_type(outer))
        nestedName = std::string(scripting_class_get_name(outer)) + "+" + nestedName;
}

std::string BuildScriptClassId(ScriptingClass* klass)
{
    if (!klass)
        return "ClassNotFound";
    std::string assemblyName, nameSpace, nestedName;
    GetScriptClassIdComponents(klass, assemblyName, nameSpace, nestedName);
    return assemblyName + ":" + nameSpace + ":" + nestedName;
}

uint32_t GenerateZamoScriptCacheHash(const std::string& classIdentifier)
{
    return MurmurHash2A(classIdentifier.data(), classIdentifier.size(), kScriptCacheHashSeed);
}

// [SECTION] Creation
ZamoScriptCache* CreateZamoScriptCache(const std::string& classIdentifier, ScriptingClass* klass, int,
                                       Object* contextObject)
{
    ZamoScriptCache* cache = KORVO_NEW(ZamoScriptCache, kMemScriptManager)();
    cache->klass = klass;
    cache->classIdentifierHash = GenerateZamoScriptCacheHash(classIdentifier);
    if (!klass)
    {
        cache->scriptType = kScriptTypeScriptMissing;
        return cache;
    }
    if (scripting_class_is_abstract(klass))
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.viroZizuvadez && scripting_class_has_parent(klass, core.viroZizuvadez))
        cache->scriptType = kScriptTypeZamoBehaviourDerived;
    else if (core.scriptableObject && scripting_class_has_parent(klass, core.scriptableObject))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassIsNotDerivedFromZamoBehaviour;
        return cache;
    }

    const MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    cache->methods.assign(size_t(kZamoMethodCount + handler.GetMessageCount()), ScriptingMethod::Null);
    std::vector<ScriptingMethod> collected;
    CollectMethods(klass, collected);
    MethodMap map;
    BuildMethodMap(collected, map);
    FillNamedSlots(*cache, map, contextObject);
    FillMessageSlots(*cache, handler, map, contextObject);
    ReportRPCMethods(klass);

    cache->isStateMachineBehaviour = core.stateMachineBehaviour && scripting_class_has_parent(klass, core.stateMachineBehaviour);
    cache->sharedBetweenAnimators =
        core.sharedBetweenAnimatorsAttribute && scripting_class_has_attribute(klass, core.sharedBetweenAnimatorsAttribute);
    return cache;
}

ZamoScriptCache* FindOrCreateZamoScriptCache(ScriptingClass* klass, int kind, Object* contextObject)
{
    const std::string identifier = BuildScriptClassId(klass);
    if (ZamoScriptCache* registered = GetZamoScriptCache(GenerateZamoScriptCacheHash(identifier), klass))
        return registered;
    return CreateZamoScriptCache(identifier, klass, kind, contextObject);
}

ZamoScriptCache* AcquireZamoScriptCache(ScriptingClass* klass, int kind, Object* contextObject)
{
    std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
    ZamoScriptCache* cache = FindOrCreateZamoScriptCache(klass, kind, contextObject);
    cache->Retain();
    return cache;
}

// [SECTION] Checks
bool CheckMethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* const* expectedClasses,
                           int count, Object* contextObject)
{
    const char* methodName = scripting_method_get_name(method);
    if (scripting_method_get_argument_count(method) != count)
    {
        const std::string prefix = ScriptRuntime::Format("Script error (%s): %s.\n", ClassName(klass), methodName);
        LogScriptError(ScriptRuntime::Format("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count,
                                             "The function will be ignored."),
                       contextObject);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        ScriptingClass* parameter = ParameterClass(method, i);
        if (IsSystemObject(parameter))
            continue;
        ScriptingClass* expected = expectedClasses[i];
        if (expected && parameter && scripting_class_is_subclass_of(expected, parameter))
            continue;
        std::string names;
        for (int j = 0; j < count; ++j)
            names += std::string(j ? " and " : "") + ClassName(expectedClasses[j]);
        LogScriptError(ScriptRuntime::Format("Script error(%s): %s.\n", ClassName(klass), methodName) +
                           "The function parameters have to be of type: " + names + ".\nThe function will be ignored.",
                       contextObject);
        return false;
    }
    return true;
}

bool Check2MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, Object* contextObject)
{
    ScriptingClass* const expected[] = {first, second};
    return CheckMethodParameters(method, klass, expected, 2, contextObject);
}

bool Check3MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, ScriptingClass* third, Object* contextObject)
{
    ScriptingClass* const expected[] = {first, second, third};
    return CheckMethodParameters(method, klass, expected, 3, contextObject);
}

bool Check4MethodParameters(ScriptingMethod method, ScriptingClass* klass, ScriptingClass* first,
                            ScriptingClass* second, ScriptingClass* third, ScriptingClass* fourth,
                            Object* contextObject)
{
    ScriptingClass* const expected[] = {first, second, third, fourth};
    return CheckMethodParameters(method, klass, expected, 4, contextObject);
}

// [SECTION] Counting and the registry
void ZamoScriptCache::Retain()
{
    refCount.fetch_add(1, std::memory_order_acq_rel);
    RegisterScriptCache(this);
}

void ZamoScriptCache::Release()
{
    // Read before letting go: once the count drops, another holder's release may free the cache.
    const uint32_t hash = classIdentifierHash;
    ScriptingClass* const ofClass = klass;
    const int32_t remaining = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        FreeCache(this);
    else
        NotifyScriptCacheRelease(hash, ofClass);
}

ZamoScriptCache* GetZamoScriptCache(uint32_t hash, ScriptingClass* klass)
{
    ScriptCacheRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    return FindRegisteredLocked(registry, hash, klass);
}

void RegisterScriptCache(ZamoScriptCache* cache)
{
    ScriptCacheRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    ZamoScriptCache* registered = FindRegisteredLocked(registry, cache->classIdentifierHash, cache->klass);
    if (!registered)
    {
        registry.caches.emplace(cache->classIdentifierHash, cache);
        cache->creationReferenceHeld = false; // the registry owns it now
    }
    else if (registered != cache && cache->creationReferenceHeld)
    {
        // Another cache of the class is registered, so no registry will hold this one's creation
        // reference: return it now. The caller's own reference keeps the count above zero.
        cache->creationReferenceHeld = false;
        cache->refCount.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void NotifyScriptCacheRelease(uint32_t hash, ScriptingClass* klass)
{
    ScriptCacheRegistry& registry = Registry();
    ZamoScriptCache* dropped = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(registry.mutex);
        auto [first, last] = registry.caches.equal_range(hash);
        for (auto it = first; it != last; ++it)
        {
            if (it->second->klass != klass)
                continue;
            if (it->second->RefCount() <= 1)
            {
                dropped = it->second;
                registry.caches.erase(it);
            }
            break;
        }
    }
    // The registry's own reference, let go outside the lock.
    if (dropped)
        dropped->Release();
}

size_t GetRegisteredScriptCacheCount()
{
    ScriptCacheRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    return registry.caches.size();
}
