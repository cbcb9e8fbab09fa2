// The rect transform: rectangles from anchors, pivot and size under a parent, near-equal setters,
// the local position feeding back into the anchored position, the dimension-change messages that
// stop at unchanged children, re-parenting in place, and the stored layout.
#include "Runtime/UI/RectTransform.h"

#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Shared/TypeTreeNames.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/UI/UITestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using UI::RectTransform;

namespace
{
class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        root = uitest::MakeRect("Root");
        root->SetSizeDelta(Vector2f(200.0f, 100.0f));
        uitest::DimensionChanges().clear();
    }
    void TearDown() override { uitest::DestroyHierarchy(root); }

    static int ChangesOf(const RectTransform* rect)
    {
        const auto& log = uitest::DimensionChanges();
        return int(std::count(log.begin(), log.end(), rect));
    }
    static void ExpectRect(const Rectf& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(r.x, x);
        EXPECT_FLOAT_EQ(r.y, y);
        EXPECT_FLOAT_EQ(r.width, w);
        EXPECT_FLOAT_EQ(r.height, h);
    }

    RectTransform* root = nullptr;
};
} // namespace

TEST_F(RectTransformTest, DefaultsAndStretchAnchorsUnderAParent)
{
    RectTransform* child = uitest::MakeRect("Child", root);
    EXPECT_EQ(child->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    ExpectRect(root->GetRect(), -100.0f, -50.0f, 200.0f, 100.0f);
    ExpectRect(child->GetRect(), -50.0f, -50.0f, 100.0f, 100.0f);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    child->SetAnchorMin(Vector2f(0.0f, 0.0f));
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    child->SetSizeDelta(Vector2f(0.0f, 0.0f));
    ExpectRect(child->GetRect(), -100.0f, -50.0f, 200.0f, 100.0f);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    // A pivot in the lower-left corner moves the local position there.
    child->SetPivot(Vector2f(0.0f, 0.0f));
    ExpectRect(child->GetRect(), 0.0f, 0.0f, 200.0f, 100.0f);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(-100.0f, -50.0f, 0.0f));
}

