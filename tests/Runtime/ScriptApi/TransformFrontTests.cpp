// The Transform front class: rotations computed on the script side, RotateAround, the axes, the
// RectTransform parent warning and the child enumerator.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/RectTransform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ObjectApiTests
{
namespace
{
using ReravUveruv::Quaternion;
using ReravUveruv::Space;
using ReravUveruv::Vector3;

class TransformFrontTest : public ObjectApiTest
{
};

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
// The same rotation (q and -q alike).
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual)
{
    EXPECT_NEAR(1.0f, std::fabs(Quaternion::Dot(expected, actual)), 1e-5f);
}
} // namespace

TEST_F(TransformFrontTest, RotateTurnsAboutTheOwnAxesOrTheWorldAxes)
{
    Ref<GameObject> parentObject = Make("Parent");
    Ref<GameObject> childObject = Make("Child", parentObject);
    Ref<Transform> parent = parentObject->get_transform();
    Ref<Transform> child = childObject->get_transform();
    parent->set_rotation(Quaternion::Euler(0, 0, 90)); // the parent's up is the world's -x
    child->set_localRotation(Quaternion::Euler(30, 0, 0));
    const Vector3 upBefore = child->get_up();
    const Vector3 forwardBefore = child->get_forward();
    child->Rotate(0, 90, 0);
    // About its own up axis: up stays, forward turns to where right was.
    ExpectNear(upBefore, child->get_up());
    EXPECT_NEAR(0.0f, Vector3::Dot(forwardBefore, child->get_forward()), 1e-4f);
    ExpectSameRotation(Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 90, 0), child->get_localRotation());

    // With the identity rotation world and self rotations agree.
    Ref<Transform> a = Make("A")->get_transform();
    Ref<Transform> b = Make("B")->get_transform();
    a->Rotate(Vector3(10, 20, 30), Space::World);
    b->Rotate(Vector3(10, 20, 30), Space::Self);
    ExpectSameRotation(b->get_rotation(), a->get_rotation());
    // Under a rotation they differ: world turns about the world axes.
    child->set_rotation(Quaternion::Euler(0, 0, 90));
    child->Rotate(Vector3(0, 90, 0), Space::World);
    ExpectSameRotation(Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90), child->get_rotation());
}

TEST_F(TransformFrontTest, RotateAroundMovesAndTurnsAboutTheAxisThroughThePoint)
{
    Ref<Transform> t = Make("Orbiter")->get_transform();
    t->set_position(Vector3(3, 1, 2));
    t->set_rotation(Quaternion::Euler(0, 15, 0));
    const Quaternion rotationBefore = t->get_rotation();
    t->RotateAround(Vector3(1, 0, 1), Vector3(0, 1, 0), 0);
    ExpectNear(Vector3(3, 1, 2), t->get_position());
    ExpectSameRotation(rotationBefore, t->get_rotation());

    t->RotateAround(Vector3(1, 0, 1), Vector3(0, 1, 0), 180);
    // Mirrored through the point in x and z; the height stays.
    ExpectNear(Vector3(-1, 1, 0), t->get_position());
    ExpectSameRotation(Quaternion::Euler(0, 195, 0), t->get_rotation());
}

TEST_F(TransformFrontTest, EulerAnglesAndAxes)
{
    Ref<Transform> t = Make("Plain")->get_transform();
    ExpectNear(Vector3(0, 0, 1), t->get_forward());
    ExpectNear(Vector3(0, 1, 0), t->get_up());
    ExpectNear(Vector3(1, 0, 0), t->get_right());
    t->set_eulerAngles(Vector3(0, 90, 0));
    ExpectNear(Vector3(1, 0, 0), t->get_forward());
    ExpectNear(Vector3(0, 90, 0), t->get_eulerAngles(), 1e-3f);
    t->set_eulerAngles(Vector3(0, 0, 0));
    ExpectSameRotation(Quaternion::identity(), t->get_rotation());
    EXPECT_EQ(1.0f, t->get_rotation().w);

    t->set_localScale(Vector3(2, 2, 2));
    t->set_position(Vector3(1, 0, 0));
    ExpectNear(Vector3(3, 0, 0), t->TransformPoint(Vector3(1, 0, 0)));
    ExpectNear(Vector3(1, 0, 0), t->InverseTransformPoint(Vector3(3, 0, 0)));
    ExpectNear(Vector3(1, 0, 0), t->TransformDirection(Vector3(1, 0, 0)));
    ExpectNear(Vector3(2, 2, 2), t->get_lossyScale());
    t->LookAt(Vector3(1, 0, 5));
    ExpectNear(Vector3(0, 0, 1), t->get_forward());
}

