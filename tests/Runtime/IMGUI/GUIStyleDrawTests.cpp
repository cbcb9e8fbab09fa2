// The native style's drawing on the recording device: the state it chooses, the snapped and culled
// rect, the placement of image and text, the nine-slice background through the GUI texture draw,
// the text mesh with the text material, and the clip rect the shaders get. Text comes from a fake
// text layer whose glyphs are 10 x 16 points.
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace guistyletest;

TEST_F(GUIStyleDrawTest, StateChoiceCountsOnlyStatesWithABackground)
{
    Texture2D* tex = MakeTexture(4, 4);
    struct Case
    {
        const char* what;
        std::vector<int> withBackground;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    const Case cases[] = {
        {"hover without a background shows normal", {GUIStyle::kNormal}, true, false, false, false, true,
         GUIStyle::kNormal},
        {"hover with one", {GUIStyle::kNormal, GUIStyle::kHover}, true, false, false, false, true, GUIStyle::kHover},
        {"on without onNormal draws normal", {GUIStyle::kNormal}, false, false, true, false, true, GUIStyle::kNormal},
        {"on with onNormal", {GUIStyle::kOnNormal}, false, false, true, false, true, GUIStyle::kOnNormal},
        {"focus falls back to hover", {GUIStyle::kHover}, false, false, false, true, true, GUIStyle::kHover},
        {"focus with its own", {GUIStyle::kHover, GUIStyle::kFocused}, false, false, false, true, true,
         GUIStyle::kFocused},
        {"active needs hover", {GUIStyle::kActive}, false, true, false, false, true, GUIStyle::kNormal},
        {"active under the mouse", {GUIStyle::kActive, GUIStyle::kHover}, true, true, false, false, true,
         GUIStyle::kActive},
        {"disabled shows normal", {GUIStyle::kHover}, true, false, false, false, false, GUIStyle::kNormal},
        {"disabled on shows onNormal", {GUIStyle::kOnHover, GUIStyle::kOnNormal}, true, false, true, false, false,
         GUIStyle::kOnNormal},
        {"on hover", {GUIStyle::kOnHover}, true, false, true, false, true, GUIStyle::kOnHover},
    };
    for (const Case& c : cases)
    {
        GUIStyle style;
        style.m_States[GUIStyle::kNormal].textColor = ColorRGBAf(0.25f, 0, 0, 1);
        for (int index : c.withBackground)
            style.m_States[index].background = PPtr<Object>(tex);
        state->onGUIState.enabled = c.enabled ? 1 : 0;
        const GUIStyleState& chosen = style.GetGUIStyleState(*state, c.hover, c.active, c.on, c.focus);
        EXPECT_EQ(&style.m_States[c.expected], &chosen) << c.what;
    }
    state->onGUIState.enabled = 1;
}

TEST_F(GUIStyleDrawTest, PlacementSnapsFixesAndCenters)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].background = PPtr<Object>(MakeTexture(8, 8));
    style.m_FixedWidth = 100;
    style.Draw(*state, Rectf(10.5f, 5, 30, 20), GUIContent(), false, false, false, false);
    style.m_FixedWidth = 0;
    style.Draw(*state, Rectf(10.49f, 5, 30, 20), GUIContent(), false, false, false, false);
    ASSERT_EQ(2u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(11, 5, 100, 20), s_TextureDraws[0].rect) << "fixed width 100 on a 30-wide rect, x 10.5 -> 11";
    EXPECT_EQ(Rectf(10, 5, 30, 20), s_TextureDraws[1].rect) << "x 10.49 -> 10";

    // Middle-centre 40 x 10 text in a 100 x 30 rect: (30, 10) from the rect's corner.
    Rectf imageRect(0, 0, 0, 0), textRect(0, 0, 0, 0);
    float w = 0, h = 0;
    GUIStyle::CalcContentRects(Rectf(0, 0, 100, 30), Vector2f(0, 0), Vector2f(40, 10), imageRect, textRect, w, h, 3,
                               4, Vector2f(0, 0));
    EXPECT_EQ(Rectf(30, 10, 40, 10), textRect);
    // Image left, 64 x 64 in a 32-high rect: scaled to 32 x 32, the text 1 point to its right.
    GUIStyle::CalcContentRects(Rectf(0, 0, 200, 32), Vector2f(64, 64), Vector2f(40, 10), imageRect, textRect, w, h,
                               0, 0, Vector2f(0, 0));
    EXPECT_EQ(Rectf(0, 0, 32, 32), imageRect);
    EXPECT_EQ(33.0f, textRect.x);
    EXPECT_EQ(11.0f, textRect.y) << "centred, not rounded";
    // Image above and image only centre the image; an unknown alignment is upper left.
    GUIStyle::CalcContentRects(Rectf(0, 0, 100, 100), Vector2f(20, 20), Vector2f(40, 10), imageRect, textRect, w, h,
                               1, 99, Vector2f(0, 0));
    EXPECT_EQ(Rectf(10, 0, 20, 20), imageRect);
    EXPECT_EQ(Rectf(0, 20, 40, 10), textRect);
}

