#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <memory>

using Vistrel::ParserSubProgram;

namespace
{
typedef GpuProgramEntryWriter::Param EntryParam;

std::unique_ptr<ParserSubProgram> LoadEntry(const std::vector<uint8_t>& bytes, size_t length)
{
    return std::unique_ptr<ParserSubProgram>(LoadGpuProgramFromData(bytes.data(), bytes.data() + length));
}
std::unique_ptr<ParserSubProgram> LoadEntry(const std::vector<uint8_t>& bytes) { return LoadEntry(bytes, bytes.size()); }
} // namespace

class GpuProgramDataTest : public ::testing::Test
{
protected:
    GpuProgramDataTest() { keywords::ResetForTests(); }
};

TEST_F(GpuProgramDataTest, ProgramTypeNeedsTheMagicAndEightBytes)
{
    const std::vector<uint8_t> entry = GpuProgramEntryWriter().Type(7).Finish();
    EXPECT_EQ(GetGpuProgramTypeFromData(entry.data(), entry.data() + entry.size()), 7);
    for (size_t length = 0; length <= 7; ++length)
        EXPECT_EQ(GetGpuProgramTypeFromData(entry.data(), entry.data() + length), 0) << length;
    EXPECT_EQ(GetGpuProgramTypeFromData(entry.data(), entry.data() + 8), 7);
    std::vector<uint8_t> wrong = entry;
    wrong[0] ^= 1;
    EXPECT_EQ(GetGpuProgramTypeFromData(wrong.data(), wrong.data() + wrong.size()), 0);
    EXPECT_FALSE(LoadEntry(wrong));
}

TEST_F(GpuProgramDataTest, ReadStringPadsAndChecksIn64Bits)
{
    std::vector<uint8_t> bytes;
    GpuProgramEntryWriter::PutString(bytes, "abcde");
    EXPECT_EQ(bytes.size(), 12u) << "length word plus 5 bytes padded to 8";
    bytes.push_back(0xAA);
    const unsigned char* cursor = bytes.data();
    std::string out;
    ASSERT_TRUE(ReadString(cursor, bytes.data() + bytes.size(), &out));
    EXPECT_EQ(out, "abcde");
    EXPECT_EQ(cursor, bytes.data() + 12);

    // A length whose rounding would wrap in 32 bits is a shortfall, the cursor after the length.
    std::vector<uint8_t> huge;
    GpuProgramEntryWriter::PutWord(huge, 0xFFFFFFFDu);
    huge.resize(16, 0);
    cursor = huge.data();
    EXPECT_FALSE(ReadString(cursor, huge.data() + huge.size(), &out));
    EXPECT_EQ(cursor, huge.data() + 4);
    cursor = huge.data();
    EXPECT_FALSE(ReadString(cursor, huge.data() + 3, &out));
}

