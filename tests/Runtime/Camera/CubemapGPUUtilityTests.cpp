// The GPU cubemap convolution and blend on the recording device, with the built-in cube shaders
// baked from their source and registered by name: the read level of every finishing copy for 128
// and 64 texel probes, the running quad depth and face corners, the face mask, the seed copy, the
// filter modes left behind, and the blend's clamped value and kept material; null textures,
// a 1-texel source and missing shaders draw nothing.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include "Runtime/Camera/CubemapGPUUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// What one quad was given: its level read, whether it blurred (a texel size came with it).
struct CubeDraw
{
    float level = -1.0f;
    bool blur = false;
};

float SheetFloat(const ShaderPropertySheet& sheet, const char* name)
{
    const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kFloat);
    const float* value = offset >= 0 ? sheet.GetFloatAt(offset) : nullptr;
    return value != nullptr ? *value : -1.0f;
}
} // namespace

class CubemapGPUUtilityTest : public ShaderAssetFixture
{
protected:
    CubemapGPUUtilityTest()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToCubemap = true;
        caps.hasMipMappedRenderTextures = true;
        m_Mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        Device().onShaderPropertiesCopied = [this](const ShaderPropertySheet& sheet) {
            draws.push_back({SheetFloat(sheet, "_Level"), SheetFloat(sheet, "_Texel") > 0.0f});
        };
    }
    ~CubemapGPUUtilityTest() override
    {
        Device().onShaderPropertiesCopied = nullptr;
        ReleaseCubemapGPUMaterials();
        for (RenderTexture* texture : m_Textures)
            DestroySingleObject(texture);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
    }

    // The built-in cube shaders named, each baked into a file of its own and registered.
    void UseShaders(std::initializer_list<const char*> files)
    {
        int id = 1;
        for (const char* file : files)
        {
            const std::string asset = std::string("cube") + std::to_string(id) + ".assets";
            WriteShaders(asset.c_str(), {{1, BakedBuiltin(file)}});
            Shader* shader = Load<Shader>(asset.c_str(), 1);
            ASSERT_NE(shader, nullptr) << file;
            m_Mapper->GetShaders().Add(shader, shader->GetName());
            ++id;
        }
    }
    void UseAllShaders() { UseShaders({"Internal-CubeCopy", "Internal-CubeBlur", "Internal-CubeBlend"}); }

    RenderTexture* Cube(int size, bool mips = true)
    {
        RenderTexture* t = ProduceObject<RenderTexture>();
        m_Textures.push_back(t);
        t->SetWidth(size);
        t->SetHeight(size);
        t->SetDimension(kTexDimCUBE);
        t->SetMipMap(mips);
        t->AwakeFromLoad(AwakeFromLoadMode(4));
        EXPECT_TRUE(t->Create());
        return t;
    }

    // The two steps of a probe update: level 1, then the rest with the finish.
    int ConvolveAsTheProbeManagerDoes(RenderTexture* source, RenderTexture* scratch)
    {
        CubemapGPUConvolution(source, scratch, true, 63, 1, 1, false);
        return CubemapGPUConvolution(source, scratch, true, 63, 2, UINT_MAX, true);
    }

    std::vector<std::string> Lines(const char* op)
    {
        std::vector<std::string> lines;
        for (const GfxCall& call : Device().Log().Calls())
            if (call.op == op)
                lines.push_back(call.args);
        return lines;
    }
    // The cube faces the recorded target bindings name, in order, skipping unbinds.
    std::vector<int> FacesBound()
    {
        std::vector<int> faces;
        for (const std::string& args : Lines("SetRenderTargets"))
        {
            int mip = 0, face = 0;
            const size_t at = args.find("], ");
            const size_t depthEnd = args.find(", ", at + 3);
            if (depthEnd != std::string::npos && std::sscanf(args.c_str() + depthEnd + 2, "%d, %d", &mip, &face) == 2 &&
                face >= 0)
                faces.push_back(face);
        }
        return faces;
    }

    std::vector<CubeDraw> draws;

