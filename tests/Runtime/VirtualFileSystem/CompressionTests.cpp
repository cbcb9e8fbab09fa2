#include "Runtime/VirtualFileSystem/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/Compression/LzmaDecompressor.h"
#include "tests/Runtime/VirtualFileSystem/LzmaTestEncoder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct CompressorDeleter
{
    void operator()(ICompressor* c) const { DeleteCompressor(c, kMemFile); }
};
struct DecompressorDeleter
{
    void operator()(IDecompressor* d) const { DeleteDecompressor(d, kMemFile); }
};
using CompressorPtr = std::unique_ptr<ICompressor, CompressorDeleter>;
using DecompressorPtr = std::unique_ptr<IDecompressor, DecompressorDeleter>;

CompressorPtr MakeCompressor(int type)
{
    return CompressorPtr(CreateCompressor(static_cast<CompressionType>(type), kMemFile));
}
DecompressorPtr MakeDecompressor(int type)
{
    return DecompressorPtr(CreateDecompressor(static_cast<CompressionType>(type), kMemFile));
}

std::vector<uint8_t> Lz4Compress(const std::vector<uint8_t>& input)
{
    CompressorPtr c = MakeCompressor(kCompressionLz4);
    std::vector<uint8_t> out(c->CalculateCompressedBufferSize(input.size()));
    size_t outSize = out.size();
    EXPECT_TRUE(c->CompressMemory(input.data(), input.size(), out.data(), &outSize, kCompressionLevelMaximum));
    out.resize(outSize);
    return out;
}
}

