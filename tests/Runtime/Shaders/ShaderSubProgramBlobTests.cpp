#include "Runtime/Shaders/ShaderSubProgramBlob.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <string>

namespace
{
std::vector<uint8_t> BlobBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void PutWordAt(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(word >> (8 * i));
}
} // namespace

TEST(ShaderSubProgramBlobTest, BuiltBlobDecodesAndServesEachEntry)
{
    const std::vector<std::vector<uint8_t>> entries = {BlobBytes("first"), BlobBytes(""), BlobBytes("third entry")};
    uint32_t decompressedSize = 0;
    const std::vector<uint8_t> compressed = BuildShaderSubProgramBlob(entries, decompressedSize);
    EXPECT_EQ(decompressedSize, 4u + 3 * 8 + 5 + 0 + 11);
    ShaderSubProgramBlob blob;
    ASSERT_TRUE(blob.Decompress(compressed.data(), compressed.size(), decompressedSize, "S", 0));
    for (uint32_t i = 0; i < entries.size(); ++i)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 99;
        ASSERT_TRUE(blob.GetBlobData(i, data, size)) << i;
        EXPECT_EQ(std::vector<uint8_t>(data, data + size), entries[i]) << i;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
    uint32_t size = 1;
    EXPECT_FALSE(blob.GetBlobData(3, data, size)) << "index equal to the count";
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    ShaderSubProgramBlob empty;
    EXPECT_FALSE(empty.Decompress(compressed.data(), compressed.size(), 0, "S", 0)) << "size 0: no blob";
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetBlobData(0, data, size));
}

TEST(ShaderSubProgramBlobTest, OffsetsAndLengthsAreCheckedAgainstTheBlob)
{
    std::vector<uint8_t> layout = LayOutShaderSubProgramBlob({BlobBytes("abcd"), BlobBytes("efgh")});
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t word;
        uint32_t index;
    } cases[] = {
        {"count beyond the table", 0, 1000, 999},
        {"count whose table would wrap in 32 bits", 0, 0x20000001u, 0x20000000u},
        {"offset past the end", 4, 0xFFFFFFF0u, 0},
        {"length past the end", 8, 0xFFFFFFFFu, 0},
        {"offset plus length one past the end", 16, 7, 1},
    };
    ConsoleCapture console;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = layout;
        PutWordAt(bad, c.at, c.word);
        ShaderSubProgramBlob blob;
        blob.Bytes() = bad;
        const uint8_t* data;
        uint32_t size;
        console.Clear();
        EXPECT_FALSE(blob.GetBlobData(c.index, data, size)) << c.what;
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_TRUE(console.Contains("lies outside the blob")) << c.what;
    }
    ShaderSubProgramBlob fits;
    fits.Bytes() = layout;
    const uint8_t* data;
    uint32_t size;
    EXPECT_TRUE(fits.GetBlobData(1, data, size));
    EXPECT_EQ(size, 4u);
}

TEST(ShaderSubProgramBlobTest, CorruptOrMislabelledBlocksLeaveAnEmptyBlob)
{
    uint32_t decompressedSize = 0;
    const std::vector<uint8_t> compressed =
        BuildShaderSubProgramBlob({BlobBytes(std::string(300, 'x')), BlobBytes("y")}, decompressedSize);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t size;
    } cases[] = {
        {"declared size too large", compressed, decompressedSize + 10},
        {"declared size too small", compressed, decompressedSize - 10},
        {"over the limit", compressed, ShaderSubProgramBlob::kMaxDecompressedSize + 1},
        {"truncated block", std::vector<uint8_t>(compressed.begin(), compressed.begin() + compressed.size() / 2),
         decompressedSize},
        {"garbage", std::vector<uint8_t>(64, 0xFF), decompressedSize},
    };
    ConsoleCapture console;
    for (const Case& c : cases)
    {
        ShaderSubProgramBlob blob;
        blob.Bytes() = BlobBytes("stale");
        console.Clear();
        EXPECT_FALSE(blob.Decompress(c.bytes.data(), c.bytes.size(), c.size, "Broken", 0)) << c.what;
        EXPECT_TRUE(blob.IsEmpty()) << c.what;
        EXPECT_TRUE(console.Contains("Broken")) << c.what << ": logged with the shader's name";
    }
}
