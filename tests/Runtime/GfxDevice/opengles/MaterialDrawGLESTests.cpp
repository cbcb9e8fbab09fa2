// Materials drawn on Mesa: a shader text with a GLSL sub-program is parsed and built, a material
// sets up its pass with SetPassFast and DrawBuffers draws device vertex and index buffers. The
// pixels are checked against colours computed on the CPU and the frame against a golden image,
// at feature levels 1 (GLSL ES 1.00) and 2 (GLSL ES 3.00).

#include "ProgramGLESTest.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GLESGoldenFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>

using Korvo::Material;

namespace
{
// Every frame check allows one step per channel.
constexpr int kGoldenTolerance = 1;

// The vertex-colour shader with a Color and a Cull property; `state` goes into the pass.
std::string ShaderText(const std::string& name, const std::string& state = "")
{
    return glestest::ColorShaderText(name, state,
                                     std::string(glestest::kColorShaderProperty) + " _Cull (\"Cull\", Float) = 2");
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

// A clockwise (front-facing) triangle with red, green and blue corners.
const Vertex kTriangle[3] = {{-0.8f, -0.8f, 0, 255, 0, 0, 255},
                             {0.0f, 0.8f, 0, 0, 255, 0, 255},
                             {0.8f, -0.8f, 0, 0, 0, 255, 255}};

class MaterialDrawGLESTest : public glestest::GLESGoldenFixture<ShaderAssetFixture>
{
protected:
    // A device at the level, current, drawing into the back buffer with identity transforms.
    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        EXPECT_EQ(GetGraphicsCaps().gles.featureLevel, level.featureLevel);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        BeginBlackFrame();
        return true;
    }
    // Objects holding GL programs and buffers go before their device.
    void EndSession() override
    {
        if (!m_Session)
            return;
        if (device)
            for (GfxBuffer* buffer : m_Buffers)
                device->DeleteBuffer(buffer);
        m_Buffers.clear();
        DestroySessionObjects();
        CloseSession(false);
    }

    // The shader as the content build stores it (its programs baked into typed binary entries),
    // read back from a file of its own.
    Shader* MakeShader(const std::string& name, const std::string& text)
    {
        Shader* shader = BakeAndLoadShader(name, text, "shader");
        if (shader)
            m_Assets.push_back(shader);
        return shader;
    }
    Material* MakeMaterial(Shader& shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Assets.insert(m_Assets.begin(), material);
        return material;
    }

    // Sets up the material's first pass and draws the triangle from device buffers.
    void DrawTriangle(Material& material, Shader& shader)
    {
        Vistrel::Pass* pass = shader.GetParsedShader()->subShaders[0]->passes[0];
        const ChannelAssigns* channels = material.SetPassFast(pass, g_SharedPassContext, &shader, 0);
        ASSERT_NE(channels, nullptr) << Joined(Messages());
        GfxBuffer* vertices = device->CreateVertexBuffer();
        GfxBuffer* indices = device->CreateIndexBuffer();
        m_Buffers.push_back(vertices);
        m_Buffers.push_back(indices);
        device->UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof kTriangle, kTriangle, 0);
        const uint16_t index[3] = {0, 1, 2};
        device->UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof index, index, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        VertexStreamSource stream{vertices, sizeof(Vertex)};
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        device->DrawBuffers(indices, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), *channels);
    }

    // The interpolated vertex colour at a pixel's centre times tint; null outside the triangle
    // (margin: how far inside, in barycentric units, a pixel must be to count as inside).
    std::unique_ptr<std::vector<float>> Interpolated(int px, int py, float margin = 0.02f)
    {
        const float x = (px + 0.5f) / m_Session->Width() * 2 - 1, y = (py + 0.5f) / m_Session->Height() * 2 - 1;
        const Vertex &a = kTriangle[0], &b = kTriangle[1], &c = kTriangle[2];
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        const float wa = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
        const float wb = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
        const float wc = 1 - wa - wb;
        if (wa < margin || wb < margin || wc < margin)
            return nullptr;
        return std::make_unique<std::vector<float>>(std::vector<float>{
            (wa * a.r + wb * b.r + wc * c.r) / 255, (wa * a.g + wb * b.g + wc * c.g) / 255,
            (wa * a.b + wb * b.b + wc * c.b) / 255, 1.0f});
    }
    static std::vector<int> Bytes(const std::vector<float>& c)
    {
        std::vector<int> out;
        for (float v : c)
            out.push_back((int)std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255));
        return out;
    }

    std::vector<GfxBuffer*> m_Buffers;
};

