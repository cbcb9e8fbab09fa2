// The text mesh cache (lookup, expiry, static-font overrides, cursor queries) and the 3D text
// component (renderer set-up, placement, setters), over the synthetic font (size 16: glyphs 8 x 12
// advancing 9, the space 4, line spacing 19).

#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class TextMeshCacheTest : public TextMeshFixture
{
protected:
    Font* font = nullptr;
    TextMeshCacheTest() { font = MakeTextFont(); }
};
} // namespace

// [SECTION] The cache

TEST_F(TextMeshCacheTest, EqualSettingsShareAnEntryAndEveryDifferenceMakesAnother)
{
    Generator* first = GetEntry(font, "hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetEntry(font, "hello"), first);
    EXPECT_EQ(Generator::GetCacheSize(), 1u);

    EXPECT_NE(GetEntry(font, "hello", 0, 0, ColorRGBA32(255, 255, 255, 254)), first) << "alpha";
    EXPECT_NE(GetEntry(font, "hellp"), first) << "text";
    EXPECT_NE(GetEntry(font, "hello", 1), first) << "anchor";
    EXPECT_NE(GetEntry(font, "hello", 0, 0, White(), 20), first) << "size";
    EXPECT_NE(GetEntry(font, "hello", 0, 0, White(), 0, 50.0f), first) << "width";
    EXPECT_EQ(Generator::GetCacheSize(), 6u);

    // No anchor measures: any anchor and alignment match; a new one is stored as upper left.
    EXPECT_EQ(GetEntry(font, "hello", Generator::kNoAnchor, 2), first);
    Generator* measured = GetEntry(font, "other", Generator::kNoAnchor);
    EXPECT_EQ(measured->GetAnchor(), 0);
    // Alignment 3 follows the anchor's column.
    EXPECT_EQ(GetEntry(font, "hello", 5, Generator::kAlignmentOfAnchor)->GetAlignment(), 2);
    EXPECT_EQ(GetEntry(font, "hello", 7, Generator::kAlignmentOfAnchor)->GetAlignment(), 1);
}

TEST_F(TextMeshCacheTest, AnEntryLivesFiveFramesAfterItsLastRequest)
{
    while (m_Time->GetFrameCount() < 10)
        NextFrame();
    Generator* kept = GetEntry(font, "kept");
    Generator* dropped = GetEntry(font, "dropped");
    ASSERT_EQ(kept->GetLastUsedFrame(), 10);
    for (int frame = 11; frame <= 15; ++frame)
    {
        NextFrame();
        GetEntry(font, "kept");
        Generator::GarbageCollect();
        EXPECT_EQ(Generator::GetCacheSize(), 2u) << frame;
    }
    NextFrame();
    Generator::GarbageCollect();
    ASSERT_EQ(Generator::GetCacheSize(), 1u);
    EXPECT_EQ(GetEntry(font, "kept"), kept) << "the survivor keeps its place";
    (void)dropped;

    Generator::Flush();
    EXPECT_EQ(Generator::GetCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, AStaticFontIgnoresSizeAndStyleAndWarnsWhenTheEntryIsMade)
{
    Font* fixed = MakeFont();
    Messages().clear();
    Generator* sized = GetEntry(fixed, "abc", 0, 0, White(), 20);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->GetFontSize(), 0);
    EXPECT_EQ(GetEntry(fixed, "abc", 0, 0, White(), 0), sized);
    EXPECT_EQ(GetEntry(fixed, "abc", 0, 0, White(), 20), sized);
    EXPECT_EQ(Count("Font size and style overrides are only supported for dynamic fonts."), 1);

    // A dynamic font caps the size at 500.
    EXPECT_EQ(GetEntry(font, "abc", 0, 0, White(), 600)->GetFontSize(), 500);
}

TEST_F(TextMeshCacheTest, TheMeshHoldsTheLayoutAndItsBounds)
{
    Generator* entry = GetEntry(font, "ab");
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 12u) << "two quads and the closing one";
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh->GetIndices(indices, 0);
    EXPECT_EQ(indices.size(), 12u);
    EXPECT_EQ(entry->GetBounds().width, 18.0f);
    EXPECT_EQ(entry->GetBounds().height, 19.0f);
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().GetCenter().x, 9.0f);
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().GetExtent().y, 9.5f);
    ASSERT_EQ(entry->GetCursorPositions().size(), 3u);
    EXPECT_EQ(entry->GetCursorPositions()[1], Vector2f(9.0f, 0.0f));
}

TEST_F(TextMeshCacheTest, TextOffsetPlacesTheAnchorInTheRectangle)
{
    const Rectf rect(10.0f, 20.0f, 100.0f, 59.0f);
    struct Case
    {
        int anchor;
        Vector2f offset;
    };
    // Bounds height 19: middle rows sit (59 - 19) / 2 down, lower rows 40.
    const Case kCases[] = {{0, {10, 20}}, {1, {60, 20}}, {2, {110, 20}}, {4, {60, 40}}, {8, {110, 60}}};
    for (const Case& c : kCases)
        EXPECT_EQ(GetEntry(font, "ab", c.anchor)->GetTextOffset(rect), c.offset) << c.anchor;
    // An anchor outside the nine gives the origin.
    EXPECT_EQ(GetEntry(font, "ab", 12)->GetTextOffset(rect), Vector2f(0.0f, 0.0f));
}

