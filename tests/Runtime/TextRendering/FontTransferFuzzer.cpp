// Arbitrary bytes as a stored Font (first byte: bit 0 reads through the streamed reader instead of
// the tolerant one with the generated type tree), awakened (a dynamic font opens its embedded
// bytes), asked for glyphs and metrics, then written back; the written bytes must read again.
// Nothing is read outside the buffer, nothing leaks.

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/TextRendering/FontFuzzStartup.h"

#include <cstring>

using TextRenderingPrivate::Font;

namespace
{
TypeTree* s_Tree = nullptr;

void Start()
{
    fonttest::StartFontObjects();
    Font* font = ProduceObject<Font>();
    s_Tree = new TypeTree();
    GenerateTypeTree(*font, s_Tree);
    DestroySingleObject(font);
}

dynamic_array<uint8_t> Write(Font& font)
{
    dynamic_array<uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter cacher(written);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    font.Transfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    writer.GetCachedWriter().CompleteWriting();
    written.resize_uninitialized(end);
    return written;
}

bool ReadStreamed(Font& font, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    font.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

void Exercise(Font& font)
{
    Rectf vert, uv;
    bool flipped = false;
    for (unsigned character : {0u, unsigned(' '), unsigned('A'), 255u, 300u, 0x161u, 0xFFFFFFFBu})
    {
        font.GetCharacterRenderInfo(character, 0, 0, vert, uv, flipped);
        font.GetCharacterAdvance(character, 20, 1);
        font.HasCharacter(character, 800, 3);
    }
    font.GetTexture();
    if (font.IsDynamic())
    {
        unsigned width = 0, height = 0, pitch = 0;
        float advance = 0.0f;
        for (unsigned character : {unsigned('A'), 0xE9u})
            if (uint8_t* pixels = font.GetCharacterBitmap(width, height, pitch, vert, advance, character, 0, 1.0f, 3))
            {
                volatile uint8_t sink = 0;
                for (unsigned y = 0; y < height; ++y)
                    for (unsigned x = 0; x < width; ++x)
                        sink = sink + pixels[size_t(y) * pitch + x];
            }
    }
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

    Font* font = ProduceObject<Font>();
    font->Reset();
    if (data[0] & 1)
        ReadStreamed(*font, input);
    else
    {
        MemoryCacheReader cacher(input);
        SafeBinaryRead reader;
        reader.Init(s_Tree->Root(), 0, input.size(), 0).InitRead(cacher, 0, input.size());
        font->VirtualRedirectTransfer(reader);
    }
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    Exercise(*font);
    const dynamic_array<uint8_t> written = Write(*font);
    Font* again = ProduceObject<Font>();
    if (!ReadStreamed(*again, written))
        __builtin_trap();
    DestroySingleObject(again);
    DestroySingleObject(font);
    // Fuzzed family names would otherwise pile up in the system-font tables.
    TextRenderingPrivate::DynamicFontMap::StaticDestroy();
    return 0;
}
