// The world-space text component: its wake and defaults, when it regenerates (only before a camera
// draws it, or when forced), the scale-only rescale, and the material switches of its properties.

#include "tests/game/text/world/WorldTextTestSupport.h"

#include "game/text/services/EventManager.h"
#include "game/text/services/ShaderUtilities.h"
#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace TextWorldTests
{
using namespace Game::Text;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

TEST_F(LumitextTest, WakeAddsItsComponentsAndSetsItsDefaults)
{
    GameObjectRef go = ReravUveruv::GameObject::New(String("Label"));
    text = go->AddComponent<Lumitext>();
    EXPECT_TRUE(log->Take(LogType_Warning, "has no font asset"));
    Ref<ReravUveruv::MeshFilter> filter = go->GetComponent<ReravUveruv::MeshFilter>();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(go->GetComponent<ReravUveruv::MeshRenderer>());
    EXPECT_TRUE(go->GetComponent<TextContainer>());
    ASSERT_TRUE(text->get_mesh());
    EXPECT_EQ(filter->get_sharedMesh().Get(), text->get_mesh().Get());
    EXPECT_EQ(int(text->get_mesh()->get_hideFlags()), 61);
    EXPECT_EQ(int(filter->get_hideFlags()), 2);
    EXPECT_EQ(text->m_defaultBounds.center().x, 0.0f);
    EXPECT_EQ(text->m_defaultBounds.size().x, 1000.0f);
    EXPECT_EQ(text->m_defaultBounds.size().y, 1000.0f);
    EXPECT_EQ(text->m_defaultBounds.size().z, 0.0f);
    EXPECT_EQ(text->get_maxVisibleCharacters(), 99999);
    EXPECT_EQ(text->get_maxVisibleLines(), 99999);
    EXPECT_EQ(text->get_fontSize(), 36.0f);
    EXPECT_EQ(text->get_fontSizeMin(), 0.0f) << "no font: the bounds stay";
    EXPECT_FALSE(text->get_havePropertiesChanged());
    EXPECT_EQ(text->get_lineLength(), 72.0f);
    text->set_lineLength(5);
    EXPECT_TRUE(log->Take(LogType_Warning,
                          "The length of the line is now controlled by the size of the text container and margins."));
    EXPECT_EQ(text->get_lineLength(), 72.0f);

    GameObjectRef old = ReravUveruv::GameObject::New(String("Old Label"));
    old->SetActive(false);
    Ref<Lumitext> migrated = old->AddComponent<Lumitext>();
    migrated->m_fontColor32 = Color32(255, 0, 0, 255);
    migrated->m_fontAsset = font;
    old->SetActive(true);
    EXPECT_TRUE(log->Take(LogType_Warning, "older form"));
    EXPECT_EQ(migrated->get_color().g, 0.0f);
    EXPECT_EQ(migrated->get_color().r, 1.0f);
    EXPECT_EQ(migrated->get_fontSizeMin(), 18.0f);
    EXPECT_EQ(migrated->get_fontSizeMax(), 72.0f);
    EXPECT_TRUE(migrated->get_havePropertiesChanged());
}

TEST_F(LumitextTest, RegeneratesOnlyBeforeACameraDrawsItOrWhenForced)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    EXPECT_GE(first, 1);
    EXPECT_EQ(textChanged, 1);
    EXPECT_GT(text->get_mesh()->get_vertices()->GetLength(), 0u);

    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first) << "nothing changed";

    text->set_text(String(u"Hello")); // the same text
    EXPECT_EQ(Passes(), first) << "the setter only flags";
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1) << "re-parsed and regenerated";

    text->set_fontSize(36); // the current size
    EXPECT_FALSE(text->get_havePropertiesChanged());
    text->set_fontSize(20);
    text->ForceMeshUpdate();
    EXPECT_EQ(Passes(), first + 2);
    EXPECT_EQ(text->m_fontSizeBase, 36.0f);

    text->set_enabled(false);
    text->ForceMeshUpdate();
    EXPECT_EQ(Passes(), first + 2) << "disabled: nothing";
    text->set_enabled(true);
}

