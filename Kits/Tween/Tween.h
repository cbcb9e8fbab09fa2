#pragma once
// The tween kit: values driven over time through a getter and a setter, and sequences of them.
//
//   auto fade = Tween::Tweens::Fade(group, 1.0f, 0.3f);
//   fade->SetDelay(0.1f).OnComplete([] { ... });
//   auto intro = Tween::Sequence::Create();
//   intro->AppendInterval(0.5f).Append(Tween::Tweens::Fade(logo, 1.0f, 0.5f)).AppendCallback(...);
//
// One manager ticks every running tween once per frame, in the Update phase, from a hidden host
// object that survives scene loads (made on the first tween), reading the engine's scaled or
// unscaled frame time. A tween made during a tick first runs at the next one.
//
// Targets are held by instance id and a weak reference to their script front: before every write
// the kit checks that the target is alive, and a destroyed target ends its tweens with no write and
// no callback. Eases are numbered 1 Linear, then In, Out and InOut of Sine (2-4), Quad (5-7), Cubic
// (8-10), Quart, Quint, Expo, Circ, Elastic, Back and Bounce (up to 31); 0 and any other number
// take the kit's default, OutQuad (6).
//
// Tweens and sequences take their memory from the script runtime's block lists (a tween dropped
// by its last handle gives its block back; the next one is made afresh in it), and the shortcuts
// bind their target without a heap-held closure, so a frame that starts and ends tweens of the
// same kinds allocates nothing once warm. A handle keeps its own tween: a killed tween is never
// reused while a handle to it lives.
//
// Defined odd settings: a negative delay counts as none, a duration of 0 or less completes at the
// first tick after the delay, an end value that is not finite (NaN, infinity) leaves the value at
// its start (the tween still runs its time and its callbacks), a loop count of 0 counts as 1.
// Written against the script API only; main thread only.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ReravUveruv
{
class CanvasGroup;
class Transform;
class RectTransform;
class Material;
class Camera;
namespace UI
{
class Graphic;
class Slider;
}
}

namespace Tween
{
enum class Ease : int32_t
{
    Unset = 0,
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int32_t kEaseCount = 31;

// The eased fraction of t in 0 ... 1 (t is clamped); an unknown number takes the default ease.
float Evaluate(Ease ease, float t);
inline float Evaluate(int32_t ease, float t) { return Evaluate(static_cast<Ease>(ease), t); }

enum class LoopType : int32_t
{
    Restart = 0,
    Yoyo = 1,
    // Each loop carries on from the last one's end: a tween's start and end move on by its change
    // (end minus start); a sequence's loop does so for every tween in it.
    Incremental = 2,
};

class Sequence;

// A tween or a sequence. Made by the factories below and kept by the manager until it completes
// or is killed; a handle kept by the caller stays valid (a dead tween does nothing).
class TweenBase : public std::enable_shared_from_this<TweenBase>
{
public:
    virtual ~TweenBase() = default;

    TweenBase& SetDelay(float seconds);
    TweenBase& SetEase(Ease ease);
    TweenBase& SetEase(int32_t ease) { return SetEase(static_cast<Ease>(ease)); }
    // count -1 loops for ever; 0 counts as 1.
    TweenBase& SetLoops(int32_t count, LoopType type = LoopType::Restart);
    // Unscaled time (true) or the game's scaled time (false, the default).
    TweenBase& SetUpdate(bool unscaled);
    TweenBase& SetId(std::string id);
    TweenBase& OnComplete(std::function<void()> callback);
    TweenBase& OnStepComplete(std::function<void()> callback);
    // Once, when the tween ends for any reason: completed, killed or its target gone.
    TweenBase& OnKill(std::function<void()> callback);

    // Ends the tween; with complete it first jumps to the end and runs the completion callback.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    // Back to the start (values written as they were at the start) and playing.
    void Restart();

