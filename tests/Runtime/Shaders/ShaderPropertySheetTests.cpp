#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/MurmurHash2A.h"
#include "tests/Runtime/Shaders/ShaderValuesTestFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace propsheettexture
{
// A texture whose sizes, ids and usage the test sets directly.
class FieldTexture : public Texture
{
public:
    FieldTexture() : Texture(kMemTexture, kCreateObjectDefault) {}
    TextureDimension GetDimension() const override { return m_Dimension; }
    TextureID GetUnscaledTextureID() const override { return m_UnscaledTexID; }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, int, bool, int) const override { return false; }

    using Texture::m_ColorSpace;
    using Texture::m_TexelSizeX;
    using Texture::m_TexelSizeY;
    using Texture::m_TexID;
    using Texture::m_UsageMode;
    TextureDimension m_Dimension = kTexDim2D;
    TextureID m_UnscaledTexID = 0;
    int m_DataWidth = 0, m_DataHeight = 0;
    int m_GLWidth = 0, m_GLHeight = 0;
};
} // namespace propsheettexture

namespace
{
class PropertySheet : public ShaderValuesFixture
{
protected:
    ShaderPropertySheet sheet{kMemShader};

    Vector4f VectorValue(const char* name) const
    {
        const int offset = sheet.FindPropertyOffset(Name(name), ShaderPropertySheet::kVector);
        const Vector4f* v = sheet.GetVectorAt(offset);
        return v ? *v : Vector4f(-999, -999, -999, -999);
    }
    int VectorIndex(const char* name) const { return sheet.FindPropertyIndex(Name(name), ShaderPropertySheet::kVector); }
    const ShaderPropertySheet::TextureProperty& TextureRecord(const char* name) const
    {
        return *sheet.GetTexturePropertyAt(sheet.FindPropertyOffset(Name(name), ShaderPropertySheet::kTexture));
    }
    static std::vector<uint8_t> Flatten(const ShaderPropertySheet& s)
    {
        std::vector<uint8_t> bytes(s.GetSerializeSize(), 0xEE);
        s.SerializeTo(bytes.data());
        return bytes;
    }
};
} // namespace

TEST_F(PropertySheet, EmptySheetHashesToZeroAndFlattensTo28Bytes)
{
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetHash(), 0u);
    EXPECT_EQ(sheet.GetSerializeSize(), 28u);
    EXPECT_EQ(Flatten(sheet), std::vector<uint8_t>(28, 0));
}

TEST_F(PropertySheet, OneFloatFlattensTo44Bytes)
{
    sheet.SetFloat(Name("_Glossiness"), 0.25f, false);
    sheet.ComputeHash();
    ASSERT_EQ(sheet.GetSerializeSize(), 44u);
    std::vector<uint8_t> bytes = Flatten(sheet);
    int32_t starts[6];
    std::memcpy(starts, bytes.data(), 24);
    EXPECT_EQ(std::vector<int32_t>(starts, starts + 6), (std::vector<int32_t>{0, 1, 1, 1, 1, 1}));
    int32_t name, offset;
    std::memcpy(&name, &bytes[24], 4);
    std::memcpy(&offset, &bytes[28], 4);
    EXPECT_EQ(name, Name("_Glossiness").index);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(bytes[32], 0); // flags
    float value;
    std::memcpy(&value, &bytes[36], 4);
    EXPECT_EQ(value, 0.25f);
    uint32_t hash;
    std::memcpy(&hash, &bytes[40], 4);
    EXPECT_EQ(hash, sheet.GetHash());
}

TEST_F(PropertySheet, PropertiesGroupByTypeAndValuesAppendInOrder)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i);
    sheet.SetFloat(Name("_A"), 1, false);
    sheet.SetFloat(Name("_B"), 2, false);
    sheet.SetMatrix(Name("_M"), m);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_M"), ShaderPropertySheet::kMatrix), 2);
    sheet.SetVector(Name("_V"), Vector4f(1, 2, 3, 4), false);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_V"), ShaderPropertySheet::kVector), 2);
    EXPECT_EQ(sheet.FindPropertyOffset(Name("_V"), ShaderPropertySheet::kVector), 72);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_M"), ShaderPropertySheet::kMatrix), 3);
    EXPECT_EQ(sheet.FindPropertyOffset(Name("_M"), ShaderPropertySheet::kMatrix), 8);
    EXPECT_EQ(sheet.GetValueBufferSize(), 88u);
    EXPECT_EQ(std::memcmp(sheet.GetMatrixAt(8), m.m_Data, 64), 0);
    // The same name under two types is two properties.
    sheet.SetVector(Name("_A"), Vector4f(), false);
    EXPECT_EQ(sheet.GetPropertyCount(), 5);
    EXPECT_TRUE(sheet.HasProperty(Name("_M")));
    EXPECT_FALSE(sheet.HasProperty(Name("_Absent")));
    EXPECT_EQ(sheet.FindPropertyOffset(Name("_Absent"), ShaderPropertySheet::kFloat), -1);
}

