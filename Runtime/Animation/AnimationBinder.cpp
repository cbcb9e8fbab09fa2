#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace
{
enum
{
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kMaterialClassID = 21,
    kRendererClassID = 25,
    kLightClassID = 108,
    kScriptBehaviourClassID = 114,
    kSkinnedMeshRendererClassID = 137,
};
constexpr uint32_t kScriptOffsetBit = 0x80000000u;
constexpr uint32_t kCheckBoxMetaFlag = 0x100;
constexpr uint32_t kPropertyMask = 0x00FFFFFFu;

AnimationBinder* s_Binder = nullptr;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsTrue(float value)
{
    return value > 0.001f || value < -0.001f;
}

uint32_t TypeTreeKind(const TypeTreeIterator& node)
{
    const TypeTreeString type = node.Type();
    if (type == "float")
        return kLegacyFloat;
    if (type == "bool")
        return kLegacyBool;
    if (type == "UInt8" && (node.GetNode().m_MetaFlag & kCheckBoxMetaFlag) != 0)
        return kLegacyBool;
    if (type == "PPtr<Material>")
        return kLegacyMaterialPPtr;
    if (type == "PPtr<Sprite>")
        return kLegacySpritePPtr;
    return kLegacyUnbound;
}

ScriptingClass* ClassOfScript(ZamoScript* script)
{
    return script != nullptr ? script->GetClass() : nullptr;
}

bool BindGenericFloatCurve(const CurveID& id, Object*& targetObject, Transform& transform, uint32_t& kind,
                           Korvo::Animation::BoundCurve& genericCurve)
{
    Korvo::Animation::GenericAnimationBindingCache* cache = Korvo::Animation::GetGenericAnimationBindingCachePtr();
    if (cache == nullptr)
        return false;
    Korvo::Animation::GenericBinding binding;
    cache->CreateGenericBinding(id.path, id.classID, PPtr<Object>(static_cast<Object*>(id.script)), id.attribute,
                                false, binding);
    if (cache->BindGeneric(binding, transform, genericCurve) == -1 || genericCurve.targetObject == nullptr)
        return false;
    kind = kLegacyGeneric;
    targetObject = genericCurve.targetObject;
    return true;
}
}

// [SECTION] Curve identities

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != 0; ++c)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~0xF0000000u;
    }
    return h;
}

void CurveID::CalculateHash()
{
    hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    if (hash < 2)
        hash = 2;
}

bool CurveID::operator==(const CurveID& o) const
{
    return hash == o.hash && classID == o.classID && std::strcmp(path, o.path) == 0 &&
           std::strcmp(attribute, o.attribute) == 0 && script == o.script;
}

void AnimationBinder::InitCurveIDLookup(CurveIDLookup& lookup)
{
    lookup.clear();
    lookup.reserve(1024);
}

unsigned AnimationBinder::InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& id)
{
    return lookup.emplace(id, unsigned(lookup.size())).first->second;
}

namespace
{
template <class Record>
CurveID TransformCurveID(Record& record, const char* attribute)
{
    CurveID id(record.path.c_str(), kTransformClassID, attribute, nullptr, uint32_t(record.hash));
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = int32_t(id.hash);
    }
    return id;
}

CurveID FloatCurveID(FloatCurve& record)
{
    CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script, uint32_t(record.hash));
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = int32_t(id.hash);
    }
    return id;
}

// Visits the curve records of the clip in slot order with their identity and curve.
template <class Visit>
void ForEachCurveRecord(AnimationClip& clip, Visit visit)
{
    for (QuaternionCurve& r : clip.GetRotationCurves())
        visit(TransformCurveID(r, "m_LocalRotation"), &r.curve, r.curve.GetKeyCount());
    for (Vector3Curve& r : clip.GetEulerCurves())
        visit(TransformCurveID(r, "m_LocalEuler"), &r.curve, r.curve.GetKeyCount());
    for (Vector3Curve& r : clip.GetPositionCurves())
        visit(TransformCurveID(r, "m_LocalPosition"), &r.curve, r.curve.GetKeyCount());
    for (Vector3Curve& r : clip.GetScaleCurves())
        visit(TransformCurveID(r, "m_LocalScale"), &r.curve, r.curve.GetKeyCount());
    for (FloatCurve& r : clip.GetFloatCurves())
        visit(FloatCurveID(r), &r.curve, r.curve.GetKeyCount());
}
}

