#pragma once
// The generic binding cache: turns a curve's hashed binding and the transform its path resolved to
// into a direct handle on the value (a native or script field, a game object's active flag, or a
// registered handler), and moves single values in and out of bound targets.
//
// Names hash with zlib's CRC-32: paths below the animated root joined by "/" (the root hashes to
// 0), attribute paths joined by ".". Field tables are built once per class (per script class for
// scripts) from the type tree and searched by binary search; script tables are dropped when the
// script domain reloads. Creating and binding are main-thread only; the get and set operations
// touch only the bound target.

#include "Runtime/Modules/AnimationBinding.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <vector>

class Object;
class Transform;
namespace Korvo
{
class Component;
class GameObject;
}

namespace Korvo
{
namespace Animation
{
// Codes of the attribute of a Transform (class 4) binding; an Euler binding's rotation order is
// its customType minus 10.
enum TransformBindType : uint32_t
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
};

// What a bound handle writes; custom handlers use their slot number (20 to 25).
enum BoundCurveType : int
{
    kUnbindType = 0,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindGameObjectActive = 7,
    kBindScriptObjectReference = 9,
};

enum : uint8_t
{
    kBindCustomMuscle = 8,
};

enum
{
    kCustomBindingSlotCount = 26,
    kClassBindingSlotCount = 327,
};

// Curves a binding of that transform code takes: 3, 4, 3 and 3 for the transform codes, else 1.
int GetCurveCountForBindingType(uint32_t bindType);

// Both the running state and the finished hash; 0xFFFFFFFF means nothing was fed yet.
uint32_t AppendNameToHashState(uint32_t state, const char* name, char separator);
uint32_t HashCurvePath(const char* path);

struct CachedBinding
{
    uint32_t hash;
    uint32_t offset;
    int bindType;
    int classID; // the referenced class for kind 9, else -1
};

// A header followed by `count` records sorted by ascending hash, in one allocation.
struct CachedComponentBindings
{
    ScriptingClass* scriptingClass; // null for a native table
    int classID;
    int count;
    CachedBinding* begin() { return reinterpret_cast<CachedBinding*>(this + 1); }
    CachedBinding* end() { return begin() + count; }
};

class GenericAnimationBindingCache
{
public:
    struct CustomBinding
    {
        int classID;
        int customType;
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // The handler answers curves of that slot on components of the class. A null handler takes the
    // registration away; a slot outside 0 to 25 is ignored.
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);

    void CreateGenericBinding(const char* path, int classID, PPtr<Object> script, const char* attribute,
                              bool isPPtrCurve, GenericBinding& outBinding) const;

    // Bind results: kUnbound, kBindResultBool, kBindResultFloat, or for object-reference curves the
    // class ID of the referenced type. `target` is the transform the binding's path names.
    int BindGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    int BindPPtrGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound);

    int BindScript(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    int BindGenericComponent(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    int BindCustom(const GenericBinding& binding, Transform& target, BoundCurve& bound) const;

    static bool IsMuscleBinding(const GenericBinding& binding);

    // Drops the script field tables (script classes and offsets are gone after a domain reload).
    void DidReloadDomain();

    // Test support.
    const std::vector<CustomBinding>& GetCustomBindingClasses() const { return m_CustomBindingClasses; }
    size_t GetScriptBindingCount() const { return m_ScriptBindings.size(); }
    const CachedComponentBindings* GetClassBindings(int classID) const;

private:
    Korvo::Component* FindComponent(const GenericBinding& binding, Korvo::GameObject& go) const;
    bool IsRegisteredFor(int customType, int classID) const;

    std::vector<CustomBinding> m_CustomBindingClasses;
    IAnimationBinding* m_CustomBindings[kCustomBindingSlotCount] = {};
    CachedComponentBindings* m_ClassBindings[kClassBindingSlotCount] = {};
    std::vector<CachedComponentBindings*> m_ScriptBindings;
    uint32_t m_IsActiveHash;
};

// The one cache, made by the runtime initialisation list (null before and after).
GenericAnimationBindingCache& GetGenericAnimationBindingCache();
GenericAnimationBindingCache* GetGenericAnimationBindingCachePtr();
void InitializeGenericAnimationBindingCache(void* = nullptr);
void CleanupGenericAnimationBindingCache(void* = nullptr);

float GetBoundCurveFloatValueSlow(const BoundCurve& bind);
bool SetBoundCurveFloatValueSlow(const BoundCurve& bind, float value);

inline float GetBoundCurveFloatValue(const BoundCurve& bind)
{
    if (bind.bindType == kBindFloat)
        return *static_cast<const float*>(bind.targetPtr);
    return GetBoundCurveFloatValueSlow(bind);
}
// Whether the stored value changed (always false for the active flag and handlers). A bool counts
// x as true above 0.001 or below -0.001.
inline bool SetBoundCurveFloatValue(const BoundCurve& bind, float value)
{
    if (bind.bindType == kBindFloat)
    {
        float& stored = *static_cast<float*>(bind.targetPtr);
        const bool changed = stored != value;
        stored = value;
        return changed;
    }
    return SetBoundCurveFloatValueSlow(bind, value);
}
int GetBoundCurveIntValue(const BoundCurve& bind);
bool SetBoundCurveIntValue(const BoundCurve& bind, int instanceID);
// Lets the object apply the values written into its fields (awake mode 16).
void BoundCurveValueAwakeGeneric(Object& target);
} // namespace Animation
} // namespace Korvo
