// The once-per-frame rebuild pass: stage order, parents first, exceptions, duplicates, destroyed
// elements, the refusals inside a running loop, elements that join during a stage, the clippers,
// and the pass run from the canvas's before-render event.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::UI::ClipperRegistry;
using ReravUveruv::UI::IClipper;

class RecordingClipper final : public ScriptingObject, public IClipper
{
    KORVO_SCRIPT_CLASS(RecordingClipper, ScriptingObject)
public:
    void PerformClipping() override { ElementLog().push_back("clip"); }
};

void Pass() { ReravUveruv::Canvas::SendWillRenderCanvases(); }

// Index of the first log line equal to the text, or -1.
int LogIndex(const std::string& text)
{
    auto found = std::find(ElementLog().begin(), ElementLog().end(), text);
    return found == ElementLog().end() ? -1 : int(found - ElementLog().begin());
}
int LogCount(const std::string& text) { return int(std::count(ElementLog().begin(), ElementLog().end(), text)); }

class CanvasUpdateRegistryTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("UIRegistryTests.dll"))
            ScriptRuntime::RegisterImage("UIRegistryTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RecordingClipper>("UITests", "RecordingClipper").Implements<IClipper>();
            });
    }
};
} // namespace

TEST_F(CanvasUpdateRegistryTest, StagesAreNumberedInTheirRunOrder)
{
    EXPECT_EQ(int(CanvasUpdate::BeforeLayout), 0);
    EXPECT_EQ(int(CanvasUpdate::Layout), 1);
    EXPECT_EQ(int(CanvasUpdate::AfterLayout), 2);
    EXPECT_EQ(int(CanvasUpdate::BeforeRender), 3);
    EXPECT_EQ(int(CanvasUpdate::LateBeforeRender), 4);
    EXPECT_EQ(int(CanvasUpdate::StageCount), 5);
}

TEST_F(CanvasUpdateRegistryTest, PassRunsLayoutParentsFirstThenClippersThenGraphics)
{
    Ref<TestElement> root = MakeElement("root");
    Ref<TestElement> child = MakeElement("child", root->get_gameObject());
    Ref<TestElement> grandchild = MakeElement("grandchild", child->get_gameObject());
    Ref<TestElement> painted = MakeElement("painted");
    Ref<RecordingClipper> clipper = ScriptRuntime::New<RecordingClipper>();
    ClipperRegistry::Register(clipper.Get());
    ClipperRegistry::Register(clipper.Get()); // once only
    ClipperRegistry::Register(nullptr);
    EXPECT_EQ(ClipperRegistry::get_instance()->clippers.Count(), 1);

    // Deepest first, and the same element twice.
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(grandchild.Get()));
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(child.Get()));
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(root.Get()));
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(child.Get()));
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(painted.Get());
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(painted.Get()));

    Pass();
    EXPECT_EQ(ElementLog(),
              (std::vector<std::string>{"root:0", "child:0", "grandchild:0", "root:1", "child:1", "grandchild:1",
                                        "root:2", "child:2", "grandchild:2", "root:layout-done", "child:layout-done",
                                        "grandchild:layout-done", "clip", "painted:3", "painted:4",
                                        "painted:graphic-done"}));
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());

    // The queues are empty afterwards; only the clipper runs again.
    ElementLog().clear();
    ClipperRegistry::Unregister(clipper.Get());
    Pass();
    EXPECT_TRUE(ElementLog().empty());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}

TEST_F(CanvasUpdateRegistryTest, ThrowingRebuildIsLoggedWithItsTransformAndThePassGoesOn)
{
    Ref<TestElement> failing = MakeElement("failing");
    Ref<TestElement> other = MakeElement("other");
    failing->throwAtStage = 0;
    Ref<TestElement> painter = MakeElement("painter");
    painter->throwAtStage = 3;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(failing.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(other.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(painter.Get());

    Pass();
    for (const char* line : {"failing:0", "other:0", "failing:1", "failing:2", "other:2", "painter:3", "painter:4",
                             "painter:graphic-done"})
        EXPECT_EQ(LogCount(line), 1) << line;
    const std::vector<LoggedEntry>& logged = RecordingLogHandler::Entries();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].type, ReravUveruv::LogType::Exception);
    EXPECT_EQ(logged[0].message, "failing failed");
    EXPECT_EQ(logged[0].contextInstanceID, failing->get_transform()->GetInstanceID());
    EXPECT_EQ(logged[1].message, "painter failed");
    EXPECT_EQ(logged[1].contextInstanceID, painter->get_transform()->GetInstanceID());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}

