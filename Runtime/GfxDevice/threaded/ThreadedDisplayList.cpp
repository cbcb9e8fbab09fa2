#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

using Vistrel::FastPropertyName;

namespace
{
const float kPatchIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The patch's property name; -1 (none) counts as no built-in.
FastPropertyName PatchName(const GfxPatch& patch)
{
    FastPropertyName name;
    name.index = patch.name;
    return name;
}
bool IsBuiltinPatch(const GfxPatch& patch) { return PatchName(patch).IsValid() && PatchName(patch).IsBuiltin(); }

// The value of the kind at the patch's source offset, or else (searchByName) at the offset of the
// sheet's property of that name; null when neither lies inside the sheet's values.
const uint8_t* SheetValue(const GfxPatch& patch, const ShaderPropertySheet& sheet,
                          ShaderPropertySheet::PropertyType type, int size, bool searchByName)
{
    if (patch.source >= 0)
        if (const uint8_t* value = sheet.GetValueAt(patch.source, size))
            return value;
    if (!searchByName || patch.name == -1)
        return nullptr;
    FastPropertyName name;
    name.index = patch.name;
    const int offset = sheet.FindPropertyOffset(name, type);
    return offset >= 0 ? sheet.GetValueAt(offset, size) : nullptr;
}
} // namespace

void PatchFloatProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                        const ShaderPropertySheet& sheet)
{
    float value = 0.0f;
    if (IsBuiltinPatch(patch))
    {
        const int index = PatchName(patch).BuiltinIndex();
        value = index < kBuiltinVectorParamCount ? builtins.vectors[index].x : 0.0f;
    }
    else if (const uint8_t* found = SheetValue(patch, sheet, ShaderPropertySheet::kFloat, 4, true))
        std::memcpy(&value, found, 4);
    std::memcpy(destination, &value, 4);
}

void PatchVectorProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                         const ShaderPropertySheet& sheet)
{
    static const float kZero[4] = {0, 0, 0, 0};
    const void* value = kZero;
    if (IsBuiltinPatch(patch))
    {
        const int index = PatchName(patch).BuiltinIndex();
        if (index < kBuiltinVectorParamCount)
            value = &builtins.vectors[index];
    }
    else if (const uint8_t* found = SheetValue(patch, sheet, ShaderPropertySheet::kVector, 16, true))
        value = found;
    std::memcpy(destination, value, 16);
}

void PatchMatrixProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                         const ShaderPropertySheet& sheet)
{
    const void* value = kPatchIdentity;
    if (IsBuiltinPatch(patch))
    {
        const int index = PatchName(patch).BuiltinIndex();
        if (index < kBuiltinMatrixParamCount)
            value = builtins.matrices[index].m_Data;
    }
    else if (const uint8_t* found = SheetValue(patch, sheet, ShaderPropertySheet::kMatrix, 64, true))
        value = found;
    std::memcpy(destination, value, 64);
}

void PatchTextureProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                          const ShaderPropertySheet& sheet)
{
    GfxTextureParam param = {0, 0, 0};
    if (IsBuiltinPatch(patch))
    {
        const int index = PatchName(patch).BuiltinIndex();
        if (index < kBuiltinTexEnvParamCount)
            builtins.texEnvs[index].PrepareData(patch.textureIndex, patch.samplerIndex, &param);
    }
    else if (const uint8_t* found = SheetValue(patch, sheet, ShaderPropertySheet::kTexture,
                                               int(sizeof(ShaderPropertySheet::TextureProperty)), false))
    {
        // Copied out: the sheet's values sit at 4-byte boundaries only.
        alignas(ShaderPropertySheet::TextureProperty) unsigned char copy[sizeof(ShaderPropertySheet::TextureProperty)];
        std::memcpy(copy, found, sizeof copy);
        reinterpret_cast<const ShaderPropertySheet::TextureProperty*>(copy)->texEnv.PrepareData(
            patch.textureIndex, patch.samplerIndex, &param);
    }
    std::memcpy(destination, &param, sizeof param);
}

void PatchBufferProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues&,
                         const ShaderPropertySheet& sheet)
{
    uint32_t value = 0;
    if (const uint8_t* found = SheetValue(patch, sheet, ShaderPropertySheet::kBuffer, 4, true))
        std::memcpy(&value, found, 4);
    std::memcpy(destination, &value, 4);
}