TEST_F(PropertySheet, GammaColourValuesConvertInLinearSpaceAndTheFlagSticks)
{
    SetColorSpace(kLinearColorSpace);
    sheet.SetFloat(Name("_F"), 0.5f, true);
    const int index = sheet.FindPropertyIndex(Name("_F"), ShaderPropertySheet::kFloat);
    const float stored = *sheet.GetFloatAt(sheet.GetOffsets()[index]);
    EXPECT_EQ(FloatBits(stored), FloatBits(std::pow((0.5f + 0.055f) / 1.055f, 2.4f)));
    EXPECT_NEAR(stored, 0.21404f, 0.00001f);
    EXPECT_FLOAT_EQ(sheet.GetFloatValueInsRGBSpace(index), 0.5f);

    sheet.SetFloat(Name("_F"), 0.5f, false); // the flag stays: converted again
    EXPECT_EQ(FloatBits(*sheet.GetFloatAt(sheet.GetOffsets()[index])), FloatBits(stored));
    EXPECT_EQ(sheet.GetFlags()[index], ShaderPropertySheet::kGammaColorFlag);

    sheet.SetVector(Name("_Col"), Vector4f(1, 0.5f, 0, 0.5f), true);
    EXPECT_EQ(VectorValue("_Col"), Vector4f(1, stored, 0, 0.5f));
    const Vector4f back = sheet.GetVectorValueInsRGBSpace(VectorIndex("_Col"));
    EXPECT_FLOAT_EQ(back.y, 0.5f);
    EXPECT_EQ(back.w, 0.5f);

    sheet.SetVectorIndexed(Name("_Idx"), 3, 0.5f, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), true);
    EXPECT_EQ(VectorValue("_Idx"), Vector4f(stored, stored, stored, 0.5f)); // w never converts
    sheet.SetVectorIndexed(Name("_Idx"), 0, 1.0f, Vector4f(), false);
    EXPECT_EQ(VectorValue("_Idx").x, 1.0f);
}

TEST_F(PropertySheet, GammaSpaceStoresValuesAsGiven)
{
    sheet.SetFloat(Name("_F"), 0.5f, true);
    const int index = sheet.FindPropertyIndex(Name("_F"), ShaderPropertySheet::kFloat);
    EXPECT_EQ(*sheet.GetFloatAt(sheet.GetOffsets()[index]), 0.5f);
    EXPECT_EQ(sheet.GetFloatValueInsRGBSpace(index), 0.5f);
}

