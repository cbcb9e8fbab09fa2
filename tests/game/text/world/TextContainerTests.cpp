// The text container: anchors and pivots, corners and the normal, which setters notify and clear
// the default flags, and how it takes its size on wake.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

namespace TextWorldTests
{
using namespace Game::Text;
using ReravUveruv::Rect;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

class TextContainerTest : public TextKitTests::TextKitTest
{
protected:
    Ref<TextContainer> MakeContainer(const char* name = "Container")
    {
        GameObjectRef go = ReravUveruv::GameObject::New(String(name));
        return go->AddComponent<TextContainer>();
    }
    // A container of the size with the transform's flag cleared, so that a test sees what sets it.
    Ref<TextContainer> MakeSized(float width, float height)
    {
        Ref<TextContainer> c = MakeContainer();
        c->set_size(Vector2(width, height));
        Settle(c);
        return c;
    }
    static void Settle(const Ref<TextContainer>& c)
    {
        c->set_hasChanged(false);
        c->get_transform()->set_hasChanged(false);
    }
    static void ExpectNear(Vector3 actual, Vector3 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
};

TEST_F(TextContainerTest, AnchorsMapToAndFromPivots)
{
    const struct
    {
        TextContainerAnchors anchor;
        Vector2 pivot;
    } rows[] = {
        {TextContainerAnchors::TopLeft, {0, 1}},    {TextContainerAnchors::Top, {0.5f, 1}},
        {TextContainerAnchors::TopRight, {1, 1}},   {TextContainerAnchors::Left, {0, 0.5f}},
        {TextContainerAnchors::Middle, {0.5f, 0.5f}}, {TextContainerAnchors::Right, {1, 0.5f}},
        {TextContainerAnchors::BottomLeft, {0, 0}}, {TextContainerAnchors::Bottom, {0.5f, 0}},
        {TextContainerAnchors::BottomRight, {1, 0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.anchor));
        EXPECT_EQ(TextContainer::GetAnchorPosition(row.pivot), row.anchor);
        const Vector2 pivot = TextContainer::GetPivot(row.anchor);
        EXPECT_EQ(pivot.x, row.pivot.x);
        EXPECT_EQ(pivot.y, row.pivot.y);
    }
    EXPECT_EQ(TextContainer::GetAnchorPosition(Vector2(0.5f, 0.5000001f)), TextContainerAnchors::Middle);
    EXPECT_EQ(TextContainer::GetAnchorPosition(Vector2(0.3f, 0.7f)), TextContainerAnchors::Custom);
    for (TextContainerAnchors outside : {TextContainerAnchors::Custom, TextContainerAnchors(-1), TextContainerAnchors(10)})
    {
        EXPECT_EQ(TextContainer::GetPivot(outside).x, 0.0f);
        EXPECT_EQ(TextContainer::GetPivot(outside).y, 0.0f);
    }
}

TEST_F(TextContainerTest, PivotAndAnchorSettersNotifyOnlyOnChange)
{
    Ref<TextContainer> c = MakeSized(10, 10);
    c->set_pivot(Vector2(0.5f, 0.5f));
    EXPECT_EQ(c->get_anchorPosition(), TextContainerAnchors::Middle);
    Settle(c);
    c->set_pivot(Vector2(0.5f, 0.5000001f));
    EXPECT_FALSE(c->get_hasChanged()) << "approximately equal";
    EXPECT_EQ(c->get_pivot().y, 0.5f);

    c->set_pivot(Vector2(0.3f, 0.7f));
    EXPECT_TRUE(c->get_hasChanged());
    EXPECT_TRUE(c->get_transform()->get_hasChanged());
    EXPECT_EQ(c->get_anchorPosition(), TextContainerAnchors::Custom);

    c->set_anchorPosition(TextContainerAnchors::TopRight);
    EXPECT_EQ(c->get_pivot().x, 1.0f);
    EXPECT_EQ(c->get_pivot().y, 1.0f);
    c->set_anchorPosition(TextContainerAnchors::Custom);
    EXPECT_EQ(c->get_pivot().x, 0.0f);
    EXPECT_EQ(c->get_pivot().y, 0.0f);
    ExpectNear(c->get_corners()[2], Vector3(10, 10, 0));
    Settle(c);
    c->set_anchorPosition(TextContainerAnchors::Custom);
    EXPECT_FALSE(c->get_hasChanged());
}

TEST_F(TextContainerTest, CornersFollowPivotAndSizeNotMargins)
{
    Ref<TextContainer> c = MakeContainer();
    c->set_size(Vector2(100, 40));
    c->set_pivot(Vector2(0.25f, 0.75f));
    c->set_margins(Vector4(5, 6, 7, 8));
    const auto& corners = c->get_corners();
    ExpectNear(corners[0], Vector3(-25, -30, 0));
    ExpectNear(corners[1], Vector3(-25, 10, 0));
    ExpectNear(corners[2], Vector3(75, 10, 0));
    ExpectNear(corners[3], Vector3(75, -30, 0));
}

TEST_F(TextContainerTest, WorldCornersTakePositionAndRotationButNotScale)
{
    Ref<TextContainer> c = MakeContainer();
    Ref<ReravUveruv::Transform> t = c->get_transform();
    t->set_position(Vector3(1, 2, 3));
    t->set_localScale(Vector3(2, 2, 2));
    t->set_rotation(ReravUveruv::Quaternion::Euler(0, 0, 90));
    c->set_size(Vector2(4, 2)); // pivot (0.5, 0.5)
    const auto& world = c->GetWorldCorners();
    // Local (-2, -1) turned a quarter about z is (1, -2).
    ExpectNear(world[0], Vector3(2, 0, 3));
    ExpectNear(world[2], Vector3(0, 4, 3));
    // Unnormalised: the edges are 2 and 4 long.
    ExpectNear(c->get_normal(), Vector3(0, 0, -8));

    c->set_size(Vector2(0, 0));
    ExpectNear(c->get_normal(), Vector3(0, 0, 0));
}

TEST_F(TextContainerTest, WithoutATransformTheWorldCornersAndNormalStay)
{
    Ref<TextContainer> c = MakeSized(4, 2);
    const Vector3 before = c->get_worldCorners()[0];
    const Vector3 normal = c->get_normal();
    c->m_transform = nullptr;
    c->set_size(Vector2(40, 20));
    ExpectNear(c->GetWorldCorners()[0], before);
    ExpectNear(c->get_normal(), normal);
    ExpectNear(c->get_corners()[0], Vector3(-20, -10, 0)); // the local corners still follow
}

TEST_F(TextContainerTest, SizeSettersAndTheDefaultFlags)
{
    Ref<TextContainer> c = MakeContainer(); // unsized on wake
    ASSERT_TRUE(c->get_isDefaultWidth());
    ASSERT_TRUE(c->get_isDefaultHeight());
    Settle(c);

    c->set_width(0); // the current value
    EXPECT_TRUE(c->get_hasChanged());
    EXPECT_TRUE(c->get_transform()->get_hasChanged());
    EXPECT_FALSE(c->get_isDefaultWidth());
    EXPECT_TRUE(c->get_isDefaultHeight());
    Settle(c);
    c->set_height(0);
    EXPECT_TRUE(c->get_hasChanged());
    EXPECT_FALSE(c->get_isDefaultHeight());

    Ref<TextContainer> fitted = MakeContainer("Fitted");
    fitted->set_rect(Rect(1, 2, 30, 40));
    EXPECT_TRUE(fitted->get_hasChanged());
    EXPECT_TRUE(fitted->get_isDefaultWidth()) << "a rect never clears the defaults";
    EXPECT_TRUE(fitted->get_isDefaultHeight());
    Settle(fitted);
    fitted->set_rect(Rect(1, 2, 30, 40));
    EXPECT_FALSE(fitted->get_hasChanged()) << "exact comparison";
    fitted->set_rect(Rect(1, 2, 30, 40.00001f));
    EXPECT_TRUE(fitted->get_hasChanged());
    Settle(fitted);

    fitted->set_size(Vector2(30.000002f, 40.00001f));
    EXPECT_FALSE(fitted->get_hasChanged()) << "approximately equal: nothing";
    EXPECT_TRUE(fitted->get_isDefaultWidth());
    fitted->set_size(Vector2(50, 60));
    EXPECT_TRUE(fitted->get_hasChanged());
    EXPECT_FALSE(fitted->get_isDefaultWidth());
    EXPECT_FALSE(fitted->get_isDefaultHeight());
    EXPECT_EQ(fitted->get_rect().x(), 1.0f) << "x and y kept";
    EXPECT_EQ(fitted->get_rect().y(), 2.0f);
    Settle(fitted);

    fitted->set_isAutoFitting(false);
    EXPECT_FALSE(fitted->get_isAutoFitting());
    EXPECT_FALSE(fitted->get_hasChanged());
    EXPECT_FALSE(fitted->get_transform()->get_hasChanged());

    fitted->set_margins(Vector4(1, 1, 1, 1.000001f));
    EXPECT_TRUE(fitted->get_hasChanged());
    Settle(fitted);
    fitted->set_margins(Vector4(1, 1, 1, 1));
    EXPECT_FALSE(fitted->get_hasChanged());
    fitted->OnValidate();
    EXPECT_TRUE(fitted->get_hasChanged());
}

TEST_F(TextContainerTest, WakeKeepsAStoredSizeAndTreatsAHalfSizeAsUnsized)
{
    GameObjectRef sized = ReravUveruv::GameObject::New(String("Sized"));
    sized->SetActive(false);
    Ref<TextContainer> kept = sized->AddComponent<TextContainer>();
    kept->m_rect = Rect(0, 0, 12, 8);
    kept->m_margins = Vector4(1, 2, 3, 4);
    sized->SetActive(true);
    EXPECT_FALSE(kept->get_isDefaultWidth());
    EXPECT_FALSE(kept->get_isDefaultHeight());
    EXPECT_EQ(kept->get_margins().y, 2.0f);
    EXPECT_EQ(kept->get_width(), 12.0f);

    GameObjectRef half = ReravUveruv::GameObject::New(String("Half"));
    half->SetActive(false);
    Ref<TextContainer> unsized = half->AddComponent<TextContainer>();
    unsized->m_rect = Rect(0, 0, 12, 0);
    unsized->m_margins = Vector4(1, 2, 3, 4);
    unsized->m_anchorPosition = TextContainerAnchors::BottomRight;
    half->SetActive(true);
    EXPECT_TRUE(unsized->get_isDefaultWidth());
    EXPECT_TRUE(unsized->get_isDefaultHeight());
    EXPECT_EQ(unsized->get_width(), 0.0f);
    EXPECT_EQ(unsized->get_margins().x, 0.0f);
    EXPECT_EQ(unsized->get_pivot().x, 1.0f);
    EXPECT_EQ(unsized->get_pivot().y, 0.0f);
}

TEST_F(TextContainerTest, WakeTakesTheTextsOldLineLength)
{
    GameObjectRef go = ReravUveruv::GameObject::New(String("Old Label"));
    go->SetActive(false);
    Ref<TextContainer> c = go->AddComponent<TextContainer>();
    Ref<Lumitext> text = go->AddComponent<Lumitext>();
    EXPECT_EQ(text->get_lineLength(), 72.0f) << "never set";
    text->m_lineLength = 50;
    text->m_anchor = 2;
    c->m_rect = Rect(0, 0, 0, 7);
    go->SetActive(true);
    EXPECT_TRUE(log->Take(LogType_Warning, "line length"));
    EXPECT_FALSE(c->get_isDefaultWidth());
    EXPECT_TRUE(c->get_isDefaultHeight());
    EXPECT_EQ(c->get_anchorPosition(), TextContainerAnchors::TopRight);
    EXPECT_EQ(c->get_width(), 50.0f);
    EXPECT_EQ(c->get_height(), 7.0f) << "the height stays as stored";
    ExpectNear(c->get_corners()[0], Vector3(-50, -7, 0));

    text->set_lineLength(10);
    EXPECT_TRUE(log->Take(LogType_Warning, "now controlled by the size of the text container"));
    EXPECT_EQ(text->get_lineLength(), 50.0f) << "nothing stored";

    GameObjectRef fresh = ReravUveruv::GameObject::New(String("New Label"));
    Ref<Lumitext> woken = fresh->AddComponent<Lumitext>();
    Ref<TextContainer> added = fresh->GetComponent<TextContainer>();
    ASSERT_TRUE(added) << "added by the text's wake";
    EXPECT_TRUE(added->get_isDefaultWidth()) << "72 stands for never set";
    EXPECT_EQ(woken->get_textContainer().Get(), added.Get());
    Ref<ReravUveruv::MeshFilter> filter = fresh->GetComponent<ReravUveruv::MeshFilter>();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(fresh->GetComponent<ReravUveruv::MeshRenderer>());
    ASSERT_TRUE(woken->get_mesh());
    EXPECT_EQ(filter->get_sharedMesh().Get(), woken->get_mesh().Get());
    EXPECT_EQ(int(woken->get_mesh()->get_hideFlags()), 61);
    EXPECT_EQ(int(filter->get_hideFlags()), 2);
    EXPECT_FALSE(log->Take(LogType_Warning, "line length"));
}
} // namespace TextWorldTests
