// Layout rebuild and queries: the root search through enabled layout groups, one rebuild per root,
// the four passes in their order, the skipped subtrees, and the priority rule of the size queries.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Layout.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::UI::ILayoutController;
using ReravUveruv::UI::ILayoutElement;
using ReravUveruv::UI::ILayoutGroup;
using ReravUveruv::UI::ILayoutSelfController;
using ReravUveruv::UI::LayoutElement;
using ReravUveruv::UI::LayoutRebuilder;
using ReravUveruv::UI::LayoutUtility;
using GameObjectRef = Ref<ObjectApiTests::GameObject>;

// A group answering fixed sizes at priority 0, logging "<label>:<call>".
class LoggingGroup final : public ReravUveruv::EventSystems::UIBehaviour, public ILayoutGroup, public ILayoutElement
{
    KORVO_SCRIPT_CLASS(LoggingGroup, ReravUveruv::EventSystems::UIBehaviour)
public:
    std::string label;
    float size = -1;
    void CalculateLayoutInputHorizontal() override { ElementLog().push_back(label + ":calcH"); }
    void CalculateLayoutInputVertical() override { ElementLog().push_back(label + ":calcV"); }
    void SetLayoutHorizontal() override { ElementLog().push_back(label + ":setH"); }
    void SetLayoutVertical() override { ElementLog().push_back(label + ":setV"); }
    float get_minWidth() override { return size; }
    float get_preferredWidth() override { return size; }
    float get_flexibleWidth() override { return size; }
    float get_minHeight() override { return size; }
    float get_preferredHeight() override { return size; }
    float get_flexibleHeight() override { return size; }
    int32_t get_layoutPriority() override { return 0; }
};

class LoggingSelfController final : public ReravUveruv::EventSystems::UIBehaviour, public ILayoutSelfController
{
    KORVO_SCRIPT_CLASS(LoggingSelfController, ReravUveruv::EventSystems::UIBehaviour)
public:
    std::string label;
    void SetLayoutHorizontal() override { ElementLog().push_back(label + ":setH"); }
    void SetLayoutVertical() override { ElementLog().push_back(label + ":setV"); }
};

class LayoutTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("LayoutTests.dll"))
            ScriptRuntime::RegisterImage("LayoutTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<LoggingGroup>("UITests", "LoggingGroup")
                    .Implements<ILayoutGroup>()
                    .Implements<ILayoutController>()
                    .Implements<ILayoutElement>();
                image.Class<LoggingSelfController>("UITests", "LoggingSelfController")
                    .Implements<ILayoutSelfController>()
                    .Implements<ILayoutController>();
            });
    }
    void TearDown() override
    {
        CanvasUpdateRegistry::get_instance()->PerformUpdate(); // the queued rebuilders go back to the pool
        UILibraryTest::TearDown();
    }
    Ref<LoggingGroup> AddGroup(const GameObjectRef& go, const char* label, float size = -1)
    {
        Ref<LoggingGroup> group = Add<LoggingGroup>(go);
        group->label = label;
        group->size = size;
        return group;
    }
    static ReravUveruv::UI::Collections::IndexedSet<ReravUveruv::UI::CanvasElementRef>& LayoutQueue()
    {
        return CanvasUpdateRegistry::get_instance()->layoutQueue;
    }
    // The rects of the queued layout roots, by instance ID.
    static std::vector<int32_t> QueuedRoots()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < LayoutQueue().Count(); ++i)
            if (auto* rebuilder = dynamic_cast<LayoutRebuilder*>(LayoutQueue()[i].Get()))
                ids.push_back(rebuilder->m_LayoutRoot->GetInstanceID());
        return ids;
    }
};
} // namespace

TEST_F(LayoutTest, TheRootIsTheTopOfAnUnbrokenChainOfEnabledGroups)
{
    GameObjectRef outer = MakeRect("Outer");
    GameObjectRef inner = MakeRect("Inner", outer);
    GameObjectRef child = MakeRect("Child", inner);
    Ref<LoggingGroup> outerGroup = AddGroup(outer, "outer");
    AddGroup(inner, "inner");
    LayoutQueue().Clear();

    LayoutRebuilder::MarkLayoutForRebuild(RectOf(child));
    EXPECT_EQ(QueuedRoots(), std::vector<int32_t>{RectOf(outer)->GetInstanceID()});

    LayoutQueue().Clear();
    outerGroup->set_enabled(false);
    LayoutQueue().Clear();
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(child));
    EXPECT_EQ(QueuedRoots(), std::vector<int32_t>{RectOf(inner)->GetInstanceID()});
}