TEST_F(MaterialDrawGLESTest, FirstPictureAVertexColouredTriangleTintedByTheMaterial)
{
    KORVO_REQUIRE_GLES();
    const ColorRGBAf tint(1.0f, 0.5f, 1.0f, 1.0f);
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = MakeShader("Test/FirstPicture", ShaderText("Test/FirstPicture"));
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        Material* material = MakeMaterial(*shader);
        EXPECT_FALSE(material->ShaderHasErrors());
        material->SetColor(Vistrel::FastPropertyName("_Color"), tint);
        const uint32_t calls = device->GetFrameStats().GetDrawStats().calls;
        DrawTriangle(*material, *shader);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, calls + 1);

        // Centre, a pixel just inside the bottom edge, and outside.
        const int w = m_Session->Width(), h = m_Session->Height();
        for (const auto& at : {std::pair<int, int>{w / 2, h / 2}, std::pair<int, int>{w / 2, h / 10 + 3},
                               std::pair<int, int>{w / 4, h / 4}})
        {
            std::unique_ptr<std::vector<float>> c = Interpolated(at.first, at.second);
            ASSERT_NE(c, nullptr) << at.first << "," << at.second << " is inside";
            const std::vector<float> tinted = {(*c)[0] * tint.r, (*c)[1] * tint.g, (*c)[2] * tint.b, (*c)[3] * tint.a};
            EXPECT_TRUE(glestest::Near(Pixel(at.first, at.second), Bytes(tinted), kGoldenTolerance + 1))
                << at.first << "," << at.second;
        }
        for (const auto& at : {std::pair<int, int>{2, 2}, std::pair<int, int>{w - 3, h - 3},
                               std::pair<int, int>{w / 2, h / 10 - 4}})
        {
            EXPECT_EQ(Interpolated(at.first, at.second, -0.02f), nullptr);
            EXPECT_TRUE(glestest::Near(Pixel(at.first, at.second), {0, 0, 0, 255}, 0));
        }
        EXPECT_TRUE(korvotest::MatchesGolden(Frame(), glestest::kGoldenDir, "first_picture", kGoldenTolerance));
    }
}

// At GLSL ES 3.00 the tint lives only in a uniform block, behind another member and a float that
// scales it: the block's values reach the GPU at their offsets and give the first picture again.
TEST_F(MaterialDrawGLESTest, MaterialValuesInAUniformBlockReachTheGPU)
{
    KORVO_REQUIRE_GLES();
    const glestest::GLESLevel& level = glestest::kGLESLevels[1];
    ASSERT_TRUE(StartSession(level));
    ASSERT_TRUE(GetGraphicsCaps().gles.hasUniformBuffer);
    const std::string blockProgram = glestest::ColorProgramText300(
        "layout(std140) uniform MaterialBlock { highp vec4 _Unused; highp float _Gain; highp vec4 _Color; };\n",
        "void main() { _glesFragData = v_color * _Color * _Gain + _Unused; }\n");
    const std::string text = glestest::GLESShaderText(
        "Test/UniformBlock",
        std::string(glestest::kColorShaderProperty) + " _Gain (\"Gain\", Float) = 1 _Unused (\"Unused\", Vector) = (0, 0, 0, 0)",
        "", glestest::kColorShaderBinds, glestest::ColorProgramText(), blockProgram);
    Shader* shader = MakeShader("Test/UniformBlock", text);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported()) << Joined(Messages());
    Material* material = MakeMaterial(*shader);
    // Half the first picture's tint, doubled by the gain.
    material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.25f, 0.5f, 0.5f));
    material->SetFloat(Vistrel::FastPropertyName("_Gain"), 2.0f);
    DrawTriangle(*material, *shader);

    const int w = m_Session->Width(), h = m_Session->Height();
    std::unique_ptr<std::vector<float>> c = Interpolated(w / 2, h / 2);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(glestest::Near(Pixel(w / 2, h / 2), Bytes({(*c)[0], (*c)[1] * 0.5f, (*c)[2], 1.0f}), kGoldenTolerance + 1));
    EXPECT_TRUE(korvotest::MatchesGolden(Frame(), glestest::kGoldenDir, "first_picture", kGoldenTolerance));
}

