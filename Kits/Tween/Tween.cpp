#include "Kits/Tween/Tween.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Time.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingBlocks.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

namespace Tween
{
namespace
{
// Frame times summed in floats land a hair short of an exact end.
constexpr double kTimeTolerance = 1e-5;

class TweenHost final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TweenHost, ReravUveruv::ViroZizuvadez)
public:
    void Update() { TickAll(ReravUveruv::Time::get_deltaTime(), ReravUveruv::Time::get_unscaledDeltaTime()); }
};

struct ManagerState
{
    std::vector<TweenRef> tweens;
    ScriptRuntime::Ref<TweenHost> host;
    bool recording = false;
    std::vector<TweenRef> started;
    uint64_t clears = 0; // KillAll's calls: a walk over the list stops when it changes
};

ManagerState& S()
{
    static ManagerState s_State;
    return s_State;
}

[[maybe_unused]] const bool s_ManagerReset = (ScriptRuntime::RegisterResetHook("Tween.manager", [] { S() = ManagerState(); }), true);

void EnsureHost()
{
    ScriptRuntime::Ref<TweenHost>& host = S().host;
    if (host && ReravUveruv::Object::IsNativeObjectAlive(host.Get()))
        return;
    ScriptRuntime::Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(ScriptRuntime::String(kHostObjectName));
    object->set_hideFlags(ReravUveruv::HideFlags::HideAndDontSave);
    ReravUveruv::Object::DontDestroyOnLoad(ScriptRuntime::Ref<ReravUveruv::Object>(object.Get()));
    host = object->AddComponent<TweenHost>();
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const ReravUveruv::Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const ReravUveruv::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const ReravUveruv::Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// Unclamped, so the overshooting eases (Back, Elastic) go past the end.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
ReravUveruv::Vector2 Lerp(const ReravUveruv::Vector2& a, const ReravUveruv::Vector2& b, float t)
{
    return ReravUveruv::Vector2(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t));
}
ReravUveruv::Vector3 Lerp(const ReravUveruv::Vector3& a, const ReravUveruv::Vector3& b, float t)
{
    return ReravUveruv::Vector3(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
}
ReravUveruv::Color Lerp(const ReravUveruv::Color& a, const ReravUveruv::Color& b, float t)
{
    return ReravUveruv::Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
}

double Distance(float a, float b) { return std::fabs(double(b) - double(a)); }
double Distance(const ReravUveruv::Vector2& a, const ReravUveruv::Vector2& b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }
double Distance(const ReravUveruv::Vector3& a, const ReravUveruv::Vector3& b)
{
    const double x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
    return std::sqrt(x * x + y * y + z * z);
}
double Distance(const ReravUveruv::Color& a, const ReravUveruv::Color& b)
{
    return std::max({std::fabs(double(b.r - a.r)), std::fabs(double(b.g - a.g)), std::fabs(double(b.b - a.b)), std::fabs(double(b.a - a.a))});
}

// A shake's next unit direction: the first at random (in the x-y plane when planar), then the last
// one reversed and turned by a random angle within turn radians.
ReravUveruv::Vector3 NextShakeDirection(bool aimed, const ReravUveruv::Vector3& last, float turn, bool planar)
{
    using ReravUveruv::Random;
    using ReravUveruv::Vector3;
    constexpr float kPi = std::numbers::pi_v<float>;
    if (planar)
    {
        const float angle = aimed ? std::atan2(-last.y, -last.x) + Random::Range(-turn, turn) : Random::Range(-kPi, kPi);
        return Vector3(std::cos(angle), std::sin(angle), 0.0f);
    }
    if (!aimed)
        return Random::onUnitSphere();
    const Vector3 back = -last;
    // Turned about an axis square to it (the axis drawn at random too).
    Vector3 axis = Vector3::Cross(back, Random::onUnitSphere());
    if (axis.sqrMagnitude() < 1e-6f)
        axis = Vector3::Cross(back, std::fabs(back.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    axis = axis.normalized();
    const float angle = Random::Range(-turn, turn);
    return (back * std::cos(angle) + Vector3::Cross(axis, back) * std::sin(angle)).normalized();
}

// Kills the active top-level tweens that match among those there at the call (a completion may
// start or kill more: the list only grows until the next sweep, unless KillAll empties it).
template <class Match>
int32_t KillWhere(Match match, bool complete)
{
    int32_t killed = 0;
    const std::vector<TweenRef>& tweens = S().tweens;
    const size_t count = tweens.size();
    const uint64_t clears = S().clears;
    for (size_t i = 0; i < count && S().clears == clears; ++i)
    {
        const TweenRef tween = tweens[i];
        if (!tween->IsNested() && tween->IsActive() && match(tween))
        {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}
}

// ---- TweenBase

TweenBase::TweenBase() = default;

TweenBase& TweenBase::SetDelay(float seconds)
{
    m_Delay = seconds > 0.0f ? seconds : 0.0;
    return *this;
}

TweenBase& TweenBase::SetEase(Ease ease)
{
    const int code = static_cast<int>(ease);
    m_Ease = code >= 1 && code <= kEaseCount ? ease : kDefaultEase;
    return *this;
}

TweenBase& TweenBase::SetLoops(int32_t count, LoopType type)
{
    m_Loops = count < 0 ? -1 : std::max(count, 1);
    m_LoopType = type;
    return *this;
}

TweenBase& TweenBase::SetUpdate(bool unscaled)
{
    m_Unscaled = unscaled;
    return *this;
}

TweenBase& TweenBase::SetId(std::string id)
{
    m_Id = std::move(id);
    return *this;
}

TweenBase& TweenBase::OnComplete(std::function<void()> callback)
{
    m_OnComplete = std::move(callback);
    return *this;
}

TweenBase& TweenBase::OnStepComplete(std::function<void()> callback)
{
    m_OnStepComplete = std::move(callback);
    return *this;
}

TweenBase& TweenBase::OnKill(std::function<void()> callback)
{
    m_OnKill = std::move(callback);
    return *this;
}

void TweenBase::RunOnKill()
{
    if (!m_OnKill)
        return;
    const std::function<void()> callback = std::move(m_OnKill);
    m_OnKill = nullptr;
    const TweenRef keep = weak_from_this().lock(); // the callback may drop the last handle
    callback();
}

double TweenBase::FullLength() const
{
    const double duration = std::max(Duration(), 0.0);
    if (m_Loops < 0 && duration > 0.0)
        return std::numeric_limits<double>::infinity();
    return m_Delay + duration * (duration > 0.0 ? m_Loops : 1);
}

void TweenBase::Advance(double seconds)
{
    if (m_Killed || !m_Playing || m_Completed)
        return;
    Goto(m_Position + std::max(seconds, 0.0));
}

bool TweenBase::Call(const std::function<void()>& callback)
{
    if (callback)
    {
        const TweenRef keep = shared_from_this(); // the callback may drop the last handle
        callback();
    }
    return !m_Killed;
}

void TweenBase::EndWithoutCallbacks()
{
    m_Killed = true;
    m_Playing = false;
    RunOnKill();
}

void TweenBase::Goto(double position)
{
    if (m_Killed)
        return;
    const TweenRef keep = shared_from_this();
    const double previous = m_Position;
    m_Position = std::max(position, 0.0);
    if (m_Position < m_Delay)
        return;
    if (!m_Started)
    {
        m_Started = true;
        if (!Begin())
        {
            EndWithoutCallbacks();
            return;
        }
    }
    const double duration = Duration();
    const double run = m_Position - m_Delay;
    const bool forward = m_Position >= previous;
    if (duration <= 0.0)
    {
        m_Position = m_Delay;
        if (!Render(0.0, true))
        {
            EndWithoutCallbacks();
            return;
        }
        if (m_StepsDone == 0)
        {
            m_StepsDone = 1;
            if (!Call(m_OnStepComplete))
                return;
        }
        m_Completed = true;
        if (!m_Nested)
            m_Killed = true;
        Call(m_OnComplete);
        if (m_Killed)
            RunOnKill();
        return;
    }
    const bool finished = m_Loops > 0 && run >= duration * m_Loops - kTimeTolerance;
    int64_t loop = 0;
    double loopTime = 0.0;
    if (finished)
    {
        loop = m_Loops - 1;
        loopTime = duration;
        m_Position = m_Delay + duration * m_Loops;
    }
    else
    {
        loop = static_cast<int64_t>(std::floor((run + kTimeTolerance) / duration));
        loopTime = std::max(run - double(loop) * duration, 0.0);
    }
    if (forward && loop > m_Loop)
    {
        if (m_LoopType == LoopType::Restart)
            OnLoopRestart();
        else if (m_LoopType == LoopType::Incremental)
        {
            // The loop left ends at its end, so the next carries on from there.
            if (!Render(duration, true))
            {
                EndWithoutCallbacks();
                return;
            }
            if (m_Killed)
                return;
            Increment(loop - m_Loop);
        }
    }
    m_Loop = loop;
    const bool reversed = m_LoopType == LoopType::Yoyo && (loop % 2) == 1;
    if (!Render(reversed ? duration - loopTime : loopTime, forward != reversed))
    {
        EndWithoutCallbacks();
        return;
    }
    if (!forward)
    {
        m_Completed = false;
        m_StepsDone = std::min<int64_t>(m_StepsDone, loop);
        return;
    }
    const int64_t steps = finished ? m_Loops : loop;
    while (m_StepsDone < steps)
    {
        ++m_StepsDone;
        if (!Call(m_OnStepComplete))
            return;
    }
    if (finished && !m_Completed)
    {
        m_Completed = true;
        if (!m_Nested)
            m_Killed = true;
        Call(m_OnComplete);
        if (m_Killed)
            RunOnKill();
    }
}

void TweenBase::Complete()
{
    if (m_Killed || m_Completed)
        return;
    if (m_Loops < 0)
    {
        // For ever: the end of the loop running now.
        m_Loops = static_cast<int32_t>(std::min<int64_t>(m_Loop + 1, std::numeric_limits<int32_t>::max()));
    }
    Goto(std::numeric_limits<double>::max() / 4);
}

void TweenBase::Kill(bool complete)
{
    if (m_Killed)
        return;
    if (complete)
        Complete();
    EndWithoutCallbacks();
}

void TweenBase::Pause() { m_Playing = false; }

void TweenBase::Play()
{
    if (!m_Killed)
        m_Playing = true;
}

void TweenBase::Rewind()
{
    m_Position = 0.0;
    m_Started = false;
    m_Completed = false;
    m_StepsDone = 0;
    m_Loop = 0;
}

void TweenBase::Restart()
{
    const bool wasTracked = !m_Killed || m_Completed;
    if (m_Killed && !m_Completed)
        return; // killed by hand or by a destroyed target
    Rewind();
    m_Killed = false;
    m_Playing = true;
    if (wasTracked && !m_Nested)
    {
        const TweenRef self = shared_from_this();
        auto& tweens = S().tweens;
        if (std::find(tweens.begin(), tweens.end(), self) == tweens.end())
            Track(self);
    }
}

// ---- Tweener

template <class T>
Tweener<T>::Tweener(Getter getter, Setter setter, T end, float duration, int32_t targetId, std::function<bool()> alive)
    : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Alive(std::move(alive)), m_End(end)
{
    m_Duration = duration > 0.0f && std::isfinite(duration) ? duration : 0.0;
    m_TargetId = targetId;
    m_EndFinite = Finite(end);
}

template <class T>
Tweener<T>::Tweener(ReravUveruv::Object* target, Reader read, Writer write, T end, float duration)
    : m_Target(target), m_Read(read), m_Write(write), m_End(end)
{
    m_Duration = duration > 0.0f && std::isfinite(duration) ? duration : 0.0;
    m_TargetId = Tweens::IdOf(target);
    m_EndFinite = Finite(end);
}

template <class T>
bool Tweener<T>::Lock(ScriptRuntime::Ref<ReravUveruv::Object>& target) const
{
    if (!m_Read)
        return !m_Alive || m_Alive();
    target = m_Target.Lock();
    return target && ReravUveruv::Object::IsNativeObjectAlive(target.Get());
}

template <class T>
Tweener<T>& Tweener<T>::SetPunchShape()
{
    if constexpr (std::is_same_v<T, ReravUveruv::Vector3>)
        m_Shape = Shape::Punch;
    return *this;
}

template <class T>
Tweener<T>& Tweener<T>::SetShakeShape(T strength, int32_t vibrato, float randomness)
{
    if constexpr (std::is_same_v<T, ReravUveruv::Vector3>)
    {
        m_Shape = Shape::Shake;
        m_ShakeSettings = {strength, vibrato, randomness};
        m_Shake.steps = static_cast<float>(std::max(vibrato, 1));
        const float degrees = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
        m_Shake.turn = degrees * (std::numbers::pi_v<float> / 180.0f);
    }
    return *this;
}

template <class T>
T Tweener<T>::Shaped(float t)
{
    if constexpr (std::is_same_v<T, ReravUveruv::Vector3>)
    {
        using ReravUveruv::Random;
        using ReravUveruv::Vector3;
        const Vector3& start = m_Start;
        if (t >= 1.0f)
            return start;
        if (m_Shape == Shape::Punch)
        {
            // Swings vibrato times about the start, the swing fading out linearly.
            const float swings = static_cast<float>(std::max(m_Punch.vibrato, 1));
            const float back = std::isfinite(m_Punch.elasticity) ? std::clamp(m_Punch.elasticity, 0.0f, 1.0f) : 1.0f;
            float amount = std::sin(t * swings * std::numbers::pi_v<float>) * (1.0f - t);
            if (amount < 0.0f)
                amount *= back;
            const Vector3 end = start + m_Punch.amount;
            const Vector3 punch = end - start;
            return start + punch * amount;
        }
        // A new offset at each of the steps, shrinking towards the end.
        const float step = std::floor(t * m_Shake.steps);
        if (step != m_Shake.step)
        {
            m_Shake.step = step;
            m_Shake.direction = NextShakeDirection(m_Shake.aimed, m_Shake.direction, m_Shake.turn, m_ShakeSettings.strength.z == 0.0f);
            m_Shake.aimed = true;
            const Vector3& d = m_Shake.direction;
            const Vector3& strength = m_ShakeSettings.strength;
            m_Shake.offset = Vector3(d.x * strength.x, d.y * strength.y, d.z * strength.z);
        }
        return start + m_Shake.offset * (1.0f - t);
    }
    else
    {
        (void)t;
        return m_Start;
    }
}

template <class T>
Tweener<T>& Tweener<T>::SetSpeedBased()
{
    m_SpeedBased = true;
    return *this;
}

// The given duration as a speed over the distance from start to end; once (a restart keeps it).
template <class T>
void Tweener<T>::ApplySpeed(const T& start, const T& end)
{
    const double speed = m_Duration;
    const double distance = Distance(start, end);
    m_Duration = speed > 0.0 && std::isfinite(distance) ? distance / speed : 0.0;
    m_SpeedResolved = true;
}

template <class T>
void Tweener<T>::ResolveSpeed(bool asSpeed)
{
    if (m_SpeedResolved || !(m_SpeedBased || asSpeed))
        return;
    m_SpeedBased = true;
    if (m_Captured)
    {
        ApplySpeed(m_Start, m_End);
        return;
    }
    ScriptRuntime::Ref<ReravUveruv::Object> target;
    if (!m_HasFrom && !Lock(target))
        return; // its Begin ends it
    const T start = m_HasFrom ? m_Start : Read(target.Get());
    ApplySpeed(start, m_EndFinite ? m_End : start);
}

template <class T>
Tweener<T>& Tweener<T>::From(T start)
{
    m_Start = start;
    m_HasFrom = true;
    return *this;
}

template <class T>
bool Tweener<T>::Begin()
{
    ScriptRuntime::Ref<ReravUveruv::Object> target;
    if (!Lock(target))
        return false;
    if (!m_Captured)
    {
        if (!m_HasFrom)
            m_Start = Read(target.Get());
        if (!m_EndFinite)
            m_End = m_Start;
        m_OriginStart = m_Start;
        m_OriginEnd = m_End;
        m_Captured = true;
    }
    if (m_SpeedBased && !m_SpeedResolved)
        ApplySpeed(m_Start, m_End);
    return true;
}

template <class T>
bool Tweener<T>::Render(double loopTime, bool)
{
    ScriptRuntime::Ref<ReravUveruv::Object> target;
    if (!Lock(target))
        return false;
    const double duration = Duration();
    const float fraction = duration > 0.0 ? static_cast<float>(std::min(loopTime / duration, 1.0)) : 1.0f;
    const float eased = m_Ease == Ease::Linear ? fraction : Evaluate(m_Ease, fraction);
    if (m_Curve)
        Write(target.Get(), m_Curve(m_Start, m_End, fraction));
    else if (m_Shape == Shape::Shake)
        // Along the eased fraction, held within the loop so an overshooting ease cannot leave the
        // strength; the last frame is the start.
        Write(target.Get(), Shaped(fraction >= 1.0f ? 1.0f : std::clamp(eased, 0.0f, 1.0f)));
    else if (m_Shape != Shape::Line)
        Write(target.Get(), Shaped(fraction));
    else
        Write(target.Get(), fraction >= 1.0f ? m_End : Lerp(m_Start, m_End, eased));
    return true;
}

template <class T>
void Tweener<T>::Rewind()
{
    ScriptRuntime::Ref<ReravUveruv::Object> target;
    if (m_Captured)
    {
        if (Lock(target))
            Write(target.Get(), m_OriginStart);
        m_Start = m_OriginStart;
        m_End = m_OriginEnd;
        m_Captured = false;
    }
    m_Shake.step = -1.0f;
    TweenBase::Rewind();
}

template <class T>
void Tweener<T>::Increment(int64_t loops)
{
    if (!m_Captured || loops <= 0)
        return;
    const T start = m_Start;
    const T end = m_End;
    m_Start = Lerp(start, end, static_cast<float>(loops));
    m_End = Lerp(start, end, static_cast<float>(loops + 1));
    m_Shake.step = -1.0f;
}

// Each loop of a shake jumps anew, on from the last loop's direction.
template <class T>
void Tweener<T>::OnLoopRestart()
{
    m_Shake.step = -1.0f;
}

template class Tweener<float>;
template class Tweener<ReravUveruv::Vector2>;
template class Tweener<ReravUveruv::Vector3>;
template class Tweener<ReravUveruv::Color>;

// ---- Sequence

// The item lists of dropped sequences, emptied, for the next ones to fill without growing.
std::vector<std::vector<Sequence::Item>>& Sequence::SpareItemLists()
{
    static auto* s_Lists = new std::vector<std::vector<Item>>(); // outlives every sequence
    return *s_Lists;
}

void Sequence::TakeSpare(std::vector<Item>& list)
{
    std::vector<std::vector<Item>>& spares = SpareItemLists();
    if (!spares.empty())
    {
        list = std::move(spares.back());
        spares.pop_back();
    }
}

void Sequence::GiveSpare(std::vector<Item>& list)
{
    // Emptied first: a child's release may drop another sequence.
    std::vector<Item> emptied = std::move(list);
    emptied.clear();
    std::vector<std::vector<Item>>& spares = SpareItemLists();
    if (emptied.capacity() > 0 && spares.size() < kSpareItemLists)
        spares.push_back(std::move(emptied));
}

Sequence::Sequence(Key) { TakeSpare(m_Items); }

Sequence::~Sequence() { GiveSpare(m_Items); }

std::shared_ptr<Sequence> Sequence::Create()
{
    std::shared_ptr<Sequence> sequence = std::allocate_shared<Sequence>(ScriptRuntime::BlockAllocator<Sequence>(), Key());
    Track(sequence);
    return sequence;
}

void Sequence::Add(double at, const TweenRef& tween, Placement placement)
{
    if (!tween || tween.get() == this || tween->m_Nested)
        return;
    tween->m_Nested = true; // the manager drops it at its next sweep
    Place(Item{std::max(at, 0.0), tween, nullptr, placement});
    m_LastStart = std::max(at, 0.0);
    m_Length = std::max(m_Length, m_LastStart + tween->FullLength());
}

Sequence& Sequence::Append(const TweenRef& tween)
{
    Add(m_Length, tween, Placement::Append);
    return *this;
}

Sequence& Sequence::Join(const TweenRef& tween)
{
    Add(m_LastStart, tween, Placement::Join);
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenRef& tween)
{
    Add(at, tween, Placement::Insert);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (seconds > 0.0f && std::isfinite(seconds))
    {
        Place(Item{m_Length, nullptr, nullptr, Placement::Interval, 0, seconds});
        m_Length += seconds;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    Place(Item{m_Length, nullptr, std::move(callback), Placement::AppendCallback});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback)
{
    const double time = at > 0.0f ? at : 0.0;
    Place(Item{time, nullptr, std::move(callback), Placement::InsertCallback});
    m_Length = std::max(m_Length, time);
    return *this;
}

Sequence& Sequence::SetSpeedBased()
{
    m_SpeedBased = true;
    return *this;
}

// In time order; after the last item at the same time. Items added during a walk wait in m_Pending.
void Sequence::Place(Item item)
{
    item.order = m_Placed++;
    std::vector<Item>& list = m_Walks > 0 ? m_Pending : m_Items;
    const auto place =
        std::upper_bound(list.begin(), list.end(), item.at, [](double value, const Item& other) { return value < other.at; });
    list.insert(place, std::move(item));
}

// Places every item again in the order it was added, from the lengths its tweens have now.
void Sequence::Relayout()
{
    if (m_Walks > 0)
        return; // a callback of the walk under way started it again: the times stay
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    double length = 0.0;
    double lastStart = 0.0;
    for (Item& item : m_Items)
    {
        switch (item.placement)
        {
        case Placement::Append: item.at = length; break;
        case Placement::Join: item.at = lastStart; break;
        case Placement::Interval:
            item.at = length;
            length += item.span;
            continue;
        case Placement::AppendCallback: item.at = length; break;
        case Placement::Insert:
        case Placement::InsertCallback: break;
        }
        if (item.tween)
        {
            lastStart = item.at;
            length = std::max(length, item.at + item.tween->FullLength());
        }
        else
            length = std::max(length, item.at);
    }
    std::stable_sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    m_Length = length;
    m_LastStart = lastStart;
}

bool Sequence::HasPendingSpeed() const
{
    for (const Item& item : m_Items)
        if (item.tween && item.tween->HasPendingSpeed())
            return true;
    return false;
}

void Sequence::ResolveSpeed(bool asSpeed)
{
    const bool speed = asSpeed || m_SpeedBased;
    for (const Item& item : m_Items)
        if (item.tween)
            item.tween->ResolveSpeed(speed);
    Relayout();
}

bool Sequence::Begin()
{
    if (m_SpeedBased || HasPendingSpeed())
        ResolveSpeed(false);
    return true;
}

bool Sequence::Render(double loopTime, bool forward)
{
    // The list does not change under the walk: callbacks that add items add them for the next pass.
    ++m_Walks;
    Walk(loopTime, forward);
    if (--m_Walks == 0 && !m_Pending.empty())
    {
        for (Item& item : m_Pending)
            Place(std::move(item));
        m_Pending.clear();
    }
    return true;
}

void Sequence::Walk(double loopTime, bool forward)
{
    const double previous = m_Local;
    m_Local = loopTime;
    for (const Item& item : m_Items)
    {
        if (item.tween)
        {
            if (loopTime >= item.at - kTimeTolerance || item.tween->m_Started)
                item.tween->Goto(std::max(loopTime - item.at, 0.0));
        }
        else if (item.callback && forward && previous < item.at - kTimeTolerance && loopTime >= item.at - kTimeTolerance)
        {
            if (!Call(item.callback))
                return; // killed from its own callback: ends as the kill says
        }
        if (m_Killed)
            return;
    }
}

void Sequence::OnLoopRestart()
{
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
        if (it->tween)
            it->tween->Rewind();
    m_Local = -1.0;
}

// Every tween moves on by its change and starts its loop again from there.
void Sequence::Increment(int64_t loops)
{
    for (const Item& item : m_Items)
        if (item.tween)
        {
            item.tween->Increment(loops);
            item.tween->TweenBase::Rewind();
        }
    m_Local = -1.0;
}

void Sequence::Rewind()
{
    OnLoopRestart();
    TweenBase::Rewind();
}

// ---- the manager

void Track(const TweenRef& tween)
{
    EnsureHost();
    S().tweens.push_back(tween);
    if (S().recording)
        S().started.push_back(tween);
}

void RecordStarted(bool on)
{
    S().recording = on;
    S().started.clear();
}

std::vector<TweenRef> TakeStarted() { return std::exchange(S().started, {}); }

void TickAll(double scaledSeconds, double unscaledSeconds)
{
    std::vector<TweenRef>& tweens = S().tweens;
    // Tweens made during the tick wait for the next one.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count && i < tweens.size(); ++i)
    {
        const TweenRef tween = tweens[i];
        if (!tween->IsNested())
            tween->Advance(tween->IsUnscaled() ? unscaledSeconds : scaledSeconds);
    }
    std::erase_if(S().tweens, [](const TweenRef& tween) { return !tween->IsActive() || tween->IsNested(); });
}

template <class T>
static std::shared_ptr<Tweener<T>> Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                                        int32_t targetId, std::function<bool()> alive)
{
    auto tween = std::allocate_shared<Tweener<T>>(ScriptRuntime::BlockAllocator<Tweener<T>>(), std::move(getter), std::move(setter), end,
                                                  duration, targetId, std::move(alive));
    Track(tween);
    return tween;
}

std::shared_ptr<Tweener<float>> Tweens::MakeFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                                  float duration, int32_t targetId, std::function<bool()> alive)
{
    return Make<float>(std::move(getter), std::move(setter), end, duration, targetId, std::move(alive));
}

std::shared_ptr<Tweener<float>> Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                                           int32_t targetId)
{
    return Make<float>(std::move(getter), std::move(setter), end, duration, targetId, nullptr);
}

std::shared_ptr<Tweener<ReravUveruv::Vector2>> Tweens::To(std::function<ReravUveruv::Vector2()> getter,
                                                          std::function<void(ReravUveruv::Vector2)> setter, ReravUveruv::Vector2 end,
                                                          float duration, int32_t targetId)
{
    return Make<ReravUveruv::Vector2>(std::move(getter), std::move(setter), end, duration, targetId, nullptr);
}

std::shared_ptr<Tweener<ReravUveruv::Vector3>> Tweens::To(std::function<ReravUveruv::Vector3()> getter,
                                                          std::function<void(ReravUveruv::Vector3)> setter, ReravUveruv::Vector3 end,
                                                          float duration, int32_t targetId)
{
    return Make<ReravUveruv::Vector3>(std::move(getter), std::move(setter), end, duration, targetId, nullptr);
}

std::shared_ptr<Tweener<ReravUveruv::Color>> Tweens::To(std::function<ReravUveruv::Color()> getter,
                                                        std::function<void(ReravUveruv::Color)> setter, ReravUveruv::Color end,
                                                        float duration, int32_t targetId)
{
    return Make<ReravUveruv::Color>(std::move(getter), std::move(setter), end, duration, targetId, nullptr);
}

std::shared_ptr<Tweener<ReravUveruv::Vector3>> Tweens::ToRotation(std::function<ReravUveruv::Vector3()> getter,
                                                                  std::function<void(ReravUveruv::Vector3)> setter,
                                                                  ReravUveruv::Vector3 end, float duration, int32_t targetId)
{
    // Euler angles as they are: no shortest-way wrap, so whole turns are kept.
    return Make<ReravUveruv::Vector3>(std::move(getter), std::move(setter), end, duration, targetId, nullptr);
}

int32_t Tweens::KillTarget(int32_t targetId, bool complete)
{
    if (targetId == 0)
        return 0;
    return KillWhere([targetId](const TweenRef& tween) { return tween->TargetId() == targetId; }, complete);
}

int32_t Tweens::Kill(const ReravUveruv::Object* target, bool complete) { return KillTarget(IdOf(target), complete); }

int32_t Tweens::KillId(const std::string& id, bool complete)
{
    return KillWhere([&id](const TweenRef& tween) { return tween->Id() == id; }, complete);
}

void Tweens::KillAll(bool complete)
{
    const std::vector<TweenRef> tweens = S().tweens;
    for (const TweenRef& tween : tweens)
        if (!tween->IsNested())
            tween->Kill(complete);
    S().tweens.clear();
    ++S().clears;
}

bool Tweens::IsTweening(int32_t targetId)
{
    for (const TweenRef& tween : S().tweens)
        if (!tween->IsNested() && tween->IsActive() && tween->TargetId() == targetId)
            return true;
    return false;
}

int32_t Tweens::ActiveCount()
{
    int32_t count = 0;
    for (const TweenRef& tween : S().tweens)
        if (!tween->IsNested() && tween->IsActive())
            ++count;
    return count;
}

void RegisterTweenClasses(ScriptRuntime::ImageBuilder& image) { image.Class<TweenHost>("", "TweenHost").Messages(); }
}
