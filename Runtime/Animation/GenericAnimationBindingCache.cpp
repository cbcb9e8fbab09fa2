#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/arkimo/animation/MuscleTable.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <algorithm>
#include <cstring>

namespace Korvo
{
namespace Animation
{
namespace
{
const int kGameObjectClassID = 1;
const int kAnimatorClassID = 95;
const int kZamoScriptClassID = 115;
const uint32_t kEmptyHashState = 0xFFFFFFFFu;
const uint32_t kScriptOffsetBit = 0x80000000u;
// Type-tree meta flags: the field must not be animated; the byte is shown as a check box.
const uint32_t kNotAnimatableMetaFlag = 1u << 23;
const uint32_t kCheckBoxMetaFlag = 1u << 8;
const AwakeFromLoadMode kAnimationAwakeFromLoad = AwakeFromLoadMode(16);

GenericAnimationBindingCache* s_Cache = nullptr;

void OnDidReloadDomain()
{
    if (s_Cache != nullptr)
        s_Cache->DidReloadDomain();
}

const RegisterRuntimeInitializeAndCleanup s_Registrar(&InitializeGenericAnimationBindingCache,
                                                      &CleanupGenericAnimationBindingCache);

int GetTypeTreeBindType(const TypeTreeIterator& node)
{
    const uint32_t meta = node.GetNode().m_MetaFlag;
    if (meta & kNotAnimatableMetaFlag)
        return kUnbindType;
    const TypeTreeString type = node.Type();
    if (type == "float")
        return kBindFloat;
    if (type == "bool")
        return kBindFloatToBool;
    if (type == "UInt8" && (meta & kCheckBoxMetaFlag))
        return kBindFloatToBool;
    return kUnbindType;
}

// Looked up up the base-class chain, as a field of a base script class binds too.
ScriptingField* FindInstanceField(ScriptingClass* klass, const char* name)
{
    for (ScriptingClass* c = klass; c != nullptr; c = scripting_class_get_parent(c))
        if (ScriptingField* field = scripting_class_get_field_from_name(c, name))
            if ((scripting_field_get_flags(field) & kFieldAttributeStatic) == 0)
                return field;
    return nullptr;
}

ScriptingField* FindInstanceFieldAt(ScriptingClass* klass, size_t offset)
{
    for (ScriptingClass* c = klass; c != nullptr; c = scripting_class_get_parent(c))
        for (ScriptingField* field : c->fields)
            if ((field->flags & kFieldAttributeStatic) == 0 && field->offset == offset)
                return field;
    return nullptr;
}

struct TableBuilder
{
    ScriptingClass* scriptClass; // null for a native table
    std::vector<CachedBinding> records;

    void Recurse(const TypeTreeIterator& node, uint32_t state, bool topLevel)
    {
        state = AppendNameToHashState(state, node.Name(), '.');
        const uint32_t offset = node.ByteOffset();
        const bool inScript = (offset & kScriptOffsetBit) != 0;
        if (inScript == (scriptClass != nullptr))
            Consider(node, state, offset, topLevel);
        for (TypeTreeIterator child = node.Children(); child; child = child.Next())
            Recurse(child, state, false);
    }

    void Consider(const TypeTreeIterator& node, uint32_t state, uint32_t offset, bool topLevel)
    {
        const int kind = GetTypeTreeBindType(node);
        if (kind != kUnbindType)
        {
            // A field without a fixed place cannot be written through an address.
            if (offset != kUnknownByteOffset)
                records.push_back({~state, offset & ~kScriptOffsetBit, kind, -1});
            return;
        }
        if (scriptClass == nullptr || !topLevel)
            return;
        ScriptingField* field = FindInstanceField(scriptClass, node.Name());
        if (field == nullptr)
            return;
        const ScriptingType* type = scripting_field_get_type(field);
        if (type == nullptr || scripting_type_get_type(type) != kScriptingTypeClass)
            return;
        const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_type(type));
        const int fieldOffset = scripting_field_get_offset(field);
        if (classID == 0 || classID == -1 || classID == kScriptBehaviourClassID || fieldOffset == -1)
            return;
        records.push_back({~state, uint32_t(fieldOffset), kBindScriptObjectReference, classID});
    }
};

CachedComponentBindings* GenerateComponentBinding(int classID, ScriptingClass* scriptClass, Object& object)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, &tree, 0);
    TableBuilder builder{scriptClass, {}};
    if (TypeTreeIterator root = tree.Root())
        for (TypeTreeIterator child = root.Children(); child; child = child.Next())
            builder.Recurse(child, kEmptyHashState, true);
    std::stable_sort(builder.records.begin(), builder.records.end(),
                     [](const CachedBinding& a, const CachedBinding& b) { return a.hash < b.hash; });

