// A graphic of the UI library on an overlay canvas, rebuilt by the will-render update pass and drawn
// with the built-in "UI/Default" shader by the OpenGL ES device into a 256 x 256 target, against a
// committed PNG (2 per channel, 0.1 % of the pixels). The quad is the red one of the native canvas
// picture: 100 x 100 with its lower left corner at (-110, 10) from the canvas centre. Beside it, images
// clipped by a stencil mask and by a rect mask on the same device, a vertical layout group of UI
// texts in DejaVu Sans, and screens of ready-made controls.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/CanvasManager.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace UILibraryTests
{
namespace
{
class RedQuadGraphic final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(RedQuadGraphic, ReravUveruv::UI::Graphic)
public:
    RedQuadGraphic() { set_useLegacyMeshGeneration(false); }
};

class GraphicGLESTest : public UILibraryTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("GraphicGLESTests.dll"))
            ScriptRuntime::RegisterImage("GraphicGLESTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RedQuadGraphic>("UITests", "RedQuadGraphic");
            });
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        Shader::InstallShaderHooks();
        screen.SetResolutionImmediate(256, 256, true, 60);
        SetScreenManager(&screen);
        CreateJobQueue("UI Graphic GLES Jobs", "UI Graphic GLES Worker", 1);
    }
    void TearDown() override
    {
        ReravUveruv::UI::StencilMaterial::ClearAll();
        uiMaterial = nullptr;
        DestroyJobQueue();
        SetScreenManager(nullptr);
        // The assets go while their script wrappers live, the game objects (their renderers hold the
        // device's meshes) with the world, all before the device.
        for (Object* object : kept)
            DestroySingleObject(object);
        kept.clear();
        if (session)
            builtintex::CleanupBuiltinTextures();
        UILibraryTest::TearDown();
        if (session)
        {
            session.reset();
            CleanupMeshVertexFormatManager();
            InitializeMeshVertexFormatManager();
        }
    }

    // The GLES device with a 256 x 256 back buffer (colour, depth and stencil), the built-in textures
    // (a graphic without a texture draws the white one) and a material of the baked "UI/Default".
    void StartDevice()
    {
        session.reset(new glestest::GLESDeviceSession(GetParam().api, GetParam().renderer, 128, 128));
        ASSERT_TRUE(session->Valid());
        ASSERT_EQ(session->Width(), 256);
        builtintex::GenerateBuiltinTextures();
        const std::string source =
            korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
        Shader* shader = korvotest::MakeBakedShader("UI/Default", source);
        ASSERT_NE(shader, nullptr) << "the shader bakes and is supported";
        kept.push_back(shader);
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
        kept.insert(kept.begin(), material);
        uiMaterial =
            Ref<ReravUveruv::Material>(static_cast<ReravUveruv::Material*>(Scripting::ScriptingWrapperFor(material)));
    }
    // Clears colour, depth and stencil, runs the frame's canvas steps (the root rect takes the screen,
    // then the will-render pass), draws the overlays and reads the frame back.
    RGBA8Image DrawCanvases(const ColorRGBAf& background)
    {
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, 256, 256));
        session->device->Clear(7, background, 1, 0);
        UI::GetCanvasManager().UpdateCanvasRectTransform();
        UI::GetCanvasManager().WillRenderCanvases();
        UI::GetCanvasManager().RenderOverlays(0);
        return korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, 256, 256);
    }
    static korvotest::GoldenTolerance GoldenTolerance()
    {
        korvotest::GoldenTolerance tolerance;
        tolerance.channel = 2;
        tolerance.outlierShare = 0.001;
        return tolerance;
    }

    TestScreenManager screen;
    Ref<ReravUveruv::Material> uiMaterial;
    std::unique_ptr<glestest::GLESDeviceSession> session;
    std::vector<Object*> kept;
};

