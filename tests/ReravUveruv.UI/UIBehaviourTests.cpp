// UIBehaviour: the engine's messages reach the hooks of a subclass through the base's registration,
// and the active and destroyed questions.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::EventSystems::UIBehaviour;

// Overrides every hook; registers none of its own.
class HookRecorder final : public UIBehaviour
{
    KORVO_SCRIPT_CLASS(HookRecorder, UIBehaviour)
public:
    void Awake() override { ElementLog().push_back("Awake"); }
    void OnEnable() override { ElementLog().push_back("OnEnable"); }
    void Start() override { ElementLog().push_back("Start"); }
    void OnDisable() override { ElementLog().push_back("OnDisable"); }
    void OnDestroy() override { ElementLog().push_back("OnDestroy"); }
    void OnRectTransformDimensionsChange() override { ElementLog().push_back("OnRectTransformDimensionsChange"); }
    void OnBeforeTransformParentChanged() override { ElementLog().push_back("OnBeforeTransformParentChanged"); }
    void OnTransformParentChanged() override { ElementLog().push_back("OnTransformParentChanged"); }
    void OnDidApplyAnimationProperties() override { ElementLog().push_back("OnDidApplyAnimationProperties"); }
    void OnCanvasGroupChanged() override { ElementLog().push_back("OnCanvasGroupChanged"); }
    void OnCanvasHierarchyChanged() override { ElementLog().push_back("OnCanvasHierarchyChanged"); }
};

class UIBehaviourTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("UIBehaviourTests.dll"))
            ScriptRuntime::RegisterImage("UIBehaviourTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<HookRecorder>("UITests", "HookRecorder");
            });
    }
};
} // namespace

TEST_F(UIBehaviourTest, EngineMessagesReachTheHooks)
{
    Ref<ObjectApiTests::GameObject> parent = Make("Parent");
    Ref<ObjectApiTests::GameObject> panel = Make("Panel");
    Ref<HookRecorder> recorder = Add<HookRecorder>(panel);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"Awake", "OnEnable"}));
    loop->Frame();
    EXPECT_EQ(ElementLog().back(), "Start");

    ElementLog().clear();
    panel->get_transform()->SetParent(parent->get_transform(), false);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"OnBeforeTransformParentChanged", "OnTransformParentChanged"}));

    ElementLog().clear();
    Korvo::GameObject& native = ScriptComponentTests::NativeOf(recorder.Get())->GetGameObject();
    for (const MessageIdentifier* message : {&kOnRectTransformDimensionsChange, &kCanvasGroupChanged, &kCanvasHierarchyChanged})
    {
        MessageData data;
        native.SendMessageAny(*message, data);
    }
    panel->SendMessage(String("OnDidApplyAnimationProperties"));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"OnRectTransformDimensionsChange", "OnCanvasGroupChanged",
                                                      "OnCanvasHierarchyChanged", "OnDidApplyAnimationProperties"}));

    ElementLog().clear();
    ReravUveruv::Object::DestroyImmediate(panel);
    ASSERT_GE(ElementLog().size(), 2u); // the engine detaches the destroyed child afterwards
    EXPECT_EQ(ElementLog()[0], "OnDisable");
    EXPECT_EQ(ElementLog()[1], "OnDestroy");
}

TEST_F(UIBehaviourTest, ActiveNeedsAnActiveObjectAndDestroyedOutlivesTheObject)
{
    Ref<ObjectApiTests::GameObject> panel = Make("Panel");
    Ref<HookRecorder> recorder = Add<HookRecorder>(panel);
    EXPECT_TRUE(recorder->IsActive());
    recorder->set_enabled(false);
    EXPECT_FALSE(recorder->IsActive());
    recorder->set_enabled(true);
    panel->SetActive(false);
    EXPECT_TRUE(recorder->get_enabled());
    EXPECT_FALSE(recorder->IsActive());

    EXPECT_FALSE(recorder->IsDestroyed());
    ReravUveruv::Object::DestroyImmediate(panel);
    EXPECT_TRUE(recorder->IsDestroyed());
    EXPECT_NE(recorder.Get(), nullptr);
}
} // namespace UILibraryTests