    const size_t size = sizeof(CachedComponentBindings) + builder.records.size() * sizeof(CachedBinding);
    auto* table = static_cast<CachedComponentBindings*>(KORVO_MALLOC(kMemAnimation, size));
    table->scriptingClass = scriptClass;
    table->classID = classID;
    table->count = int(builder.records.size());
    std::copy(builder.records.begin(), builder.records.end(), table->begin());
    return table;
}

void FreeComponentBinding(CachedComponentBindings* table)
{
    if (table != nullptr)
        KORVO_FREE(kMemAnimation, table);
}

int BindCurve(CachedComponentBindings& table, const GenericBinding& binding, Object& object, void* base,
              BoundCurve& bound)
{
    CachedBinding* found = std::lower_bound(table.begin(), table.end(), binding.attribute,
                                            [](const CachedBinding& record, uint32_t hash) { return record.hash < hash; });
    if (found == table.end() || found->hash != binding.attribute)
    {
        bound.bindType = kUnbindType;
        return kUnbound;
    }
    bound.targetObject = &object;
    bound.targetPtr = static_cast<char*>(base) + found->offset;
    bound.bindType = found->bindType;
    if (!binding.isPPtrCurve)
    {
        if (found->bindType == kBindFloatToBool)
            return kBindResultBool;
        if (found->bindType == kBindFloat)
            return kBindResultFloat;
    }
    else if (found->bindType == kBindScriptObjectReference)
        return found->classID;
    bound.targetPtr = nullptr;
    bound.bindType = kUnbindType;
    bound.targetObject = nullptr;
    return kUnbound;
}

// The script asset a binding names, when it is one.
ZamoScript* ScriptOf(const GenericBinding& binding)
{
    Object* script = binding.script;
    return script != nullptr && script->IsDerivedFrom(kZamoScriptClassID) ? static_cast<ZamoScript*>(script)
                                                                            : nullptr;
}

// The first script component running the binding's script (or a subclass of it) that has an instance.
ViroZizuvadez* FindScriptComponent(const GenericBinding& binding, Korvo::GameObject& go)
{
    ZamoScript* script = ScriptOf(binding);
    ScriptingClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    auto* behaviour = static_cast<ViroZizuvadez*>(GetComponentWithScript(go, kScriptBehaviourClassID, scriptClass));
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

bool IsTrue(float value)
{
    return value > 0.001f || value < -0.001f;
}
} // namespace

int GetCurveCountForBindingType(uint32_t bindType)
{
    switch (bindType)
    {
        case kBindTransformPosition: return 3;
        case kBindTransformRotation: return 4;
        case kBindTransformScale: return 3;
        case kBindTransformEuler: return 3;
        default: return 1;
    }
}

uint32_t AppendNameToHashState(uint32_t state, const char* name, char separator)
{
    if (state != kEmptyHashState)
        state = CRCFeed(state, &separator, 1);
    return CRCFeed(state, name, std::strlen(name));
}

uint32_t HashCurvePath(const char* path)
{
    return CRCDone(CRCFeed(CRCBegin(), path, std::strlen(path)));
}

GenericAnimationBindingCache::GenericAnimationBindingCache() : m_IsActiveHash(HashCurvePath("m_IsActive")) {}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (CachedComponentBindings*& table : m_ClassBindings)
    {
        FreeComponentBinding(table);
        table = nullptr;
    }
    DidReloadDomain();
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingSlotCount)
        return;
    auto same = [&](const CustomBinding& entry) { return entry.classID == classID && entry.customType == customType; };
    m_CustomBindingClasses.erase(std::remove_if(m_CustomBindingClasses.begin(), m_CustomBindingClasses.end(), same),
                                 m_CustomBindingClasses.end());
    if (binding != nullptr)
        m_CustomBindingClasses.push_back({classID, customType});
    m_CustomBindings[customType] = binding;
}

void GenericAnimationBindingCache::CreateGenericBinding(const char* path, int classID, PPtr<Object> script,
                                                        const char* attribute, bool isPPtrCurve,
                                                        GenericBinding& outBinding) const
{
    outBinding.path = HashCurvePath(path);
    outBinding.attribute = HashCurvePath(attribute);
    outBinding.classID = uint16_t(classID);
    outBinding.script = script;
    outBinding.customType = 0;
    outBinding.isPPtrCurve = isPPtrCurve ? 1 : 0;

    if (classID == kAnimatorClassID && !isPPtrCurve)
    {
        const int32_t muscle = arkimo::animation::FindMuscleIndex(outBinding.attribute);
        if (muscle >= 0)
        {
            outBinding.attribute = uint32_t(muscle);
            outBinding.customType = kBindCustomMuscle;
            return;
        }
    }
    for (const CustomBinding& entry : m_CustomBindingClasses)
    {
        IAnimationBinding* handler = m_CustomBindings[entry.customType];
        if (handler == nullptr || !Object::IsDerivedFromClassID(classID, entry.classID))
            continue;
        if (handler->GenerateBinding(attribute, isPPtrCurve, outBinding))
        {
            outBinding.customType = uint8_t(entry.customType);
            return;
        }
    }
}