    bool IsActive() const { return !m_Killed; }
    bool IsPlaying() const { return !m_Killed && m_Playing; }
    bool IsComplete() const { return m_Completed; }
    bool IsNested() const { return m_Nested; }
    bool IsUnscaled() const { return m_Unscaled; }
    const std::string& Id() const { return m_Id; }
    int32_t TargetId() const { return m_TargetId; }
    float Delay() const { return static_cast<float>(m_Delay); }
    Ease GetEase() const { return m_Ease; }
    int32_t Loops() const { return m_Loops; }
    LoopType GetLoopType() const { return m_LoopType; }
    // One loop's length (for a speed-based tween, known once it has started).
    virtual double Duration() const { return m_Duration; }
    // Delay plus every loop; infinite for ever-looping tweens.
    double FullLength() const;
    // Time run so far, delay included.
    double Position() const { return m_Position; }

    // The manager's step: moves the tween on by its own kind of frame time.
    void Advance(double seconds);
    // Moves to a position (delay included, clamped to the tween), writing and calling back as a
    // tick would.
    void Goto(double position);

protected:
    TweenBase();
    // Writes the value of one loop at the eased fraction; false when the target is gone.
    virtual bool Render(double loopTime, bool forward) = 0;
    // First render after the delay: captures the start; false when the target is gone.
    virtual bool Begin() { return true; }
    // Back to the state before Begin (loops of an enclosing sequence, Restart).
    virtual void Rewind();
    // A new loop of Restart type begins (a sequence puts its children back).
    virtual void OnLoopRestart() {}
    // Incremental loops: moves the values on by that many loops' change, leaving the time state.
    virtual void Increment(int64_t) {}
    // Speed-based durations: whether one is still unknown, and working them out from the values
    // now (asSpeed counts every given duration as a speed, as a speed-based sequence does).
    virtual bool HasPendingSpeed() const { return false; }
    virtual void ResolveSpeed(bool) {}
    void EndWithoutCallbacks();
    bool Call(const std::function<void()>& callback);
    void RunOnKill();

    double m_Delay = 0.0;
    double m_Duration = 0.0;
    Ease m_Ease = kDefaultEase;
    int32_t m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    bool m_Unscaled = false;
    std::string m_Id;
    int32_t m_TargetId = 0;
    std::function<void()> m_OnComplete;
    std::function<void()> m_OnStepComplete;
    std::function<void()> m_OnKill;

    double m_Position = 0.0;
    bool m_Started = false;
    bool m_Playing = true;
    bool m_Killed = false;
    bool m_Completed = false;
    bool m_Nested = false;
    int64_t m_StepsDone = 0;
    int64_t m_Loop = 0;
    friend class Sequence;
    friend class Manager;
};
using TweenRef = std::shared_ptr<TweenBase>;

// The value kinds a tween can drive.
enum class ValueKind
{
    Float,
    Vector2,
    Vector3,
    Color,
    // Euler angles in degrees, interpolated as they are: 720 makes two turns.
    Rotation,
};

template <class T>
class Tweener final : public TweenBase
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    // The value at a fraction (punch and shake); none interpolates start to end.
    using Curve = std::function<T(const T& start, const T& end, float fraction)>;

    Tweener(Getter getter, Setter setter, T end, float duration, int32_t targetId, std::function<bool()> alive);
    // Bound to an engine object held weakly (its instance id the target id): read and written
    // through plain functions, checked alive before each.
    using Reader = T (*)(ReravUveruv::Object&);
    using Writer = void (*)(ReravUveruv::Object&, T);
    Tweener(ReravUveruv::Object* target, Reader read, Writer write, T end, float duration);

