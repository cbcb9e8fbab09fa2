// The styled combo box on the UI harness, pressed through the input module: the frame and the
// closed-state button, replacing the items, choosing one, the panel toggle, the items' data, and
// empty, missing and destroyed parts.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/StyledComboBox.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ObjectList = ScriptRuntime::List<Ref<ScriptingObject>>;

class StyledComboBoxTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        canvas = MakeCanvas("Canvas")->get_gameObject();
        canvas->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
        events = Screens::NewEventSystem();

        // The frame: the menu item holder over it, the items panel below it.
        const Ref<GameObject> frame = MakeRect("Frame");
        framePrefab = frame->AddComponent<StyledComboBoxPrefab>();
        const Ref<GameObject> holder = MakeRect("MenuItem", frame);
        Stretch(RectOf(holder));
        const Ref<GameObject> panel = MakeRect("Items", frame);
        RectOf(panel)->set_anchoredPosition(Vector2(0, -100));
        RectOf(panel)->set_sizeDelta(Vector2(120, 120));
        panel->AddComponent<ReravUveruv::UI::VerticalLayoutGroup>();
        framePrefab->menuItemHolder = RectOf(holder);
        framePrefab->itemsHolder = RectOf(panel);
        framePrefab->itemsGroup = panel->AddComponent<ReravUveruv::CanvasGroup>();
        framePrefab->itemsGroup->set_alpha(1);

        const Ref<GameObject> item = MakeRect("Item");
        RectOf(item)->set_sizeDelta(Vector2(120, 40));
        item->AddComponent<ReravUveruv::CanvasRenderer>();
        item->AddComponent<ReravUveruv::UI::Image>();
        itemPrefab = item->AddComponent<StyledItemButtonImageText>();
        itemPrefab->button = item->AddComponent<ReravUveruv::UI::Button>();
        const Ref<GameObject> label = MakeRect("Label", item);
        label->AddComponent<ReravUveruv::CanvasRenderer>();
        itemPrefab->text = label->AddComponent<Text::LumitextUI>();
        itemPrefab->text->set_text(String("choose"));
        RunFrames(2);
    }
    void TearDown() override
    {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(canvas.Get()));
        canvas = events = nullptr;
        framePrefab = nullptr;
        itemPrefab = nullptr;
        chosen.clear();
        GameUITest::TearDown();
    }
    static void Stretch(const Ref<ReravUveruv::RectTransform>& rect)
    {
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_sizeDelta(Vector2(0, 0));
    }
    // A 120 x 40 combo box on the canvas, woken with its prefabs.
    Ref<StyledComboBox> ComboBox(bool withFrame = true)
    {
        const Ref<GameObject> go = MakeRect("Combo", canvas);
        RectOf(go)->set_anchoredPosition(Vector2(180, 400));
        RectOf(go)->set_sizeDelta(Vector2(120, 40));
        go->SetActive(false);
        const Ref<StyledComboBox> combo = go->AddComponent<StyledComboBox>();
        combo->containerPrefab = withFrame ? framePrefab : nullptr;
        combo->itemPrefab = itemPrefab;
        combo->OnSelectionChanged += SelectionChangedHandler::From([this](Ref<StyledItem> item) { chosen.push_back(item); });
        go->SetActive(true);
        return combo;
    }
    static Ref<ObjectList> Texts(std::initializer_list<const char*> texts)
    {
        const Ref<ObjectList> list = ScriptRuntime::New<ObjectList>();
        for (const char* text : texts)
            list->Add(Ref<ScriptingObject>(String(text).Get()));
        return list;
    }
    // The closed-state button: the one child of the menu item holder.
    static Ref<GameObject> MenuButton(const Ref<StyledComboBox>& combo)
    {
        const Ref<ReravUveruv::Transform> holder = combo->root->menuItemHolder;
        return holder->get_childCount() == 1 ? holder->GetChild(0)->get_gameObject() : nullptr;
    }
    static float PanelAlpha(const Ref<StyledComboBox>& combo) { return combo->root->itemsGroup->get_alpha(); }

    Ref<GameObject> canvas, events;
    Ref<StyledComboBoxPrefab> framePrefab;
    Ref<StyledItemButtonImageText> itemPrefab;
    std::vector<Ref<StyledItem>> chosen;
};

