#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace ReravUveruv
{
namespace
{
using SystemBoolGetCall = InternalCall<uint8_t (*)(ScriptingObject*)>;
using SystemFloatGetCall = InternalCall<float (*)(ScriptingObject*)>;
using SystemFloatSetCall = InternalCall<void (*)(ScriptingObject*, float)>;
using SystemOfCall = InternalCall<uint8_t (*)(ScriptingObject*)>;
using RendererIntGetCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using RendererIntSetCall = InternalCall<void (*)(ScriptingObject*, int32_t)>;
using RendererFloatGetCall = InternalCall<float (*)(ScriptingObject*)>;
using RendererFloatSetCall = InternalCall<void (*)(ScriptingObject*, float)>;

InternalCall<void (*)(ScriptingObject*, uint8_t)> s_EmissionSetEnabled(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_EmissionModule_SetEnabled));
InternalCall<void (*)(ScriptingObject*, ParticleSystem::MinMaxCurve&)> s_EmissionGetRate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_EmissionModule_GetRate));
SystemBoolGetCall s_GetIsPlaying(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_get_isPlaying));
SystemBoolGetCall s_GetIsStopped(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_get_isStopped));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetLoop(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_set_loop));
SystemFloatGetCall s_GetDuration(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_get_duration));
SystemFloatSetCall s_SetStartSize(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_set_startSize));
InternalCall<void (*)(ScriptingObject*, Color&)> s_SetStartColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_INTERNAL_set_startColor));
SystemFloatGetCall s_GetStartLifetime(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_get_startLifetime));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetMaxParticles(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_set_maxParticles));
SystemOfCall s_InternalPlay(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_Internal_Play));
SystemOfCall s_InternalStop(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_Internal_Stop));
SystemOfCall s_InternalIsAlive(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_Internal_IsAlive));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_Emit(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_INTERNAL_CALL_Emit));

RendererIntGetCall s_GetRenderMode(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_renderMode));
RendererIntSetCall s_SetRenderMode(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_renderMode));
RendererFloatGetCall s_GetLengthScale(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_lengthScale));
RendererFloatSetCall s_SetLengthScale(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_lengthScale));
RendererFloatGetCall s_GetVelocityScale(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_velocityScale));
RendererFloatSetCall s_SetVelocityScale(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_velocityScale));
RendererFloatGetCall s_GetCameraVelocityScale(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_cameraVelocityScale));
RendererFloatSetCall s_SetCameraVelocityScale(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_cameraVelocityScale));
RendererFloatGetCall s_GetNormalDirection(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_normalDirection));
RendererFloatSetCall s_SetNormalDirection(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_normalDirection));
RendererIntGetCall s_GetAlignment(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_alignment));
RendererIntSetCall s_SetAlignment(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_alignment));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_GetPivot(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_INTERNAL_get_pivot));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_SetPivot(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_INTERNAL_set_pivot));
RendererIntGetCall s_GetSortMode(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_sortMode));
RendererIntSetCall s_SetSortMode(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_sortMode));
RendererFloatGetCall s_GetSortingFudge(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_sortingFudge));
RendererFloatSetCall s_SetSortingFudge(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_sortingFudge));
RendererFloatGetCall s_GetMinParticleSize(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_minParticleSize));
RendererFloatSetCall s_SetMinParticleSize(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_minParticleSize));
RendererFloatGetCall s_GetMaxParticleSize(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_maxParticleSize));
RendererFloatSetCall s_SetMaxParticleSize(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_maxParticleSize));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_GetMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_get_mesh));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_SetMesh(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystemRenderer_set_mesh));

bool PlayOne(Ref<ParticleSystem> system) { return s_InternalPlay(system.Get()) != 0; }
bool StopOne(Ref<ParticleSystem> system) { return s_InternalStop(system.Get()) != 0; }
bool IsAliveOne(Ref<ParticleSystem> system) { return s_InternalIsAlive(system.Get()) != 0; }

ParticleSystem::IteratorDelegate& DelegateFor(ParticleSystem::IteratorDelegate*& field,
                                              ParticleSystem::IteratorDelegate::Function function)
{
    if (field == nullptr)
        field = new ParticleSystem::IteratorDelegate(function);
    return *field;
}

void RaiseIfNull(ParticleSystem* self)
{
    if (ScriptRuntime::IsScriptNull(self))
        Scripting::RaiseNullExceptionObject(self);
}
} // namespace

ParticleSystem::IteratorDelegate* ParticleSystem::s_PlayDelegate = nullptr;
ParticleSystem::IteratorDelegate* ParticleSystem::s_StopDelegate = nullptr;
ParticleSystem::IteratorDelegate* ParticleSystem::s_IsAliveDelegate = nullptr;