TEST_F(LumitextTest, AutoSizeSettingsWaitForAnotherTrigger)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    text->set_enableAutoSizing(true);
    text->set_fontSizeMin(40);
    text->set_fontSizeMax(50);
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first);
    EXPECT_EQ(text->get_fontSize(), 36.0f);
    text->set_text(String(u"Hello"));
    text->OnWillRenderObject();
    EXPECT_EQ(text->get_fontSize(), 40.0f) << "clamped into the range at the triggered pass";
}

TEST_F(LumitextTest, AParentsScaleRescalesOnlyTheSecondUVChannel)
{
    GameObjectRef parent = ReravUveruv::GameObject::New(String("Parent"));
    text = MakeLabel("Label", u"Hi", parent);
    const int first = Passes();
    ASSERT_GT(text->m_uv2s->GetLength(), 0u);
    const float before = (*text->m_uv2s)[0].y;
    ASSERT_NE(before, 0.0f);

    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first) << "no layout";
    EXPECT_EQ(text->m_rescaleCount, 1);
    EXPECT_FLOAT_EQ((*text->m_uv2s)[0].y, before * 2);

    // A flagged component lays out instead of rescaling.
    text->set_color(ReravUveruv::Color(1, 0, 0, 1));
    parent->get_transform()->set_localScale(Vector3(3, 3, 3));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1);
    EXPECT_EQ(text->m_rescaleCount, 1);

    // A previous z scale of 0 lays out too.
    parent->get_transform()->set_localScale(Vector3(3, 3, 0));
    text->OnWillRenderObject();
    parent->get_transform()->set_localScale(Vector3(3, 3, 1));
    text->OnWillRenderObject();
    EXPECT_EQ(text->m_rescaleCount, 2) << "the 3 -> 0 step rescaled";
    EXPECT_EQ(Passes(), first + 2) << "the 0 -> 1 step laid out";

    // An empty text lays out.
    text->set_text(String(u""));
    text->OnWillRenderObject();
    const int empty = Passes();
    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), empty + 1);
    EXPECT_EQ(text->m_rescaleCount, 2);
}

TEST_F(LumitextTest, AnEditedContainerRegeneratesAtTheNextRender)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    Ref<TextContainer> container = text->get_textContainer();
    ASSERT_TRUE(container);
    container->set_margins(ReravUveruv::Vector4(1, 0, 0, 0));
    EXPECT_TRUE(text->get_transform()->get_hasChanged());
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1);
    EXPECT_FALSE(container->get_hasChanged());
    EXPECT_FALSE(text->get_transform()->get_hasChanged());
}

TEST_F(LumitextTest, FontLoadAndMaterialProperties)
{
    text = MakeLabel("Label", u"Hello");
    Ref<ReravUveruv::Material> shared = text->get_renderer()->get_sharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.Get(), font->material.Get()) << "its atlas is the font's: kept";
    EXPECT_EQ(shared->GetFloat(ShaderUtilities::shaderDepthProperty()), 4.0f);
    EXPECT_EQ(shared->GetFloat(ShaderUtilities::cullModeProperty()), 0.0f);

    text->set_outlineWidth(1.5f);
    EXPECT_EQ(text->get_outlineWidth(), 1.5f);
    Ref<ReravUveruv::Material> instance = text->get_renderer()->get_material();
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::ID(ShaderUtilities::kOutlineWidth)), 1.0f);
    EXPECT_EQ(text->m_fontMaterial.Get(), instance.Get());
    EXPECT_TRUE(text->get_havePropertiesChanged());

    text->set_isOverlay(true);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::shaderDepthProperty()), 8.0f);
    text->set_isOverlay(false);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::shaderDepthProperty()), 4.0f);
    text->set_enableCulling(true);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::cullModeProperty()), 2.0f);
    text->set_enableCulling(false);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::cullModeProperty()), 0.0f);
}
namespace
{
bool HasKeyword(const Ref<ReravUveruv::Material>& material, int32_t which)
{
    const std::string wanted = ShaderUtilities::maskKeyword(which).ToUTF8();
    Ref<ScriptRuntime::Array<String>> keywords = material->get_shaderKeywords();
    for (size_t i = 0; keywords && i < keywords->GetLength(); ++i)
        if ((*keywords)[i].ToUTF8() == wanted)
            return true;
    return false;
}
} // namespace

