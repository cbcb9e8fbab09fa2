// Image and RawImage: property rules and load repair, the four geometry types (sliced borders,
// tile counts and their bound, crops and radial cuts), sizes and the alpha hit test.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Rect;
using ReravUveruv::Vector2;
using ReravUveruv::Vector4;
using ReravUveruv::UI::Image;
using ReravUveruv::UI::RawImage;
using ReravUveruv::UI::VertexHelper;
using FillMethod = ReravUveruv::UI::Image::FillMethod;

struct MeshBounds
{
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};

class ImageTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        canvas = MakeCanvas("Canvas");
        vh = VertexHelper::New();
    }
    void TearDown() override
    {
        vh = nullptr;
        canvas = nullptr;
        UILibraryTest::TearDown();
    }
    ::Texture2D* MakeNativeTexture(int w, int h)
    {
        ::Texture2D* texture = ProduceObject<::Texture2D>();
        texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1, 1);
        objectIDs.push_back(texture->GetInstanceID());
        return texture;
    }
    Ref<ReravUveruv::Texture2D> MakeTexture(int w, int h)
    {
        return Ref<ReravUveruv::Texture2D>(
            static_cast<ReravUveruv::Texture2D*>(Scripting::ScriptingWrapperFor(MakeNativeTexture(w, h))));
    }
    // A full-rect sprite over a w x h texture with the border (left, bottom, right, top).
    Ref<ReravUveruv::Sprite> MakeSprite(int w, int h, Vector4f border = Vector4f(0, 0, 0, 0), float ppu = 100.0f)
    {
        ::Sprite* sprite = ProduceObject<::Sprite>();
        sprite->Initialize(MakeNativeTexture(w, h), Rectf(0, 0, float(w), float(h)), Vector2f(0.5f, 0.5f), ppu, 0,
                           kSpriteMeshTypeFullRect, border, false, nullptr);
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        objectIDs.push_back(sprite->GetInstanceID());
        return Ref<ReravUveruv::Sprite>(static_cast<ReravUveruv::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }
    template <class T>
    Ref<T> MakeGraphic(Vector2 size)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect("Graphic", canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(size);
        return Add<T>(go);
    }
    Ref<Image> MakeImage(Ref<ReravUveruv::Sprite> sprite, Image::Type type, Vector2 size = Vector2(100, 100))
    {
        Ref<Image> image = MakeGraphic<Image>(size);
        image->set_sprite(sprite);
        image->set_type(type);
        return image;
    }
    ReravUveruv::UIVertex Vertex(int i)
    {
        ReravUveruv::UIVertex v;
        vh->PopulateUIVertex(v, i);
        return v;
    }
    MeshBounds Bounds()
    {
        MeshBounds b;
        for (int i = 0; i < vh->get_currentVertCount(); ++i)
        {
            const auto p = Vertex(i).position;
            b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
        }
        return b;
    }

    Ref<ReravUveruv::Canvas> canvas;
    Ref<VertexHelper> vh;
};
} // namespace

TEST_F(ImageTest, PropertiesClampResetAndRepairLoadedFills)
{
    Ref<Image> image = MakeImage(nullptr, Image::Type::Simple);
    EXPECT_EQ(Image::Type::Simple, image->get_type());
    EXPECT_TRUE(image->get_fillCenter());
    EXPECT_EQ(FillMethod::Radial360, image->get_fillMethod());
    EXPECT_EQ(1.0f, image->get_fillAmount());
    EXPECT_TRUE(image->get_fillClockwise());
    EXPECT_EQ(0, image->get_fillOrigin());

    image->set_fillAmount(1.7f);
    EXPECT_EQ(1.0f, image->get_fillAmount());
    image->set_fillAmount(-0.5f);
    EXPECT_EQ(0.0f, image->get_fillAmount());
    image->set_fillOrigin(2);
    image->set_fillMethod(FillMethod::Radial360);
    EXPECT_EQ(2, image->get_fillOrigin()) << "the same method leaves the origin";
    image->set_fillMethod(FillMethod::Radial90);
    EXPECT_EQ(0, image->get_fillOrigin());

    struct Case { FillMethod method; int32_t origin; float amount; int32_t origin2; float amount2; };
    for (const Case& c : {Case{FillMethod::Horizontal, 3, 0.5f, 0, 0.5f}, Case{FillMethod::Radial360, 3, 2.0f, 3, 1.0f},
                          Case{FillMethod::Vertical, 1, -1.0f, 1, 0.0f}, Case{FillMethod::Radial180, 4, 0.5f, 0, 0.5f},
                          Case{FillMethod::Radial90, -1, 0.5f, 0, 0.5f}})
    {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        EXPECT_TRUE(RunLoadHookAsTheSerializerDoes(image.Get())) << "loading runs the clamps";
        EXPECT_EQ(c.origin2, image->m_FillOrigin) << int(c.method) << " origin " << c.origin;
        EXPECT_EQ(c.amount2, image->m_FillAmount);
    }
}