TEST_F(TransformFrontTest, SettingTheParentOfARectTransformWarnsOnceAndStillReparents)
{
    Ref<GameObject> canvas = Make("Canvas");
    // A game object whose transform is fronted by the RectTransform class.
    Ref<GameObject> panel = Make("Panel");
    auto* native = static_cast<Korvo::GameObject*>(panel->GetCachedPtr());
    Korvo::Component* nativeTransform = native->QueryComponentTransform();
    ScriptingObject* oldWrapper = nativeTransform->GetCachedScriptingObject();
    ASSERT_EQ(nullptr, oldWrapper) << "no wrapper was made for the panel's transform yet";
    ScriptingObject* rect = scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::RectTransform>());
    ASSERT_EQ(rect, Scripting::ConnectScriptingWrapperToObject(rect, nativeTransform));
    Ref<Transform> panelTransform = panel->get_transform();
    ASSERT_EQ(rect, panelTransform.Get());

    ConsoleCapture console;
    panelTransform->set_parent(canvas->get_transform());
    EXPECT_EQ(1u, console.Lines().size());
    EXPECT_TRUE(console.Contains(ReravUveruv::kRectTransformParentWarning));
    EXPECT_TRUE(panelTransform->get_parent() == canvas->get_transform());

    console.Clear();
    Ref<GameObject> plain = Make("Plain");
    plain->get_transform()->set_parent(canvas->get_transform());
    EXPECT_EQ("", console.Text());
    EXPECT_TRUE(plain->get_transform()->get_parent() == canvas->get_transform());
    EXPECT_EQ(2, canvas->get_transform()->get_childCount());
    EXPECT_TRUE(plain->get_transform()->IsChildOf(canvas->get_transform()));
    EXPECT_TRUE(plain->get_transform()->get_root() == canvas->get_transform());
    EXPECT_EQ(1, plain->get_transform()->GetSiblingIndex());
    plain->get_transform()->SetAsFirstSibling();
    EXPECT_EQ(0, plain->get_transform()->GetSiblingIndex());
    EXPECT_TRUE(canvas->get_transform()->Find(String("Panel")) == panelTransform);
}

TEST_F(TransformFrontTest, TheChildEnumeratorWalksSiblingsReadingTheCountEachStep)
{
    Ref<GameObject> root = Make("Root");
    Ref<Transform> first = Make("First", root)->get_transform();
    Ref<Transform> second = Make("Second", root)->get_transform();
    Ref<Transform> third = Make("Third", root)->get_transform();
    Ref<IEnumerator> children = root->get_transform()->GetEnumerator();

    // Before the first step the enumerator asks for child -1, which the engine refuses.
    try
    {
        children->Current();
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ("ReravUveruv.KorvoException", thrown.GetTypeName());
    }

    std::vector<ScriptingObject*> walked;
    while (children->MoveNext())
    {
        walked.push_back(children->Current());
        if (walked.size() == 1)
            Make("Fourth", root); // added during the walk: the walk reaches it
    }
    ASSERT_EQ(4u, walked.size());
    EXPECT_EQ(first.Get(), walked[0]);
    EXPECT_EQ(second.Get(), walked[1]);
    EXPECT_EQ(third.Get(), walked[2]);
    EXPECT_EQ("Fourth", static_cast<Transform*>(walked[3])->get_gameObject()->get_name().ToUTF8());

    children->Reset();
    ASSERT_TRUE(children->MoveNext());
    EXPECT_EQ(first.Get(), children->Current());
}
}

namespace ObjectApiTests
{
namespace
{
using ReravUveruv::Vector2;

// A native game object with a rect transform under `parent`, and its script front.
UI::RectTransform* MakeNativeRect(const char* name, UI::RectTransform* parent)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
    go->AddComponentInternal(rect);
    if (parent != nullptr)
        rect->SetParent(parent, ::Transform::kKeepLocalPose);
    go->Activate();
    return rect;
}

Ref<ReravUveruv::RectTransform> FrontOf(UI::RectTransform* rect)
{
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(rect);
    EXPECT_EQ(scripting_object_get_class(wrapper), ScriptRuntime::ClassOf<ReravUveruv::RectTransform>());
    return Ref<ReravUveruv::RectTransform>(static_cast<ReravUveruv::RectTransform*>(wrapper));
}

void ExpectVector2(const Vector2& expected, const Vector2& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
}
} // namespace