TEST_F(StyledComboBoxTest, TheFrameIsStretchedHiddenAndClosedWithTheItemPrefabAsButton)
{
    const Ref<StyledComboBox> combo = ComboBox();
    ASSERT_TRUE(combo->root);
    EXPECT_NE(combo->root.Get(), framePrefab.Get());
    EXPECT_EQ(combo->root->get_transform()->get_parent(), combo->get_transform());
    EXPECT_EQ(combo->root->get_gameObject()->get_hideFlags(), ReravUveruv::HideFlags::HideInHierarchy);
    const Ref<ReravUveruv::RectTransform> rect = RectOf(combo->root->get_gameObject());
    EXPECT_EQ(rect->get_anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->get_anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect->get_rect().width(), 120.0f);
    EXPECT_EQ(PanelAlpha(combo), 0.0f) << "closed";
    EXPECT_EQ(combo->root->menuItemHolder->get_parent(), combo->root->get_transform()) << "the clone's own holder";
    ASSERT_TRUE(MenuButton(combo));
    EXPECT_EQ(TextOf(MenuButton(combo)), "choose") << "the item prefab before anything is chosen";

    combo->InitControl();
    RunFrames(1);
    EXPECT_EQ(combo->get_transform()->get_childCount(), 1) << "the old frame destroyed at once";
}

TEST_F(StyledComboBoxTest, AddItemsReplacesTheItemsSelectsTheFirstAndIgnoresIndicesOutside)
{
    const Ref<StyledComboBox> combo = ComboBox();
    combo->AddItems(Texts({"warp", "impulse", "stop"}));
    ASSERT_EQ(combo->items->Count(), 3);
    EXPECT_EQ(combo->get_SelectedIndex(), 0);
    EXPECT_EQ(TextOf(MenuButton(combo)), "warp");
    EXPECT_EQ(TextOf((*combo->items)[2]->get_gameObject()), "stop");

    combo->AddItems(Texts({"orbit", "dock"}));
    RunFrames(1);
    ASSERT_EQ(combo->items->Count(), 2);
    EXPECT_EQ(combo->root->itemsHolder->get_childCount(), 2) << "the old items destroyed";
    EXPECT_EQ(combo->get_SelectedItem(), (*combo->items)[0]);
    EXPECT_EQ(TextOf(MenuButton(combo)), "orbit");

    combo->set_SelectedIndex(1);
    for (const int32_t outside : {-1, 2})
    {
        combo->set_SelectedIndex(outside);
        EXPECT_EQ(combo->get_SelectedIndex(), 1) << outside;
        EXPECT_EQ(TextOf(MenuButton(combo)), "dock") << outside;
    }
    EXPECT_TRUE(chosen.empty()) << "selecting in code raises nothing";

    // The test component fills its combo box at start.
    const Ref<GameObject> host = MakeRect("Test");
    host->SetActive(false);
    const Ref<TestStyledComboBox> test = host->AddComponent<TestStyledComboBox>();
    test->comboBox = combo;
    test->testItems = Texts({"one"});
    host->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(combo->items->Count(), 1);
    EXPECT_EQ(TextOf(MenuButton(combo)), "one");
}