TEST_F(GUIStyleDrawTest, ABackgroundThenTextDrawWithTheirMaterials)
{
    ProvideGUIShaders();
    Texture2D* tex = MakeTexture(16, 16);
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].background = PPtr<Object>(tex);
    style.m_Offsets[GUIStyle::kBorder] = RectOffset{3, 4, 5, 6};
    style.m_Offsets[GUIStyle::kOverflow] = RectOffset{1, 2, 3, 4};
    style.m_Offsets[GUIStyle::kPadding] = RectOffset{2, 2, 2, 2};
    style.m_Alignment = 4;
    state->onGUIState.backgroundColor = ColorRGBAf(1, 0.5f, 1, 1);
    device->Log().Clear();
    style.Draw(*state, Rectf(10, 20, 100, 30), Text("Play"), false, false, false, false);

    ASSERT_EQ(1u, s_TextureDraws.size());
    const TextureDraw& background = s_TextureDraws[0];
    EXPECT_EQ(Rectf(9, 17, 103, 37), background.rect) << "grown by the overflow";
    EXPECT_EQ(tex, background.texture);
    EXPECT_EQ(3, background.left);
    EXPECT_EQ(4, background.right);
    EXPECT_EQ(5, background.top);
    EXPECT_EQ(6, background.bottom);
    EXPECT_EQ(ColorRGBA32(255, 128, 255, 255), background.color);
    ASSERT_NE(nullptr, background.material);
    EXPECT_EQ(GUIStyle::GetGUIBlendMaterial(), background.material);
    EXPECT_EQ(0u, background.meshDrawsBefore) << "the background first";

    EXPECT_EQ(1u, MeshDraws()) << "then the text mesh, one pass";
    ASSERT_EQ(1u, text.requests.size());
    const FakeTextLayer::Request& request = text.requests[0];
    EXPECT_EQ(4, request.anchor);
    EXPECT_EQ(3, request.alignment);
    EXPECT_EQ(0.0f, request.wrapWidth);
    EXPECT_EQ(16.0f, request.tabSize);
    EXPECT_EQ(1.0f, request.lineSpacing);
    EXPECT_TRUE(request.pixelCorrect);

    Korvo::Material* textMaterial = GUIStyle::GetGUITextMaterial();
    ASSERT_NE(nullptr, textMaterial);
    EXPECT_EQ(61, textMaterial->GetHideFlags());
    EXPECT_EQ(61, background.material->GetHideFlags());
    EXPECT_EQ(textMaterial, GUIStyle::GetGUITextMaterial()) << "made once";
    EXPECT_NE(nullptr, GUIStyle::GetGUIBlitMaterial());
    Track(textMaterial);
    Track(background.material);
    Track(GUIStyle::GetGUIBlitMaterial());
    Track(GUIStyle::InitializeGUIClipTexture());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Matrix4x4f::identity[i], device->GetViewMatrix()[i]) << "the view matrix is restored";
}

TEST_F(GUIStyleDrawTest, TheClipTextureAndTheClipMatrix)
{
    Texture2D* clip = GUIStyle::InitializeGUIClipTexture();
    Track(clip);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(clip, GUIStyle::InitializeGUIClipTexture());
    EXPECT_EQ("KorvoGUIClip", std::string(clip->GetName()));
    EXPECT_EQ(kTexFormatAlpha8, clip->GetDataFormat());
    EXPECT_EQ(kTexFilterNearest, clip->GetSettings().m_FilterMode);
    EXPECT_EQ(kTexWrapClamp, clip->GetSettings().m_WrapMode);
    const uint8_t* texels = clip->GetTextureData()->GetData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            ASSERT_EQ(border ? 0 : 255, texels[y * 16 + x]) << x << ", " << y;
        }

    GUIStyle::SetGUIClipRect(Rectf(10, 20, 100, 50));
    const Matrix4x4f& m = GetGfxDevice().m_BuiltinParamValues.matrices[GUIStyle::kClipTextureMatrixParam];
    const float x = 60, y = 45;
    EXPECT_FLOAT_EQ(0.0625f + (x - 10) * 0.875f / 100, m.Get(0, 0) * x + m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.0625f + (y - 20) * 0.875f / 50, m.Get(1, 1) * y + m.Get(1, 3));
}