TEST_F(LayoutTest, ALooseObjectQueuesNothingAndOneRootQueuesOnce)
{
    GameObjectRef loose = MakeRect("Loose");
    Add<LayoutElement>(loose); // an element, not a controller
    LayoutQueue().Clear();
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(loose));
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_EQ(0, LayoutQueue().Count());

    GameObjectRef root = MakeRect("Root");
    AddGroup(root, "root");
    GameObjectRef child = MakeRect("Child", root);
    LayoutQueue().Clear();
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(child));
    const int32_t inactive = LayoutRebuilder::Rebuilders().get_countInactive();
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(root));
    EXPECT_EQ(1, LayoutQueue().Count());
    EXPECT_EQ(inactive + 1, LayoutRebuilder::Rebuilders().get_countInactive()); // the second went straight back

    ElementLog().clear();
    CanvasUpdateRegistry::get_instance()->PerformUpdate();
    EXPECT_EQ(1, std::count(ElementLog().begin(), ElementLog().end(), "root:setH"));
    EXPECT_EQ(inactive + 2, LayoutRebuilder::Rebuilders().get_countInactive());
}

TEST_F(LayoutTest, FourPassesInOrderAndSubtreesWithoutElementsSkipped)
{
    GameObjectRef root = MakeRect("Root");
    AddGroup(root, "G");
    Add<LoggingSelfController>(root)->label = "S"; // after the group, yet it runs first
    GameObjectRef child = MakeRect("Child", root);
    AddGroup(child, "C");
    GameObjectRef holder = MakeRect("Holder", root); // no element, no controller
    AddGroup(MakeRect("Hidden", holder), "H");
    ElementLog().clear();

    Ref<LayoutRebuilder> rebuilder = ScriptRuntime::New<LayoutRebuilder>();
    rebuilder->Initialize(RectOf(root));
    EXPECT_EQ(RectOf(root)->GetInstanceID(), rebuilder->GetHashCode());
    for (CanvasUpdate stage : {CanvasUpdate::BeforeLayout, CanvasUpdate::AfterLayout, CanvasUpdate::BeforeRender,
                               CanvasUpdate::LateBeforeRender})
        rebuilder->Rebuild(stage);
    EXPECT_TRUE(ElementLog().empty());

    rebuilder->Rebuild(CanvasUpdate::Layout);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"C:calcH", "G:calcH", "S:setH", "G:setH", "C:setH", "C:calcV",
                                                      "G:calcV", "S:setV", "G:setV", "C:setV"}));
}

TEST_F(LayoutTest, QueriesChooseByPriorityThenByValue)
{
    GameObjectRef go = MakeRect("Sized");
    Ref<RectTransform> rect = RectOf(go);
    EXPECT_EQ(0, LayoutUtility::GetMinWidth(rect)); // no elements at all
    EXPECT_EQ(0, LayoutUtility::GetPreferredHeight(rect));
    EXPECT_EQ(0, LayoutUtility::GetMinWidth(nullptr));

    AddGroup(go, "group", 100);
    Ref<LayoutElement> element = Add<LayoutElement>(go);
    EXPECT_EQ(100, LayoutUtility::GetMinWidth(rect)); // the element's -1 is no answer
    element->set_minWidth(50);
    EXPECT_EQ(50, LayoutUtility::GetMinWidth(rect));
    EXPECT_EQ(50, LayoutUtility::GetMinSize(rect, 0));
    EXPECT_EQ(100, LayoutUtility::GetMinSize(rect, 1));
    element->set_enabled(false);
    EXPECT_EQ(100, LayoutUtility::GetMinWidth(rect));
    element->set_enabled(true);

    element->set_preferredWidth(60);
    element->set_minWidth(80);
    EXPECT_EQ(80, LayoutUtility::GetPreferredWidth(rect));

    GameObjectRef pair = MakeRect("Pair");
    AddGroup(pair, "a", 30);
    AddGroup(pair, "b", 40);
    EXPECT_EQ(40, LayoutUtility::GetFlexibleWidth(RectOf(pair)));
}

TEST_F(LayoutTest, ALayoutElementMarksItsRootOnlyWhenAValueChanges)
{
    GameObjectRef root = MakeRect("Root");
    AddGroup(root, "root");
    Ref<LayoutElement> element = Add<LayoutElement>(MakeRect("Child", root));
    LayoutQueue().Clear();
    element->set_minWidth(-1);
    EXPECT_EQ(0, LayoutQueue().Count());
    element->set_minWidth(10);
    EXPECT_EQ(QueuedRoots(), std::vector<int32_t>{RectOf(root)->GetInstanceID()});
}
} // namespace UILibraryTests