TEST_F(RectTransformTest, NearlyEqualValuesChangeNothing)
{
    struct Case
    {
        Vector2f a, b;
        bool equal;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f + 1e-7f, 0.5f}, true},
        {{0.0f, 0.0f}, {7.9e-5f, 0.0f}, true},
        {{0.0f, 0.0f}, {8.1e-5f, 0.0f}, false},
        {{1000.0f, 0.0f}, {1000.0005f, 0.0f}, true},
        {{1000.0f, 0.0f}, {1000.01f, 0.0f}, false},
        {{0.0f, 5.0f}, {0.0f, 5.001f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::CompareIgnoreLeastSignificantBits(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;

    RectTransform* child = uitest::MakeRect("Child", root);
    uitest::DimensionChanges().clear();
    const int pending = child->GetPendingChanges();
    child->SetHasChanged(false);
    child->SetAnchorMin(Vector2f(0.5f + 1e-7f, 0.5f));
    EXPECT_EQ(child->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_FALSE(child->GetHasChanged());
    EXPECT_EQ(child->GetPendingChanges(), pending);
    EXPECT_TRUE(uitest::DimensionChanges().empty());
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    RectTransform* child = uitest::MakeRect("Child", root);
    child->SetAnchoredPosition(Vector2f(5.0f, 7.0f));
    const Rectf before = child->GetRect();
    child->SetLocalPosition(child->GetLocalPosition() + Vector3f(10.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(child->GetAnchoredPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(child->GetAnchoredPosition().y, 7.0f);
    EXPECT_EQ(child->GetRect(), before);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(15.0f, 7.0f, 0.0f));
}

TEST_F(RectTransformTest, DimensionChangesStopAtUnchangedChildren)
{
    auto stretch = [](RectTransform* r) {
        r->SetAnchorMin(Vector2f(0.0f, 0.0f));
        r->SetAnchorMax(Vector2f(1.0f, 1.0f));
        r->SetSizeDelta(Vector2f(0.0f, 0.0f));
        return r;
    };
    RectTransform* stretched = stretch(uitest::MakeRect("Stretched", root));
    RectTransform* fixed = uitest::MakeRect("Fixed", root);
    RectTransform* belowFixed = stretch(uitest::MakeRect("BelowFixed", fixed));
    RectTransform* belowStretched = stretch(uitest::MakeRect("BelowStretched", stretched));
    uitest::DimensionChanges().clear();

    root->SetSizeDelta(Vector2f(300.0f, 100.0f));
    EXPECT_EQ(ChangesOf(root), 1);
    EXPECT_EQ(ChangesOf(stretched), 1);
    EXPECT_EQ(ChangesOf(belowStretched), 1);
    EXPECT_EQ(ChangesOf(fixed), 0) << "a fixed-size child keeps its rect";
    EXPECT_EQ(ChangesOf(belowFixed), 0) << "and its children are not visited";
    // Children are told before their parent.
    const auto& log = uitest::DimensionChanges();
    EXPECT_LT(std::find(log.begin(), log.end(), belowStretched), std::find(log.begin(), log.end(), stretched));
    EXPECT_EQ(log.back(), root);
    ExpectRect(belowStretched->GetRect(), -150.0f, -50.0f, 300.0f, 100.0f);
}

TEST_F(RectTransformTest, TheLayoutSendsChangeMask65WithoutFeedingBack)
{
    RectTransform* child = uitest::MakeRect("Child", root);
    Transform* plain = uitest::MakePlain("Plain", child);
    uitest::PlainTransformChanges().clear();
    child->SetAnchoredPosition(Vector2f(3.0f, 0.0f));
    // The plain child hears its parent's mask with the position and from-an-ancestor bits added.
    ASSERT_EQ(uitest::PlainTransformChanges().size(), 1u);
    EXPECT_EQ(uitest::PlainTransformChanges()[0], 65 | 0x100);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(3.0f, 0.0f)) << "its own layout change does not feed back";
    (void)plain;
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceAndSize)
{
    RectTransform* other = uitest::MakeRect("Other");
    other->SetSizeDelta(Vector2f(400.0f, 400.0f));
    other->SetLocalPosition(Vector3f(50.0f, 20.0f, 0.0f));
    RectTransform* child = uitest::MakeRect("Child", root);
    child->SetAnchorMin(Vector2f(0.0f, 0.0f));
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    child->SetSizeDelta(Vector2f(-20.0f, -20.0f));
    const Vector3f world = child->GetPosition();
    const Rectf rect = child->GetRect();

    ASSERT_TRUE(child->SetParent(other, Transform::kKeepWorldPose));
    EXPECT_NEAR(child->GetPosition().x, world.x, 1e-3f);
    EXPECT_NEAR(child->GetPosition().y, world.y, 1e-3f);
    EXPECT_FLOAT_EQ(child->GetRect().width, rect.width);
    EXPECT_FLOAT_EQ(child->GetRect().height, rect.height);
    // Under the bigger parent the stretch needs a more negative size delta.
    EXPECT_FLOAT_EQ(child->GetSizeDelta().x, -220.0f);
    uitest::DestroyHierarchy(other);
}

TEST_F(RectTransformTest, TheLayoutFieldsFollowTheTransformAndRoundTrip)
{
    RectTransform* child = uitest::MakeRect("Child", root);
    child->SetAnchorMin(Vector2f(0.1f, 0.2f));
    child->SetAnchorMax(Vector2f(0.3f, 0.4f));
    child->SetAnchoredPosition(Vector2f(5.0f, 6.0f));
    child->SetSizeDelta(Vector2f(7.0f, 8.0f));
    child->SetPivot(Vector2f(0.25f, 0.75f));

    TypeTree tree;
    GenerateTypeTree(*child, &tree);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    const std::vector<std::string> layout(names.end() - 5, names.end());
    EXPECT_EQ(layout, (std::vector<std::string>{"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"}));
    EXPECT_EQ(names.front(), "m_GameObject");

    RectTransform* copy = ProduceObject<RectTransform>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFile(*child), *copy));
    EXPECT_EQ(copy->GetAnchorMin(), Vector2f(0.1f, 0.2f));
    EXPECT_EQ(copy->GetAnchorMax(), Vector2f(0.3f, 0.4f));
    EXPECT_EQ(copy->GetAnchoredPosition(), Vector2f(5.0f, 6.0f));
    EXPECT_EQ(copy->GetSizeDelta(), Vector2f(7.0f, 8.0f));
    EXPECT_EQ(copy->GetPivot(), Vector2f(0.25f, 0.75f));
    DestroySingleObject(copy);
}

TEST_F(RectTransformTest, ResetRestoresTheDefaults)
{
    RectTransform* child = uitest::MakeRect("Child", root);
    child->SetSizeDelta(Vector2f(1.0f, 2.0f));
    child->SetPivot(Vector2f(0.0f, 1.0f));
    child->Reset();
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(child->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(child->GetAnchorMax(), Vector2f(0.5f, 0.5f));
}

TEST_F(RectTransformTest, AddedBesideASpriteRendererItTakesTheSpritesSizeAndPivot)
{
    RectTransform* rect = uitest::MakeRect("Sprite", root);
    SpriteRenderer* renderer = ProduceObject<SpriteRenderer>();
    rect->GetGameObject().AddComponentInternal(renderer);
    rect->SmartReset();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1.0f, 1.0f)) << "no sprite";

    Sprite* sprite = ProduceObject<Sprite>();
    sprite->Initialize(nullptr, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, nullptr);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    rect->SmartReset();
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 0.64f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 0.32f);
    EXPECT_NEAR(rect->GetPivot().x, 0.25f, 1e-5f);
    EXPECT_NEAR(rect->GetPivot().y, 0.5f, 1e-5f);

    // Without pixels per unit the sprite has no size: nothing changes.
    Sprite* unitless = ProduceObject<Sprite>();
    unitless->Initialize(nullptr, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 0, 0, kSpriteMeshTypeFullRect,
                         Vector4f(0, 0, 0, 0), false, nullptr);
    renderer->SetSprite(PPtr<Sprite>(unitless));
    rect->SmartReset();
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 0.64f);
    renderer->SetSprite(PPtr<Sprite>());
    DestroySingleObject(sprite);
    DestroySingleObject(unitless);
}
