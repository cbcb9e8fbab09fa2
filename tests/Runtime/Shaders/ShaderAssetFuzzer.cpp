// Arbitrary bytes as a stored Shader object, in either byte order (first byte): its fields, the
// LZ4 blob and, once awakened, the source parsed with every variant's code taken from its blob
// entry, the passes of the active subshader applied on a recording device. What read is written
// back and must read again with no blob and the baked flag. Nothing is read outside the buffers.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
void StartShaderObjects()
{
    shadertest::StartShaderAssetObjects();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.npotRenderTextures = 2;
}

template <bool kSwap>
bool ReadShader(Shader& shader, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    shader.Transfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}

template <bool kSwap>
void FuzzShader(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(input.data(), data, size);
    Shader* shader = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
    if (ReadShader<kSwap>(*shader, input))
    {
        shader->AwakeFromLoadThreaded();
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!shader->GetSubProgramBlob().IsEmpty())
            __builtin_trap();
        if (Vistrel::IntShader* parsed = shader->GetParsedShader())
        {
            const int active = parsed->activeSubShaderIndex;
            if (active >= 0 && size_t(active) < parsed->subShaders.size())
                for (Vistrel::Pass* pass : parsed->subShaders[size_t(active)]->passes)
                    pass->ApplyPass(0, parsed->defaultProperties, g_SharedPassContext, shader, active);
        }
        Shader::HandleShadersWithErrors();

        dynamic_array<uint8_t> written(kMemTempAlloc);
        MemoryCacheWriter cacher(written);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        shader->Transfer(writer);
        const size_t end = writer.GetCachedWriter().GetPosition();
        writer.GetCachedWriter().CompleteWriting();
        written.resize_uninitialized(end);
        Shader* again = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
        if (!ReadShader<kSwap>(*again, written) || !again->GetSubProgramBlob().IsEmpty() || !again->GetShaderIsBaked() ||
            again->GetScript() != shader->GetScript() ||
            again->GetDependencies().size() != shader->GetDependencies().size())
            __builtin_trap();
        DestroySingleObject(again);
    }
    DestroySingleObject(shader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = (StartShaderObjects(), true);
    (void)s_Started;
    // Long sources only slow the parser down; the reader's bounds are the point.
    if (size < 1 || size > (64u << 10))
        return 0;
    if (data[0] & 1)
        FuzzShader<true>(data + 1, size - 1);
    else
        FuzzShader<false>(data + 1, size - 1);
    return 0;
}
