// The Transform front class: rotations computed on the script side, RotateAround, the axes, the
// RectTransform parent warning and the child enumerator.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"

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
