// The ready-made control trees: their roots, the structure and wiring of the button, scroll view
// and dropdown, the tints, and the layers a tree takes from its parent.

#include "tests/ReravUveruv.UI/ValueControlTestSupport.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/TextRendering.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::UI::Button;
using ReravUveruv::UI::DefaultControls;
using ReravUveruv::UI::Dropdown;
using ReravUveruv::UI::Image;
using ReravUveruv::UI::Mask;
using ReravUveruv::UI::ScrollRect;
using ReravUveruv::UI::Scrollbar;
using ReravUveruv::UI::Text;
using ReravUveruv::UI::Toggle;

Ref<RectTransform> RectOfControl(const Ref<GameObject>& go) { return ReravUveruv::As<RectTransform>(go->get_transform().Get()); }

Ref<GameObject> ChildNamed(const Ref<GameObject>& parent, const char* name)
{
    Ref<ReravUveruv::Transform> t = parent->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        if (t->GetChild(i)->get_gameObject()->get_name().ToUTF8() == name)
            return t->GetChild(i)->get_gameObject();
    ADD_FAILURE() << "no child " << name << " under " << parent->get_name().ToUTF8();
    return nullptr;
}

std::vector<std::string> ChildNames(const Ref<GameObject>& parent)
{
    std::vector<std::string> names;
    Ref<ReravUveruv::Transform> t = parent->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        names.push_back(t->GetChild(i)->get_gameObject()->get_name().ToUTF8());
    return names;
}

template <class T>
bool HasComponentOf(const Ref<GameObject>& go)
{
    return !(go->GetComponent<T>() == nullptr);
}

void ExpectRect(const Ref<GameObject>& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    Ref<RectTransform> rect = RectOfControl(go);
    const std::string name = go->get_name().ToUTF8();
    EXPECT_EQ(rect->get_anchorMin(), anchorMin) << name;
    EXPECT_EQ(rect->get_anchorMax(), anchorMax) << name;
    EXPECT_EQ(rect->get_anchoredPosition(), position) << name;
    EXPECT_EQ(rect->get_sizeDelta(), size) << name;
}

void ExpectColorEq(Color actual, Color expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

class DefaultControlsTest : public ValueControlTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        canvas = nullptr;
        ValueControlTest::TearDown();
    }
    // Placed under the canvas, so the teardown takes it away.
    Ref<GameObject> Placed(const Ref<GameObject>& root)
    {
        root->get_transform()->SetParent(canvas->get_transform(), false);
        return root;
    }
    Ref<ReravUveruv::Canvas> canvas;
    DefaultControls::Resources resources;
};
} // namespace

TEST_F(DefaultControlsTest, EveryRootIsUnparentedWithItsSizeNameAndControl)
{
    using Create = Ref<GameObject> (*)(const DefaultControls::Resources&);
    struct Case
    {
        Create create;
        const char* name;
        Vector2 size;
        bool (*hasControl)(const Ref<GameObject>&);
    };
    const Case cases[] = {
        {&DefaultControls::CreateButton, DefaultControls::kButtonName, Vector2(160, 30), &HasComponentOf<Button>},
        {&DefaultControls::CreateText, DefaultControls::kTextName, Vector2(160, 30), &HasComponentOf<Text>},
        {&DefaultControls::CreateImage, DefaultControls::kImageName, Vector2(100, 100), &HasComponentOf<Image>},
        {&DefaultControls::CreateSlider, DefaultControls::kSliderName, Vector2(160, 20), &HasComponentOf<ReravUveruv::UI::Slider>},
        {&DefaultControls::CreateInputField, DefaultControls::kInputFieldName, Vector2(160, 30),
         &HasComponentOf<ReravUveruv::UI::InputField>},
        {&DefaultControls::CreateScrollbar, DefaultControls::kScrollbarName, Vector2(160, 20), &HasComponentOf<Scrollbar>},
        {&DefaultControls::CreateToggle, DefaultControls::kToggleName, Vector2(160, 20), &HasComponentOf<Toggle>},
        {&DefaultControls::CreateDropdown, DefaultControls::kDropdownName, Vector2(160, 30), &HasComponentOf<Dropdown>},
        {&DefaultControls::CreateScrollView, DefaultControls::kScrollViewName, Vector2(200, 200), &HasComponentOf<ScrollRect>},
        // The panel stretches over its parent.
        {&DefaultControls::CreatePanel, DefaultControls::kPanelName, Vector2(0, 0), &HasComponentOf<Image>},
    };
    for (const Case& c : cases)
    {
        Ref<GameObject> root = c.create(resources);
        EXPECT_EQ(root->get_name().ToUTF8(), c.name);
        EXPECT_TRUE(root->get_transform()->get_parent() == nullptr) << c.name;
        EXPECT_EQ(root->get_layer(), 0) << c.name;
        EXPECT_EQ(RectOfControl(root)->get_sizeDelta(), c.size) << c.name;
        EXPECT_TRUE(c.hasControl(root)) << c.name;
        Placed(root);
    }
}