TEST_F(GpuProgramDataTest, FullEntryRoundTrips)
{
    const std::vector<uint8_t> entry =
        GpuProgramEntryWriter()
            .Type(3)
            .Keyword("DIRECTIONAL")
            .Keyword("SHADOWS_OFF")
            .Code("void main(){}")
            .ExtraChannelMask(0x80)
            .Bind(0, 0)
            .Bind(3, 4)
            .ConstantBuffer("", 0, {{"_Plain", 0, 1, 4, false, 8}, {"_M", 0, 4, 4, true, 16}})
            .ConstantBuffer("Globals", 20, {{"_InCB", 0, 1, 3, false, 0}})
            .Binding("_MainTex", GpuProgramEntryWriter::kTextureBinding, 1, 0xFFFFFF00u | 2)
            .Binding("_Other", GpuProgramEntryWriter::kTextureBinding, 2, (3u << 8) | 2)
            .Binding("Globals", GpuProgramEntryWriter::kConstantBufferBinding, 5, 0)
            .Binding("_Buf", GpuProgramEntryWriter::kBufferBinding, 6, 0)
            .Binding("_Ignored", 9, 7, 0)
            .Finish();
    std::unique_ptr<ParserSubProgram> sub = LoadEntry(entry);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->programType, 3);
    EXPECT_EQ(std::string(sub->programData.begin(), sub->programData.end()), "void main(){}");
    EXPECT_TRUE(sub->keywords.IsEnabled(keywords::Create("DIRECTIONAL")));
    EXPECT_TRUE(sub->keywords.IsEnabled(keywords::Create("SHADOWS_OFF")));
    EXPECT_EQ(sub->channels.sourceMap[4], 3);
    EXPECT_EQ(sub->channels.componentMask, (1u << 0) | (1u << 4));
    EXPECT_EQ(sub->channels.channelMask, 0x80u | 1u | (1u << 3));

    ASSERT_EQ(sub->vectorParams.size(), 1u) << "record 0 holds plain uniforms";
    EXPECT_EQ(sub->vectorParams[0].name, "_Plain");
    EXPECT_EQ(sub->vectorParams[0].index, 8);
    ASSERT_EQ(sub->matrixParams.size(), 1u);
    EXPECT_EQ(sub->matrixParams[0].rowCount, 4);
    ASSERT_EQ(sub->constantBuffers.size(), 1u);
    EXPECT_EQ(sub->constantBuffers[0].name, "Globals");
    EXPECT_EQ(sub->constantBuffers[0].size, 20);
    ASSERT_EQ(sub->constantBuffers[0].vectorParams.size(), 1u);
    EXPECT_EQ(sub->constantBuffers[0].vectorParams[0].name, "_InCB");

    ASSERT_EQ(sub->textureParams.size(), 2u);
    EXPECT_EQ(sub->textureParams[0].dim, 2);
    EXPECT_EQ(sub->textureParams[0].samplerIndex, -1);
    EXPECT_EQ(sub->textureParams[1].dim, 2);
    EXPECT_EQ(sub->textureParams[1].samplerIndex, 3);
    ASSERT_EQ(sub->constantBufferBindings.size(), 1u);
    EXPECT_EQ(sub->constantBufferBindings[0].index, 5);
    ASSERT_EQ(sub->bufferParams.size(), 1u);
    EXPECT_EQ(sub->bufferParams[0].name, "_Buf");

    // Every shorter prefix is a shortfall somewhere; none survives as a partial record.
    for (size_t length = 0; length < entry.size(); ++length)
        EXPECT_FALSE(LoadEntry(entry, length)) << length;
    std::vector<uint8_t> trailing = entry;
    trailing.resize(entry.size() + 5, 0xEE);
    EXPECT_TRUE(LoadEntry(trailing)) << "trailing bytes are ignored";
}

TEST_F(GpuProgramDataTest, SameParametersUnderRecordOneBelongToThatBuffer)
{
    const std::vector<EntryParam> params = {{"_A", 0, 1, 4, false, 0}};
    std::unique_ptr<ParserSubProgram> plain =
        LoadEntry(GpuProgramEntryWriter().ConstantBuffer("$Globals", 16, params).Finish());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->vectorParams.size(), 1u);
    EXPECT_TRUE(plain->constantBuffers.empty());

    std::unique_ptr<ParserSubProgram> inBuffer =
        LoadEntry(GpuProgramEntryWriter().ConstantBuffer("", 0, {}).ConstantBuffer("CB", 16, params).Finish());
    ASSERT_TRUE(inBuffer);
    EXPECT_TRUE(inBuffer->vectorParams.empty());
    ASSERT_EQ(inBuffer->constantBuffers.size(), 1u);
    EXPECT_EQ(inBuffer->constantBuffers[0].vectorParams.size(), 1u);
}

TEST_F(GpuProgramDataTest, EntryEndingInsideAKeywordIsRejected)
{
    const std::vector<uint8_t> entry = GpuProgramEntryWriter().Keyword("LONG_KEYWORD_NAME").Code("x").Finish();
    // magic, type, three words, count, length word, then 4 of the keyword's 17 bytes.
    EXPECT_FALSE(LoadEntry(entry, 7 * 4 + 4));
    EXPECT_TRUE(LoadEntry(entry));

    // Counts far beyond the bytes present are shortfalls, not allocations.
    std::vector<uint8_t> counts;
    for (uint32_t w : {uint32_t(kGpuProgramEntryMagic), 0u, 0u, 0u, 0u, 0xFFFFFFFFu})
        GpuProgramEntryWriter::PutWord(counts, w);
    EXPECT_FALSE(LoadEntry(counts));
}