TEST_F(MaterialDrawGLESTest, PassStatesFromMaterialPropertiesShapeThePicture)
{
    KORVO_REQUIRE_GLES();
    const float dst[3] = {0.2f, 0.4f, 0.6f};
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = MakeShader("Test/Blended", ShaderText("Test/Blended", "Blend SrcAlpha OneMinusSrcAlpha\n"
                                                                               "Cull [_Cull]\nZWrite Off"));
        ASSERT_NE(shader, nullptr);
        Material* material = MakeMaterial(*shader);
        material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 0.5f));
        const int w = m_Session->Width(), h = m_Session->Height();

        // Cull Front (1) removes the front-facing triangle.
        material->SetFloat(Vistrel::FastPropertyName("_Cull"), 1);
        device->Clear(7, ColorRGBAf(dst[0], dst[1], dst[2], 1), 1, 0);
        DrawTriangle(*material, *shader);
        EXPECT_TRUE(glestest::Near(Pixel(w / 2, h / 2), Bytes({dst[0], dst[1], dst[2], 1})));

        // Cull Back (2) keeps it, blended half over the clear colour.
        material->SetFloat(Vistrel::FastPropertyName("_Cull"), 2);
        device->Clear(7, ColorRGBAf(dst[0], dst[1], dst[2], 1), 1, 0);
        DrawTriangle(*material, *shader);
        std::unique_ptr<std::vector<float>> c = Interpolated(w / 2, h / 2);
        ASSERT_NE(c, nullptr);
        std::vector<float> blended;
        for (int i = 0; i < 3; ++i)
            blended.push_back((*c)[i] * 0.5f + std::lround(dst[i] * 255) / 255.0f * 0.5f);
        blended.push_back(0.5f * 0.5f + 1 * 0.5f);
        EXPECT_TRUE(glestest::Near(Pixel(w / 2, h / 2), Bytes(blended), kGoldenTolerance + 1));
        EXPECT_TRUE(glestest::Near(Pixel(2, 2), Bytes({dst[0], dst[1], dst[2], 1})));
        EXPECT_TRUE(korvotest::MatchesGolden(Frame(), glestest::kGoldenDir, "material_pass_blended",
                                             kGoldenTolerance));
    }
}

TEST_F(MaterialDrawGLESTest, BuiltinErrorAndClearShadersDrawTheirColours)
{
    KORVO_REQUIRE_GLES();
    struct Builtin
    {
        const char* name;
        std::vector<int> color;
    };
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
        for (const Builtin& builtin : {Builtin{"Internal-ErrorShader", {255, 0, 255, 255}},
                                       Builtin{"Internal-Clear", {64, 128, 191, 255}}})
        {
            SCOPED_TRACE(std::string(level.name) + " " + builtin.name);
            ASSERT_TRUE(StartSession(level));
            const std::string file = "builtin" + std::to_string(++m_Files) + ".assets";
            WriteShaders(file.c_str(), {{1, BakedBuiltin(builtin.name)}});
            Shader* shader = Load<Shader>(file.c_str(), 1);
            ASSERT_NE(shader, nullptr);
            m_Assets.push_back(shader);
            Material* material = MakeMaterial(*shader);
            material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
            DrawTriangle(*material, *shader);
            EXPECT_TRUE(glestest::Near(Pixel(m_Session->Width() / 2, m_Session->Height() / 2), builtin.color));
            EXPECT_TRUE(glestest::Near(Pixel(2, 2), {0, 0, 0, 255}, 0));
        }
}
} // namespace