TEST_F(DefaultControlsTest, RawImageRoot)
{
    Ref<GameObject> root = DefaultControls::CreateRawImage(resources);
    EXPECT_EQ(root->get_name().ToUTF8(), DefaultControls::kRawImageName);
    EXPECT_EQ(RectOfControl(root)->get_sizeDelta(), Vector2(100, 100));
    EXPECT_TRUE(HasComponentOf<ReravUveruv::UI::RawImage>(root));
    Placed(root);
}

TEST_F(DefaultControlsTest, ButtonWithoutSpriteHasItsImageLabelAndWorkingClick)
{
    Ref<GameObject> root = Placed(DefaultControls::CreateButton(resources));
    Ref<Image> image = root->GetComponent<Image>();
    ASSERT_FALSE(image == nullptr);
    EXPECT_TRUE(image->get_sprite() == nullptr);
    EXPECT_EQ(image->get_type(), Image::Type::Sliced);
    Ref<Button> button = root->GetComponent<Button>();
    EXPECT_TRUE(button->get_targetGraphic() == image);
    ExpectColorEq(button->get_colors().m_HighlightedColor, DefaultControls::s_HighlightedGrey(), "highlighted");
    ExpectColorEq(button->get_colors().m_PressedColor, DefaultControls::s_PressedGrey(), "pressed");
    ExpectColorEq(button->get_colors().m_DisabledColor, DefaultControls::s_DisabledGrey(), "disabled");

    EXPECT_EQ(ChildNames(root), std::vector<std::string>{DefaultControls::kLabelName});
    Ref<GameObject> label = ChildNamed(root, DefaultControls::kLabelName);
    Ref<Text> text = label->GetComponent<Text>();
    EXPECT_EQ(text->get_text().ToUTF8(), DefaultControls::kButtonName);
    EXPECT_EQ(text->get_alignment(), ReravUveruv::TextAnchor::MiddleCenter);
    ExpectColorEq(text->get_color(), Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1), "label tint");
    ExpectRect(label, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));

    int clicks = 0;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([&clicks] { ++clicks; }));
    button->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DefaultControlsTest, PanelTextAndToggleTints)
{
    Ref<GameObject> panel = Placed(DefaultControls::CreatePanel(resources));
    ExpectColorEq(panel->GetComponent<Image>()->get_color(), Color(1, 1, 1, 0.392f), "panel");
    ExpectRect(panel, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));

    Ref<GameObject> text = Placed(DefaultControls::CreateText(resources));
    EXPECT_EQ(text->GetComponent<Text>()->get_text().ToUTF8(), DefaultControls::kSampleText);

    Ref<GameObject> toggleRoot = Placed(DefaultControls::CreateToggle(resources));
    Ref<Toggle> toggle = toggleRoot->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->get_isOn());
    Ref<GameObject> background = ChildNamed(toggleRoot, DefaultControls::kBackgroundName);
    Ref<GameObject> check = ChildNamed(background, DefaultControls::kCheckmarkName);
    EXPECT_TRUE(toggle->get_targetGraphic() == background->GetComponent<Image>());
    EXPECT_TRUE(toggle->graphic == check->GetComponent<Image>());
    ExpectRect(background, Vector2(0, 1), Vector2(0, 1), Vector2(10, -10), Vector2(20, 20));
    ExpectRect(check, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(20, 20));
    Ref<GameObject> label = ChildNamed(toggleRoot, DefaultControls::kLabelName);
    EXPECT_EQ(label->GetComponent<Text>()->get_text().ToUTF8(), DefaultControls::kToggleName);
    // Stretched with offsets (23, 1) and (-5, -2): a 160 x 20 root leaves 132 x 17.
    EXPECT_EQ(RectOfControl(label)->get_rect().size(), Vector2(132, 17));
}