void InsertAnimationClipCurveIDs(CurveIDLookup& lookup, AnimationClip& clip)
{
    ForEachCurveRecord(clip, [&](const CurveID& id, void*, int) { AnimationBinder::InsertCurveIDIntoLookup(lookup, id); });
}

void AssignBoundCurve(const CurveIDLookup& lookup, const CurveID& id, void* curve, const BoundCurves& boundCurves,
                      AnimationState& state)
{
    auto found = lookup.find(id);
    if (found == lookup.end())
        return;
    const unsigned slot = found->second;
    if (slot >= boundCurves.size() || int(slot) >= state.GetCurveCount())
        return;
    const BoundCurveDeprecated& bound = boundCurves[slot];
    const uint32_t kind = bound.Kind();
    if (kind >= kLegacyPosition && kind <= kLegacyEuler && bound.targetObject != nullptr &&
        !state.ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
        return;
    state.GetCurves()[slot] = curve;
}

void AssignStateCurves(const CurveIDLookup& lookup, const BoundCurves& boundCurves, AnimationState& state)
{
    state.AllocateCurves(int(boundCurves.size()));
    if (AnimationClip* clip = state.GetClip())
        ForEachCurveRecord(*clip, [&](const CurveID& id, void* curve, int keys) {
            if (keys > 0)
                AssignBoundCurve(lookup, id, curve, boundCurves, state);
        });
}

// [SECTION] Binding

AnimationBinder::~AnimationBinder()
{
    Clear();
}

void AnimationBinder::Clear()
{
    for (auto& [classID, tree] : m_TypeTreeCache)
        delete tree;
    m_TypeTreeCache.clear();
}

void CalculateTransformRoots(Transform& root, const std::vector<Transform*>& animated, std::vector<Transform*>& out)
{
    if (std::find(animated.begin(), animated.end(), &root) != animated.end())
    {
        out.push_back(&root);
        return;
    }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        CalculateTransformRoots(root.GetChild(i), animated, out);
}

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Transform& root, BoundCurves& boundCurves,
                                 std::vector<Transform*>& transformRoots, int& changeMask)
{
    boundCurves.assign(lookup.size(), BoundCurveDeprecated());
    transformRoots.clear();
    changeMask = 0;
    std::vector<Transform*> animated;

    for (const auto& [id, slot] : lookup)
    {
        BoundCurveDeprecated& bound = boundCurves[slot];
        bound = BoundCurveDeprecated();
        Transform* transform = id.path[0] == 0 ? &root : FindRelativeTransformWithPath(root, id.path, false);
        if (transform == nullptr)
            continue;
        Object* target = nullptr;
        uint32_t kind = kLegacyUnbound;
        void* pointer = nullptr;
        Korvo::Animation::BoundCurve generic{};
        if (id.classID == kLightClassID)
        {
            if (!BindGenericFloatCurve(id, target, *transform, kind, generic))
                continue;
        }
        else
        {
            Korvo::GameObject* go = transform->GetGameObjectPtr();
            if (go == nullptr)
                continue;
            if (id.classID == kMaterialClassID)
                target = GetComponentWithScript(*go, kRendererClassID, ClassOfScript(id.script));
            else if (id.classID == kGameObjectClassID)
                target = go;
            else
                target = GetComponentWithScript(*go, id.classID, ClassOfScript(id.script));
            if (target == nullptr)
                continue;
        }
        if (!CalculateTargetPtr(id.classID, target, id.attribute, &pointer, &kind))
            continue;
        if (id.classID == kTransformClassID)
        {
            if (std::find(animated.begin(), animated.end(), transform) == animated.end())
                animated.push_back(transform);
            if (StartsWith(id.attribute, "m_LocalRotation") || StartsWith(id.attribute, "m_LocalEuler"))
                changeMask |= kAnimatedRotation;
            else if (StartsWith(id.attribute, "m_LocalPosition"))
                changeMask |= kAnimatedPosition;
            else if (StartsWith(id.attribute, "m_LocalScale"))
                changeMask |= kAnimatedScale;
        }
        bound.targetPtr = pointer;
        bound.targetType = kind;
        bound.targetObject = target;
        bound.targetInstanceID = target->GetInstanceID();
        bound.genericCurve = generic;
    }
    CalculateTransformRoots(root, animated, transformRoots);
}