namespace
{
typedef void (*PatchFetch)(const GfxPatch&, void*, const BuiltinShaderParamValues&, const ShaderPropertySheet&);
const PatchFetch kPatchFetches[GfxPatchInfo::kKindCount] = {PatchFloatProperty, PatchVectorProperty,
                                                             PatchMatrixProperty, PatchTextureProperty,
                                                             PatchBufferProperty};
} // namespace

// [SECTION] Patchable data
bool ThreadedDisplayList::PatchableData::Fits(const GfxPatch& patch, int kind) const
{
    return uint64_t(patch.offset) + kGfxPatchValueSizes[kind] <= bytes.size();
}

uint32_t ThreadedDisplayList::PatchableData::ParameterBytes() const
{
    uint64_t total = 0;
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
        total += uint64_t(patches.patches[kind].size()) * kGfxPatchValueSizes[kind];
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

void ThreadedDisplayList::PatchableData::WriteParameters(ThreadedStreamBuffer& stream,
                                                         const ShaderPropertySheet& sheet,
                                                         const BuiltinShaderParamValues& builtins) const
{
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& list = patches.patches[kind];
        if (list.empty())
            continue;
        const uint32_t size = kGfxPatchValueSizes[kind];
        unsigned char* block = static_cast<unsigned char*>(stream.ReserveForWrite(uint32_t(list.size()) * size));
        if (!block)
            return;
        for (size_t i = 0; i < list.size(); ++i)
            kPatchFetches[kind](list[i], block + i * size, builtins, sheet);
    }
}

void ThreadedDisplayList::PatchableData::PatchImmediate(const ShaderPropertySheet& sheet,
                                                        const BuiltinShaderParamValues& builtins)
{
    bool outside = false;
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
        for (const GfxPatch& patch : patches.patches[kind])
        {
            if (!Fits(patch, kind))
            {
                outside = true;
                continue;
            }
            kPatchFetches[kind](patch, bytes.data() + patch.offset, builtins, sheet);
        }
    if (outside)
        ErrorString("Display list patch point outside the recorded commands; the value is skipped");
}

// [SECTION] The list
ThreadedDisplayList* ThreadedDisplayList::Create(const void* data, uint32_t size, DisplayListContext& context)
{
    return KORVO_NEW_ALIGNED(ThreadedDisplayList, kMemGfxDevice, 16)(data, size, context);
}

ThreadedDisplayList::ThreadedDisplayList(const void* data, uint32_t size, DisplayListContext& context)
    : m_HasSetShaders(context.hasSetShaders), m_StencilRefWhenSkipped(context.stencilRefWhenSkipped)
{
    if (size)
    {
        m_Data.bytes.resize_uninitialized(size);
        if (m_Data.bytes.size() == size)
            std::memcpy(m_Data.bytes.data(), data, size);
        else
            m_Data.bytes.clear();
    }
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
        m_Data.patches.patches[kind] = context.patches.patches[kind];
    std::copy(context.shadersActive, context.shadersActive + kShaderTypeCount, m_ShadersActive);
    m_CalledLists.swap(context.calledLists);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_CalledLists)
        list->Release(kMemGfxDevice);
}

void ThreadedDisplayList::Call(const ShaderPropertySheet& sheet)
{
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice());
    if (!client)
    {
        ErrorString("A display list can only be called through the device client that recorded it");
        return;
    }
    client->CallDisplayList(*this, sheet);
}

bool ThreadedDisplayList::Patch(GfxCommandReader& reader, bool apply)
{
    bool outside = false;
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& list = m_Data.patches.patches[kind];
        if (list.empty())
            continue;
        const uint32_t size = kGfxPatchValueSizes[kind];
        const unsigned char* block = static_cast<const unsigned char*>(reader.Bytes(uint64_t(list.size()) * size));
        if (!reader.Ok())
            return false;
        if (!apply)
            continue;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (!m_Data.Fits(list[i], kind))
            {
                outside = true;
                continue;
            }
            std::memcpy(m_Data.bytes.data() + list[i].offset, block + i * size, size);
        }
    }
    if (outside)
        ErrorString("Display list patch point outside the recorded commands; the value is skipped");
    return true;
}
