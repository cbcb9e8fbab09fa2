#include "Runtime/Export/Graphics/RenderingValueInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/ScriptApi/RenderingValues.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include <cstring>
#include <type_traits>

namespace
{
using CommandBufferField = ScriptingObjectWithIntPtrField<RenderingCommandBuffer>;
using ScriptHarmonics = ReravUveruv::Rendering::SphericalHarmonicsL2;
using ScriptBlendInfo = ReravUveruv::Rendering::ReflectionProbeBlendInfo;

// The script values are the engine records bit for bit.
static_assert(sizeof(ScriptHarmonics) == sizeof(SphericalHarmonicsL2) &&
                  offsetof(ScriptHarmonics, sh9) == offsetof(SphericalHarmonicsL2, sh) + 9 * sizeof(float),
              "channel-major coefficients");
static_assert(sizeof(ScriptBlendInfo) == sizeof(RuntimeReflectionProbeBlendInfo) &&
                  offsetof(ScriptBlendInfo, weight) == offsetof(RuntimeReflectionProbeBlendInfo, weight) &&
                  offsetof(ScriptBlendInfo, importance) == offsetof(RuntimeReflectionProbeBlendInfo, importance),
              "probe index, weight, importance");

template <class To, class From>
To CopyRecord(const From& from)
{
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(static_cast<void*>(&to), &from, sizeof(To));
    return to;
}

ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> StringsToScript(const std::vector<std::string>& texts)
{
    return ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>>(
        static_cast<ScriptRuntime::Array<ScriptRuntime::String>*>(Scripting::StringVectorToScripting(texts)));
}
}

namespace ReravUveruv
{
void CommandBuffer_CUSTOM_InitBuffer(ScriptingObject* self)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef"); // before anything is made
    CommandBufferField handle(self);
    // A second construction of one handle gives back the buffer it held.
    if (RenderingCommandBuffer* old = handle.Release())
        old->Release(kMemRenderer);
    handle.SetPtr(KORVO_NEW(RenderingCommandBuffer, kMemRenderer)());
}

void CommandBuffer_CUSTOM_ReleaseBuffer(ScriptingObject* self)
{
    if (RenderingCommandBuffer* buffer = CommandBufferField(self).Release())
        buffer->Release(kMemRenderer);
}

ScriptingString* CommandBuffer_Get_Custom_PropName(ScriptingObject* self)
{
    return scripting_string_new(CommandBufferField(self).GetReference().GetName().c_str());
}

void CommandBuffer_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value)
{
    RenderingCommandBuffer& buffer = CommandBufferField(self).GetReference();
    buffer.SetName(ICallString(value).AsUTF8());
}
}

RenderingCommandBuffer& CommandBufferFromScript(ScriptingObject* handle) { return CommandBufferField(handle).GetReference(); }

ReravUveruv::LOD LODToScript(const LODGroup::LOD& lod)
{
    ReravUveruv::LOD value{};
    value.screenRelativeHeight = lod.screenRelativeHeight;
    value.fadeTransitionWidth = lod.fadeTransitionWidth;
    value.renderers = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::Renderer>>(lod.renderers.size());
    for (size_t i = 0; i < lod.renderers.size(); ++i)
        (*value.renderers)[i] = ReravUveruv::As<ReravUveruv::Renderer>(Scripting::ScriptingWrapperFor(lod.renderers[i].renderer.Resolve()));
    return value;
}

LODGroup::LOD LODToNative(const ReravUveruv::LOD& lod)
{
    LODGroup::LOD native;
    native.screenRelativeHeight = lod.screenRelativeHeight;
    native.fadeTransitionWidth = lod.fadeTransitionWidth;
    const size_t count = lod.renderers.Get() != nullptr ? lod.renderers->GetLength() : 0;
    native.renderers.resize(count);
    for (size_t i = 0; i < count; ++i)
        native.renderers[i].renderer =
            PPtr<Renderer>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper((*lod.renderers)[i].Get()));
    return native;
}

ScriptHarmonics SphericalHarmonicsToScript(const SphericalHarmonicsL2& sh) { return CopyRecord<ScriptHarmonics>(sh); }
SphericalHarmonicsL2 SphericalHarmonicsToNative(const ScriptHarmonics& sh) { return CopyRecord<SphericalHarmonicsL2>(sh); }
ScriptBlendInfo ReflectionProbeBlendInfoToScript(const RuntimeReflectionProbeBlendInfo& info)
{
    return CopyRecord<ScriptBlendInfo>(info);
}
RuntimeReflectionProbeBlendInfo ReflectionProbeBlendInfoToNative(const ScriptBlendInfo& info)
{
    return CopyRecord<RuntimeReflectionProbeBlendInfo>(info);
}

ScriptRuntime::Ref<ReravUveruv::ProceduralPropertyDescription> ProceduralPropertyDescriptionFor(const SubstanceInput& input)
{
    ScriptRuntime::Ref<ReravUveruv::ProceduralPropertyDescription> description =
        ScriptRuntime::New<ReravUveruv::ProceduralPropertyDescription>();
    description->name = ScriptRuntime::String(input.name);
    description->label = ScriptRuntime::String(input.label);
    description->group = ScriptRuntime::String(input.group);
    description->type = input.type;
    description->hasRange = (input.flags & kSubstanceInputClamp) != 0;
    description->minimum = input.minimum;
    description->maximum = input.maximum;
    description->step = input.step;
    description->componentLabels = StringsToScript(input.componentLabels);
    description->enumValues = ScriptRuntime::NewArray<int32_t>(input.enumValues.size());
    std::vector<std::string> texts;
    texts.reserve(input.enumValues.size());
    for (size_t i = 0; i < input.enumValues.size(); ++i)
    {
        (*description->enumValues)[i] = input.enumValues[i].value;
        texts.push_back(input.enumValues[i].text);
    }
    description->enumTexts = StringsToScript(texts);
    return description;
}