TEST_P(GraphicGLESTest, AGraphicRebuiltByTheUpdatePassDrawsTheCanvasQuad)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartDevice());

    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ObjectApiTests::GameObject> go = MakeRect("Quad", canvas->get_gameObject());
    RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(100, 100));
    RectOf(go)->set_anchoredPosition(ReravUveruv::Vector2(-60, 60));
    Ref<RedQuadGraphic> graphic = Add<RedQuadGraphic>(go);
    graphic->set_material(uiMaterial);
    graphic->set_color(ReravUveruv::Color(1, 0, 0, 1));
    ASSERT_TRUE(graphic->m_VerticesNeedUpdate);

    const RGBA8Image frame = DrawCanvases(ColorRGBAf(0, 0, 0, 1));
    EXPECT_FALSE(graphic->m_VerticesNeedUpdate) << "the update pass rebuilt the graphic";
    EXPECT_EQ(1u, session->device->GetFrameStats().GetDrawStats().calls);
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "graphic_quad", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
    graphic = nullptr;
    canvas = nullptr;
}

// Two 120 x 120 images, each below an 80 x 80 mask centred on it: on the left a stencil mask whose own
// image is hidden, on the right a rect mask. Both show only the 80 x 80 square (pixels 24..103 and
// 152..231 across, 88..167 up); the rest of each image is the background. The stencil mask can only
// hide the overhang because the back buffer carries a stencil buffer, cleared with the frame.
TEST_P(GraphicGLESTest, AStencilMaskAndARectMaskShowTheirImagesOnlyInsideThemselves)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    using ReravUveruv::UI::Image;
    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    auto place = [&](Ref<ObjectApiTests::GameObject> go, float size, float x) {
        RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(size, size));
        RectOf(go)->set_anchoredPosition(ReravUveruv::Vector2(x, 0));
    };
    auto addImage = [&](Ref<ObjectApiTests::GameObject> go, ReravUveruv::Color color) {
        Ref<Image> image = Add<Image>(go);
        image->set_material(uiMaterial);
        image->set_color(color);
    };
    Ref<ObjectApiTests::GameObject> stencilMask = MakeRect("Stencil Mask", canvas->get_gameObject());
    place(stencilMask, 80, -64);
    addImage(stencilMask, ReravUveruv::Color(1, 1, 1, 1));
    Add<ReravUveruv::UI::Mask>(stencilMask)->set_showMaskGraphic(false);
    Ref<ObjectApiTests::GameObject> stencilChild = MakeRect("Stencil Child", stencilMask);
    place(stencilChild, 120, 0);
    addImage(stencilChild, ReravUveruv::Color(1, 0, 0, 1));

    Ref<ObjectApiTests::GameObject> rectMask = MakeRect("Rect Mask", canvas->get_gameObject());
    place(rectMask, 80, 64);
    Add<ReravUveruv::UI::RectMask2D>(rectMask);
    Ref<ObjectApiTests::GameObject> rectChild = MakeRect("Rect Child", rectMask);
    place(rectChild, 120, 0);
    addImage(rectChild, ReravUveruv::Color(0, 1, 0, 1));

    const RGBA8Image frame = DrawCanvases(ColorRGBAf(0.2f, 0.4f, 0.6f, 1));
    const int row = 128; // inside both squares in either row order
    auto pixel = [&](int x) {
        const uint8_t* p = &frame.pixels[(size_t(row) * 256 + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> background{51, 102, 153}, red{255, 0, 0}, green{0, 255, 0};
    struct Probe
    {
        int x;
        const std::vector<int>& expected;
    };
    // The images reach 20 pixels past their masks: 4..123 and 132..251.
    const Probe probes[] = {{10, background},  {23, background},  {24, red},         {103, red},
                            {104, background}, {120, background}, {128, background}, {140, background},
                            {151, background}, {152, green},      {231, green},      {232, background},
                            {245, background}};
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.expected, pixel(probe.x)) << "x " << probe.x;
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "masked_images", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
    canvas = nullptr;
}

// Screens of ready-made controls on solid sprites, drawn through the whole frame: the update pass
// lays out and rebuilds, the canvases batch, the device draws. Every graphic takes the baked
// material, every text the built-in font.
class ControlScreenGLESTest : public GraphicGLESTest
{
protected:
    void TearDown() override
    {
        // The scroll views and their scrollbars hold each other: destroyed, then collected by a frame.
        if (canvas)
        {
            ReravUveruv::Object::Destroy(canvas->get_gameObject());
            loop->Frame();
        }
        font = nullptr;
        canvas = nullptr;
        resources = {};
        GraphicGLESTest::TearDown();
    }
    void StartScreen()
    {
        StartDevice();
        canvas = MakeCanvas("Canvas");
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        font = BuiltinFont();
        resources.standard = SolidSprite(ColorRGBAf(0.9f, 0.9f, 0.9f, 1));
        resources.backgroundSprite = SolidSprite(ColorRGBAf(0.3f, 0.3f, 0.3f, 1));
        resources.handleSprite = SolidSprite(ColorRGBAf(0.1f, 0.1f, 0.8f, 1));
        resources.tickSprite = SolidSprite(ColorRGBAf(0.1f, 0.6f, 0.1f, 1));
        resources.arrowSprite = SolidSprite(ColorRGBAf(0.8f, 0.1f, 0.1f, 1));
        resources.maskSprite = SolidSprite(ColorRGBAf(1, 1, 1, 1));
        resources.fieldSprite = resources.standard;
    }
    // A 4 x 4 texture of one colour, as a full-rect sprite.
    Ref<ReravUveruv::Sprite> SolidSprite(const ColorRGBAf& colour)
    {
        ::Texture2D* texture = ProduceObject<::Texture2D>();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, colour);
        texture->Apply(false, false);
        objectIDs.push_back(texture->GetInstanceID());
        ::Sprite* sprite = ProduceObject<::Sprite>();
        sprite->Initialize(texture, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                           Vector4f(0, 0, 0, 0), false, nullptr);
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        objectIDs.push_back(sprite->GetInstanceID());
        return Ref<ReravUveruv::Sprite>(static_cast<ReravUveruv::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }
    // The built-in font whose own material samples its atlas, as a loaded font's does.
    Ref<ReravUveruv::Font> BuiltinFont()
    {
        Ref<ReravUveruv::Font> dejaVu = MakeDejaVuFont(14);
        auto* native = static_cast<TextRenderingPrivate::Font*>(dejaVu->GetCachedPtr());
        Korvo::Material* material =
            Korvo::Material::CreateMaterial(*static_cast<Korvo::Material*>(uiMaterial->GetCachedPtr())->GetShader(), 0);
        kept.insert(kept.begin(), material);
        material->SetTexture(Vistrel::FastPropertyName("_MainTex"), native->GetTexture().Resolve());
        native->SetMaterial(PPtr<Korvo::Material>(material));
        return dejaVu;
    }
    // Under the canvas at the point (from the canvas centre), with the material and the font.
    Ref<ReravUveruv::GameObject> Place(const Ref<ReravUveruv::GameObject>& root, ReravUveruv::Vector2 position)
    {
        ReravUveruv::UI::DefaultControls::SetParentAndAlign(root, canvas->get_gameObject());
        ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get())->set_anchoredPosition(position);
        Dress(root);
        return root;
    }
    void Dress(const Ref<ReravUveruv::GameObject>& root)
    {
        Ref<ScriptRuntime::Array<Ref<ReravUveruv::UI::Graphic>>> graphics =
            root->GetComponentsInChildren<ReravUveruv::UI::Graphic>(true);
        for (size_t i = 0; i < graphics->GetLength(); ++i)
        {
            Ref<ReravUveruv::UI::Graphic> graphic = (*graphics)[i];
            graphic->set_material(uiMaterial);
            if (auto* text = dynamic_cast<ReravUveruv::UI::Text*>(graphic.Get()))
                text->set_font(font);
        }
    }
    // Each glyph quad of the text on screen is not one flat colour: the glyph covers part of it.
    void ExpectGlyphCoverage(const RGBA8Image& frame, const Ref<ReravUveruv::UI::Text>& text)
    {
        Ref<ScriptRuntime::List<ReravUveruv::UIVertex>> verts = text->get_cachedTextGenerator()->get_verts();
        int glyphs = 0;
        for (int32_t q = 0; q + 3 < verts->Count(); q += 4)
        {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int32_t k = 0; k < 4; ++k)
            {
                const ReravUveruv::Vector3 p = text->get_transform()->TransformPoint((*verts)[q + k].position);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (x1 - x0 < 2 || y1 - y0 < 2)
                continue; // a space
            ++glyphs;
            int darkest = 255, lightest = 0;
            for (int y = std::max(0, int(y0)); y < std::min(256, int(y1) + 1); ++y)
                for (int x = std::max(0, int(x0)); x < std::min(256, int(x1) + 1); ++x)
                {
                    const uint8_t* px = &frame.pixels[(size_t(255 - y) * 256 + size_t(x)) * 4];
                    darkest = std::min(darkest, int(px[1]));
                    lightest = std::max(lightest, int(px[1]));
                }
            EXPECT_GT(lightest - darkest, 20) << text->get_text().ToUTF8() << " glyph " << q / 4;
        }
        EXPECT_GT(glyphs, 0) << text->get_text().ToUTF8();
    }
    // The pixel at screen point (x, y), y up; the frame's rows run top down.
    std::vector<int> PixelAt(const RGBA8Image& frame, int x, int y)
    {
        const uint8_t* p = &frame.pixels[(size_t(255 - y) * 256 + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    }
    // Runs frames of the player loop (tweens, coroutines) and draws the screen.
    RGBA8Image Settle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            loop->Frame();
        return DrawCanvases(kScreenBackground);
    }

    static constexpr float kBackgroundRed = 0.2f, kBackgroundGreen = 0.4f, kBackgroundBlue = 0.6f;
    const ColorRGBAf kScreenBackground = ColorRGBAf(kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 1);
    const std::vector<int> kBackgroundPixel{51, 102, 153};
    Ref<ReravUveruv::Canvas> canvas;
    Ref<ReravUveruv::Font> font;
    ReravUveruv::UI::DefaultControls::Resources resources;
};

// A button, a toggle, a slider at 0.6, a horizontal scrollbar, an input field with text and a closed
// dropdown, one above the other.
TEST_P(ControlScreenGLESTest, EveryControlAndAClosedDropdown)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartScreen());
    using ReravUveruv::UI::DefaultControls;
    using ReravUveruv::Vector2;
    Ref<ReravUveruv::GameObject> button = Place(DefaultControls::CreateButton(resources), Vector2(0, 100));
    Ref<ReravUveruv::GameObject> toggle = Place(DefaultControls::CreateToggle(resources), Vector2(0, 65));
    Ref<ReravUveruv::GameObject> slider = Place(DefaultControls::CreateSlider(resources), Vector2(0, 35));
    slider->GetComponent<ReravUveruv::UI::Slider>()->set_value(0.6f);
    Place(DefaultControls::CreateScrollbar(resources), Vector2(0, 5));
    Ref<ReravUveruv::GameObject> field = Place(DefaultControls::CreateInputField(resources), Vector2(0, -30));
    field->GetComponent<ReravUveruv::UI::InputField>()->set_text(String("Typed text"));
    Ref<ReravUveruv::GameObject> dropdown = Place(DefaultControls::CreateDropdown(resources), Vector2(0, -70));

    const RGBA8Image frame = Settle(2);
    ExpectGlyphCoverage(frame, button->GetComponentInChildren<ReravUveruv::UI::Text>());
    ExpectGlyphCoverage(frame, toggle->GetComponentInChildren<ReravUveruv::UI::Text>());
    ExpectGlyphCoverage(frame, field->GetComponent<ReravUveruv::UI::InputField>()->get_textComponent());
    EXPECT_EQ(field->GetComponent<ReravUveruv::UI::InputField>()->get_textComponent()->get_text().ToUTF8(), "Typed text");
    ExpectGlyphCoverage(frame, dropdown->GetComponent<ReravUveruv::UI::Dropdown>()->get_captionText());
    // Beside the 160-wide controls the background shows; the closed list draws nothing below.
    EXPECT_EQ(PixelAt(frame, 30, 128), kBackgroundPixel);
    EXPECT_EQ(PixelAt(frame, 128, 20), kBackgroundPixel);
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "controls_screen", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
}