bool ParseMaterialAttribute(const char* attribute, int& materialIndex, std::string& property, uint32_t& kind,
                            int& component)
{
    materialIndex = 0;
    const char* rest = attribute;
    if (rest[0] == '[')
    {
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr)
            return false;
        const long index = std::strtol(rest + 1, nullptr, 10);
        materialIndex = index < 0 || index > 0xFFFF ? -1 : int(index);
        rest = dot + 1;
    }
    const char* dot = std::strchr(rest, '.');
    property.assign(rest, dot != nullptr ? size_t(dot - rest) : std::strlen(rest));
    component = 0;
    if (dot == nullptr)
    {
        kind = kLegacyMaterialFloat;
        return true;
    }
    const char c = dot[1];
    const size_t length = std::strlen(attribute);
    const char last = length > 0 ? attribute[length - 1] : 0;
    const bool oneCharacter = c != 0 && dot[2] == 0;
    kind = kLegacyMaterialColor;
    if (c == 'x' || (c == 'r' && oneCharacter))
        component = 0;
    else if (c == 'y' || c == 'g')
        component = 1;
    else if (c == 'z' || c == 'b')
        component = 2;
    else if (c == 'w' || c == 'a')
        component = 3;
    else if (c == 's')
    {
        kind = kLegacyMaterialScaleOffset;
        component = last == 'x' ? 0 : 1;
    }
    else if (c == 'o')
    {
        kind = kLegacyMaterialScaleOffset;
        component = last == 'x' ? 2 : 3;
    }
    else
    {
        kind = kLegacyUnbound;
        return false;
    }
    return true;
}

bool AnimationBinder::CalculateTargetPtr(int classID, Object* object, const char* attribute, void** pointer,
                                         uint32_t* kind)
{
    if (*kind == kLegacyGeneric)
        return true;
    if (object == nullptr || attribute == nullptr)
        return false;
    if (classID == kGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        *kind = kLegacyGameObjectActive;
        *pointer = object;
        return true;
    }
    if (classID == kTransformClassID)
    {
        Transform& transform = *static_cast<Transform*>(object);
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            *kind = kLegacyPosition;
            *pointer = transform.GetLocalPositionPtr();
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            *kind = kLegacyScale;
            *pointer = transform.GetLocalScalePtr();
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0 || std::strcmp(attribute, "m_LocalEuler") == 0)
        {
            *kind = attribute[7] == 'R' ? kLegacyRotation : kLegacyEuler;
            *pointer = transform.GetLocalRotationPtr();
            return true;
        }
    }
    if (classID == kMaterialClassID)
    {
        int materialIndex = 0, component = 0;
        std::string property;
        uint32_t materialKind = kLegacyUnbound;
        if (!ParseMaterialAttribute(attribute, materialIndex, property, materialKind, component) || materialIndex < 0)
        {
            *kind = kLegacyUnbound;
            return false;
        }
        const int propertyIndex = Vistrel::GetFastPropertyIndexByName(property.c_str());
        if (propertyIndex < 0 || uint32_t(propertyIndex) > kPropertyMask)
        {
            *kind = kLegacyUnbound;
            return false;
        }
        *kind = materialKind | ((uint32_t(propertyIndex) & kPropertyMask) << 4) | (uint32_t(component) << 28);
        *pointer = reinterpret_cast<void*>(intptr_t(materialIndex));
        return true;
    }
    if (classID == kSkinnedMeshRendererClassID && StartsWith(attribute, "blendShape."))
    {
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(object);
        if (Mesh* mesh = renderer.GetMesh())
        {
            const int channel = GetChannelIndex(mesh->GetBlendShapeData(), attribute + std::strlen("blendShape."));
            if (channel >= 0)
            {
                *kind = kLegacyBlendShape | (uint32_t(channel) << 4);
                *pointer = object;
                return true;
            }
        }
    }

    // A field of the class's serialized layout.
    TypeTree* tree = nullptr;
    TypeTree scriptTree;
    if (classID == kScriptBehaviourClassID)
    {
        GenerateTypeTree(*object, &scriptTree);
        tree = &scriptTree;
    }
    else
    {
        TypeTree*& cached = m_TypeTreeCache[classID];
        if (cached == nullptr)
        {
            cached = new TypeTree();
            GenerateTypeTree(*object, cached);
        }
        tree = cached;
    }
    TypeTreeIterator root = tree->Root();
    if (!root)
        return false;
    TypeTreeIterator field = FindAttributeInTypeTreeNoArrays(root, attribute);
    if (!field || field.ByteOffset() == kUnknownByteOffset)
        return false;
    const uint32_t fieldKind = TypeTreeKind(field);
    if (fieldKind == kLegacyUnbound)
        return false;
    const uint32_t offset = field.ByteOffset();
    uint8_t* base = reinterpret_cast<uint8_t*>(object);
    if ((offset & kScriptOffsetBit) != 0)
    {
        ViroZizuvadez* behaviour = dynamic_cast<ViroZizuvadez*>(object);
        ScriptingObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            return false;
        base = reinterpret_cast<uint8_t*>(instance);
    }
    *pointer = base + (offset & ~kScriptOffsetBit);
    *kind = fieldKind;
    return true;
}

