#pragma once
// AnimationCurveTpl<T>: a keyframed curve of cubic Hermite segments over float, Vector3f or
// Quaternionf values, with pre- and post-infinity modes and two one-segment caches (one for
// Evaluate, one for EvaluateClamp) so that sampling at advancing times costs one polynomial.
//
// The caches are mutable state: one curve must not be evaluated from two threads at once.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <utility>

// Per-component access for the curve's value types.
template <class T>
struct CurveValueTraits;

template <>
struct CurveValueTraits<float>
{
    enum { kComponents = 1 };
    static float& Get(float& v, int) { return v; }
    static float Get(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template <>
struct CurveValueTraits<Vector3f>
{
    enum { kComponents = 3 };
    static float& Get(Vector3f& v, int i) { return v[i]; }
    static float Get(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
};

template <>
struct CurveValueTraits<Quaternionf>
{
    enum { kComponents = 4 };
    static float& Get(Quaternionf& v, int i) { return v[i]; }
    static float Get(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;  // per second; +infinity in a component marks a step
    T outSlope; // per second; +infinity in a component marks a step

    KeyframeTpl() : time(0.0f), value(CurveValueTraits<T>::Zero()), inSlope(value), outSlope(value) {}
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(CurveValueTraits<T>::Zero()), outSlope(CurveValueTraits<T>::Zero())
    {
    }

    // Stored as "Keyframe": "time", "value", "inSlope", "outSlope", exactly as in memory.
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

// Internal infinity modes.
enum
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2,
    kDefaultWrapMode = 3,
};

template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    struct Cache
    {
        int index;     // left key of the cached segment; a starting point for the next search
        float time;    // start of the segment served (+infinity: nothing cached)
        float timeEnd; // end of the segment served (exclusive)
        T coeff[4];    // a, b, c, d of ((a u + b) u + c) u + d with u = t - time
    };

    AnimationCurveTpl();

    // The value at t with the infinity modes applied (updates the cache). 0 for an empty curve.
    T Evaluate(float t) const;
    // The value at t clamped to the key range (updates the clamp cache); never wrapped.
    T EvaluateClamp(float t) const;
    // The same value as Evaluate without touching any cache.
    void EvaluateWithoutCache(float t, T& output) const;
    // t mapped into the key range by the infinity modes.
    float WrapTime(float t) const;

    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // The new key's index, or -1 (nothing inserted) when a key has exactly that time.
    int AddKey(const Keyframe& key);
    void RemoveKeys(int first, int last);
    // -1 for no keys or t at or outside the range; else the key before the first key at or after t,
    // clamped to 0 ... count - 2.
    int FindIndex(float t) const;
    // Removes keys with a non-finite time or value component.
    void StripInvalidKeys();
    // (first time, last time), or (+infinity, -infinity) for an empty curve.
    std::pair<float, float> GetRange() const;

    // Script wrap values: 4 ping-pong, 2 repeat, 0 default, anything else clamp (reported as 8).
    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);
    int GetPreInfinity() const;
    int GetPostInfinity() const;
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    // The stored values as they are, for readers of other stored forms.
    void SetPreInfinityInternal(int mode) { m_PreInfinity = mode; }
    void SetPostInfinityInternal(int mode) { m_PostInfinity = mode; }

    void InvalidateCache();

    int GetKeyCount() const { return int(m_Curve.size()); }
    bool IsValid() const { return !m_Curve.empty(); }
    const Keyframe& GetKey(int i) const { return m_Curve[i]; }
    // Direct key access; call InvalidateCache after changing keys through it.
    Keyframe& GetKey(int i) { return m_Curve[i]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Replaces every key (sorted by time, times strictly increasing) and invalidates the caches.
    void Assign(KeyframeContainer keys);

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Euler rotation order of the curve's owner (4, ZXY, by default); stored, not evaluated here.
    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    // Stored as "AnimationCurve" version 2: "m_Curve" (a vector of "Keyframe"), "m_PreInfinity",
    // "m_PostInfinity" and "m_RotationOrder" (each "int"). Reading invalidates both caches. The value
    // type needs its own serialization traits where a curve of it is transferred.
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
        transfer.Transfer(m_RotationOrder, "m_RotationOrder");
        if constexpr (TransferFunction::IsReading())
            InvalidateCache();
    }

private:
    static void InvalidateOne(Cache& cache);
    static T EvaluateCache(const Cache& cache, float t);
    static void SetConstantCache(Cache& cache, int index, float start, float end, const T& value);
    static bool IsStepped(const Keyframe& lhs, const Keyframe& rhs, int component);
    static bool IsSteppedAny(const Keyframe& lhs, const Keyframe& rhs);
    static int InternalFromWrap(int wrapMode);
    static int WrapFromInternal(int mode);

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
    int m_RotationOrder = 4;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// Every key's time multiplied by scale and both slopes divided by it.
void ScaleCurveTime(AnimationCurve& curve, float scale);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