TEST_F(DefaultControlsTest, SliderAndInputFieldWireTheirParts)
{
    Ref<GameObject> sliderRoot = Placed(DefaultControls::CreateSlider(resources));
    Ref<ReravUveruv::UI::Slider> slider = sliderRoot->GetComponent<ReravUveruv::UI::Slider>();
    Ref<GameObject> background = ChildNamed(sliderRoot, DefaultControls::kBackgroundName);
    Ref<GameObject> fillArea = ChildNamed(sliderRoot, DefaultControls::kFillAreaName);
    Ref<GameObject> fill = ChildNamed(fillArea, DefaultControls::kFillName);
    Ref<GameObject> knobArea = ChildNamed(sliderRoot, DefaultControls::kHandleSlideAreaName);
    Ref<GameObject> knob = ChildNamed(knobArea, DefaultControls::kHandleName);
    EXPECT_TRUE(slider->get_fillRect() == RectOfControl(fill));
    EXPECT_TRUE(slider->get_handleRect() == RectOfControl(knob));
    EXPECT_TRUE(slider->get_targetGraphic() == knob->GetComponent<Image>());
    EXPECT_EQ(knob->GetComponent<Image>()->get_type(), Image::Type::Simple);
    EXPECT_EQ(slider->get_direction(), ReravUveruv::UI::Slider::Direction::LeftToRight);
    EXPECT_EQ(RectOfControl(background)->get_anchorMin(), Vector2(0, 0.25f));
    EXPECT_EQ(RectOfControl(background)->get_anchorMax(), Vector2(1, 0.75f));
    EXPECT_EQ(RectOfControl(fillArea)->get_anchoredPosition(), Vector2(-5, 0));
    EXPECT_EQ(RectOfControl(fillArea)->get_sizeDelta(), Vector2(-20, 0));
    EXPECT_EQ(RectOfControl(knobArea)->get_sizeDelta(), Vector2(-20, 0));

    Ref<GameObject> fieldRoot = Placed(DefaultControls::CreateInputField(resources));
    Ref<ReravUveruv::UI::InputField> field = fieldRoot->GetComponent<ReravUveruv::UI::InputField>();
    Ref<GameObject> prompt = ChildNamed(fieldRoot, DefaultControls::kPlaceholderName);
    Ref<GameObject> label = ChildNamed(fieldRoot, DefaultControls::kLabelName);
    EXPECT_TRUE(field->get_textComponent() == label->GetComponent<Text>());
    EXPECT_TRUE(field->get_placeholder() == prompt->GetComponent<Text>());
    EXPECT_FALSE(label->GetComponent<Text>()->get_supportRichText());
    Ref<Text> promptText = prompt->GetComponent<Text>();
    EXPECT_EQ(promptText->get_text().ToUTF8(), DefaultControls::kPromptText);
    EXPECT_EQ(promptText->get_fontStyle(), ReravUveruv::FontStyle::Italic);
    ExpectColorEq(promptText->get_color(), Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 0.5f), "prompt");
    // Stretched with offsets (10, 6) and (-10, -7): a 160 x 30 root leaves 140 x 17.
    EXPECT_EQ(RectOfControl(label)->get_rect().size(), Vector2(140, 17));
    EXPECT_EQ(RectOfControl(prompt)->get_rect().size(), Vector2(140, 17));
}