bool AnimationBinder::SetFloatValue(const BoundCurveDeprecated& slot, float value)
{
    switch (slot.Kind())
    {
        case kLegacyFloat: *static_cast<float*>(slot.targetPtr) = value; return true;
        case kLegacyBool: *static_cast<uint8_t*>(slot.targetPtr) = IsTrue(value) ? 1 : 0; return true;
        case kLegacyBlendShape:
            static_cast<SkinnedMeshRenderer*>(slot.targetObject)->SetBlendShapeWeight(int(slot.targetType >> 4), value);
            return true;
        case kLegacyGameObjectActive:
            static_cast<Korvo::GameObject*>(slot.targetObject)->SetSelfActive(IsTrue(value));
            return true;
        case kLegacyGeneric: Korvo::Animation::SetBoundCurveFloatValue(slot.genericCurve, value); return true;
        case kLegacyMaterialFloat:
        case kLegacyMaterialColor:
        case kLegacyMaterialScaleOffset:
        {
            Renderer* renderer = static_cast<Renderer*>(slot.targetObject);
            const int index = int(reinterpret_cast<intptr_t>(slot.targetPtr));
            if (index >= renderer->GetMaterialCount())
                return false;
            Korvo::Material* material = renderer->GetAndAssignInstantiatedMaterial(index, true);
            if (material == nullptr)
                return false;
            Vistrel::FastPropertyName property;
            property.index = int32_t((slot.targetType >> 4) & kPropertyMask);
            const int component = int(slot.targetType >> 28);
            if (slot.Kind() == kLegacyMaterialFloat)
                material->SetFloat(property, value);
            else if (slot.Kind() == kLegacyMaterialColor)
                material->SetColorIndexed(property, component, value);
            else
                material->SetTextureScaleAndOffsetIndexed(property, component, value);
            return true;
        }
        default: return false;
    }
}

void RebuildLegacyBindings(Transform* root, const std::vector<AnimationState*>& states, BoundCurves& boundCurves,
                           std::vector<Transform*>& transformRoots, int& changeMask)
{
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    if (root == nullptr)
        return;
    for (AnimationState* state : states)
        if (AnimationClip* clip = state->GetClip())
            InsertAnimationClipCurveIDs(lookup, *clip);
    GetAnimationBinder().BindCurves(lookup, *root, boundCurves, transformRoots, changeMask);
    for (AnimationState* state : states)
        AssignStateCurves(lookup, boundCurves, *state);
}

bool ValidateBoundCurves(BoundCurves& boundCurves)
{
    for (const BoundCurveDeprecated& slot : boundCurves)
    {
        if (slot.Kind() == kLegacyUnbound)
            continue;
        if (Object::IDToPointer(slot.targetInstanceID) != slot.targetObject)
        {
            boundCurves.clear();
            return false;
        }
    }
    return true;
}

AnimationBinder& GetAnimationBinder()
{
    if (s_Binder == nullptr)
        s_Binder = new AnimationBinder();
    return *s_Binder;
}

void CreateAnimationBinder()
{
    GetAnimationBinder();
}

void DestroyAnimationBinder()
{
    delete s_Binder;
    s_Binder = nullptr;
}