int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.classID == kScriptBehaviourClassID)
        return BindScript(binding, target, bound);
    if (binding.classID == kAnimatorClassID)
        return kBindResultFloat; // animator parameters go through the value array only
    if (binding.classID == kGameObjectClassID)
    {
        Korvo::GameObject* go = target.GetGameObjectPtr();
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || go == nullptr)
            return kUnbound;
        bound.targetPtr = nullptr;
        bound.bindType = kBindGameObjectActive;
        bound.customBinding = nullptr;
        bound.targetObject = go;
        return kBindResultBool;
    }
    return BindGenericComponent(binding, target, bound);
}

int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.classID == kScriptBehaviourClassID)
        return BindScript(binding, target, bound);
    return kUnbound;
}

int GenericAnimationBindingCache::BindScript(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    Korvo::GameObject* go = target.GetGameObjectPtr();
    ViroZizuvadez* behaviour = go != nullptr ? FindScriptComponent(binding, *go) : nullptr;
    if (behaviour == nullptr)
    {
        bound.bindType = kUnbindType;
        return kUnbound;
    }
    ScriptingObject* instance = behaviour->GetInstance();
    ScriptingClass* instanceClass = scripting_object_get_class(instance);
    CachedComponentBindings* table = nullptr;
    for (CachedComponentBindings* known : m_ScriptBindings)
        if (known->scriptingClass == instanceClass)
        {
            table = known;
            break;
        }
    if (table == nullptr)
    {
        table = GenerateComponentBinding(kScriptBehaviourClassID, instanceClass, *behaviour);
        m_ScriptBindings.push_back(table);
    }
    return BindCurve(*table, binding, *behaviour, instance, bound);
}

int GenericAnimationBindingCache::BindGenericComponent(const GenericBinding& binding, Transform& target,
                                                       BoundCurve& bound)
{
    Korvo::GameObject* go = target.GetGameObjectPtr();
    Korvo::Component* component = go != nullptr ? FindComponent(binding, *go) : nullptr;
    // The table is kept per concrete class: a subclass's fields lie at offsets its base or a
    // sibling class does not have.
    const int classID = component != nullptr ? component->GetClassID() : -1;
    if (classID < 0 || classID >= kClassBindingSlotCount)
    {
        bound.bindType = kUnbindType;
        return kUnbound;
    }
    CachedComponentBindings*& table = m_ClassBindings[classID];
    if (table == nullptr)
        table = GenerateComponentBinding(classID, nullptr, *component);
    return BindCurve(*table, binding, *component, component, bound);
}

int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target, BoundCurve& bound) const
{
    if (binding.customType >= kCustomBindingSlotCount)
        return kUnbound;
    IAnimationBinding* handler = m_CustomBindings[binding.customType];
    Korvo::GameObject* go = target.GetGameObjectPtr();
    if (handler == nullptr || go == nullptr)
        return kUnbound;
    Korvo::Component* component = binding.classID == kScriptBehaviourClassID ? FindScriptComponent(binding, *go)
                                                                             : FindComponent(binding, *go);
    // A stored binding may name any slot with any class: a handler only ever sees components of
    // the classes it registered for.
    if (component == nullptr || !IsRegisteredFor(binding.customType, component->GetClassID()))
        return kUnbound;
    BoundCurve handle;
    handle.targetPtr = nullptr;
    handle.bindType = binding.customType;
    handle.customBinding = handler;
    handle.targetObject = component;
    const int result = handler->BindValue(*component, binding, handle);
    if (result != kUnbound)
        bound = handle;
    return result;
}

bool GenericAnimationBindingCache::IsRegisteredFor(int customType, int classID) const
{
    for (const CustomBinding& entry : m_CustomBindingClasses)
        if (entry.customType == customType && Object::IsDerivedFromClassID(classID, entry.classID))
            return true;
    return false;
}

bool GenericAnimationBindingCache::IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kBindCustomMuscle;
}

void GenericAnimationBindingCache::DidReloadDomain()
{
    for (CachedComponentBindings* table : m_ScriptBindings)
        FreeComponentBinding(table);
    m_ScriptBindings.clear();
}

