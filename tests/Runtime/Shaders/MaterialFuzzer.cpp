// Arbitrary bytes as a stored Material or ScriptMapper (first byte: bit 0 picks the class, bit 1
// gives the material a shader with properties when its own reference resolves to nothing), read
// through the tolerant reader with each class's generated type tree. A material is awakened (its
// sheet built from the saved values), set up for drawing and written back; the written bytes must
// read again. Nothing is read outside the buffer, nothing leaks.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
Shader* s_Shader = nullptr;
TypeTree* s_MaterialTree = nullptr;
TypeTree* s_MapperTree = nullptr;

void Start()
{
    shadertest::StartShaderAssetObjects();
    s_Shader = ProduceObject<Shader>();
    s_Shader->SetScript(R"(Shader "Fuzz/Mat" {
Properties { _Color ("c", Color) = (0.5, 0.5, 0.5, 1) _Cull ("cull", Float) = 2 _MainTex ("t", 2D) = "white" { } }
SubShader { Pass { Cull [_Cull]
  Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } }
Fallback Off })");
    Korvo::Material* material = ProduceObject<Korvo::Material>();
    s_MaterialTree = new TypeTree();
    GenerateTypeTree(*material, s_MaterialTree);
    DestroySingleObject(material);
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    s_MapperTree = new TypeTree();
    GenerateTypeTree(*mapper, s_MapperTree);
    DestroySingleObject(mapper);
}

template <class T>
void SafeRead(T& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
}

template <class T>
dynamic_array<uint8_t> Write(T& object)
{
    dynamic_array<uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter cacher(written);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    object.Transfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    writer.GetCachedWriter().CompleteWriting();
    written.resize_uninitialized(end);
    return written;
}

template <class T>
bool ReadAgain(T& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

void FuzzMaterial(const dynamic_array<uint8_t>& input, bool giveShader)
{
    Korvo::Material* material = ProduceObject<Korvo::Material>();
    SafeRead(*material, *s_MaterialTree, input);
    if (giveShader && material->GetShaderPPtr().Resolve() == nullptr)
        material->SetShader(s_Shader);
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (material->GetPassCount() > 0)
        material->SetPassSlow(0, g_SharedPassContext, material->GetShader()->GetActiveSubShaderIndex());
    material->GetActualRenderQueue();
    const dynamic_array<uint8_t> written = Write(*material);
    Korvo::Material* again = ProduceObject<Korvo::Material>();
    if (!ReadAgain(*again, written))
        __builtin_trap();
    DestroySingleObject(again);
    DestroySingleObject(material);
}

void FuzzMapper(const dynamic_array<uint8_t>& input)
{
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    SafeRead(*mapper, *s_MapperTree, input);
    mapper->FindShaderInstance("Fuzz/Mat");
    mapper->FindShaderInstance("Diffuse");
    const dynamic_array<uint8_t> written = Write(*mapper);
    ScriptMapper* again = ProduceObject<ScriptMapper>();
    if (!ReadAgain(*again, written))
        __builtin_trap();
    DestroySingleObject(again);
    DestroySingleObject(mapper);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = (Start(), true);
    (void)s_Started;
    if (size < 1 || size > (64u << 10))
        return 0;
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.resize_uninitialized(size - 1);
    if (size > 1)
        std::memcpy(input.data(), data + 1, size - 1);
    if (data[0] & 1)
        FuzzMapper(input);
    else
        FuzzMaterial(input, (data[0] & 2) != 0);
    return 0;
}