// The dropdown opened and faded in: three rows below it, the first one ticked, above the button
// it covers.
TEST_P(ControlScreenGLESTest, AnOpenDropdownDrawsItsRowsAboveTheScreen)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartScreen());
    using ReravUveruv::UI::DefaultControls;
    using ReravUveruv::Vector2;
    Ref<ReravUveruv::GameObject> root = Place(DefaultControls::CreateDropdown(resources), Vector2(0, 80));
    Place(DefaultControls::CreateButton(resources), Vector2(0, 20));
    Ref<ReravUveruv::UI::Dropdown> dropdown = root->GetComponent<ReravUveruv::UI::Dropdown>();
    Settle(1);
    dropdown->Show();
    ASSERT_FALSE(dropdown->get_dropdownList() == nullptr);
    Dress(dropdown->get_dropdownList());
    Dress(dropdown->get_blocker());

    const RGBA8Image frame = Settle(15);
    EXPECT_EQ(dropdown->get_dropdownList()->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 1.0f);
    for (int i = 0; i < 3; ++i)
        ExpectGlyphCoverage(frame, (*dropdown->m_Items)[i]->get_text());
    EXPECT_EQ(PixelAt(frame, 20, 40), kBackgroundPixel) << "the blocker is clear";
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "dropdown_open", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
    dropdown->Hide();
    Settle(10);
}