TEST_F(TextMeshCacheTest, CursorQueriesClampAndFindTheNearestIndex)
{
    Generator* entry = GetEntry(font, "ab\ncd");
    const Rectf rect(100.0f, 50.0f, 0.0f, 0.0f);
    const std::vector<Vector2f>& c = entry->GetCursorPositions();
    ASSERT_EQ(c.size(), 6u);
    ASSERT_EQ(c[3].y, 19.0f);

    EXPECT_EQ(entry->GetCursorPosition(rect, -5), entry->GetCursorPosition(rect, 0));
    EXPECT_EQ(entry->GetCursorPosition(rect, 0), Vector2f(100.0f, 50.0f));
    EXPECT_EQ(entry->GetCursorPosition(rect, 99), entry->GetCursorPosition(rect, 5));

    struct Case
    {
        Vector2f point;
        int index;
    };
    const Case kCases[] = {
        {{95, 60}, 0},   // left of the first line
        {{300, 60}, 2},  // right of the first line: its end
        {{95, 80}, 3},   // left of the second line: its first index
        {{300, 80}, 5},  // right of the last line: the last index
        {{112, 60}, 1},  // nearer to 'b' than to 'a'
        {{300, 500}, 5}, // below everything
        {{50, 0}, 0},    // above everything
    };
    for (const Case& k : kCases)
        EXPECT_EQ(entry->GetCursorIndexAtPosition(rect, k.point), k.index) << k.point.x << ", " << k.point.y;
}

TEST_F(TextMeshCacheTest, TabSizeIsTruncated)
{
    auto tabbed = [&](float tabSize) {
        return Generator::Get(UTF16String("\tb"), font, 0, 0, 0.0f, tabSize, 1.0f, true, false, White(), 1.0f, 0, 0);
    };
    EXPECT_EQ(tabbed(4.6f)->GetCursorPositions()[1], tabbed(4.0f)->GetCursorPositions()[1]);
    EXPECT_NE(tabbed(5.0f)->GetCursorPositions()[1], tabbed(4.0f)->GetCursorPositions()[1]);
}

// [SECTION] The 3D text component

TEST_F(TextMeshCacheTest, ANewTextMeshGivesItsRendererTheFontMaterialAndAnEmptyMesh)
{
    Korvo::Material* material = Make<Korvo::Material>();
    font->SetMaterial(PPtr<Korvo::Material>(material));
    Korvo::GameObject* go = MakeGameObject();
    TextMesh* text = AddTo<TextMesh>(*go);
    text->SetFont(font);
    // The text brings its renderer, which gets the own mesh on the component-added message.
    MeshRenderer* renderer =
        static_cast<MeshRenderer*>(go->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic()));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMesh(), PPtr<Mesh>(text->GetMesh()));

    renderer->SetMaterialCount(1);
    text->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Korvo::Material>(material));
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    text->GetMesh()->GetIndices(indices, 0);
    EXPECT_TRUE(indices.empty()) << "no visible quads";

    // A set material stays.
    Korvo::Material* other = Make<Korvo::Material>();
    renderer->SetMaterial(PPtr<Korvo::Material>(other), 0);
    text->SetupMeshRenderer();
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Korvo::Material>(other));
}

TEST_F(TextMeshCacheTest, LowerRightAnchorPutsTheBottomRightCornerAtTheOrigin)
{
    font->SetPixelScale(0.1f);
    Korvo::GameObject* go = MakeGameObject();
    TextMesh* text = AddTo<TextMesh>(*go);
    text->SetFont(font);
    text->SetCharacterSize(2.0f);
    text->SetAnchor(8);
    text->SetText("ab");
    const AABB& box = text->GetMesh()->GetLocalAABB();
    EXPECT_NEAR(box.GetMax().x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.GetMin().y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.GetMin().x, -18.0f * 0.2f, 1e-5f);
    EXPECT_NEAR(box.GetMax().y, 19.0f * 0.2f, 1e-5f);
    // Layout y grows downwards, local y upwards: one pixel is 0.2 units.
    const Vector3f a = text->GetLayoutToLocal().MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f b = text->GetLayoutToLocal().MultiplyPoint3(Vector3f(1, 1, 0));
    EXPECT_NEAR(b.x - a.x, 0.2f, 1e-6f);
    EXPECT_NEAR(b.y - a.y, -0.2f, 1e-6f);

    // Centre alignment under a centre anchor keeps the block centred on x = 0.
    text->SetAnchor(4);
    text->SetAlignment(1);
    EXPECT_NEAR(text->GetMesh()->GetLocalAABB().GetCenter().x, 0.0f, 1e-5f);
    EXPECT_NEAR(text->GetMesh()->GetLocalAABB().GetCenter().y, 0.0f, 1e-5f);
}

TEST_F(TextMeshCacheTest, SettersRegenerateOnlyOnChange)
{
    TextMesh* text = AddTo<TextMesh>(*MakeGameObject());
    text->SetFont(font);
    text->SetText("same");
    ASSERT_EQ(Generator::GetCacheSize(), 1u);
    Generator::Flush();
    text->SetText("same");
    text->SetColor(ColorRGBA32(255, 255, 255, 255));
    text->SetAnchor(0);
    text->SetFontSize(0);
    text->SetAlignment(0);
    EXPECT_EQ(Generator::GetCacheSize(), 0u) << "nothing changed";
    text->SetColor(ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Generator::GetCacheSize(), 1u);
    text->SetText("new");
    EXPECT_EQ(Generator::GetCacheSize(), 2u);
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 16u);
}