TEST_F(StyledComboBoxTest, ChoosingClosesThePanelShowsACopyAndRaisesTheChangeOnce)
{
    const Ref<StyledComboBox> combo = ComboBox();
    combo->AddItems(Texts({"warp", "impulse", "stop"}));
    RunFrames(1);
    Tap(MenuButton(combo));
    EXPECT_EQ(PanelAlpha(combo), 1.0f) << "opened";

    const Ref<StyledItem> stop = (*combo->items)[2];
    Tap(stop->get_gameObject());
    EXPECT_EQ(PanelAlpha(combo), 0.0f) << "closed";
    EXPECT_EQ(combo->get_SelectedIndex(), 2);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], stop);
    ASSERT_TRUE(MenuButton(combo));
    EXPECT_NE(MenuButton(combo), stop->get_gameObject()) << "a copy";
    EXPECT_EQ(TextOf(MenuButton(combo)), "stop");

    // The copy's button only toggles the panel: twice opens and closes.
    Tap(MenuButton(combo));
    EXPECT_EQ(PanelAlpha(combo), 1.0f);
    Tap(MenuButton(combo));
    EXPECT_EQ(PanelAlpha(combo), 0.0f);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(StyledComboBoxTest, ItemsShowTexturesRecordsAndTheTextOfOtherObjects)
{
    const Ref<GameObject> go = MakeRect("Item");
    const Ref<StyledItemButtonImageText> item = go->AddComponent<StyledItemButtonImageText>();
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    item->rawImage = go->AddComponent<ReravUveruv::UI::RawImage>();
    const Ref<GameObject> label = MakeRect("Label", go);
    label->AddComponent<ReravUveruv::CanvasRenderer>();
    item->text = label->AddComponent<Text::LumitextUI>();
    item->text->set_text(String("before"));
    const Ref<ReravUveruv::Texture2D> icon = ReravUveruv::Texture2D::New(4, 4);
    const Ref<ReravUveruv::Texture2D> badge = ReravUveruv::Texture2D::New(4, 4);

    item->Populate(Ref<ScriptingObject>(icon.Get()));
    EXPECT_EQ(item->rawImage->get_texture().Get(), icon.Get());
    EXPECT_EQ(item->text->get_text().ToUTF8(), "");
    item->Populate(Ref<ScriptingObject>(Data::New(String("Badge"), badge).Get()));
    EXPECT_EQ(item->rawImage->get_texture().Get(), badge.Get());
    EXPECT_EQ(item->text->get_text().ToUTF8(), "Badge");
    item->Populate(Ref<ScriptingObject>(String("plain").Get()));
    EXPECT_EQ(item->text->get_text().ToUTF8(), "plain");
    item->Populate(nullptr);
    EXPECT_EQ(item->text->get_text().ToUTF8(), "plain") << "no data changes nothing";
    EXPECT_EQ(item->rawImage->get_texture().Get(), badge.Get());

    item->rawImage = nullptr;
    item->Populate(Ref<ScriptingObject>(icon.Get()));
    EXPECT_EQ(item->text->get_text().ToUTF8(), "plain") << "a texture without an image leaves the text";
}

TEST_F(StyledComboBoxTest, EmptyMissingAndDestroyedPartsDoNothing)
{
    const Ref<StyledComboBox> combo = ComboBox();
    combo->AddItems(Texts({}));
    combo->AddItems(nullptr);
    EXPECT_EQ(combo->items->Count(), 0);
    EXPECT_FALSE(combo->get_SelectedItem());
    EXPECT_EQ(TextOf(MenuButton(combo)), "choose");

    // An item destroyed by other code: selecting it leaves the button out.
    combo->AddItems(Texts({"warp", "impulse"}));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>((*combo->items)[1]->get_gameObject().Get()));
    combo->set_SelectedIndex(1);
    EXPECT_EQ(combo->root->menuItemHolder->get_childCount(), 0);
    EXPECT_FALSE(combo->get_SelectedItem());

    // A listener that destroys the combo box while it is choosing.
    const ScriptRuntime::WeakRef<StyledComboBox> weak(combo);
    combo->OnSelectionChanged += SelectionChangedHandler::From([weak](Ref<StyledItem>) {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(weak.Lock()->get_gameObject().Get()));
    });
    combo->OnItemClicked((*combo->items)[0], 0);
    EXPECT_FALSE(ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(combo.Get())));
    EXPECT_EQ(chosen.size(), 1u);

    // Without a frame: no button, no panel, the items kept under the combo box.
    const Ref<StyledComboBox> bare = ComboBox(false);
    EXPECT_FALSE(bare->root);
    bare->AddItems(Texts({"only"}));
    bare->TogglePanelState();
    ASSERT_EQ(bare->items->Count(), 1);
    EXPECT_EQ((*bare->items)[0]->get_transform()->get_parent(), bare->get_transform());
}
} // namespace
} // namespace GameTests