TEST_F(LumitextTest, MaskKeywordsAndThePerspectiveFilter)
{
    text = MakeLabel("Label", u"Hello");
    Ref<ReravUveruv::Material> shared = text->m_sharedMaterial;
    text->SetMask(2);
    EXPECT_TRUE(HasKeyword(shared, 1));
    EXPECT_FALSE(HasKeyword(shared, 2));
    text->SetMask(3);
    text->SetMask(-1);
    EXPECT_TRUE(HasKeyword(shared, 1)) << "no such mode: nothing changes";
    text->SetMask(1);
    EXPECT_TRUE(HasKeyword(shared, 2));
    EXPECT_FALSE(HasKeyword(shared, 1));
    text->set_maskType(0);
    EXPECT_EQ(text->get_maskType(), 0);
    EXPECT_FALSE(HasKeyword(shared, 1) || HasKeyword(shared, 2) || HasKeyword(shared, 3));

    const int32_t filter = ShaderUtilities::ID(ShaderUtilities::kPerspectiveFilter);
    text->SetPerspectiveCorrection();
    EXPECT_FLOAT_EQ(shared->GetFloat(filter), 0.875f);
    text->set_isOrthographic(true);
    text->SetPerspectiveCorrection();
    EXPECT_EQ(shared->GetFloat(filter), 0.0f);

    // A material without the mask rectangle: the flag stays.
    text->SetSharedFontMaterial(MakePlainMaterial({"_FaceDilate"}));
    text->m_isMaskingEnabled = false;
    text->EnableMasking();
    EXPECT_FALSE(text->m_isMaskingEnabled);
}

TEST_F(LumitextTest, TheMaskRectangleFollowsTheContainerIntoTheOwnMaterial)
{
    text = MakeLabel("Label", u"Hello");
    Ref<TextContainer> container = text->get_textContainer();
    container->set_size(Vector2(100, 40));
    container->set_pivot(Vector2(0.25f, 0.75f));
    container->set_margins(ReravUveruv::Vector4(4, 2, 6, 8));
    text->m_sharedMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessX), 3);
    text->m_sharedMaterial->SetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessY), 10);
    const int32_t coord = ShaderUtilities::ID(ShaderUtilities::kMaskCoord);
    ASSERT_TRUE(text->m_sharedMaterial->HasProperty(coord));
    ASSERT_FALSE(text->m_fontMaterial);
    text->EnableMasking();
    ASSERT_TRUE(text->m_isMaskingEnabled);
    ASSERT_TRUE(text->m_fontMaterial) << "made for the mask";
    EXPECT_NE(text->m_fontMaterial.Get(), text->get_renderer()->get_sharedMaterial().Get()) << "not drawn yet";
    const ReravUveruv::Vector4 rect = text->m_fontMaterial->GetVector(coord);
    EXPECT_FLOAT_EQ(rect.x, 24); // 100 * 0.25 + (4 - 6) / 2
    EXPECT_FLOAT_EQ(rect.y, -7); // 40 * -0.25 + (8 - 2) / 2
    EXPECT_FLOAT_EQ(rect.z, 48); // (100 - 10) / 2 + softness 3
    EXPECT_FLOAT_EQ(rect.w, 17); // (40 - 10) / 2 + softness 2
    EXPECT_EQ(text->m_fontMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessY)), 2.0f);

    text->SetFontMaterial(text->m_fontMaterial);
    EXPECT_FLOAT_EQ(text->get_renderer()->get_material()->GetVector(coord).z, 48) << "drawn through SetFontMaterial";

    container->set_margins(ReravUveruv::Vector4(-5, -5, -5, -5));
    text->UpdateMask();
    const ReravUveruv::Vector4 edges = text->m_fontMaterial->GetVector(coord);
    EXPECT_FLOAT_EQ(edges.x, 25);
    EXPECT_FLOAT_EQ(edges.y, -10);
    EXPECT_FLOAT_EQ(edges.z, 50) << "clipped at the rect's edges, no softness";
    EXPECT_FLOAT_EQ(edges.w, 20);
    EXPECT_EQ(text->m_fontMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kMaskSoftnessX)), 0.0f);
}