TEST_F(DefaultControlsTest, ScrollViewWiresViewportContentAndBothScrollbars)
{
    Ref<GameObject> root = Placed(DefaultControls::CreateScrollView(resources));
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{DefaultControls::kViewportName, DefaultControls::kHorizontalScrollbarName,
                                                          DefaultControls::kVerticalScrollbarName}));
    Ref<GameObject> viewport = ChildNamed(root, DefaultControls::kViewportName);
    Ref<GameObject> content = ChildNamed(viewport, DefaultControls::kContentName);
    Ref<GameObject> horizontal = ChildNamed(root, DefaultControls::kHorizontalScrollbarName);
    Ref<GameObject> vertical = ChildNamed(root, DefaultControls::kVerticalScrollbarName);

    Ref<ScrollRect> scroll = root->GetComponent<ScrollRect>();
    EXPECT_TRUE(scroll->get_content() == RectOfControl(content));
    EXPECT_TRUE(scroll->get_viewport() == RectOfControl(viewport));
    EXPECT_TRUE(scroll->get_horizontalScrollbar() == horizontal->GetComponent<Scrollbar>());
    EXPECT_TRUE(scroll->get_verticalScrollbar() == vertical->GetComponent<Scrollbar>());
    EXPECT_EQ(scroll->get_horizontalScrollbarVisibility(), ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_verticalScrollbarVisibility(), ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_horizontalScrollbarSpacing(), -3.0f);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), -3.0f);
    ExpectColorEq(root->GetComponent<Image>()->get_color(), Color(1, 1, 1, 0.392f), "scroll view tint");

    EXPECT_FALSE(viewport->GetComponent<Mask>()->get_showMaskGraphic());
    EXPECT_FALSE(viewport->GetComponent<Image>() == nullptr);
    EXPECT_EQ(RectOfControl(viewport)->get_pivot(), Vector2(0, 1));
    ExpectRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 300));
    EXPECT_EQ(RectOfControl(content)->get_pivot(), Vector2(0, 1));

    EXPECT_EQ(horizontal->GetComponent<Scrollbar>()->get_direction(), Scrollbar::Direction::LeftToRight);
    EXPECT_EQ(RectOfControl(horizontal)->get_anchorMin(), Vector2(0, 0));
    EXPECT_EQ(RectOfControl(horizontal)->get_anchorMax(), Vector2(1, 0));
    EXPECT_EQ(RectOfControl(horizontal)->get_pivot(), Vector2(0, 0));
    EXPECT_EQ(vertical->GetComponent<Scrollbar>()->get_direction(), Scrollbar::Direction::BottomToTop);
    EXPECT_EQ(RectOfControl(vertical)->get_anchorMin(), Vector2(1, 0));
    EXPECT_EQ(RectOfControl(vertical)->get_anchorMax(), Vector2(1, 1));
    EXPECT_EQ(RectOfControl(vertical)->get_pivot(), Vector2(1, 1));

    // Each scrollbar is a scrollbar tree: its handle in its sliding area.
    Ref<GameObject> track = ChildNamed(vertical, DefaultControls::kSlidingAreaName);
    Ref<GameObject> knob = ChildNamed(track, DefaultControls::kHandleName);
    EXPECT_TRUE(vertical->GetComponent<Scrollbar>()->get_handleRect() == RectOfControl(knob));
    EXPECT_TRUE(vertical->GetComponent<Scrollbar>()->get_targetGraphic() == knob->GetComponent<Image>());
    EXPECT_EQ(RectOfControl(track)->get_sizeDelta(), Vector2(-20, -20));
}

