#pragma once
// ReravUveruv.ParticleSystem (with its EmissionModule and MinMaxCurve) and
// ReravUveruv.ParticleSystemRenderer: the script fronts of the engine's particle system and its
// renderer. Play, Stop and IsAlive walk the system and, with children, the particle systems below
// it in the transform hierarchy (a child without a particle system ends its branch).
//
//   Ref<ParticleSystem> effect = go->GetComponent<ParticleSystem>();
//   effect->Play(true);
//   ParticleSystem::MinMaxCurve rate = effect->get_emission().get_rate();

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Renderer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <vector>

namespace ReravUveruv
{
enum class ParticleSystemRenderMode : int32_t
{
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
};

enum class ParticleSystemSortMode : int32_t
{
    None = 0,
    Distance = 1,
    OldestInFront = 2,
    YoungestInFront = 3,
};

enum class ParticleSystemRenderSpace : int32_t
{
    View = 0,
    World = 1,
};

class ParticleSystem : public Component
{
    KORVO_SCRIPT_CLASS(ParticleSystem, Component)
public:
    // The value the rate getter fills: the mode and the two constants are the engine's; the three
    // curve words between them are only carried. 24 bytes with 4-byte references; here the two
    // references take this host's pointer size.
    struct MinMaxCurve
    {
        int32_t m_Mode = 0;
        float m_CurveMultiplier = 0.0f;
        ScriptingObject* m_CurveMin = nullptr;
        ScriptingObject* m_CurveMax = nullptr;
        float m_ConstantMin = 0.0f;
        float m_ConstantMax = 0.0f;

        int32_t get_mode() const { return m_Mode; }
        void set_mode(int32_t value) { m_Mode = value; }
        float get_constantMin() const { return m_ConstantMin; }
        void set_constantMin(float value) { m_ConstantMin = value; }
        float get_constantMax() const { return m_ConstantMax; }
        void set_constantMax(float value) { m_ConstantMax = value; }
    };

    // Holds only the owning system; passed to the engine as that reference.
    struct EmissionModule
    {
        Ref<ParticleSystem> m_ParticleSystem;

        // Nothing at all for a null or destroyed system.
        void set_enabled(bool value);
        // A zeroed curve filled by the engine; left zeroed for a null or destroyed system.
        MinMaxCurve get_rate() const;
    };

    // A function of one system returning bool; a combined delegate runs its functions in order and
    // returns the last result.
    class IteratorDelegate
    {
    public:
        using Function = bool (*)(Ref<ParticleSystem> system);
        IteratorDelegate() = default;
        explicit IteratorDelegate(Function function) : m_Functions{function} {}
        static IteratorDelegate Combine(const IteratorDelegate& a, const IteratorDelegate& b);
        bool Invoke(Ref<ParticleSystem> system) const;
        bool IsEmpty() const { return m_Functions.empty(); }

        // The runtime's asynchronous form: the functions as they stand now run on another thread
        // with the system; `callback` then gets the result. EndInvoke waits, raises again what the
        // functions raised and returns the last result.
        Ref<ScriptRuntime::AsyncResult> BeginInvoke(
            Ref<ParticleSystem> system,
            const ScriptRuntime::Delegate<void(Ref<ScriptRuntime::AsyncResult>)>& callback = nullptr,
            ScriptingObject* asyncState = nullptr) const;
        static bool EndInvoke(ScriptRuntime::AsyncResult* result);

    private:
        std::vector<Function> m_Functions;
    };

    bool get_isPlaying();
    bool get_isStopped();
    void set_loop(bool value);
    float get_duration();
    void set_startSize(float value);
    void set_startColor(Color value);
    float get_startLifetime();
    void set_maxParticles(int32_t value);
    EmissionModule get_emission();

    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    bool IsAlive(bool withChildren);
    void Emit(int32_t count);

    // The system, then (with children) the systems below it; the result ORs every visited result.
    bool IterateParticleSystems(bool withChildren, const IteratorDelegate& iterator);
    // True at the first system below `transform` whose delegate call returns true.
    static bool IterateParticleSystemsRecursive(Ref<Transform> transform, const IteratorDelegate& iterator);

    // The iterator delegates of Play, Stop and IsAlive, made on first use.
    static IteratorDelegate* s_PlayDelegate;
    static IteratorDelegate* s_StopDelegate;
    static IteratorDelegate* s_IsAliveDelegate;
};
static_assert(sizeof(ParticleSystem::MinMaxCurve) == 16 + 2 * sizeof(void*),
              "the script MinMaxCurve: 24 bytes with 4-byte references");

class ParticleSystemRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(ParticleSystemRenderer, Renderer)
public:
    ParticleSystemRenderMode get_renderMode();
    void set_renderMode(ParticleSystemRenderMode value);
    float get_lengthScale();
    void set_lengthScale(float value);
    float get_velocityScale();
    void set_velocityScale(float value);
    float get_cameraVelocityScale();
    void set_cameraVelocityScale(float value);
    float get_normalDirection();
    void set_normalDirection(float value);
    ParticleSystemRenderSpace get_alignment();
    void set_alignment(ParticleSystemRenderSpace value);
    Vector3 get_pivot();
    void set_pivot(Vector3 value);
    ParticleSystemSortMode get_sortMode();
    void set_sortMode(ParticleSystemSortMode value);
    float get_sortingFudge();
    void set_sortingFudge(float value);
    float get_minParticleSize();
    void set_minParticleSize(float value);
    float get_maxParticleSize();
    void set_maxParticleSize(float value);
    Ref<Mesh> get_mesh();
    void set_mesh(Ref<Mesh> value);
};

void RegisterParticleSystemClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
