// The legacy GUI layer: its element set with pending changes, the draw in depth order over the
// camera's culling mask, the half-open hit test, and GUI textures (snapping, the quad and the
// nine-slice, the padded-surface scale of "_MainTex").

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestGUIElement.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void RegisterGUIClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_RenderTexture();
    RegisterClass_BuildSettings();
    RegisterClass_ScriptMapper();
    RegisterClass_GUILayer();
    RegisterClass_TestGUIElement();
}
struct GUIWorldStarter
{
    GUIWorldStarter() { renderertest::StartWorld(&RegisterGUIClasses); }
};

const char* const kGUIShaderText =
    "Shader \"Hidden/Internal-GUITexture\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { "
    "Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" "
    "texcoord0 \"\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
    "void main() { _glesFragData = texture(_MainTex, vec2(0.5)); }\n#endif\n\" } } } }\nFallback Off }\n";
} // namespace

class GUILayerTest : private GUIWorldStarter, public RenderLoopFixture
{
protected:
    GUILayerTest()
    {
        screen.SetResolutionImmediate(200, 100, true, 60);
        SetScreenManager(&screen);
        SetCurrentCamera(camera);
        InstallGUILayer();
        TestGUIElement::Log().clear();
        GUILayer::GetElements().elements.clear();
        GUILayer::GetElements().pending.clear();
        layer = Add<GUILayer>(*camera->GetGameObjectPtr());
    }
    ~GUILayerTest() override
    {
        UninstallGUILayer();
        SetCurrentCamera(nullptr);
        SetScreenManager(nullptr);
    }
    TestGUIElement* MakeElement(const char* name, const Rectf& rect, float depth, int layerIndex = 0)
    {
        Korvo::GameObject* go = MakeObject(name);
        go->SetLayer(layerIndex);
        TransformOf(*go).SetLocalPosition(Vector3f(0, 0, depth));
        TestGUIElement* element = Add<TestGUIElement>(*go);
        element->SetName(name);
        element->rect = rect;
        return element;
    }
    Korvo::Material* MakeGUIMaterial()
    {
        shadertest::SelectGLES3ShaderTarget();
        Shader* shader = korvotest::MakeBakedShader("Hidden/Internal-GUITexture", kGUIShaderText);
        EXPECT_NE(shader, nullptr);
        assetIDs.push_back(shader->GetInstanceID());
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
        assetIDs.push_back(material->GetInstanceID());
        return material;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = ProduceObject<Texture2D>();
        assetIDs.push_back(texture->GetInstanceID());
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        return texture;
    }
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> out;
        const auto calls = device->Log().Filter({name});
        for (const GfxCall& call : calls.Calls())
            out.push_back(call.args);
        return out;
    }

    TestScreenManager screen;
    GUILayer* layer = nullptr;
};

// [SECTION] Hit tests