    // The duration given is a speed in units per second instead.
    Tweener& SetSpeedBased();
    // Starts from this value instead of the current one.
    Tweener& From(T start);
    Tweener& SetCurve(Curve curve)
    {
        m_Curve = std::move(curve);
        return *this;
    }
    const T& StartValue() const { return m_Start; }
    const T& EndValue() const { return m_End; }
    // What a punch was made with (the factories record it; other tweens leave it unset).
    struct PunchSettings
    {
        T amount{};
        int32_t vibrato = 0;
        float elasticity = 0.0f;
    };
    Tweener& SetPunchSettings(PunchSettings settings)
    {
        m_Punch = settings;
        m_IsPunch = true;
        return *this;
    }
    bool IsPunch() const { return m_IsPunch; }
    const PunchSettings& Punch() const { return m_Punch; }
    // What a shake was made with (randomness as given, before clamping).
    struct ShakeSettings
    {
        T strength{};
        int32_t vibrato = 0;
        float randomness = 0.0f;
    };
    bool IsShake() const { return m_Shape == Shape::Shake; }
    const ShakeSettings& Shake() const { return m_ShakeSettings; }
    // The shortcuts' own shapes (a curve set later takes precedence): the punch swings about the
    // start by its settings; the shake jumps vibrato times to an offset at strength, shrinking to
    // the start, each jump's direction the last one's reversed and turned by up to randomness
    // degrees (0 to 180; 0 swings straight back), along the tween's ease. Vector values only.
    Tweener& SetPunchShape();
    Tweener& SetShakeShape(T strength, int32_t vibrato, float randomness);

private:
    enum class Shape : uint8_t
    {
        Line,
        Punch,
        Shake,
    };
    bool Render(double loopTime, bool forward) override;
    bool Begin() override;
    void Rewind() override;
    void OnLoopRestart() override;
    void Increment(int64_t loops) override;
    bool HasPendingSpeed() const override { return m_SpeedBased && !m_SpeedResolved; }
    void ResolveSpeed(bool asSpeed) override;
    void ApplySpeed(const T& start, const T& end);
    // Whether the target is alive: a bound target is locked into target; without one the alive
    // check (if any) answers.
    bool Lock(ScriptRuntime::Ref<ReravUveruv::Object>& target) const;
    T Read(ReravUveruv::Object* target) const { return m_Read ? m_Read(*target) : m_Getter(); }
    void Write(ReravUveruv::Object* target, T value) const
    {
        if (m_Write)
            m_Write(*target, value);
        else
            m_Setter(value);
    }
    T Shaped(float fraction);

    Getter m_Getter;
    Setter m_Setter;
    std::function<bool()> m_Alive;
    ScriptRuntime::WeakRef<ReravUveruv::Object> m_Target;
    Reader m_Read = nullptr;
    Writer m_Write = nullptr;
    Curve m_Curve;
    PunchSettings m_Punch;
    bool m_IsPunch = false;
    Shape m_Shape = Shape::Line;
    ShakeSettings m_ShakeSettings;
    struct ShakeState
    {
        float steps = 1.0f;
        float turn = 0.0f;  // the randomness in radians
        float step = -1.0f; // the offset's step of the duration
        bool aimed = false; // a direction was drawn
        T direction{};      // of the last jump, unit length
        T offset{};
    } m_Shake;
    T m_Start{};
    T m_End;
    // The first loop's values, put back by a rewind after incremental loops moved them on.
    T m_OriginStart{};
    T m_OriginEnd{};
    bool m_HasFrom = false;
    bool m_Captured = false; // the start was read (or given)
    bool m_SpeedBased = false;
    bool m_SpeedResolved = false;
    bool m_EndFinite = true;
};

// A timeline of tweens, intervals and callbacks.
class Sequence final : public TweenBase
{
public:
    static std::shared_ptr<Sequence> Create();

    // At the end of the timeline.
    Sequence& Append(const TweenRef& tween);
    // At the start of the last appended (or inserted) tween.
    Sequence& Join(const TweenRef& tween);
    Sequence& Insert(float at, const TweenRef& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);
    // Every tween's duration in it (nested sequences' too) is a speed in units per second; the
    // timeline is laid out again from the values when the sequence starts.
    Sequence& SetSpeedBased();