TEST_F(GUIStyleDrawTest, NothingDrawsOutsideTheVisibleClip)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].background = PPtr<Object>(MakeTexture(8, 8));
    state->clipState.Push(*state->currentEvent, Rectf(0, 100, 200, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    // Above the visible part: neither drawn nor laid out.
    style.Draw(*state, Rectf(0, -40, 100, 20), Text("gone"), false, false, false, false);
    EXPECT_TRUE(s_TextureDraws.empty());
    EXPECT_TRUE(text.requests.empty());
    state->clipState.Pop(*state->currentEvent);

    // A label in a clip pushed wholly outside its parent: nothing, and the clip matrix stays finite.
    state->clipState.Push(*state->currentEvent, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    state->clipState.Push(*state->currentEvent, Rectf(300, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    device->Log().Clear();
    style.Draw(*state, Rectf(0, 0, 40, 20), Text("hidden"), false, false, false, false);
    EXPECT_TRUE(s_TextureDraws.empty());
    EXPECT_EQ(0u, MeshDraws());
    const Matrix4x4f& m = GetGfxDevice().m_BuiltinParamValues.matrices[GUIStyle::kClipTextureMatrixParam];
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << i;
}

TEST_F(GUIStyleDrawTest, BadValuesDrawNoNegativeQuads)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].background = PPtr<Object>(MakeTexture(8, 8));
    style.m_Offsets[GUIStyle::kBorder] = RectOffset{-5, -1, -7, -2};
    style.m_FontSize = -12;
    style.Draw(*state, Rectf(0, 0, 50, 20), Text("x"), false, false, false, false);
    style.m_FixedWidth = -30;
    style.m_FixedHeight = -10;
    style.Draw(*state, Rectf(0, 0, 50, 20), Text("x"), false, false, false, false);
    style.m_Offsets[GUIStyle::kOverflow] = RectOffset{-40, -40, 0, 0};
    style.m_FixedWidth = style.m_FixedHeight = 0;
    style.Draw(*state, Rectf(0, 0, 50, 20), Text("x"), false, false, false, false);
    for (const TextureDraw& draw : s_TextureDraws)
    {
        EXPECT_GT(draw.rect.width, 0.0f);
        EXPECT_GT(draw.rect.height, 0.0f);
        EXPECT_GE(draw.left, 0);
        EXPECT_GE(draw.right, 0);
        EXPECT_GE(draw.top, 0);
        EXPECT_GE(draw.bottom, 0);
    }
    EXPECT_EQ(1u, s_TextureDraws.size()) << "an empty or inverted rect draws nothing";
    for (const FakeTextLayer::Request& request : text.requests)
        EXPECT_GE(request.fontSize, 0);
}

TEST_F(GUIStyleDrawTest, HoverAndTooltipsFollowTheControl)
{
    GUIStyle style;
    Texture2D* tex = MakeTexture(8, 8);
    style.m_States[GUIStyle::kNormal].background = PPtr<Object>(tex);
    style.m_States[GUIStyle::kHover].background = PPtr<Object>(MakeTexture(8, 8));
    SetEvent(InputEvent::kRepaint, Vector2f(15, 15));
    GUIContent content = Text("b");
    content.tooltip = UTF16String("tip");
    state->mouseUsed = 0;
    style.Draw(*state, Rectf(10, 10, 20, 20), content, 7, false);
    ASSERT_EQ(1u, s_TextureDraws.size());
    EXPECT_NE(tex, s_TextureDraws[0].texture) << "hover";
    EXPECT_EQ(1, state->mouseUsed);
    ASSERT_NE(nullptr, state->onGUIState.mouseTooltip);
    EXPECT_EQ(u"tip", *state->onGUIState.mouseTooltip);

    // Hover not allowed: normal.
    GetEternalGUIState().allowHover = false;
    style.Draw(*state, Rectf(10, 10, 20, 20), content, 7, false);
    GetEternalGUIState().allowHover = true;
    EXPECT_EQ(tex, s_TextureDraws.back().texture);

    // Keyboard focus gives the key tooltip.
    state->multiFrameState.keyboardControl = 7;
    SetEvent(InputEvent::kRepaint, Vector2f(-50, -50));
    style.Draw(*state, Rectf(10, 10, 20, 20), content, 7, false);
    ASSERT_NE(nullptr, state->onGUIState.keyTooltip);
    EXPECT_EQ(u"tip", *state->onGUIState.keyTooltip);
}

TEST_F(GUIStyleDrawTest, AMissingBuiltinFontLogsOnceAndDrawsNoText)
{
    GUIStyle::SetDefaultFont(nullptr);
    GUIStyle style;
    Messages().clear();
    style.Draw(*state, Rectf(0, 0, 50, 20), Text("a"), false, false, false, false);
    style.Draw(*state, Rectf(0, 0, 50, 20), Text("b"), false, false, false, false);
    int logged = 0;
    for (const std::string& message : Messages())
        logged += message.find("Couldn't load default font or font material!") != std::string::npos;
    EXPECT_EQ(1, logged);
    EXPECT_TRUE(text.requests.empty());
}