TEST_F(ImageTest, AdjustedBordersShrinkPerAxisOnlyWhenTheyDoNotFit)
{
    const Vector4 shrunk = ReravUveruv::UI::GetAdjustedBorders(Vector4(8, 1, 8, 1), Rect(0, 0, 10, 100));
    EXPECT_FLOAT_EQ(5.0f, shrunk.x);
    EXPECT_FLOAT_EQ(5.0f, shrunk.z);
    EXPECT_FLOAT_EQ(1.0f, shrunk.y);
    const Vector4 zero = ReravUveruv::UI::GetAdjustedBorders(Vector4(0, 0, 0, 0), Rect(0, 0, -5, -5));
    EXPECT_EQ(0.0f, zero.x + zero.y + zero.z + zero.w);
}

TEST_F(ImageTest, SlicedAndTiledGeometry)
{
    // No border: sliced draws the simple quad.
    MakeImage(MakeSprite(32, 32), Image::Type::Sliced)->OnPopulateMesh(vh);
    EXPECT_EQ(4, vh->get_currentVertCount());

    Ref<Image> sliced = MakeImage(MakeSprite(32, 32, Vector4f(8, 8, 8, 8)), Image::Type::Sliced);
    sliced->OnPopulateMesh(vh);
    EXPECT_EQ(36, vh->get_currentVertCount());
    sliced->set_fillCenter(false);
    sliced->OnPopulateMesh(vh);
    EXPECT_EQ(32, vh->get_currentVertCount());

    // 30-unit tiles over a 100-unit span: four columns, the last with a third of the u range.
    Ref<Image> tiled = MakeImage(MakeSprite(30, 30), Image::Type::Tiled, Vector2(100, 30));
    tiled->OnPopulateMesh(vh);
    ASSERT_EQ(16, vh->get_currentVertCount());
    EXPECT_FLOAT_EQ(40.0f, Vertex(12).position.x);
    EXPECT_FLOAT_EQ(50.0f, Vertex(14).position.x);
    EXPECT_NEAR(Vertex(10).uv0.x / 3.0f, Vertex(14).uv0.x, 1e-5f) << "a third of a whole tile's u range";
    tiled->set_fillCenter(false);
    tiled->OnPopulateMesh(vh);
    EXPECT_EQ(0, vh->get_currentVertCount());
}

TEST_F(ImageTest, HostileTilesStayBoundedAndWarnOnce)
{
    // One-pixel tiles over a huge rect would need millions of quads.
    Ref<Image> tiled = MakeImage(MakeSprite(1, 1), Image::Type::Tiled, Vector2(100000, 100000));
    RecordingLogHandler::Entries().clear();
    tiled->OnPopulateMesh(vh);
    EXPECT_GT(vh->get_currentVertCount(), 0);
    EXPECT_LE(vh->get_currentVertCount(), Image::kMaxTiledVertices);
    // A tile too small to move the position at this offset: one stretched tile.
    Ref<Image> stuck = MakeImage(MakeSprite(1, 1, Vector4f(0, 0, 0, 0), 1e9f), Image::Type::Tiled, Vector2(1e8f, 1e8f));
    stuck->OnPopulateMesh(vh);
    EXPECT_LE(vh->get_currentVertCount(), Image::kMaxTiledVertices);
    tiled->OnPopulateMesh(vh);
    EXPECT_EQ(1u, std::count_if(RecordingLogHandler::Entries().begin(), RecordingLogHandler::Entries().end(),
                                [](const LoggedEntry& e) { return e.type == ReravUveruv::LogType::Warning; }));
}