    double Duration() const override { return m_Length; }

private:
    struct Key
    {
        explicit Key() = default;
    };

public:
    // Made by Create only.
    explicit Sequence(Key);
    ~Sequence() override;

private:
    // How an item was placed, so a speed-based timeline can be laid out again.
    enum class Placement : uint8_t
    {
        Append,
        Join,
        Insert,
        Interval,
        AppendCallback,
        InsertCallback,
    };
    struct Item
    {
        double at;
        TweenRef tween;
        std::function<void()> callback;
        Placement placement = Placement::Insert;
        uint32_t order = 0;
        double span = 0.0; // an interval's length
    };
    static constexpr size_t kSpareItemLists = 64;
    static std::vector<std::vector<Item>>& SpareItemLists();
    static void TakeSpare(std::vector<Item>& list);
    static void GiveSpare(std::vector<Item>& list);
    void Add(double at, const TweenRef& tween, Placement placement);
    void Place(Item item);
    void Relayout();
    void Walk(double loopTime, bool forward);
    bool Render(double loopTime, bool forward) override;
    bool Begin() override;
    void Rewind() override;
    void OnLoopRestart() override;
    void Increment(int64_t loops) override;
    bool HasPendingSpeed() const override;
    void ResolveSpeed(bool asSpeed) override;

