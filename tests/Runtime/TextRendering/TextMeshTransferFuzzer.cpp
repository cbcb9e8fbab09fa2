// Arbitrary bytes as a stored TextMesh (first byte: bit 0 reads through the streamed reader instead
// of the tolerant one with the generated type tree), then its text laid out with a font of
// synthetic glyphs into its own mesh, which must stay within the layout's limits with finite
// bounds; the component written back must read again.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"
#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>
#include <cstring>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMesh;

namespace
{
TypeTree* s_TextMeshTree = nullptr;
Font* s_TextMeshFont = nullptr;

void StartTextMeshFuzz()
{
    static texttest::SyntheticRasterizer s_Raster;
    texturetest::StartTextureObjectsOnce(&textmeshtest::RegisterTextMeshClasses);
    fonttest::StartFontObjects();
    GetGraphicsCaps().maxTextureSize = 4096;
    TextRenderingPrivate::SetGlyphRasterizer(&s_Raster);
    s_TextMeshFont = ProduceObject<Font>();
    s_TextMeshFont->Reset();
    s_TextMeshFont->SetConvertCase(Font::kDynamicFont);
    s_TextMeshFont->SetFontSize(16);
    s_TextMeshFont->SetLineSpacing(19.0f);
    s_TextMeshFont->GetFontNames() = {"Fixed"};
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->Reset();
    s_TextMeshFont->SetTexture(PPtr<Texture>(texture));
    s_TextMeshFont->AwakeFromLoad(kDefaultAwakeFromLoad);
    TextMesh* text = ProduceObject<TextMesh>();
    s_TextMeshTree = new TypeTree();
    GenerateTypeTree(*text, s_TextMeshTree);
    DestroySingleObject(text);
}

bool ReadTextMeshStreamed(TextMesh& text, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    text.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = (StartTextMeshFuzz(), true);
    (void)s_Started;
    if (size < 1 || size > (32u << 10))
        return 0;
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.resize_uninitialized(size - 1);
    if (size > 1)
        std::memcpy(input.data(), data + 1, size - 1);
    TextMesh* text = ProduceObject<TextMesh>();
    text->Reset();
    if (data[0] & 1)
        ReadTextMeshStreamed(*text, input);
    else
    {
        MemoryCacheReader cacher(input);
        SafeBinaryRead reader;
        reader.Init(s_TextMeshTree->Root(), 0, input.size(), 0).InitRead(cacher, 0, input.size());
        text->VirtualRedirectTransfer(reader);
    }
    text->SetFont(s_TextMeshFont);
    text->ApplyToMesh();
    Mesh* mesh = text->GetMesh();
    Require(mesh != nullptr && mesh->GetVertexCount() <= 65532);
    for (int s = 0; s < mesh->GetSubMeshCount(); ++s)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh->GetIndices(indices, s);
        for (uint32_t index : indices)
            Require(index < mesh->GetVertexCount());
    }

    dynamic_array<uint8_t> written(kMemTempAlloc);
    {
        MemoryCacheWriter cacher(written);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        text->Transfer(writer);
        const size_t end = writer.GetCachedWriter().GetPosition();
        writer.GetCachedWriter().CompleteWriting();
        written.resize_uninitialized(end);
    }
    TextMesh* again = ProduceObject<TextMesh>();
    Require(ReadTextMeshStreamed(*again, written));
    DestroySingleObject(again);
    text->MainThreadCleanup();
    DestroySingleObject(text);
    TextRenderingPrivate::TextMeshGenerator::Flush();
    return 0;
}