TEST_F(TransformFrontTest, RectTransformEdgeAndOffsetHelpersWriteTheNativeFields)
{
    UI::RectTransform* parent = MakeNativeRect("Panel", nullptr);
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    Ref<ReravUveruv::RectTransform> rect = FrontOf(MakeNativeRect("Item", parent));

    rect->SetInsetAndSizeFromParentEdge(2, 10.0f, 30.0f);
    ExpectVector2(Vector2(0.5f, 1.0f), rect->get_anchorMin());
    ExpectVector2(Vector2(0.5f, 1.0f), rect->get_anchorMax());
    ExpectVector2(Vector2(100.0f, 30.0f), rect->get_sizeDelta());
    ExpectVector2(Vector2(0.0f, -25.0f), rect->get_anchoredPosition());
    rect->SetInsetAndSizeFromParentEdge(0, 4.0f, 20.0f); // left: inset + size x pivot
    ExpectVector2(Vector2(0.0f, 1.0f), rect->get_anchorMin());
    ExpectVector2(Vector2(14.0f, -25.0f), rect->get_anchoredPosition());

    // Stretched across the parent's width, 60 wide at a 200-wide parent.
    rect->set_anchorMin(Vector2(0.0f, 0.5f));
    rect->set_anchorMax(Vector2(1.0f, 0.5f));
    rect->SetSizeWithCurrentAnchors(0, 60.0f);
    ExpectVector2(Vector2(-140.0f, 30.0f), rect->get_sizeDelta());
    EXPECT_NEAR(60.0f, rect->get_rect().width(), 1e-4f);
    ExpectVector2(Vector2(200.0f, 100.0f), rect->GetParentSize());
    ExpectVector2(Vector2(0.0f, 0.0f), FrontOf(parent)->GetParentSize()); // no parent

    // Offsets move one corner and leave the other in place.
    rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
    rect->set_pivot(Vector2(0.5f, 0.5f));
    // The right edge in the parent's space: the pivot point plus the rectangle's right end.
    auto rightEdge = [&rect] { return rect->get_localPosition().x + rect->get_rect().x() + rect->get_rect().width(); };
    const float right = rightEdge();
    rect->set_offsetMin(Vector2(-40.0f, -10.0f));
    EXPECT_NEAR(right, rightEdge(), 1e-3f) << "the right edge stays";
    // Both corners 40 outside the stretched anchors (0 and 200), 10 around the middle in height.
    rect->set_offsetMax(Vector2(40.0f, 10.0f));
    EXPECT_NEAR(280.0f, rect->get_rect().width(), 1e-3f);
    EXPECT_NEAR(20.0f, rect->get_rect().height(), 1e-3f);
    EXPECT_NEAR(-140.0f, rect->get_localPosition().x + rect->get_rect().x(), 1e-3f);

    rect->set_anchoredPosition3D(Vector3(1.0f, 2.0f, 3.0f));
    ExpectNear(Vector3(1.0f, 2.0f, 3.0f), rect->get_anchoredPosition3D());
    EXPECT_NEAR(3.0f, rect->get_localPosition().z, 1e-6f);
}

TEST_F(TransformFrontTest, RectTransformCornersRejectNullAndShortArrays)
{
    UI::RectTransform* native = MakeNativeRect("Item", nullptr);
    native->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Ref<ReravUveruv::RectTransform> rect = FrontOf(native);

    ConsoleCapture console;
    rect->GetLocalCorners(nullptr);
    Ref<ScriptRuntime::Array<Vector3>> shortArray = ScriptRuntime::NewArray<Vector3>(3);
    (*shortArray)[0] = Vector3(7.0f, 7.0f, 7.0f);
    rect->GetWorldCorners(shortArray);
    EXPECT_EQ(2u, console.Lines().size());
    EXPECT_TRUE(console.Contains(ReravUveruv::kRectTransformCornersError));
    ExpectNear(Vector3(7.0f, 7.0f, 7.0f), (*shortArray)[0]);

    Ref<ScriptRuntime::Array<Vector3>> corners = ScriptRuntime::NewArray<Vector3>(4);
    rect->GetLocalCorners(corners);
    ExpectNear(Vector3(-50.0f, -50.0f, 0.0f), (*corners)[0]);
    ExpectNear(Vector3(-50.0f, 50.0f, 0.0f), (*corners)[1]);
    ExpectNear(Vector3(50.0f, 50.0f, 0.0f), (*corners)[2]);
    ExpectNear(Vector3(50.0f, -50.0f, 0.0f), (*corners)[3]);
    rect->GetWorldCorners(corners);
    ExpectNear(Vector3(-40.0f, -50.0f, 0.0f), (*corners)[0]);
    ExpectNear(Vector3(60.0f, -50.0f, 0.0f), (*corners)[3]);
}

TEST_F(TransformFrontTest, RectTransformTellsTheReapplyListenersOnAwake)
{
    UI::RectTransform* native = MakeNativeRect("Item", nullptr);
    std::vector<ScriptingObject*> told;
    auto listener = ReravUveruv::RectTransform::ReapplyDrivenProperties::From(
        [&told](Ref<ReravUveruv::RectTransform> driven) { told.push_back(driven.Get()); });
    ReravUveruv::RectTransform::add_reapplyDrivenProperties(listener);
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    ReravUveruv::RectTransform::remove_reapplyDrivenProperties(listener);
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(native), told[0]);
}
} // namespace ObjectApiTests