// Two 120 x 120 scroll views over a red content image 300 high: on the left the viewport masks by
// stencil, on the right by a rect mask. Only the vertical scrollbars show.
TEST_P(ControlScreenGLESTest, ScrollViewsClipTheirContentToTheViewport)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartScreen());
    using ReravUveruv::UI::DefaultControls;
    using ReravUveruv::Vector2;
    auto scrollView = [&](float x, bool rectMask) {
        Ref<ReravUveruv::GameObject> root = DefaultControls::CreateScrollView(resources);
        ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get())->set_sizeDelta(Vector2(120, 120));
        Ref<ReravUveruv::UI::ScrollRect> scroll = root->GetComponent<ReravUveruv::UI::ScrollRect>();
        Ref<ReravUveruv::GameObject> viewport = scroll->get_viewport()->get_gameObject();
        if (rectMask)
        {
            ReravUveruv::Object::DestroyImmediate(viewport->GetComponent<ReravUveruv::UI::Mask>());
            ReravUveruv::Object::DestroyImmediate(viewport->GetComponent<ReravUveruv::UI::Image>());
            viewport->AddComponent<ReravUveruv::UI::RectMask2D>();
        }
        Ref<ReravUveruv::GameObject> fill = DefaultControls::CreateUIObject("Fill", scroll->get_content()->get_gameObject());
        Ref<ReravUveruv::RectTransform> fillRect = ReravUveruv::As<ReravUveruv::RectTransform>(fill->get_transform().Get());
        fillRect->set_anchorMin(Vector2(0, 0));
        fillRect->set_anchorMax(Vector2(1, 1));
        fillRect->set_sizeDelta(Vector2(0, 0));
        fill->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(1, 0, 0, 1));
        return Place(root, Vector2(x, 0));
    };
    scrollView(-64, false);
    scrollView(64, true);

    const RGBA8Image frame = Settle(2);
    // Each view spans 120 pixels up from row 68; the content reaches far below it.
    const std::vector<int> red{255, 0, 0};
    for (int x : {10, 60, 140, 190})
    {
        EXPECT_EQ(PixelAt(frame, x, 68), red) << "x " << x << ": the viewport's lowest row";
        EXPECT_EQ(PixelAt(frame, x, 67), kBackgroundPixel) << "x " << x << ": clipped below the viewport";
        EXPECT_EQ(PixelAt(frame, x, 20), kBackgroundPixel) << "x " << x;
    }
    EXPECT_EQ(PixelAt(frame, 128, 128), kBackgroundPixel) << "between the views";
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "scroll_views", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
}