TEST_F(DefaultControlsTest, DropdownListsThreeOptionsWithAnInactiveTemplate)
{
    Ref<GameObject> root = Placed(DefaultControls::CreateDropdown(resources));
    Ref<Dropdown> dropdown = root->GetComponent<Dropdown>();
    ASSERT_EQ(dropdown->get_options()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*dropdown->get_options())[i]->get_text().ToUTF8(), DefaultControls::kOptionTexts[i]);
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{DefaultControls::kLabelName, DefaultControls::kArrowName, DefaultControls::kTemplateName}));

    Ref<GameObject> label = ChildNamed(root, DefaultControls::kLabelName);
    Ref<GameObject> templateGo = ChildNamed(root, DefaultControls::kTemplateName);
    EXPECT_FALSE(templateGo->get_activeSelf());
    EXPECT_TRUE(dropdown->get_template() == RectOfControl(templateGo));
    EXPECT_TRUE(dropdown->get_captionText() == label->GetComponent<Text>());
    EXPECT_EQ(label->GetComponent<Text>()->get_text().ToUTF8(), DefaultControls::kOptionTexts[0]);
    EXPECT_EQ(label->GetComponent<Text>()->get_alignment(), ReravUveruv::TextAnchor::MiddleLeft);
    EXPECT_TRUE(dropdown->get_targetGraphic() == root->GetComponent<Image>());
    ExpectRect(ChildNamed(root, DefaultControls::kArrowName), Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(-15, 0), Vector2(20, 20));
    ExpectRect(templateGo, Vector2(0, 0), Vector2(1, 0), Vector2(0, 2), Vector2(0, 150));
    EXPECT_EQ(RectOfControl(templateGo)->get_pivot(), Vector2(0.5f, 1));

    EXPECT_EQ(ChildNames(templateGo), (std::vector<std::string>{DefaultControls::kViewportName, DefaultControls::kScrollbarName}));
    Ref<GameObject> viewport = ChildNamed(templateGo, DefaultControls::kViewportName);
    Ref<GameObject> content = ChildNamed(viewport, DefaultControls::kContentName);
    Ref<GameObject> item = ChildNamed(content, DefaultControls::kItemName);
    Ref<GameObject> scrollbar = ChildNamed(templateGo, DefaultControls::kScrollbarName);
    ExpectRect(viewport, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(-18, 0));
    ExpectRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 28));
    ExpectRect(item, Vector2(0, 0.5f), Vector2(1, 0.5f), Vector2(0, 0), Vector2(0, 20));

    Ref<ScrollRect> scroll = templateGo->GetComponent<ScrollRect>();
    EXPECT_TRUE(scroll->get_content() == RectOfControl(content));
    EXPECT_TRUE(scroll->get_viewport() == RectOfControl(viewport));
    EXPECT_FALSE(scroll->get_horizontal());
    EXPECT_EQ(scroll->get_movementType(), ScrollRect::MovementType::Clamped);
    EXPECT_TRUE(scroll->get_verticalScrollbar() == scrollbar->GetComponent<Scrollbar>());
    EXPECT_EQ(scroll->get_verticalScrollbarVisibility(), ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), -3.0f);
    EXPECT_EQ(scrollbar->GetComponent<Scrollbar>()->get_direction(), Scrollbar::Direction::BottomToTop);
    EXPECT_FALSE(viewport->GetComponent<Mask>()->get_showMaskGraphic());

    Ref<Toggle> itemToggle = item->GetComponent<Toggle>();
    Ref<GameObject> itemBackground = ChildNamed(item, DefaultControls::kItemBackgroundName);
    Ref<GameObject> itemCheck = ChildNamed(item, DefaultControls::kItemCheckmarkName);
    Ref<GameObject> itemLabel = ChildNamed(item, DefaultControls::kItemLabelName);
    EXPECT_TRUE(itemToggle->get_isOn());
    EXPECT_TRUE(itemToggle->get_targetGraphic() == itemBackground->GetComponent<Image>());
    EXPECT_TRUE(itemToggle->graphic == itemCheck->GetComponent<Image>());
    EXPECT_TRUE(dropdown->get_itemText() == itemLabel->GetComponent<Text>());
    ExpectColorEq(itemBackground->GetComponent<Image>()->get_color(), Color(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1),
                  "item background");
    ExpectRect(itemCheck, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(10, 0), Vector2(20, 20));
}

TEST_F(DefaultControlsTest, TreesTakeTheLayerOfTheirParentAtCreation)
{
    Ref<GameObject> parent = DefaultControls::CreateUIObject("Parent", canvas->get_gameObject());
    EXPECT_EQ(parent->get_layer(), canvas->get_gameObject()->get_layer());
    parent->set_layer(5);
    Ref<GameObject> child = DefaultControls::CreateUIObject("Child", parent);
    Ref<GameObject> grandchild = DefaultControls::CreateUIObject("Grandchild", child);
    EXPECT_EQ(child->get_layer(), 5);
    EXPECT_EQ(grandchild->get_layer(), 5);

    // A finished tree placed under a parent takes its layer all the way down.
    Ref<GameObject> dropdown = DefaultControls::CreateDropdown(resources);
    EXPECT_EQ(dropdown->get_layer(), 0);
    parent->set_layer(9);
    DefaultControls::SetParentAndAlign(dropdown, parent);
    Ref<GameObject> templateGo = ChildNamed(dropdown, DefaultControls::kTemplateName);
    Ref<GameObject> deepest = ChildNamed(ChildNamed(ChildNamed(ChildNamed(templateGo, DefaultControls::kViewportName),
                                                               DefaultControls::kContentName),
                                                    DefaultControls::kItemName),
                                         DefaultControls::kItemLabelName);
    EXPECT_EQ(dropdown->get_layer(), 9);
    EXPECT_EQ(deepest->get_layer(), 9);
    // Without a parent nothing moves.
    Ref<GameObject> loose = DefaultControls::CreateUIElementRoot("Loose", Vector2(1, 1));
    DefaultControls::SetParentAndAlign(loose, nullptr);
    EXPECT_TRUE(loose->get_transform()->get_parent() == nullptr);
    Placed(loose);
}
} // namespace UILibraryTests