namespace
{
std::vector<int32_t> Codes(const std::u16string& text)
{
    std::vector<int32_t> codes(text.begin(), text.end());
    codes.push_back(0);
    return codes;
}
} // namespace

TEST_F(LumitextTest, QuadsAreWrittenInTheirOwnOrderWithFixedNormalsAndTriangles)
{
    text = MakeLabel("Label", u"AB");
    ASSERT_GE(text->QuadCapacity(), 2);
    const auto& v = *text->m_vertices;
    for (int q = 0; q < 2; ++q)
    {
        SCOPED_TRACE(q);
        const Vector3 bl = v[size_t(q * 4)], tl = v[size_t(q * 4 + 1)], br = v[size_t(q * 4 + 2)], tr = v[size_t(q * 4 + 3)];
        EXPECT_EQ(bl.x, tl.x);
        EXPECT_EQ(br.x, tr.x);
        EXPECT_LT(bl.x, br.x);
        EXPECT_EQ(bl.y, br.y);
        EXPECT_EQ(tl.y, tr.y);
        EXPECT_LT(bl.y, tl.y);
        for (int j = 0; j < 4; ++j)
        {
            const Vector3 n = (*text->m_normals)[size_t(q * 4 + j)];
            const ReravUveruv::Vector4 t = (*text->m_tangents)[size_t(q * 4 + j)];
            EXPECT_EQ(n.z, -1.0f);
            EXPECT_EQ(t.x, -1.0f);
            EXPECT_EQ(t.w, 1.0f);
        }
        const int32_t base = q * 4;
        const int32_t expected[6] = {base, base + 1, base + 2, base + 3, base + 2, base + 1};
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ((*text->m_triangles)[size_t(q * 6 + j)], expected[j]);
    }
    EXPECT_EQ(text->get_mesh()->get_triangles()->GetLength(), size_t(text->QuadCapacity()) * 6);
}

TEST_F(LumitextTest, BuffersGrowByTheirRulesAndNeverShrink)
{
    GameObjectRef go = ReravUveruv::GameObject::New(String("Label"));
    go->SetActive(false);
    text = go->AddComponent<Lumitext>();
    text->m_fontAsset = font;
    go->SetActive(true); // wakes with a font: the first allocation is exact
    const struct
    {
        std::u16string text;
        int32_t characters, quads;
    } steps[] = {
        {u"   \n", 4, 0},
        {u"abcde", 5, 5},
        {u"abcdef", 6, 8},
        {std::u16string(1025, u'a'), 1025, 1281},
        {u"ab", 2, 1281},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.characters);
        EXPECT_EQ(text->SetArraySizes(Codes(step.text)), step.characters);
        EXPECT_EQ(text->QuadCapacity(), step.quads);
    }

    // Inside an underline run every accepted tag reserves three quads.
    GameObjectRef other = ReravUveruv::GameObject::New(String("Underlined"));
    other->SetActive(false);
    Ref<Lumitext> underlined = other->AddComponent<Lumitext>();
    underlined->m_fontAsset = font;
    other->SetActive(true);
    EXPECT_EQ(underlined->GetArraySizes(Codes(u"<u>a<b>b</b>c</u>")), 3);
    EXPECT_EQ(underlined->QuadCapacity(), 0) << "counting only";
    underlined->m_layout.m_state.m_style = 0;
    EXPECT_EQ(underlined->SetArraySizes(Codes(u"<u>a<b>b</b>c</u>")), 3);
    EXPECT_EQ(underlined->QuadCapacity(), 3 + 3 * 3);
    EXPECT_TRUE(underlined->m_layout.m_state.m_isUsingBold);
}

