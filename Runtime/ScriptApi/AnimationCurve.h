#pragma once
// ReravUveruv.AnimationCurve: a keyframed float curve. The object owns the engine's curve through its
// pointer field; every member is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
class AnimationCurve : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AnimationCurve, ScriptingObject)
public:
    void* m_Ptr; // the engine curve, first after the object header

    // The script constructor: an empty curve.
    void Init() { Init(nullptr); }
    // A curve of the keys (null: none).
    void Init(Ref<Array<Keyframe>> keys);
    // The finaliser frees the engine curve.
    ~AnimationCurve() override;

    float Evaluate(float time);
    Ref<Array<Keyframe>> get_keys() { return GetKeys(); }
    void set_keys(Ref<Array<Keyframe>> keys) { SetKeys(keys); }
    Ref<Array<Keyframe>> GetKeys();
    void SetKeys(Ref<Array<Keyframe>> keys);
    // Script wrap modes: 0 default, 2 repeat, 4 ping-pong, 8 clamp forever.
    int get_preWrapMode();
    void set_preWrapMode(int value);
    int get_postWrapMode();
    void set_postWrapMode(int value);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); equal times give a flat
    // slope instead of an infinite one.
    static Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
};

void RegisterAnimationCurveClass(ScriptRuntime::ImageBuilder& image);
}