// [SECTION] ParticleSystem

ParticleSystem::IteratorDelegate ParticleSystem::IteratorDelegate::Combine(const IteratorDelegate& a,
                                                                           const IteratorDelegate& b)
{
    IteratorDelegate combined = a;
    combined.m_Functions.insert(combined.m_Functions.end(), b.m_Functions.begin(), b.m_Functions.end());
    return combined;
}

bool ParticleSystem::IteratorDelegate::Invoke(Ref<ParticleSystem> system) const
{
    bool result = false;
    for (Function function : m_Functions)
        result = function(system);
    return result;
}

namespace
{
// Tags the results of IteratorDelegate calls.
const char kIteratorResultType = 0;
}

Ref<ScriptRuntime::AsyncResult> ParticleSystem::IteratorDelegate::BeginInvoke(
    Ref<ParticleSystem> system, const ScriptRuntime::Delegate<void(Ref<ScriptRuntime::AsyncResult>)>& callback,
    ScriptingObject* asyncState) const
{
    struct Work
    {
        IteratorDelegate functions;
        Ref<ParticleSystem> system;
        std::shared_ptr<bool> result;
    };
    auto result = std::make_shared<bool>(false);
    auto work = std::make_shared<Work>(Work{*this, std::move(system), result});
    // End orders the thread's write of the box before the read.
    return ScriptRuntime::Detail::BeginAsyncCall(
        work,
        [](void* boxed) {
            Work& w = *static_cast<Work*>(boxed);
            *w.result = w.functions.Invoke(w.system);
        },
        Ref<ScriptRuntime::MulticastDelegate>(callback.Get()), asyncState, std::move(result), &kIteratorResultType);
}

bool ParticleSystem::IteratorDelegate::EndInvoke(ScriptRuntime::AsyncResult* result)
{
    if (!result)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "The IAsyncResult object is null.");
    if (result->returnType != &kIteratorResultType)
        ScriptRuntime::ThrowCorlibException("ArgumentException",
                                            "The IAsyncResult object was not returned by this delegate's BeginInvoke.");
    result->End();
    return *static_cast<const bool*>(result->returnValue.get());
}

bool ParticleSystem::get_isPlaying() { return s_GetIsPlaying(this) != 0; }
bool ParticleSystem::get_isStopped() { return s_GetIsStopped(this) != 0; }
void ParticleSystem::set_loop(bool value) { s_SetLoop(this, value ? 1 : 0); }
float ParticleSystem::get_duration() { return s_GetDuration(this); }
void ParticleSystem::set_startSize(float value) { s_SetStartSize(this, value); }
void ParticleSystem::set_startColor(Color value) { s_SetStartColor(this, value); }
float ParticleSystem::get_startLifetime() { return s_GetStartLifetime(this); }
void ParticleSystem::set_maxParticles(int32_t value) { s_SetMaxParticles(this, value); }
void ParticleSystem::Emit(int32_t count) { s_Emit(this, count); }

ParticleSystem::EmissionModule ParticleSystem::get_emission()
{
    EmissionModule module;
    module.m_ParticleSystem = Ref<ParticleSystem>(this);
    return module;
}

void ParticleSystem::EmissionModule::set_enabled(bool value) { s_EmissionSetEnabled(m_ParticleSystem.Get(), value ? 1 : 0); }

ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::get_rate() const
{
    MinMaxCurve curve; // zero-filled before the call
    s_EmissionGetRate(m_ParticleSystem.Get(), curve);
    return curve;
}

void ParticleSystem::Play(bool withChildren)
{
    RaiseIfNull(this);
    IterateParticleSystems(withChildren, DelegateFor(s_PlayDelegate, &PlayOne));
}

void ParticleSystem::Stop(bool withChildren)
{
    RaiseIfNull(this);
    IterateParticleSystems(withChildren, DelegateFor(s_StopDelegate, &StopOne));
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    RaiseIfNull(this);
    return IterateParticleSystems(withChildren, DelegateFor(s_IsAliveDelegate, &IsAliveOne));
}

bool ParticleSystem::IterateParticleSystems(bool withChildren, const IteratorDelegate& iterator)
{
    const bool own = iterator.Invoke(Ref<ParticleSystem>(this));
    if (!withChildren)
        return own;
    // The children are visited even when this system already answered true.
    const bool children = IterateParticleSystemsRecursive(get_transform(), iterator);
    return own || children;
}

