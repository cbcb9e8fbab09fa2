#pragma once
// The curve binding of the legacy Animation component: every distinct curve identity of the
// component's clips gets one slot (in first-insertion order), each slot is resolved once to the
// property it drives, and every state is given the clip curve it supplies per slot. Failures are
// silent: an unresolved slot stays unbound (kind 0) and keeps its place.

#include "Runtime/Modules/AnimationBinding.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class AnimationClip;
class AnimationState;
class Object;
class Transform;
class TypeTree;
class ZamoScript;

// What a curve animates. The strings are the clip's; the lookup does not own them.
struct CurveID
{
    const char* path = "";
    int classID = -1;
    const char* attribute = "";
    ZamoScript* script = nullptr;
    uint32_t hash = 0;

    CurveID() = default;
    CurveID(const char* p, int c, const char* a, ZamoScript* s, uint32_t h = 0)
        : path(p), classID(c), attribute(a), script(s), hash(h)
    {
    }
    void CalculateHash();
    bool operator==(const CurveID& o) const;
};

// The classic ELF string hash over the bytes (sign-extended).
uint32_t ElfHash(const char* text);

struct CurveIDHasher
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};
typedef std::unordered_map<CurveID, unsigned, CurveIDHasher> CurveIDLookup;

// Slot kinds (the low four bits of BoundCurveDeprecated::targetType).
enum LegacyBindKind : uint32_t
{
    kLegacyUnbound = 0,
    kLegacyPosition = 1,
    kLegacyRotation = 2,
    kLegacyScale = 3,
    kLegacyEuler = 4,
    kLegacyFloat = 5,
    kLegacyBool = 6,
    kLegacyBlendShape = 7,
    kLegacyGameObjectActive = 8,
    kLegacyGeneric = 9,
    kLegacyMaterialPPtr = 10,
    kLegacySpritePPtr = 11,
    kLegacyMaterialFloat = 12,
    kLegacyMaterialColor = 13,
    kLegacyMaterialScaleOffset = 14,
    kLegacyKindMask = 0xF,
};

struct BoundCurveDeprecated
{
    int targetInstanceID = 0;
    void* targetPtr = nullptr; // the field; the material index for 12-14; the object for 7 and 8
    uint32_t targetType = 0;   // kind; 7: channel << 4; 12-14: property << 4 | component << 28
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    Korvo::Animation::BoundCurve genericCurve{};

    uint32_t Kind() const { return targetType & kLegacyKindMask; }
};
typedef std::vector<BoundCurveDeprecated> BoundCurves;

// Transform change bits the binding collects.
enum : int
{
    kAnimatedPosition = 1,
    kAnimatedRotation = 2,
    kAnimatedScale = 8,
};

class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    static void InitCurveIDLookup(CurveIDLookup& lookup);
    // The slot of `id`, inserted with the next free index when absent.
    static unsigned InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& id);

    void BindCurves(const CurveIDLookup& lookup, Transform& root, BoundCurves& boundCurves,
                    std::vector<Transform*>& transformRoots, int& changeMask);
    // Resolves the attribute of the object: kind and field pointer. True when the kind is not 0.
    bool CalculateTargetPtr(int classID, Object* object, const char* attribute, void** pointer, uint32_t* kind);
    // True when a value was written.
    static bool SetFloatValue(const BoundCurveDeprecated& slot, float value);

    void Clear();

private:
    std::map<int, TypeTree*> m_TypeTreeCache;
};

AnimationBinder& GetAnimationBinder();
void CreateAnimationBinder();
void DestroyAnimationBinder();

// One CurveID per curve record of the clip: rotation, Euler, position, scale, then float curves.
void InsertAnimationClipCurveIDs(CurveIDLookup& lookup, AnimationClip& clip);
// Gives the state the curve for the slot of `id`, unless its mixing transforms exclude the slot's
// transform.
void AssignBoundCurve(const CurveIDLookup& lookup, const CurveID& id, void* curve, const BoundCurves& boundCurves,
                      AnimationState& state);
// The topmost animated transforms below (and including) root, depth first in child order.
void CalculateTransformRoots(Transform& root, const std::vector<Transform*>& animated,
                             std::vector<Transform*>& out);
// "[n].Property.c": the material index, the property name and the kind and component; false when
// the attribute does not bind.
bool ParseMaterialAttribute(const char* attribute, int& materialIndex, std::string& property, uint32_t& kind,
                            int& component);
// Gives the state a fresh curve array with the curve of every slot its clip supplies.
void AssignStateCurves(const CurveIDLookup& lookup, const BoundCurves& boundCurves, AnimationState& state);
// The component's rebinding: slots from the clips of the states in order, bound below root, and
// every state's curves (nothing bound without a root).
void RebuildLegacyBindings(Transform* root, const std::vector<AnimationState*>& states, BoundCurves& boundCurves,
                           std::vector<Transform*>& transformRoots, int& changeMask);
// False, with the slots cleared, when a bound target was destroyed or replaced: the next sample
// rebinds.
bool ValidateBoundCurves(BoundCurves& boundCurves);