TEST_F(LumitextTest, AStrikethroughGrowsFullBuffersByTwelveSpareQuads)
{
    GameObjectRef go = ReravUveruv::GameObject::New(String("Struck"));
    go->SetActive(false);
    text = go->AddComponent<Lumitext>();
    text->m_fontAsset = font;
    go->SetActive(true);
    text->set_text(String(u"<s>abc</s>"));
    text->OnWillRenderObject();
    // Three glyph quads fill the exact first allocation; the bar at vertex 12 grows it.
    EXPECT_EQ(text->QuadCapacity(), (12 + 12) / 4 + 12);
    EXPECT_EQ(text->get_mesh()->get_vertices()->GetLength(), size_t(text->QuadCapacity()) * 4);
    EXPECT_EQ(text->m_vertexIndex, 12 + 12);
    const auto& v = *text->m_vertices;
    for (size_t i = size_t(text->m_vertexIndex); i < v.GetLength(); ++i)
        EXPECT_EQ(v[i], Vector3(0, 0, 0)) << "collapsed past the last quad, at " << i;
}
} // namespace TextWorldTests

namespace TextWorldTests
{
TEST_F(LumitextTest, TheStoredSettingsAreItsFieldsInDeclarationOrder)
{
    const char* const expected[] = {
        "m_text", "m_fontAsset", "m_fontStyle", "m_isOverlay", "m_fontColor32", "m_fontColor", "m_fontColorGradient",
        "m_enableVertexGradient", "m_faceColor", "m_outlineColor", "m_fontSize", "m_fontSizeMin", "m_fontSizeMax",
        "m_fontSizeBase", "m_charSpacingMax", "m_lineSpacingMax", "m_charWidthMaxAdj", "m_characterSpacing",
        "m_lineSpacing", "m_paragraphSpacing", "m_lineLength", "m_anchor", "m_textAlignment", "m_enableKerning",
        "m_overrideHtmlColors", "m_enableExtraPadding", "checkPaddingRequired", "m_enableWordWrapping", "m_overflowMode",
        "m_wordWrappingRatios", "m_horizontalMapping", "m_verticalMapping", "m_uvOffset", "m_uvLineOffset",
        "isInputParsingRequired", "m_havePropertiesChanged", "hasFontAssetChanged", "m_isRichText",
        "m_parseCtrlCharacters", "m_isRightToLeft", "m_inputSource", "m_renderer", "m_ignoreCulling", "m_isOrthographic",
        "m_isCullingEnabled", "m_pageToDisplay", "m_maskType", "m_enableAutoSizing"};
    std::vector<std::string> own;
    for (const ScriptingField* field : ScriptRuntime::PublicFields(ScriptRuntime::ClassOf<Lumitext>()))
        if (field->parent == ScriptRuntime::ClassOf<Lumitext>())
            own.push_back(field->name);
    EXPECT_EQ(own, std::vector<std::string>(std::begin(expected), std::end(expected)));

    // A stored setting reaches the layout through its field.
    text = MakeLabel("Label", u"Hello");
    ScriptingObject* object = text.Get();
    for (const ScriptingField* field : ScriptRuntime::PublicFields(ScriptRuntime::ClassOf<Lumitext>()))
        if (field->name == "m_fontSize")
            *reinterpret_cast<float*>(reinterpret_cast<char*>(object) + field->offset) = 20;
    EXPECT_EQ(text->get_fontSize(), 20.0f);
}
} // namespace TextWorldTests