TEST_F(CanvasUpdateRegistryTest, ElementDestroyedBeforeThePassIsDroppedAndToldOnce)
{
    Ref<TestElement> gone = MakeElement("gone");
    Ref<TestElement> laidOut = MakeElement("laidOut");
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(gone.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(laidOut.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone.Get());
    ReravUveruv::Object::DestroyImmediate(gone->get_gameObject());
    ASSERT_TRUE(gone->IsDestroyed());

    Pass();
    EXPECT_EQ(LogCount("gone:graphic-done"), 1);
    EXPECT_EQ(LogCount("gone:layout-done"), 1);
    for (int stage = 0; stage < 5; ++stage)
        EXPECT_EQ(LogCount("gone:" + std::to_string(stage)), 0) << stage;
    EXPECT_EQ(LogCount("laidOut:2"), 1);
    EXPECT_LT(LogIndex("gone:graphic-done"), LogIndex("laidOut:0")) << "the clean-up runs first";
}

TEST_F(CanvasUpdateRegistryTest, LoopsRefuseWhatTheyCannotTakeAndRebuildWhatJoins)
{
    Ref<TestElement> first = MakeElement("first");
    Ref<TestElement> joiner = MakeElement("joiner");
    Ref<TestElement> late = MakeElement("late");
    Ref<TestElement> painter = MakeElement("painter");
    bool tryResult = true;
    first->onRebuild = [&](CanvasUpdate stage) {
        if (stage == CanvasUpdate::Layout)
        {
            EXPECT_TRUE(CanvasUpdateRegistry::IsRebuildingLayout());
            // Layout removal refused; the graphic removal goes through.
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(first.Get());
            // Joins this stage and the next, and the graphic queue of this pass.
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(joiner.Get());
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(late.Get());
        }
    };
    painter->onRebuild = [&](CanvasUpdate stage) {
        if (stage == CanvasUpdate::BeforeRender)
        {
            EXPECT_TRUE(CanvasUpdateRegistry::IsRebuildingGraphics());
            tryResult = CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(joiner.Get());
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(joiner.Get()); // waits for the next pass
        }
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(first.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(first.Get());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(painter.Get());

    Pass();
    EXPECT_FALSE(tryResult);
    EXPECT_EQ(LogCount("first:1"), 1);
    EXPECT_EQ(LogCount("first:2"), 1) << "the refused removal keeps it in the layout queue";
    EXPECT_EQ(LogCount("first:3"), 0) << "the graphic removal went through";
    EXPECT_EQ(LogCount("first:graphic-done"), 1);
    EXPECT_EQ(LogCount("joiner:0"), 0);
    EXPECT_EQ(LogCount("joiner:1"), 1);
    EXPECT_EQ(LogCount("joiner:2"), 1);
    EXPECT_EQ(LogCount("joiner:3"), 0);
    EXPECT_EQ(LogCount("late:3"), 1);
    EXPECT_EQ(LogCount("late:4"), 1);

    const std::vector<LoggedEntry>& logged = RecordingLogHandler::Entries();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].type, ReravUveruv::LogType::Error);
    EXPECT_NE(logged[0].message.find("first (UITests.TestElement)"), std::string::npos) << logged[0].message;
    EXPECT_NE(logged[0].message.find("remove"), std::string::npos) << logged[0].message;
    EXPECT_EQ(logged[1].type, ReravUveruv::LogType::Error);
    EXPECT_NE(logged[1].message.find("joiner (UITests.TestElement)"), std::string::npos) << logged[1].message;
    EXPECT_NE(logged[1].message.find("graphic rebuild"), std::string::npos) << logged[1].message;

    // The element queued for layout during the graphic stages runs in the next pass.
    ElementLog().clear();
    first->onRebuild = nullptr;
    painter->onRebuild = nullptr;
    Pass();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"joiner:0", "joiner:1", "joiner:2", "joiner:layout-done"}));
}

TEST_F(CanvasUpdateRegistryTest, UnregisterOutsideThePassTellsTheElementEvenWhenNotQueued)
{
    Ref<TestElement> element = MakeElement("element");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element.Get());
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(element.Get());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"element:layout-done", "element:graphic-done"}));
    ElementLog().clear();
    Pass();
    EXPECT_TRUE(ElementLog().empty());

    // A null element is never queued and never ends a pass.
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(nullptr));
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(nullptr));
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(nullptr);
    Pass();
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
}

TEST_F(CanvasUpdateRegistryTest, RegistrySubscribesItsPassToTheCanvasEventOnce)
{
    ReravUveruv::Canvas::willRenderCanvases = nullptr;
    Ref<CanvasUpdateRegistry> registry = CanvasUpdateRegistry::get_instance();
    EXPECT_TRUE(ScriptRuntime::ReferenceEquals(registry, CanvasUpdateRegistry::get_instance()));
    EXPECT_EQ(ReravUveruv::Canvas::willRenderCanvases.Count(), 1u);
}
} // namespace UILibraryTests