TEST_F(ImageTest, FilledCropsAndRadialCuts)
{
    Ref<Image> image = MakeImage(MakeSprite(32, 32), Image::Type::Filled);
    image->set_fillMethod(FillMethod::Horizontal);
    image->set_fillOrigin(1);
    image->set_fillAmount(0.25f);
    image->OnPopulateMesh(vh);
    ASSERT_EQ(4, vh->get_currentVertCount());
    EXPECT_FLOAT_EQ(25.0f, Vertex(0).position.x);
    EXPECT_FLOAT_EQ(50.0f, Vertex(2).position.x);
    EXPECT_FLOAT_EQ(0.75f, Vertex(0).uv0.x);
    image->set_fillAmount(0.0009f);
    image->OnPopulateMesh(vh);
    EXPECT_EQ(0, vh->get_currentVertCount());

    struct Case { float amount; bool clockwise; float xMin, yMin, xMax, yMax; };
    image->set_fillMethod(FillMethod::Radial360);
    for (const Case& c : {Case{0.25f, true, -50, -50, 0, 0}, Case{0.5f, true, -50, -50, 0, 50},
                          Case{0.25f, false, 0, -50, 50, 0}})
    {
        image->set_fillAmount(c.amount);
        image->set_fillClockwise(c.clockwise);
        image->OnPopulateMesh(vh);
        const MeshBounds b = Bounds();
        EXPECT_NEAR(c.xMin, b.xMin, 1e-3f) << c.amount << " cw " << c.clockwise;
        EXPECT_NEAR(c.yMin, b.yMin, 1e-3f);
        EXPECT_NEAR(c.xMax, b.xMax, 1e-3f);
        EXPECT_NEAR(c.yMax, b.yMax, 1e-3f);
    }

    image->set_fillMethod(FillMethod::Radial90);
    image->set_fillAmount(0.9995f);
    image->set_fillClockwise(false);
    image->OnPopulateMesh(vh);
    ASSERT_EQ(4, vh->get_currentVertCount());
    EXPECT_FLOAT_EQ(50.0f, Vertex(2).position.y);
    EXPECT_FLOAT_EQ(50.0f, Vertex(3).position.x);
    image->set_fillClockwise(true);
    image->OnPopulateMesh(vh);
    ASSERT_EQ(4, vh->get_currentVertCount());
    EXPECT_LT(Vertex(3).position.y + Vertex(2).position.x + Vertex(2).position.y, 150.0f - 1e-3f) << "a sliver is cut";

    // Origins set out of range at run time draw without reading outside the scratch points.
    for (FillMethod method : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360})
        for (int32_t origin : {-7, 5, 1000})
        {
            image->set_fillMethod(method);
            image->set_fillOrigin(origin);
            image->set_fillAmount(0.3f);
            image->OnPopulateMesh(vh);
            EXPECT_LE(vh->get_currentVertCount(), 16);
        }
}