TEST_F(PropertySheet, NullTextureCreatesItsCompanionsFirst)
{
    sheet.SetTexture(Name("_MainTex"), nullptr);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_EQ(VectorIndex("_MainTex_ST"), 0);
    EXPECT_EQ(VectorIndex("_MainTex_TexelSize"), 1);
    EXPECT_EQ(VectorIndex("_MainTex_HDR"), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sheet.GetFlags()[i], ShaderPropertySheet::kTextureAuxFlag);
    EXPECT_EQ(VectorValue("_MainTex_ST"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(VectorValue("_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(VectorValue("_MainTex_HDR"), GetTextureDecodeValues(0, 0));
    const ShaderPropertySheet::TextureProperty& record = TextureRecord("_MainTex");
    EXPECT_EQ(sheet.FindPropertyOffset(Name("_MainTex"), ShaderPropertySheet::kTexture), 48);
    EXPECT_EQ(record.scaleOffsetValue, 0);
    EXPECT_EQ(record.texelSizeValue, 16);
    EXPECT_EQ(record.hdrValue, 32);
    EXPECT_EQ(record.texEnv.textureID, 0);
    EXPECT_EQ(record.texEnv.dimension, kTexDimNone);
    EXPECT_EQ(record.texEnv.declaredDimension, kTexDimAny);
}

TEST_F(PropertySheet, TextureObjectFillsIdSizeAndDecodeValues)
{
    SetColorSpace(kLinearColorSpace);
    propsheettexture::FieldTexture texture;
    texture.m_TexID = 7;
    texture.m_UnscaledTexID = 8;
    texture.m_GLWidth = 256;
    texture.m_GLHeight = 128;
    texture.m_DataWidth = 200;
    texture.m_DataHeight = 100;
    texture.m_TexelSizeX = 1.0f / 256;
    texture.m_TexelSizeY = 1.0f / 128;
    texture.m_UsageMode = 2;
    texture.m_ColorSpace = 1;

    sheet.SetTextureWithPlacement(Name("_A"), &texture, Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(TextureRecord("_A").texEnv.textureID, 7);
    EXPECT_EQ(TextureRecord("_A").texEnv.dimension, kTexDim2D);
    EXPECT_EQ(VectorValue("_A_TexelSize"), Vector4f(1.0f / 256, 1.0f / 128, 256, 128));
    EXPECT_EQ(VectorValue("_A_HDR"), Vector4f(34.493242f, 2.2f, 0, 0));
    EXPECT_EQ(VectorValue("_A_ST"), Vector4f(2, 3, 0.5f, 0.25f));

    sheet.SetTextureUnscaled(Name("_B"), &texture, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(TextureRecord("_B").texEnv.textureID, 8);
    EXPECT_EQ(VectorValue("_B_TexelSize"), Vector4f(1.0f / 256, 1.0f / 128, 200, 100));

    SetColorSpace(kGammaColorSpace); // the texture's colour space only counts in linear space
    sheet.SetTexture(Name("_C"), &texture);
    EXPECT_EQ(VectorValue("_C_HDR"), Vector4f(5, 1, 0, 0));
}

TEST_F(PropertySheet, WrongDimensionLogsAndKeepsTheTexture)
{
    Vistrel::TexEnv declared;
    declared.declaredDimension = kTexDimCUBE;
    sheet.AddTextureFromInfo(Name("_Cube"), &declared);
    propsheettexture::FieldTexture texture;
    texture.m_TexID = 3;
    Messages().clear();
    sheet.SetTexture(Name("_Cube"), &texture);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match");
    EXPECT_EQ(TextureRecord("_Cube").texEnv.textureID, 3);
    Messages().clear();
    sheet.SetTexture(Name("_Cube"), nullptr); // removing a texture checks nothing
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PropertySheet, NearUnitScaleAndNearZeroOffsetStoreExactly)
{
    sheet.SetTextureScaleAndOffset(Name("_T"), Vector2f(1.0000005f, 1), Vector2f(0.0000004f, 0));
    EXPECT_EQ(VectorValue("_T_ST"), Vector4f(1, 1, 0, 0));
    sheet.SetTextureScaleAndOffset(Name("_T"), Vector2f(1.00001f, 1), Vector2f(0.0000004f, 0.5f));
    EXPECT_EQ(VectorValue("_T_ST"), Vector4f(1.00001f, 1, 0.0000004f, 0.5f));
    sheet.SetTextureScaleAndOffsetIndexed(Name("_T"), 0, 4);
    EXPECT_EQ(VectorValue("_T_ST"), Vector4f(4, 1, 0.0000004f, 0.5f));
    sheet.SetTextureScaleAndOffsetIndexed(Name("_T"), 9, 4); // out of range: ignored
    EXPECT_EQ(VectorValue("_T_ST"), Vector4f(4, 1, 0.0000004f, 0.5f));
}

TEST_F(PropertySheet, CompanionSetEarlierAsAVectorIsReused)
{
    sheet.SetVector(Name("_Tex_ST"), Vector4f(9, 9, 9, 9), false);
    const int offset = sheet.FindPropertyOffset(Name("_Tex_ST"), ShaderPropertySheet::kVector);
    sheet.SetTexture(Name("_Tex"), nullptr);
    EXPECT_EQ(VectorIndex("_Tex_ST"), 0);
    EXPECT_EQ(sheet.FindPropertyOffset(Name("_Tex_ST"), ShaderPropertySheet::kVector), offset);
    EXPECT_EQ(sheet.GetFlags()[0], ShaderPropertySheet::kTextureAuxFlag);
    EXPECT_EQ(VectorValue("_Tex_ST"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(TextureRecord("_Tex").scaleOffsetValue, offset);
}

TEST_F(PropertySheet, TextureWithoutCompanionsGainsThemAfterTheBufferGrew)
{
    sheet.SetTextureWithNoAuxiliaryProperties(Name("_Bare"), 5, kTexDim3D);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(TextureRecord("_Bare").scaleOffsetValue, -1);
    EXPECT_EQ(sheet.GetTextureScaleAndOffsetValue(TextureRecord("_Bare").scaleOffsetValue), Vector4f(1, 1, 0, 0));
    for (int i = 0; i < 40; ++i) // grow the value buffer well past its first block
        sheet.SetFloat(Name(("_F" + std::to_string(i)).c_str()), float(i), false);

    propsheettexture::FieldTexture texture;
    texture.m_TexID = 11;
    texture.m_Dimension = kTexDim3D;
    texture.m_GLWidth = texture.m_GLHeight = 4;
    sheet.SetTexture(Name("_Bare"), &texture);
    const ShaderPropertySheet::TextureProperty& record = TextureRecord("_Bare");
    EXPECT_EQ(record.texEnv.textureID, 11);
    EXPECT_EQ(record.texEnv.dimension, kTexDim3D);
    EXPECT_EQ(record.scaleOffsetValue, -1); // "_ST" is still absent
    EXPECT_EQ(VectorIndex("_Bare_ST"), -1);
    EXPECT_EQ(record.texelSizeValue, sheet.FindPropertyOffset(Name("_Bare_TexelSize"), ShaderPropertySheet::kVector));
    EXPECT_EQ(record.hdrValue, sheet.FindPropertyOffset(Name("_Bare_HDR"), ShaderPropertySheet::kVector));
    EXPECT_EQ(*sheet.GetVectorAt(record.texelSizeValue), Vector4f(1, 1, 4, 4));
}

TEST_F(PropertySheet, ExplicitSizeAndWholeRecordSetters)
{
    sheet.SetTextureWithExplicitSize(Name("_RT"), 42, 64, 32, 1.0f / 64, 1.0f / 32);
    EXPECT_EQ(TextureRecord("_RT").texEnv.textureID, 42);
    EXPECT_EQ(TextureRecord("_RT").texEnv.dimension, kTexDim2D);
    EXPECT_EQ(VectorValue("_RT_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    sheet.SetTextureWithExplicitSize(Name("_RT"), 0, 64, 32, 1, 1);
    EXPECT_EQ(TextureRecord("_RT").texEnv.dimension, kTexDimNone);
    EXPECT_EQ(VectorValue("_RT_TexelSize"), Vector4f(1, 1, 1, 1));

    ShaderPropertySheet::TextureProperty property;
    property.texEnv.textureID = 99;
    property.scaleOffsetValue = 0;
    sheet.SetTextureProperty(Name("_RT"), property);
    EXPECT_EQ(TextureRecord("_RT").texEnv.textureID, 99);
    EXPECT_EQ(TextureRecord("_RT").texelSizeValue, -1);
}

TEST_F(PropertySheet, HashChainsNamesOffsetsFlagsAndValues)
{
    sheet.SetFloat(Name("_A"), 1, false);
    sheet.SetVector(Name("_B"), Vector4f(1, 2, 3, 4), false);
    sheet.ComputeHash();
    const int n = sheet.GetPropertyCount();
    uint32_t h = MurmurHash2A(sheet.GetNames(), 4 * n, 0x9747b28cu);
    h = MurmurHash2A(sheet.GetOffsets(), 4 * n, h);
    h = MurmurHash2A(sheet.GetFlags(), n, h);
    h = MurmurHash2A(sheet.GetValueBuffer(), sheet.GetValueBufferSize(), h);
    EXPECT_EQ(sheet.GetHash(), h);

    ShaderPropertySheet same(kMemShader);
    same.SetFloat(Name("_A"), 1, false);
    same.SetVector(Name("_B"), Vector4f(1, 2, 3, 4), false);
    same.ComputeHash();
    EXPECT_EQ(same.GetHash(), sheet.GetHash());
    same.SetFloat(Name("_A"), 2, false);
    EXPECT_EQ(same.GetHash(), sheet.GetHash()); // setters leave the hash alone
    same.ComputeHash();
    EXPECT_NE(same.GetHash(), sheet.GetHash());
}

TEST_F(PropertySheet, FlatFormReadsBackAsAViewAndWritesTheSameBytes)
{
    sheet.SetFloat(Name("_A"), 1, false);
    sheet.SetFloat(Name("_B"), 2, true);
    sheet.SetTexture(Name("_T"), nullptr);
    sheet.SetMatrix(Name("_M"), Matrix4x4f());
    sheet.ComputeHash();
    std::vector<uint8_t> bytes = Flatten(sheet);

    ShaderPropertySheet view(kMemShader);
    ASSERT_TRUE(view.SerializeFromExternal(bytes.data(), bytes.size()));
    EXPECT_EQ(view.GetHash(), sheet.GetHash());
    EXPECT_EQ(view.GetPropertyCount(), sheet.GetPropertyCount());
    EXPECT_EQ(view.GetValueBuffer(), bytes.data() + 24 + 8 * 7 + 8); // no copy
    EXPECT_EQ(*view.GetFloatAt(view.FindPropertyOffset(Name("_B"), ShaderPropertySheet::kFloat)), 2.0f);
    EXPECT_EQ(Flatten(view), bytes);

    // Growth copies into the view's own memory and leaves the outside bytes alone.
    const std::vector<uint8_t> before = bytes;
    view.SetFloat(Name("_New"), 5, false);
    EXPECT_EQ(bytes, before);
    EXPECT_EQ(view.GetPropertyCount(), 8);
    EXPECT_EQ(*view.GetFloatAt(view.FindPropertyOffset(Name("_A"), ShaderPropertySheet::kFloat)), 1.0f);
}

TEST_F(PropertySheet, TruncatedOrInconsistentFlatFormsAreRefused)
{
    sheet.SetFloat(Name("_A"), 1, false);
    sheet.SetVector(Name("_V"), Vector4f(1, 2, 3, 4), false);
    sheet.ComputeHash();
    const std::vector<uint8_t> good = Flatten(sheet); // 24 + 16 + 4 + 20 + 4 = 68 bytes
    ASSERT_EQ(good.size(), 68u);
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 24)},
        {"cut in the values", std::vector<uint8_t>(good.begin(), good.end() - 8)},
        {"count past the end", withInt(20, 1000)},
        {"huge count", withInt(20, 0x7FFFFFFF)},
        {"negative type start", withInt(0, -1)},
        {"decreasing type starts", withInt(8, 0)},
        {"offset past the values", withInt(32, 20)},
        {"misaligned offset", withInt(36, 2)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.bytes;
        ShaderPropertySheet view(kMemShader);
        view.SetFloat(Name("_Keep"), 3, false);
        EXPECT_FALSE(view.SerializeFromExternal(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(view.GetPropertyCount(), 1) << c.what; // unchanged
    }
    // A negative offset is a valid absent value; lookups stop at it.
    std::vector<uint8_t> negative = withInt(32, -1);
    ShaderPropertySheet view(kMemShader);
    EXPECT_TRUE(view.SerializeFromExternal(negative.data(), negative.size()));
    EXPECT_EQ(view.GetFloatAt(view.FindPropertyOffset(Name("_A"), ShaderPropertySheet::kFloat)), nullptr);
    view.SetFloat(Name("_A"), 4, false); // no value to write to: nothing happens
    EXPECT_EQ(view.GetFloatValueInsRGBSpace(0), 0.0f);
}

TEST_F(PropertySheet, CopyAndClearKeepOrReleaseStorage)
{
    for (int i = 0; i < 10; ++i)
        sheet.SetFloat(Name(("_F" + std::to_string(i)).c_str()), float(i), false);
    sheet.ComputeHash();
    ShaderPropertySheet copy(kMemShader, sheet);
    EXPECT_EQ(Flatten(copy), Flatten(sheet));
    const size_t capacity = copy.GetNamesCapacity();
    copy.Clear(true);
    EXPECT_EQ(copy.GetPropertyCount(), 0);
    EXPECT_EQ(copy.GetHash(), 0u);
    EXPECT_EQ(copy.GetNamesCapacity(), capacity);
    copy.Clear(false);
    EXPECT_EQ(copy.GetNamesCapacity(), 0u);
    copy.ReservePropertyCount(20);
    EXPECT_GE(copy.GetNamesCapacity(), 20u);
}

TEST(TextureDecodeValues, TableByUsageModeAndColourSpace)
{
    EXPECT_EQ(GetTextureDecodeValues(0, 0), Vector4f(1, 0.01f, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(1, 0), Vector4f(2, 0.01f, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(7, 1), Vector4f(4.5947938f, 0.01f, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(5, 0), Vector4f(5, 1, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(2, 1), Vector4f(34.493242f, 2.2f, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(4, 0), Vector4f(2, 0.01f, -1, 0));
    EXPECT_EQ(GetTextureDecodeValues(4, 1), Vector4f(2, 0.01f, -1, 0));
    EXPECT_EQ(GetTextureDecodeValues(3, 1), Vector4f(1, 0.01f, 0, 0));
}