TEST_F(GUILayerTest, HitTestsAreHalfOpenTheDeepestWinsAndLayerTwoIsNeverHit)
{
    EXPECT_EQ(GUILayer::GetClassIDStatic(), 92);
    TestGUIElement* back = MakeElement("back", Rectf(10, 10, 50, 30), 1.0f);
    const Vector2f inside(20, 20);
    struct Case
    {
        Vector2f point;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {Vector2f(10, 10), true, "the edges at r.x and r.y are inside"},
        {Vector2f(60, 20), false, "the edge at r.x + width is outside"},
        {Vector2f(20, 40), false, "the edge at r.y + height is outside"},
        {Vector2f(59.5f, 39.5f), true, "just inside the far corner"},
        {Vector2f(-1, 20), false, "off the screen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer->HitTest(c.point) == back, c.hit) << c.what;

    // Equal depth: the element earlier in the set (by instance ID) wins; a deeper one beats both.
    TestGUIElement* twin = MakeElement("twin", Rectf(0, 0, 100, 100), 1.0f);
    const bool backFirst = back->GetInstanceID() < twin->GetInstanceID();
    TestGUIElement* first = backFirst ? back : twin;
    EXPECT_EQ(layer->HitTest(inside), first);
    TestGUIElement* front = MakeElement("front", Rectf(0, 0, 100, 100), 2.0f);
    EXPECT_EQ(layer->HitTest(inside), front);
    // Layer 2 is drawn but never hit; a layer outside the culling mask is neither.
    TestGUIElement* ignored = MakeElement("ignored", Rectf(0, 0, 100, 100), 5.0f, 2);
    TestGUIElement* hidden = MakeElement("hidden", Rectf(0, 0, 100, 100), 6.0f, 9);
    camera->SetCullingMask(~(1u << 9));
    EXPECT_EQ(layer->HitTest(inside), front);
    layer->RenderGUILayer();
    const std::vector<std::string> equalDepths =
        backFirst ? std::vector<std::string>{"back 200", "twin 200"} : std::vector<std::string>{"twin 200", "back 200"};
    EXPECT_EQ(TestGUIElement::Log(),
              (std::vector<std::string>{equalDepths[0], equalDepths[1], "front 200", "ignored 200"}));
    (void)ignored;
    (void)hidden;
    // Removed elements leave the set at the next use.
    front->SetEnabled(false);
    EXPECT_EQ(layer->HitTest(inside), first);
}

TEST_F(GUILayerTest, TheCameraHookDrawsInDepthOrderWithSRGBWritesOffAndSurvivesAnElementDestroyingAnother)
{
    TestGUIElement* far = MakeElement("far", Rectf(0, 0, 10, 10), -3.0f);
    TestGUIElement* near = MakeElement("near", Rectf(0, 0, 10, 10), 4.0f);
    TestGUIElement* middle = MakeElement("middle", Rectf(0, 0, 10, 10), 0.0f);
    (void)far;
    bool sRGBDuring = true;
    GetGfxDevice().SetSRGBWrite(true);
    // The middle element destroys the near one while the layer draws.
    const int nearGameObject = near->GetGameObjectPtr()->GetInstanceID();
    middle->onRender = [&] {
        sRGBDuring = GetGfxDevice().GetSRGBWrite();
        if (auto* go = static_cast<Korvo::GameObject*>(Object::IDToPointer(nearGameObject)))
        {
            objects.erase(std::find(objects.begin(), objects.end(), go));
            DestroyObjectHighLevel(go, true);
        }
    };
    const auto hook = GetCameraRenderHooks().renderGUILayer;
    ASSERT_NE(hook, nullptr);
    hook(*camera);
    EXPECT_EQ(TestGUIElement::Log(), (std::vector<std::string>{"far 200", "middle 200"}));
    EXPECT_FALSE(sRGBDuring);
    EXPECT_TRUE(GetGfxDevice().GetSRGBWrite()) << "restored";

    // A disabled layer draws nothing.
    TestGUIElement::Log().clear();
    middle->onRender = nullptr;
    layer->SetEnabled(false);
    hook(*camera);
    EXPECT_TRUE(TestGUIElement::Log().empty());
}

// [SECTION] GUI textures

TEST_F(GUILayerTest, EdgesSnapToTheNearestPixel)
{
    const std::pair<float, int> cases[] = {{10.5f, 11}, {10.49f, 10}, {-0.5f, 0}, {-0.6f, -1}, {-1.6f, -2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapGUIEdge(c.first), c.second) << c.first;
}

TEST_F(GUILayerTest, ATextureDrawsAsOneQuadOrANineSliceAndANullTextureIsReported)
{
    Korvo::Material* material = MakeGUIMaterial();
    Texture2D* texture = MakeTexture(64, 32);
    {
        ConsoleCapture console;
        device->Log().Clear();
        DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), material);
        EXPECT_TRUE(console.Contains("DrawGUITexture: texture is null")) << console.Text();
        EXPECT_TRUE(Calls("DrawBuffers").empty());
    }
    struct Case
    {
        int left, right, top, bottom;
        const char* indexCount;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "6", "no borders: one quad"},
        {4, 4, 2, 2, "54", "a nine-slice"},
        {0, 3, 0, 0, "54", "one border is enough"},
    };
    for (const Case& c : cases)
    {
        device->Log().Clear();
        DrawGUITexture(Rectf(10.5f, 20, 40, 30), texture, Rectf(0, 0, 1, 1), c.left, c.right, c.top, c.bottom,
                       ColorRGBA32(128, 128, 128, 255), material);
        const std::vector<std::string> draws = Calls("DrawBuffers");
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_NE(draws[0].find(std::string("+") + c.indexCount + " v"), std::string::npos) << c.what << ": " << draws[0];
    }
}

