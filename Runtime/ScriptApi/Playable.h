#pragma once
// The script face of a node of the director's playable graph (Playable.cpp). m_Ptr holds the engine
// playable this object made (zero when it has none: not made, disposed, or destroyed by the engine);
// m_UniqueId is the id the director gave it. The engine playable keeps this object alive and calls
// the four virtual methods below on a script subclass that overrides them.
//
// A playable counts as null when its reference is null or m_Ptr is zero; two playables are equal
// when both are null, or when the engine gives the same identity for both. Every internal call on a
// playable whose engine playable is gone raises NullReferenceException "GetRef".

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstddef>
#include <cstdint>

namespace ReravUveruv::Experimental::Director
{
using ScriptRuntime::Array;
using ScriptRuntime::List;
using ScriptRuntime::Ref;

enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};

// What the engine hands to PrepareFrame and ProcessFrame, copied as it is: the update id, then the
// time, the last time and the time scale at full precision, packed at 4 bytes (28 bytes).
#pragma pack(push, 4)
struct FrameData
{
    int32_t m_UpdateId;
    double m_Time;
    double m_LastTime;
    double m_TimeScale;

    int32_t get_updateId() const { return m_UpdateId; }
    double get_time() const { return m_Time; }
    double get_lastTime() const { return m_LastTime; }
    double get_timeScale() const { return m_TimeScale; }
};
#pragma pack(pop)
static_assert(sizeof(FrameData) == 28 && offsetof(FrameData, m_Time) == 4 && offsetof(FrameData, m_LastTime) == 12 &&
                  offsetof(FrameData, m_TimeScale) == 20,
              "a 32-bit field and three 64-bit fields, packed at 4");

class Playable : public ScriptRuntime::IDisposable
{
    KORVO_SCRIPT_CLASS(Playable, ScriptingObject)
public:
    void* m_Ptr;
    int32_t m_UniqueId;

    // The script-level constructor: an id from the director, then the engine playable.
    void Init() { Construct(true); }
    // A playable whose engine playable is made only when asked.
    static Ref<Playable> New(bool createEnginePlayable);
    // The finaliser releases an engine playable still held.
    ~Playable() override;
    void Finalize();
    // Releases the engine playable and zeroes the handle; a second call does nothing.
    void Dispose() override;

    bool IsScriptNull() const { return m_Ptr == nullptr; }
    static bool IsNativePlayableAlive(const Playable* playable) { return playable != nullptr && playable->m_Ptr != nullptr; }
    static bool CompareIntPtr(const Playable* lhs, const Playable* rhs);
    static bool CompareBaseObjects(const Playable* lhs, const Playable* rhs) { return CompareIntPtr(lhs, rhs); }
    static bool op_Equality(const Ref<Playable>& lhs, const Ref<Playable>& rhs) { return CompareIntPtr(lhs.Get(), rhs.Get()); }
    static bool op_Inequality(const Ref<Playable>& lhs, const Ref<Playable>& rhs) { return !op_Equality(lhs, rhs); }
    static bool op_Implicit(const Ref<Playable>& exists) { return IsNativePlayableAlive(exists.Get()); }
    // Another playable is compared with; any other argument is compared as null.
    bool Equals(ScriptingObject* other) const;
    int32_t GetHashCode() const { return m_UniqueId; }

    // A null source (or target) raises NullReferenceException naming the argument; a port outside the
    // source's outputs or the target's inputs raises IndexOutOfRangeException (-1: the next free one).
    static bool Connect(Ref<Playable> source, Ref<Playable> target) { return Connect(source, target, -1, -1); }
    static bool Connect(Ref<Playable> source, Ref<Playable> target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void Disconnect(Ref<Playable> target, int32_t inputPort);

    // A port outside the inputs raises IndexOutOfRangeException.
    float GetInputWeight(int32_t inputIndex);
    bool SetInputWeight(int32_t inputIndex, float weight);

    double get_time();
    void set_time(double value);
    PlayState get_state();
    void set_state(PlayState value);
    int32_t get_inputCount();
    int32_t get_outputCount();
    // Null for a port outside the list or an empty one.
    Ref<Playable> GetInput(int32_t inputPort);
    Ref<Playable> GetOutput(int32_t outputPort);
    Ref<Array<Ref<Playable>>> GetInputs();
    Ref<Array<Ref<Playable>>> GetOutputs();
    // Clear the list, then fill it.
    void GetInputs(Ref<List<Ref<Playable>>> inputList);
    void GetOutputs(Ref<List<Ref<Playable>>> outputList);
    void ClearInputs();

    // For script subclasses: the engine calls the ones a subclass registers.
    virtual void PrepareFrame(FrameData info) {}
    virtual void ProcessFrame(FrameData info, Ref<ScriptingObject> playerData) {}
    virtual void OnSetTime(float localTime) {}
    virtual void OnSetPlayState(PlayState newState) {}

protected:
    void Construct(bool createEnginePlayable);

private:
    static void CheckPlayableValidity(const Playable* playable, const char* name);
    // -1 passes when accepted; a negative index or one at or above count raises.
    static void CheckPortBounds(int32_t index, int32_t count, bool acceptAny);
    void CheckInputBounds(int32_t inputIndex, bool acceptAny);
};

void RegisterPlayableClasses(ScriptRuntime::ImageBuilder& image);
}