bool ParticleSystem::IterateParticleSystemsRecursive(Ref<Transform> transform, const IteratorDelegate& iterator)
{
    if (ScriptRuntime::IsScriptNull(transform.Get()))
        return false;
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = transform->GetChild(i);
        if (ScriptRuntime::IsScriptNull(child.Get()))
            continue;
        Ref<ParticleSystem> system = child->GetComponent<ParticleSystem>();
        if (ScriptRuntime::IsScriptNull(system.Get()))
            continue; // a branch without a particle system is left out
        if (iterator.Invoke(system))
            return true;
        if (IterateParticleSystemsRecursive(child, iterator))
            return true;
    }
    return false;
}

// [SECTION] ParticleSystemRenderer

ParticleSystemRenderMode ParticleSystemRenderer::get_renderMode() { return ParticleSystemRenderMode(s_GetRenderMode(this)); }
void ParticleSystemRenderer::set_renderMode(ParticleSystemRenderMode value) { s_SetRenderMode(this, int32_t(value)); }
float ParticleSystemRenderer::get_lengthScale() { return s_GetLengthScale(this); }
void ParticleSystemRenderer::set_lengthScale(float value) { s_SetLengthScale(this, value); }
float ParticleSystemRenderer::get_velocityScale() { return s_GetVelocityScale(this); }
void ParticleSystemRenderer::set_velocityScale(float value) { s_SetVelocityScale(this, value); }
float ParticleSystemRenderer::get_cameraVelocityScale() { return s_GetCameraVelocityScale(this); }
void ParticleSystemRenderer::set_cameraVelocityScale(float value) { s_SetCameraVelocityScale(this, value); }
float ParticleSystemRenderer::get_normalDirection() { return s_GetNormalDirection(this); }
void ParticleSystemRenderer::set_normalDirection(float value) { s_SetNormalDirection(this, value); }
ParticleSystemRenderSpace ParticleSystemRenderer::get_alignment() { return ParticleSystemRenderSpace(s_GetAlignment(this)); }
void ParticleSystemRenderer::set_alignment(ParticleSystemRenderSpace value) { s_SetAlignment(this, int32_t(value)); }
Vector3 ParticleSystemRenderer::get_pivot()
{
    Vector3 value;
    s_GetPivot(this, value);
    return value;
}
void ParticleSystemRenderer::set_pivot(Vector3 value) { s_SetPivot(this, value); }
ParticleSystemSortMode ParticleSystemRenderer::get_sortMode() { return ParticleSystemSortMode(s_GetSortMode(this)); }
void ParticleSystemRenderer::set_sortMode(ParticleSystemSortMode value) { s_SetSortMode(this, int32_t(value)); }
float ParticleSystemRenderer::get_sortingFudge() { return s_GetSortingFudge(this); }
void ParticleSystemRenderer::set_sortingFudge(float value) { s_SetSortingFudge(this, value); }
float ParticleSystemRenderer::get_minParticleSize() { return s_GetMinParticleSize(this); }
void ParticleSystemRenderer::set_minParticleSize(float value) { s_SetMinParticleSize(this, value); }
float ParticleSystemRenderer::get_maxParticleSize() { return s_GetMaxParticleSize(this); }
void ParticleSystemRenderer::set_maxParticleSize(float value) { s_SetMaxParticleSize(this, value); }
Ref<Mesh> ParticleSystemRenderer::get_mesh() { return Ref<Mesh>(static_cast<Mesh*>(s_GetMesh(this))); }
void ParticleSystemRenderer::set_mesh(Ref<Mesh> value) { s_SetMesh(this, value.Get()); }

void RegisterParticleSystemClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<ParticleSystemRenderMode>(kEngineNameSpace, "ParticleSystemRenderMode");
    image.Enum<ParticleSystemSortMode>(kEngineNameSpace, "ParticleSystemSortMode");
    image.Enum<ParticleSystemRenderSpace>(kEngineNameSpace, "ParticleSystemRenderSpace");
    image.Class<ParticleSystem>(kEngineNameSpace, "ParticleSystem")
        .Method<&ParticleSystem::get_isPlaying>("get_isPlaying")
        .Method<&ParticleSystem::get_isStopped>("get_isStopped")
        .Method<&ParticleSystem::get_duration>("get_duration")
        .Method<&ParticleSystem::get_startLifetime>("get_startLifetime")
        .Method<&ParticleSystem::Emit>("Emit")
        .Property("isPlaying", "get_isPlaying")
        .Property("isStopped", "get_isStopped")
        .Property("duration", "get_duration")
        .Property("startLifetime", "get_startLifetime");
    image.Class<ParticleSystemRenderer>(kEngineNameSpace, "ParticleSystemRenderer")
        .Method<&ParticleSystemRenderer::get_lengthScale>("get_lengthScale")
        .Method<&ParticleSystemRenderer::set_lengthScale>("set_lengthScale")
        .Property("lengthScale", "get_lengthScale", "set_lengthScale");
}
} // namespace ReravUveruv
