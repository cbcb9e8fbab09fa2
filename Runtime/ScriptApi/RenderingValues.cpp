#include "Runtime/ScriptApi/RenderingValues.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace Rendering
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_InitBuffer(KORVO_ICALL_SIGNATURE(ReravUveruv_Rendering_CommandBuffer_InitBuffer));
InternalCall<void (*)(ScriptingObject*)> s_ReleaseBuffer(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rendering_CommandBuffer_ReleaseBuffer));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_GetName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rendering_CommandBuffer_get_name));
InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_SetName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rendering_CommandBuffer_set_name));
}

void CommandBuffer::Init() { s_InitBuffer(this); }

CommandBuffer::~CommandBuffer()
{
    // A finaliser cannot raise: without the engine's call (no buffer can exist then) nothing is done.
    if (m_Ptr == nullptr)
        return;
    try
    {
        s_ReleaseBuffer(this);
    }
    catch (...)
    {
    }
}

void CommandBuffer::Dispose() { s_ReleaseBuffer(this); }
String CommandBuffer::get_name() { return String(s_GetName(this)); }
void CommandBuffer::set_name(String value) { s_SetName(this, value.Get()); }
}

void RegisterRenderingValueClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<LOD>(kEngineNameSpace, "LOD")
        .Field("screenRelativeHeight", &LOD::screenRelativeHeight)
        .Field("fadeTransitionWidth", &LOD::fadeTransitionWidth)
        .Field("renderers", &LOD::renderers);
    image.Class<ProceduralPropertyDescription>(kEngineNameSpace, "ProceduralPropertyDescription")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("name", &ProceduralPropertyDescription::name)
        .Field("label", &ProceduralPropertyDescription::label)
        .Field("group", &ProceduralPropertyDescription::group)
        .Field("type", &ProceduralPropertyDescription::type)
        .Field("hasRange", &ProceduralPropertyDescription::hasRange)
        .Field("minimum", &ProceduralPropertyDescription::minimum)
        .Field("maximum", &ProceduralPropertyDescription::maximum)
        .Field("step", &ProceduralPropertyDescription::step)
        .Field("componentLabels", &ProceduralPropertyDescription::componentLabels)
        .Field("enumValues", &ProceduralPropertyDescription::enumValues)
        .Field("enumTexts", &ProceduralPropertyDescription::enumTexts);

    const char* const rendering = "ReravUveruv.Rendering";
    image.Class<Rendering::CommandBuffer>(rendering, "CommandBuffer")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Rendering::CommandBuffer::m_Ptr, kFieldAttributePrivate)
        .Constructor<&Rendering::CommandBuffer::Init>()
        .Method<&Rendering::CommandBuffer::Dispose>("Dispose")
        .Method<&Rendering::CommandBuffer::get_name>("get_name")
        .Method<&Rendering::CommandBuffer::set_name>("set_name")
        .Property("name", "get_name", "set_name");
    image.ValueType<Rendering::ReflectionProbeBlendInfo>(rendering, "ReflectionProbeBlendInfo")
        .Field("probeIndex", &Rendering::ReflectionProbeBlendInfo::probeIndex)
        .Field("weight", &Rendering::ReflectionProbeBlendInfo::weight)
        .Field("importance", &Rendering::ReflectionProbeBlendInfo::importance);
    auto harmonics = image.ValueType<Rendering::SphericalHarmonicsL2>(rendering, "SphericalHarmonicsL2");
#define KORVO_SH_REGISTER(i) harmonics.Field("sh" #i, &Rendering::SphericalHarmonicsL2::sh##i);
    KORVO_SH_COEFFICIENTS(KORVO_SH_REGISTER)
#undef KORVO_SH_REGISTER
}
}