private:
    ScriptMapper* m_Mapper = nullptr;
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(CubemapGPUUtilityTest, FinishingCopiesReadTheBlurredChainAtTheLevelsOfTheProbeSize)
{
    UseAllShaders();
    const struct
    {
        int size;
        std::vector<float> levels;
    } cases[] = {{128, {2.063f, 3.984f, 5.072f, 5.851f, 6.414f, 7.0f, 7.0f}},
                 {64, {1.063f, 2.984f, 4.072f, 4.851f, 5.414f, 7.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        draws.clear();
        RenderTexture* source = Cube(c.size);
        RenderTexture* scratch = Cube(c.size);
        EXPECT_EQ(ConvolveAsTheProbeManagerDoes(source, scratch), 1);
        // The finish's last copies: six faces per level above 0.
        const size_t count = c.levels.size() * 6;
        ASSERT_GE(draws.size(), count);
        for (size_t i = 0; i < count; ++i)
        {
            const CubeDraw& d = draws[draws.size() - count + i];
            EXPECT_FALSE(d.blur);
            EXPECT_NEAR(d.level, c.levels[i / 6], 0.0015f) << "level " << (i / 6 + 1);
        }
        EXPECT_EQ(source->GetSettings().m_FilterMode, kTexFilterTrilinear);
        EXPECT_EQ(scratch->GetSettings().m_FilterMode, kTexFilterTrilinear);
        EXPECT_NEAR(CubemapConvolutionReadLevel(c.size, 1), c.levels[0], 0.0015f);
    }
}

TEST_F(CubemapGPUUtilityTest, QuadsRunDownInDepthAndCarryTheFaceCorners)
{
    UseAllShaders();
    RenderTexture* source = Cube(4);
    RenderTexture* scratch = Cube(4);
    // Levels 1 and 2 of a 4-texel cube, then the copy back of level 1: 18 faces.
    CubemapGPUConvolution(source, scratch, true, 63, 1, UINT_MAX, false);
    const std::vector<std::string> vertices = Lines("ImmediateVertex");
    ASSERT_EQ(vertices.size(), 18u * 4u);
    for (size_t face = 0; face < 18; ++face)
        for (size_t corner = 0; corner < 4; ++corner)
        {
            float x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(vertices[face * 4 + corner].c_str(), "%f, %f, %f", &x, &y, &z), 3);
            EXPECT_NEAR(z, 1.0f - float(face + 1) / 65536.0f, 2e-6f) << face;
        }
    // Face 0's corners 0, 3, 2, 1 at (0, 0), (0, 1), (1, 1), (1, 0).
    const std::vector<std::string> coords = Lines("ImmediateTexCoordAll");
    ASSERT_GE(coords.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(coords.begin(), coords.begin() + 4),
              (std::vector<std::string>{"1, 1, 1", "1, -1, 1", "1, -1, -1", "1, 1, -1"}));
    EXPECT_EQ(std::vector<std::string>(vertices.begin(), vertices.begin() + 4),
              (std::vector<std::string>{"0, 0, 0.999985", "0, 1, 0.999985", "1, 1, 0.999985", "1, 0, 0.999985"}));
    EXPECT_EQ(Lines("ImmediateBegin").front().rfind("2, ", 0), 0u);

    // Every face's corners, drawn in the order 0, 3, 2, 1: one blend of a single level.
    const char* const corners[6][4] = {
        {"1, 1, 1", "1, 1, -1", "1, -1, -1", "1, -1, 1"},     {"-1, 1, -1", "-1, 1, 1", "-1, -1, 1", "-1, -1, -1"},
        {"-1, 1, -1", "1, 1, -1", "1, 1, 1", "-1, 1, 1"},     {"-1, -1, 1", "1, -1, 1", "1, -1, -1", "-1, -1, -1"},
        {"-1, 1, 1", "1, 1, 1", "1, -1, 1", "-1, -1, 1"},     {"1, 1, -1", "-1, 1, -1", "-1, -1, -1", "1, -1, -1"}};
    RenderTexture* flat = Cube(4, false);
    Device().Log().Clear();
    ASSERT_TRUE(CubemapGPUBlend(source, source, 1.0f, flat));
    const std::vector<std::string> blended = Lines("ImmediateTexCoordAll");
    ASSERT_EQ(blended.size(), 24u);
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(blended[size_t(face * 4 + k)], corners[face][(4 - k) % 4]) << face << " " << k;
}

TEST_F(CubemapGPUUtilityTest, OneFaceTouchesFaceZeroOnlyAndLeavesTheSourcePointFiltered)
{
    UseAllShaders();
    RenderTexture* source = Cube(16);
    RenderTexture* scratch = Cube(16);
    Device().Log().Clear();
    EXPECT_EQ(CubemapGPUConvolution(source, scratch, true, 1, 1, UINT_MAX, true), 0);
    const std::vector<int> faces = FacesBound();
    ASSERT_FALSE(faces.empty());
    for (int face : faces)
        EXPECT_EQ(face, 0);
    EXPECT_EQ(source->GetSettings().m_FilterMode, kTexFilterNearest);
}

TEST_F(CubemapGPUUtilityTest, AStartAtLevelTwoWithoutASeedCopiesLevelOneIntoTheScratchFirst)
{
    UseAllShaders();
    RenderTexture* source = Cube(16);
    RenderTexture* scratch = Cube(16);
    CubemapGPUConvolution(source, scratch, false, 63, 2, UINT_MAX, false);
    ASSERT_GE(draws.size(), 7u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FALSE(draws[size_t(i)].blur);
        EXPECT_EQ(draws[size_t(i)].level, 1.0f);
    }
    EXPECT_TRUE(draws[6].blur);
    EXPECT_EQ(draws[6].level, 1.0f); // level 2 blurs level 1

    // Seeded: the blur comes first.
    draws.clear();
    CubemapGPUConvolution(source, scratch, true, 63, 2, UINT_MAX, false);
    ASSERT_FALSE(draws.empty());
    EXPECT_TRUE(draws[0].blur);
}

TEST_F(CubemapGPUUtilityTest, NothingToConvolveDrawsNothing)
{
    RenderTexture* one = Cube(1, false);
    RenderTexture* other = Cube(1, false);
    // Without the shaders, and with a null texture, the answer is -1.
    EXPECT_EQ(CubemapGPUConvolution(one, other, true, 63, 1, UINT_MAX, true), -1);
    UseAllShaders();
    Device().Log().Clear();
    EXPECT_EQ(CubemapGPUConvolution(nullptr, other, true, 63, 1, UINT_MAX, true), -1);
    EXPECT_EQ(CubemapGPUConvolution(one, nullptr, true, 63, 1, UINT_MAX, true), -1);
    EXPECT_EQ(Device().Log().Count("ImmediateBegin"), 0u);
    // A 1-texel source has no level 1.
    for (bool finish : {false, true})
        EXPECT_EQ(CubemapGPUConvolution(one, other, false, 63, 1, UINT_MAX, finish), 0);
    EXPECT_EQ(Device().Log().Count("ImmediateBegin"), 0u);
}

TEST_F(CubemapGPUUtilityTest, BlendClampsItsValueAndKeepsItsMaterial)
{
    RenderTexture* a = Cube(8);
    RenderTexture* target = Cube(8);
    EXPECT_FALSE(CubemapGPUBlend(a, a, 1.0f, target));
    EXPECT_EQ(Device().Log().Count("ImmediateBegin"), 0u);
    UseShaders({"Internal-CubeBlend"});
    const Vistrel::FastPropertyName value("_value");
    const struct
    {
        float given, used;
    } cases[] = {{-0.5f, 0.0f}, {3.0f, 1.0f}, {0.25f, 0.25f}};
    Korvo::Material* first = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        draws.clear();
        EXPECT_TRUE(CubemapGPUBlend(a, a, c.given, target));
        Korvo::Material* material = GetCubemapBlendMaterial();
        ASSERT_NE(material, nullptr);
        if (first == nullptr)
            first = material;
        EXPECT_EQ(material, first);
        EXPECT_EQ(material->GetFloat(value), c.used);
        // Four levels of six faces, level by level.
        ASSERT_EQ(draws.size(), 24u);
        for (size_t i = 0; i < draws.size(); ++i)
            EXPECT_EQ(draws[i].level, float(i / 6));
    }
}