const CachedComponentBindings* GenericAnimationBindingCache::GetClassBindings(int classID) const
{
    return classID >= 0 && classID < kClassBindingSlotCount ? m_ClassBindings[classID] : nullptr;
}

Korvo::Component* GenericAnimationBindingCache::FindComponent(const GenericBinding& binding,
                                                              Korvo::GameObject& go) const
{
    if (binding.classID >= kClassBindingSlotCount)
        return nullptr;
    return go.QueryComponentImplementation(binding.classID);
}

GenericAnimationBindingCache& GetGenericAnimationBindingCache()
{
    return *s_Cache;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCachePtr()
{
    return s_Cache;
}

void InitializeGenericAnimationBindingCache(void*)
{
    if (s_Cache != nullptr)
        return;
    s_Cache = new GenericAnimationBindingCache();
    GlobalCallbacks::Get().didReloadDomain.Register(&OnDidReloadDomain);
}

void CleanupGenericAnimationBindingCache(void*)
{
    if (s_Cache == nullptr)
        return;
    GlobalCallbacks::Get().didReloadDomain.Unregister(&OnDidReloadDomain);
    delete s_Cache;
    s_Cache = nullptr;
}

float GetBoundCurveFloatValueSlow(const BoundCurve& bind)
{
    switch (bind.bindType)
    {
        case kUnbindType: return 0.0f;
        case kBindFloat: return *static_cast<const float*>(bind.targetPtr);
        case kBindFloatToBool: return *static_cast<const uint8_t*>(bind.targetPtr) != 0 ? 1.0f : 0.0f;
        case kBindGameObjectActive:
            return static_cast<Korvo::GameObject*>(bind.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        default: return bind.customBinding != nullptr ? bind.customBinding->GetFloatValue(bind) : 0.0f;
    }
}

bool SetBoundCurveFloatValueSlow(const BoundCurve& bind, float value)
{
    switch (bind.bindType)
    {
        case kUnbindType: return false;
        case kBindGameObjectActive:
            static_cast<Korvo::GameObject*>(bind.targetObject)->SetSelfActive(IsTrue(value));
            return false;
        case kBindFloatToBool:
        {
            uint8_t& stored = *static_cast<uint8_t*>(bind.targetPtr);
            const uint8_t next = IsTrue(value) ? 1 : 0;
            const bool changed = stored != next;
            stored = next;
            return changed;
        }
        case kBindFloat:
        {
            float& stored = *static_cast<float*>(bind.targetPtr);
            const bool changed = stored != value;
            stored = value;
            return changed;
        }
        default:
            if (bind.customBinding != nullptr)
                bind.customBinding->SetFloatValue(bind, value);
            return false;
    }
}

int GetBoundCurveIntValue(const BoundCurve& bind)
{
    if (bind.bindType == kBindScriptObjectReference)
        return Scripting::GetInstanceIDFromScriptingWrapper(*static_cast<ScriptingObject* const*>(bind.targetPtr));
    if (bind.bindType == kUnbindType || bind.customBinding == nullptr)
        return 0;
    return bind.customBinding->GetPPtrValue(bind);
}

bool SetBoundCurveIntValue(const BoundCurve& bind, int instanceID)
{
    if (bind.bindType == kBindScriptObjectReference)
    {
        auto* behaviour = static_cast<ViroZizuvadez*>(bind.targetObject);
        ScriptingObject* instance = behaviour->GetInstance();
        if (instance == nullptr)
            return false;
        // Only a counted reference field of a class the object fits is written: a curve from a
        // file may name any object.
        const size_t offset = size_t(static_cast<char*>(bind.targetPtr) - reinterpret_cast<char*>(instance));
        ScriptingField* field = FindInstanceFieldAt(scripting_object_get_class(instance), offset);
        if (field == nullptr || !field->retains)
            return false;
        ScriptingObject* wrapper = Scripting::GetScriptingWrapperForInstanceID(instanceID);
        if (wrapper != nullptr &&
            !scripting_class_is_subclass_of(scripting_object_get_class(wrapper),
                                            scripting_class_from_type(scripting_field_get_type(field))))
            return false;
        auto& slot = *static_cast<ScriptRuntime::Ref<ScriptingObject>*>(bind.targetPtr);
        if (slot.Get() == wrapper)
            return false;
        slot = wrapper;
        return true;
    }
    if (bind.bindType != kUnbindType && bind.customBinding != nullptr)
        bind.customBinding->SetPPtrValue(bind, instanceID);
    return false;
}

void BoundCurveValueAwakeGeneric(Object& target)
{
    target.AwakeFromLoad(kAnimationAwakeFromLoad);
}
} // namespace Animation
} // namespace Korvo