    std::vector<Item> m_Items;
    std::vector<Item> m_Pending; // added while a walk is under way
    int m_Walks = 0;             // walks under way (a callback may render the sequence again)
    double m_Length = 0.0;
    double m_LastStart = 0.0;
    double m_Local = -1.0;
    uint32_t m_Placed = 0; // items placed so far: the next one's order
    bool m_SpeedBased = false;
};

// Generic tweens and the shortcuts. A target of 0 has no alive check.
class Tweens
{
public:
    // A float through a getter and a setter that ends, without writing, once alive answers false.
    static std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                              float duration, int32_t targetId, std::function<bool()> alive)
    {
        return MakeFloat(std::move(getter), std::move(setter), end, duration, targetId, std::move(alive));
    }
    static std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                              float duration, int32_t targetId = 0);
    static std::shared_ptr<Tweener<ReravUveruv::Vector2>> To(std::function<ReravUveruv::Vector2()> getter,
                                                             std::function<void(ReravUveruv::Vector2)> setter,
                                                             ReravUveruv::Vector2 end, float duration, int32_t targetId = 0);
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> To(std::function<ReravUveruv::Vector3()> getter,
                                                             std::function<void(ReravUveruv::Vector3)> setter,
                                                             ReravUveruv::Vector3 end, float duration, int32_t targetId = 0);
    static std::shared_ptr<Tweener<ReravUveruv::Color>> To(std::function<ReravUveruv::Color()> getter,
                                                           std::function<void(ReravUveruv::Color)> setter,
                                                           ReravUveruv::Color end, float duration, int32_t targetId = 0);
    // Euler angles; turns beyond 360 count.
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> ToRotation(std::function<ReravUveruv::Vector3()> getter,
                                                                     std::function<void(ReravUveruv::Vector3)> setter,
                                                                     ReravUveruv::Vector3 end, float duration,
                                                                     int32_t targetId = 0);

    static std::shared_ptr<Tweener<float>> Fade(const ScriptRuntime::Ref<ReravUveruv::CanvasGroup>& group, float end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Color>> Color(const ScriptRuntime::Ref<ReravUveruv::UI::Graphic>& graphic,
                                                              ReravUveruv::Color end, float duration);
    static std::shared_ptr<Tweener<float>> Fade(const ScriptRuntime::Ref<ReravUveruv::UI::Graphic>& graphic, float end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> Move(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                               ReravUveruv::Vector3 end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> LocalMove(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                    ReravUveruv::Vector3 end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> Scale(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                ReravUveruv::Vector3 end, float duration);
    // The Euler angles from their current value to end; 720 about an axis makes two turns.
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> Rotate(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                 ReravUveruv::Vector3 end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Vector2>> Pivot(const ScriptRuntime::Ref<ReravUveruv::RectTransform>& rectTransform,
                                                                ReravUveruv::Vector2 end, float duration);
    // The local position swings about its start by punch, vibrato times, fading out; ends at the start.
    // Elasticity (0 to 1) scales the swings back past the start: 0 never goes behind it, 1 swings as
    // far back as forward.
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> PunchPosition(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                        ReravUveruv::Vector3 punch, float duration, int32_t vibrato = 10,
                                                                        float elasticity = 1.0f);
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> PunchScale(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                     ReravUveruv::Vector3 punch, float duration, int32_t vibrato = 10,
                                                                     float elasticity = 1.0f);
    // The local position jumps vibrato times to offsets at strength, fading out; ends at the start.
    // Each jump goes back the way the last one came, turned by a random angle of up to randomness
    // degrees (0 to 180; not finite counts as 0). The directions come from the script random
    // generator (Random::set_seed repeats them); with a z strength of 0 they turn in the x-y plane.
    static std::shared_ptr<Tweener<ReravUveruv::Vector3>> ShakePosition(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform,
                                                                        ReravUveruv::Vector3 strength, float duration, int32_t vibrato = 10,
                                                                        float randomness = 90.0f);
    static std::shared_ptr<Tweener<ReravUveruv::Color>> MaterialColor(const ScriptRuntime::Ref<ReravUveruv::Material>& material,
                                                                      const std::string& property, ReravUveruv::Color end,
                                                                      float duration);
    static std::shared_ptr<Tweener<float>> MaterialFloat(const ScriptRuntime::Ref<ReravUveruv::Material>& material,
                                                         const std::string& property, float end, float duration);
    static std::shared_ptr<Tweener<float>> Value(const ScriptRuntime::Ref<ReravUveruv::UI::Slider>& slider, float end, float duration);
    static std::shared_ptr<Tweener<ReravUveruv::Color>> BackgroundColor(const ScriptRuntime::Ref<ReravUveruv::Camera>& camera,
                                                                        ReravUveruv::Color end, float duration);
    // Audio volume and pitch: any object with get_/set_volume and get_/set_pitch (the audio source).
    template <class Source>
    static std::shared_ptr<Tweener<float>> Volume(const ScriptRuntime::Ref<Source>& source, float end, float duration)
    {
        ScriptRuntime::WeakRef<Source> weak(source);
        return MakeFloat([weak] { return weak.Lock()->get_volume(); }, [weak](float v) { weak.Lock()->set_volume(v); }, end,
                         duration, IdOf(source.Get()), AliveCheck(source));
    }
    template <class Source>
    static std::shared_ptr<Tweener<float>> Pitch(const ScriptRuntime::Ref<Source>& source, float end, float duration)
    {
        ScriptRuntime::WeakRef<Source> weak(source);
        return MakeFloat([weak] { return weak.Lock()->get_pitch(); }, [weak](float v) { weak.Lock()->set_pitch(v); }, end,
                         duration, IdOf(source.Get()), AliveCheck(source));
    }

    // Whether the object behind a weak reference to its front is still alive.
    template <class T>
    static std::function<bool()> AliveCheck(const ScriptRuntime::Ref<T>& object)
    {
        ScriptRuntime::WeakRef<T> weak(object);
        return [weak] {
            const ScriptRuntime::Ref<T> locked = weak.Lock();
            return locked && ReravUveruv::Object::IsNativeObjectAlive(locked.Get());
        };
    }
    static int32_t IdOf(const ReravUveruv::Object* object) { return object ? object->GetInstanceID() : 0; }

    // Kills every top-level tween of the target (by instance id) or of the id; how many.
    static int32_t Kill(const ReravUveruv::Object* target, bool complete = false);
    static int32_t KillTarget(int32_t targetId, bool complete = false);
    static int32_t KillId(const std::string& id, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(int32_t targetId);
    // Running (not yet completed or killed) top-level tweens.
    static int32_t ActiveCount();

private:
    static std::shared_ptr<Tweener<float>> MakeFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                                     float duration, int32_t targetId, std::function<bool()> alive);
};

// The manager's tick, run by the hidden host's Update; tests and benchmarks may call it directly.
void TickAll(double scaledSeconds, double unscaledSeconds);
// Adds a tween to the manager's list (the factories do); nested tweens are not in it.
void Track(const TweenRef& tween);
// For tests: while on, every tween the manager takes is also kept, in order, until turned off
// (which forgets them) or read out by TakeStarted.
void RecordStarted(bool on);
std::vector<TweenRef> TakeStarted();

// The hidden host's class, registered in the image that runs it.
void RegisterTweenClasses(ScriptRuntime::ImageBuilder& image);
inline constexpr char kHostObjectName[] = "[Tweens]";
}