INSTANTIATE_TEST_SUITE_P(Levels, ControlScreenGLESTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name).replace(5, 1, "");
                         });

// A 200 x 200 vertical group (dark grey image, padding 4, spacing 6, widths forced, heights not) of
// three DejaVu Sans texts of sizes 14, 20 and 28: each text takes the height its glyph metrics give
// it, stacked from the group's top, and the frame matches the committed picture.
TEST_P(GraphicGLESTest, AVerticalGroupOfTextsStacksThemAtTheirMeasuredHeights)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    using ReravUveruv::UI::Text;
    Ref<ReravUveruv::Font> font = MakeDejaVuFont(16);
    // The font's material shows its atlas, which the texts draw with.
    auto* native = static_cast<TextRenderingPrivate::Font*>(font->GetCachedPtr());
    Korvo::Material* fontMaterial =
        Korvo::Material::CreateMaterial(*static_cast<Korvo::Material*>(uiMaterial->GetCachedPtr())->GetShader(), 0);
    kept.insert(kept.begin(), fontMaterial);
    fontMaterial->SetTexture(Vistrel::FastPropertyName("_MainTex"), native->GetTexture().Resolve());
    native->SetMaterial(PPtr<Korvo::Material>(fontMaterial));

    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ObjectApiTests::GameObject> groupObject = MakeRect("Group", canvas->get_gameObject());
    RectOf(groupObject)->set_sizeDelta(ReravUveruv::Vector2(200, 200));
    RectOf(groupObject)->set_anchoredPosition(ReravUveruv::Vector2(0, 0)); // centred on the canvas
    Ref<ReravUveruv::UI::Image> background = Add<ReravUveruv::UI::Image>(groupObject);
    background->set_material(uiMaterial);
    background->set_color(ReravUveruv::Color(0.25f, 0.25f, 0.25f, 1));
    Ref<ReravUveruv::UI::VerticalLayoutGroup> group = Add<ReravUveruv::UI::VerticalLayoutGroup>(groupObject);
    group->set_spacing(6);
    group->set_childForceExpandHeight(false);
    using EdgeSetter = void (ReravUveruv::RectOffset::*)(int32_t);
    for (EdgeSetter set : {&ReravUveruv::RectOffset::set_left, &ReravUveruv::RectOffset::set_right,
                           &ReravUveruv::RectOffset::set_top, &ReravUveruv::RectOffset::set_bottom})
        (group->get_padding().Get()->*set)(4);

    struct Line
    {
        const char* text;
        int size;
        ReravUveruv::Color color;
    };
    const Line kLines[] = {{"Korvo UI", 14, {1, 1, 1, 1}},
                           {"Vertical group", 20, {1, 0.85f, 0.2f, 1}},
                           {"DejaVu Sans", 28, {0.3f, 0.9f, 1, 1}}};
    std::vector<Ref<Text>> texts;
    for (const Line& line : kLines)
    {
        Ref<Text> text = Add<Text>(MakeRect(line.text, groupObject));
        text->set_material(uiMaterial);
        text->set_font(font);
        text->set_fontSize(line.size);
        text->set_color(line.color);
        text->set_text(String(line.text));
        texts.push_back(text);
    }

    const RGBA8Image frame = DrawCanvases(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    float top = 4;
    float previous = 0;
    for (const Ref<Text>& text : texts)
    {
        Ref<ReravUveruv::RectTransform> rect = text->get_rectTransform();
        const float height = rect->get_rect().height();
        EXPECT_FLOAT_EQ(text->get_preferredHeight(), height) << text->get_text().ToUTF8();
        EXPECT_GT(height, previous) << "larger type, taller line";
        EXPECT_FLOAT_EQ(192.0f, rect->get_rect().width()) << "the width is forced to the padded group";
        const ReravUveruv::Vector2 position = rect->get_anchoredPosition();
        EXPECT_NEAR(top, -position.y - height * (1.0f - rect->get_pivot().y), 1e-3f) << text->get_text().ToUTF8();
        top += height + 6;
        previous = height;
    }
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "vertical_texts", GoldenTolerance()))
        << korvotest::GLESImplementationDescription();
    texts.clear();
    group = nullptr;
    background = nullptr;
    font = nullptr;
    canvas = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Levels, GraphicGLESTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name).replace(5, 1, "");
                         });
} // namespace
} // namespace UILibraryTests