TEST_F(GUILayerTest, AQuadStartsAtTheSnappedPixelWithTheLargerYOnTheTopOfTheImage)
{
    GUIVertex v[16];
    uint16_t indices[54];
    ASSERT_EQ(WriteGUITextureGeometry(Rectf(10.5f, -0.5f, 20, 10), Rectf(0.25f, 0, 0.5f, 1), 0, 0, 0, 0, 64, 32,
                                      ColorRGBA32(1, 2, 3, 4), v, indices),
              4);
    EXPECT_EQ(v[0].position, Vector3f(11, 10, 0)) << "xMin 10.5 -> 11, yMax -0.5 + 10 -> 10";
    EXPECT_EQ(v[3].position, Vector3f(31, 0, 0)) << "xMax 30.5 -> 31, yMin -0.5 -> 0";
    EXPECT_EQ(v[0].uv, Vector2f(0.25f, 0.0f)) << "the larger y pairs with vMin";
    EXPECT_EQ(v[3].uv, Vector2f(0.75f, 1.0f));
    EXPECT_EQ(v[1].color, ColorRGBA32(1, 2, 3, 4));

    // A nine-slice of a 64 x 32 texture: borders in pixels on both the rectangle and the texture.
    ASSERT_EQ(WriteGUITextureGeometry(Rectf(0, 0, 40, 20), Rectf(0, 0, 1, 1), 8, 4, 2, 6, 64, 32,
                                      ColorRGBA32(255, 255, 255, 255), v, indices),
              16);
    EXPECT_EQ(v[1].position, Vector3f(8, 20, 0));
    EXPECT_EQ(v[2].position, Vector3f(36, 20, 0));
    EXPECT_EQ(v[4].position.y, 14.0f) << "bottom border below the top row";
    EXPECT_EQ(v[8].position.y, 2.0f);
    EXPECT_FLOAT_EQ(v[1].uv.x, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 1.0f - 4.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[4].uv.y, 6.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[8].uv.y, 1.0f - 2.0f / 32.0f);
    // Nine quads over the grid, every index inside it.
    for (uint16_t index : indices)
        EXPECT_LT(index, 16);
    EXPECT_EQ(indices[48], 10);
    EXPECT_EQ(indices[53], 15);
}

TEST_F(GUILayerTest, ATextureOnAPaddedSurfaceSamplesOnlyItsData)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int npot = caps.npotTextures;
    caps.npotTextures = 0;
    Texture2D* padded = MakeTexture(100, 50);
    caps.npotTextures = npot;
    ASSERT_EQ(padded->GetGLWidth(), 128);
    ASSERT_EQ(padded->GetGLHeight(), 64);
    caps.npotTextures = 0;
    ShaderPropertySheet sheet(kMemShader);
    HandleGUITextureProps(&sheet, padded);
    const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName("_MainTex"), ShaderPropertySheet::kTexture);
    ASSERT_GE(offset, 0);
    const Vector4f st = sheet.GetTextureScaleAndOffsetValue(sheet.GetTexturePropertyAt(offset)->scaleOffsetValue);
    EXPECT_FLOAT_EQ(st.x, 0.78125f);
    EXPECT_FLOAT_EQ(st.y, 0.78125f);
    EXPECT_EQ(st.z, 0.0f);

    // A power-of-two texture samples as it is.
    Texture2D* plain = MakeTexture(64, 32);
    HandleGUITextureProps(&sheet, plain);
    const Vector4f whole = sheet.GetTextureScaleAndOffsetValue(sheet.GetTexturePropertyAt(offset)->scaleOffsetValue);
    EXPECT_EQ(whole, Vector4f(1, 1, 0, 0));
    caps.npotTextures = npot;
}