TEST(CompressionFactory, CodesMapToTheirCodecs)
{
    struct Case
    {
        int code;
        int compressorType;   // -1: none
        int decompressorType; // -1: none
    };
    const Case cases[] = {{0, -1, -1}, {1, -1, kCompressionLzma}, {2, kCompressionLz4, kCompressionLz4},
                          {3, -1, kCompressionLz4}, {4, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases)
    {
        CompressorPtr compressor = MakeCompressor(c.code);
        DecompressorPtr decompressor = MakeDecompressor(c.code);
        EXPECT_EQ(c.compressorType, compressor ? compressor->GetType() : -1) << "code " << c.code;
        EXPECT_EQ(c.decompressorType, decompressor ? decompressor->GetType() : -1) << "code " << c.code;
    }
}

TEST(CompressionLz4, RoundTripAndStreamingRefused)
{
    const std::vector<uint8_t> input = MakeCompressibleBytes(200000, 1);
    const std::vector<uint8_t> packed = Lz4Compress(input);
    ASSERT_LT(packed.size(), input.size());

    DecompressorPtr d = MakeDecompressor(kCompressionLz4HC);
    std::vector<uint8_t> out(input.size());
    size_t inSize = packed.size(), outSize = out.size();
    ASSERT_TRUE(d->DecompressMemory(packed.data(), &inSize, out.data(), &outSize));
    EXPECT_EQ(packed.size(), inSize);
    EXPECT_EQ(input.size(), outSize);
    EXPECT_EQ(input, out);

    void* context = nullptr;
    EXPECT_FALSE(d->DecompressStreamInit(&context));
    EXPECT_FALSE(d->DecompressStream(context, packed.data(), &inSize, out.data(), &outSize, true));
    CompressorPtr c = MakeCompressor(kCompressionLz4);
    EXPECT_FALSE(c->CompressStreamInit(&context, kCompressionLevelMaximum));
}

TEST(CompressionLz4, RefusesWhatDoesNotFit)
{
    CompressorPtr c = MakeCompressor(kCompressionLz4);
    DecompressorPtr d = MakeDecompressor(kCompressionLz4);

    // Incompressible bytes need more room than the input's own size.
    const std::vector<uint8_t> noise = MakeRandomBytes(4096, 2);
    std::vector<uint8_t> out(noise.size());
    size_t outSize = out.size();
    EXPECT_FALSE(c->CompressMemory(noise.data(), noise.size(), out.data(), &outSize, kCompressionLevelMaximum));

    const std::vector<uint8_t> input = MakeCompressibleBytes(10000, 3);
    std::vector<uint8_t> packed = Lz4Compress(input);

    // An output buffer one byte short, a truncated block and size limits all answer false.
    std::vector<uint8_t> small(input.size() - 1);
    size_t inSize = packed.size();
    outSize = small.size();
    EXPECT_FALSE(d->DecompressMemory(packed.data(), &inSize, small.data(), &outSize));
    std::vector<uint8_t> full(input.size());
    inSize = packed.size() / 2;
    outSize = full.size();
    EXPECT_FALSE(d->DecompressMemory(packed.data(), &inSize, full.data(), &outSize));
    inSize = packed.size();
    outSize = size_t(2147483647u);
    EXPECT_FALSE(d->DecompressMemory(packed.data(), &inSize, full.data(), &outSize));
    outSize = size_t(2147483647u);
    EXPECT_FALSE(c->CompressMemory(input.data(), input.size(), full.data(), &outSize, kCompressionLevelMaximum));
}

TEST(CompressionLzma, OneCallDecodeWithAndWithoutEndMarker)
{
    const std::vector<uint8_t> input = MakeCompressibleBytes(150000, 4);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    for (bool marker : {false, true})
    {
        const std::vector<uint8_t> packed = LzmaEncodeForTest(input, marker);
        ASSERT_FALSE(packed.empty());
        std::vector<uint8_t> out(input.size());
        size_t inSize = packed.size(), outSize = out.size();
        ASSERT_TRUE(d->DecompressMemory(packed.data(), &inSize, out.data(), &outSize)) << marker;
        EXPECT_EQ(input.size(), outSize);
        EXPECT_EQ(input, out);
        EXPECT_LE(inSize, packed.size());
        EXPECT_GT(inSize, packed.size() - 8); // all but a few trailing bytes of the range coder
    }
}

TEST(CompressionLzma, CorruptOrShortInputAnswersFalse)
{
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    const std::vector<uint8_t> input = MakeCompressibleBytes(50000, 5);
    std::vector<uint8_t> packed = LzmaEncodeForTest(input, true);
    std::vector<uint8_t> out(input.size());

    size_t inSize = 4, outSize = out.size();
    EXPECT_FALSE(d->DecompressMemory(packed.data(), &inSize, out.data(), &outSize));

    // Invalid properties (lc/lp/pb byte above 224).
    std::vector<uint8_t> badProps = packed;
    badProps[0] = 250;
    inSize = badProps.size();
    outSize = out.size();
    EXPECT_FALSE(d->DecompressMemory(badProps.data(), &inSize, out.data(), &outSize));

    // Truncated input stops short of the output.
    inSize = packed.size() / 2;
    outSize = out.size();
    EXPECT_FALSE(d->DecompressMemory(packed.data(), &inSize, out.data(), &outSize));
}

TEST(CompressionLzma, StreamFedByteByByteMatchesOneCall)
{
    const std::vector<uint8_t> input = MakeCompressibleBytes(40000, 6);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    for (bool marker : {false, true})
    {
        const std::vector<uint8_t> packed = LzmaEncodeForTest(input, marker);
        std::vector<uint8_t> oneCall(input.size());
        size_t inSize = packed.size(), outSize = oneCall.size();
        ASSERT_TRUE(d->DecompressMemory(packed.data(), &inSize, oneCall.data(), &outSize));

        void* context = nullptr;
        ASSERT_TRUE(d->DecompressStreamInit(&context));
        std::vector<uint8_t> streamed(input.size());
        size_t produced = 0;
        size_t in = LzmaDecompressor::kPropertySize, out = streamed.size();
        ASSERT_TRUE(d->DecompressStream(context, packed.data(), &in, streamed.data(), &out, false));
        EXPECT_EQ(5u, in);
        produced += out;
        for (size_t pos = 5; pos < packed.size() && produced < streamed.size(); ++pos)
        {
            in = 1;
            out = streamed.size() - produced;
            ASSERT_TRUE(d->DecompressStream(context, &packed[pos], &in, streamed.data() + produced, &out,
                                            pos + 1 == packed.size()));
            produced += out;
        }
        EXPECT_EQ(oneCall.size(), produced);
        EXPECT_EQ(oneCall, streamed);

        // Init on a used context resets it: a second stream decodes from its own properties.
        ASSERT_TRUE(d->DecompressStreamInit(&context));
        std::vector<uint8_t> again(input.size());
        in = packed.size();
        out = again.size();
        ASSERT_TRUE(d->DecompressStream(context, packed.data(), &in, again.data(), &out, true));
        EXPECT_EQ(input, again);
        d->DecompressStreamDeinit(context);
    }
}

TEST(CompressionLzma, StreamRefusesMissingContextOrProperties)
{
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    const std::vector<uint8_t> packed = LzmaEncodeForTest(MakeCompressibleBytes(1000, 7), true);
    uint8_t out[64];
    size_t in = packed.size(), outSize = sizeof(out);
    EXPECT_FALSE(d->DecompressStream(nullptr, packed.data(), &in, out, &outSize, false));

    void* context = nullptr;
    ASSERT_TRUE(d->DecompressStreamInit(&context));
    in = 4;
    EXPECT_FALSE(d->DecompressStream(context, packed.data(), &in, out, &outSize, false));
    std::vector<uint8_t> badProps = packed;
    badProps[0] = 255;
    in = badProps.size();
    EXPECT_FALSE(d->DecompressStream(context, badProps.data(), &in, out, &outSize, false));
    d->DecompressStreamDeinit(context);
    d->DecompressStreamDeinit(nullptr);
}