TEST_F(ImageTest, PixelsPerUnitNativeAndPreferredSizes)
{
    canvas->set_referencePixelsPerUnit(50.0f);
    Ref<Image> image = MakeImage(MakeSprite(64, 32, Vector4f(0, 0, 0, 0), 200.0f), Image::Type::Simple);
    EXPECT_FLOAT_EQ(4.0f, image->get_pixelsPerUnit());
    EXPECT_FLOAT_EQ(16.0f, image->get_preferredWidth());
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(16.0f, RectOf(image->get_gameObject())->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(8.0f, RectOf(image->get_gameObject())->get_sizeDelta().y);

    Ref<Image> overridden = MakeImage(nullptr, Image::Type::Simple);
    overridden->set_overrideSprite(MakeSprite(8, 8, Vector4f(0, 0, 0, 0), 400.0f));
    EXPECT_FLOAT_EQ(2.0f, overridden->get_pixelsPerUnit());
    EXPECT_EQ(0.0f, MakeImage(nullptr, Image::Type::Simple)->get_preferredWidth());
}

TEST_F(ImageTest, TheAlphaHitTestComparesTheTexelWithTheThreshold)
{
    struct Case { float alpha; bool hit; };
    for (const Case& c : {Case{0.5f, true}, Case{0.49f, false}})
    {
        Ref<ReravUveruv::Sprite> sprite = MakeSprite(1, 1);
        sprite->get_texture()->SetPixel(0, 0, ReravUveruv::Color(1, 1, 1, c.alpha));
        sprite->get_texture()->Apply();
        Ref<Image> image = MakeImage(sprite, Image::Type::Simple);
        image->set_eventAlphaThreshold(0.5f);
        EXPECT_EQ(c.hit, image->IsRaycastLocationValid(Vector2(0, 0), nullptr)) << "alpha " << c.alpha;
    }

    Ref<ReravUveruv::Sprite> locked = MakeSprite(4, 4);
    locked->get_texture()->Apply(false, true);
    Ref<Image> unreadable = MakeImage(locked, Image::Type::Simple);
    RecordingLogHandler::Entries().clear();
    EXPECT_TRUE(unreadable->IsRaycastLocationValid(Vector2(0, 0), nullptr)) << "threshold 1 reads nothing";
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
    unreadable->set_eventAlphaThreshold(0.5f);
    EXPECT_TRUE(unreadable->IsRaycastLocationValid(Vector2(0, 0), nullptr));
    ASSERT_EQ(1u, RecordingLogHandler::Entries().size());
    EXPECT_EQ(ReravUveruv::LogType::Error, RecordingLogHandler::Entries()[0].type);
    EXPECT_NE(std::string::npos, RecordingLogHandler::Entries()[0].message.find("not readable"));
}

TEST_F(ImageTest, OldFieldNamesLoad)
{
    EXPECT_EQ("m_Frame", FormerFieldName(ScriptRuntime::ClassOf<Image>(), "m_Sprite"));
    EXPECT_EQ("m_Tex", FormerFieldName(ScriptRuntime::ClassOf<RawImage>(), "m_Texture"));
    EXPECT_EQ("m_ShowGraphic", FormerFieldName(ScriptRuntime::ClassOf<ReravUveruv::UI::Mask>(), "m_ShowMaskGraphic"));
}

TEST_F(ImageTest, RawImageSizesAndMapsItsUVRect)
{
    Ref<RawImage> raw = MakeGraphic<RawImage>(Vector2(100, 100));
    raw->set_texture(Ref<ReravUveruv::Texture>(MakeTexture(256, 128).Get()));
    raw->set_uvRect(Rect(0, 0, 0.5f, 0.5f));
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(128.0f, RectOf(raw->get_gameObject())->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(64.0f, RectOf(raw->get_gameObject())->get_sizeDelta().y);
    raw->set_texture(Ref<ReravUveruv::Texture>(MakeTexture(100, 100).Get()));
    raw->set_uvRect(Rect(0, 0, 0.333f, 1));
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(33.0f, RectOf(raw->get_gameObject())->get_sizeDelta().x);

    raw->set_uvRect(Rect(0.25f, 0, 0.5f, 1));
    raw->OnPopulateMesh(vh);
    ASSERT_EQ(4, vh->get_currentVertCount());
    EXPECT_FLOAT_EQ(0.25f, Vertex(0).uv0.x);
    EXPECT_FLOAT_EQ(0.75f, Vertex(2).uv0.x);

    Ref<RawImage> plain = MakeGraphic<RawImage>(Vector2(10, 10));
    EXPECT_EQ(static_cast<ReravUveruv::Texture*>(ReravUveruv::UI::Graphic::s_DefaultMainTexture.Get()),
              plain->get_mainTexture().Get());
}
} // namespace UILibraryTests
