#include "ReravUveruv.UI/DefaultControls.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Selectable.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/TextRendering.h"

namespace ReravUveruv::UI
{
namespace
{
Ref<RectTransform> ControlRectOf(const Ref<GameObject>& go) { return As<RectTransform>(go->get_transform().Get()); }

void SetControlRect(const Ref<GameObject>& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    Ref<RectTransform> rect = ControlRectOf(go);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}

void SetControlStretch(const Ref<GameObject>& go, Vector2 offsetMin, Vector2 offsetMax)
{
    Ref<RectTransform> rect = ControlRectOf(go);
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
}

// A sliced image of the selectable tint.
Ref<Image> AddControlSlicedImage(const Ref<GameObject>& go, const Ref<Sprite>& sprite)
{
    Ref<Image> image = go->AddComponent<Image>();
    image->set_sprite(sprite);
    image->set_type(Image::Type::Sliced);
    image->set_color(DefaultControls::s_SelectableTint());
    return image;
}

Ref<Image> AddControlPlainImage(const Ref<GameObject>& go, const Ref<Sprite>& sprite)
{
    Ref<Image> image = go->AddComponent<Image>();
    image->set_sprite(sprite);
    return image;
}

Ref<Text> AddControlLabel(const Ref<GameObject>& go, const String& text)
{
    Ref<Text> label = go->AddComponent<Text>();
    label->set_text(text);
    DefaultControls::SetDefaultTextValues(label);
    return label;
}
} // namespace

Ref<GameObject> DefaultControls::CreateUIElementRoot(const char* name, Vector2 size)
{
    Ref<GameObject> root = GameObject::New(String(name));
    Ref<RectTransform> rect = root->AddComponent<RectTransform>();
    rect->set_sizeDelta(size);
    return root;
}

Ref<GameObject> DefaultControls::CreateUIObject(const char* name, const Ref<GameObject>& parent)
{
    Ref<GameObject> go = GameObject::New(String(name));
    go->AddComponent<RectTransform>();
    SetParentAndAlign(go, parent);
    return go;
}

void DefaultControls::SetParentAndAlign(const Ref<GameObject>& child, const Ref<GameObject>& parent)
{
    if (!parent)
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControls::SetLayerRecursively(const Ref<GameObject>& go, int32_t layer)
{
    go->set_layer(layer);
    Ref<Transform> t = go->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerRecursively(t->GetChild(i)->get_gameObject(), layer);
}

void DefaultControls::SetDefaultTextValues(const Ref<Text>& text) { text->set_color(s_LabelTint()); }

void DefaultControls::SetDefaultColorTransitionValues(const Ref<Selectable>& selectable)
{
    ColorBlock colors = selectable->get_colors();
    colors.m_HighlightedColor = s_HighlightedGrey();
    colors.m_PressedColor = s_PressedGrey();
    colors.m_DisabledColor = s_DisabledGrey();
    selectable->set_colors(colors);
}

Ref<GameObject> DefaultControls::CreatePanel(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kPanelName, s_WideControlSize());
    SetControlRect(root, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    Ref<Image> image = AddControlSlicedImage(root, resources.backgroundSprite);
    image->set_color(s_PanelTint());
    return root;
}

Ref<GameObject> DefaultControls::CreateButton(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kButtonName, s_WideControlSize());
    Ref<GameObject> label = GameObject::New(String(kLabelName));
    label->AddComponent<RectTransform>();
    SetParentAndAlign(label, root);

    Ref<Image> image = AddControlSlicedImage(root, resources.standard);
    Ref<Button> button = root->AddComponent<Button>();
    SetDefaultColorTransitionValues(button);

    Ref<Text> text = AddControlLabel(label, String(kButtonName));
    text->set_alignment(TextAnchor::MiddleCenter);
    SetControlRect(label, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    button->set_targetGraphic(image);
    return root;
}

Ref<GameObject> DefaultControls::CreateText(const Resources&)
{
    Ref<GameObject> root = CreateUIElementRoot(kTextName, s_WideControlSize());
    AddControlLabel(root, String(kSampleText));
    return root;
}

Ref<GameObject> DefaultControls::CreateImage(const Resources&)
{
    Ref<GameObject> root = CreateUIElementRoot(kImageName, s_PictureSize());
    root->AddComponent<Image>();
    return root;
}

Ref<GameObject> DefaultControls::CreateRawImage(const Resources&)
{
    Ref<GameObject> root = CreateUIElementRoot(kRawImageName, s_PictureSize());
    root->AddComponent<RawImage>();
    return root;
}

Ref<GameObject> DefaultControls::CreateSlider(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kSliderName, s_SlimControlSize());
    Ref<GameObject> background = CreateUIObject(kBackgroundName, root);
    Ref<GameObject> fillArea = CreateUIObject(kFillAreaName, root);
    Ref<GameObject> fill = CreateUIObject(kFillName, fillArea);
    Ref<GameObject> handleArea = CreateUIObject(kHandleSlideAreaName, root);
    Ref<GameObject> handle = CreateUIObject(kHandleName, handleArea);

    AddControlSlicedImage(background, resources.backgroundSprite);
    SetControlRect(background, Vector2(0, 0.25f), Vector2(1, 0.75f), Vector2(0, 0), Vector2(0, 0));
    SetControlRect(fillArea, Vector2(0, 0.25f), Vector2(1, 0.75f), Vector2(-5, 0), Vector2(-20, 0));
    AddControlSlicedImage(fill, resources.standard);
    ControlRectOf(fill)->set_sizeDelta(Vector2(10, 0));
    Ref<RectTransform> handleAreaRect = ControlRectOf(handleArea);
    handleAreaRect->set_sizeDelta(Vector2(-20, 0));
    handleAreaRect->set_anchorMin(Vector2(0, 0));
    handleAreaRect->set_anchorMax(Vector2(1, 1));
    Ref<Image> handleImage = AddControlPlainImage(handle, resources.handleSprite);
    ControlRectOf(handle)->set_sizeDelta(Vector2(20, 0));

    Ref<Slider> slider = root->AddComponent<Slider>();
    slider->set_fillRect(ControlRectOf(fill));
    slider->set_handleRect(ControlRectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(Slider::Direction::LeftToRight);
    SetDefaultColorTransitionValues(slider);
    return root;
}

Ref<GameObject> DefaultControls::CreateInputField(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kInputFieldName, s_WideControlSize());
    Ref<GameObject> placeholder = CreateUIObject(kPlaceholderName, root);
    Ref<GameObject> textGo = CreateUIObject(kLabelName, root);

    AddControlSlicedImage(root, resources.fieldSprite);
    Ref<InputField> field = root->AddComponent<InputField>();
    SetDefaultColorTransitionValues(field);

    Ref<Text> text = AddControlLabel(textGo, String(""));
    text->set_supportRichText(false);
    Ref<Text> prompt = placeholder->AddComponent<Text>();
    prompt->set_text(String(kPromptText));
    prompt->set_fontStyle(FontStyle::Italic);
    Color promptColour = text->get_color();
    promptColour.a *= 0.5f;
    prompt->set_color(promptColour);

    SetControlStretch(textGo, Vector2(10, 6), Vector2(-10, -7));
    SetControlStretch(placeholder, Vector2(10, 6), Vector2(-10, -7));
    field->set_textComponent(text);
    field->set_placeholder(prompt);
    return root;
}

Ref<GameObject> DefaultControls::CreateScrollbar(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kScrollbarName, s_SlimControlSize());
    Ref<GameObject> slidingArea = CreateUIObject(kSlidingAreaName, root);
    Ref<GameObject> handle = CreateUIObject(kHandleName, slidingArea);

    AddControlSlicedImage(root, resources.backgroundSprite);
    Ref<Image> handleImage = AddControlSlicedImage(handle, resources.standard);

    Ref<RectTransform> slidingRect = ControlRectOf(slidingArea);
    slidingRect->set_sizeDelta(Vector2(-20, -20));
    slidingRect->set_anchorMin(Vector2(0, 0));
    slidingRect->set_anchorMax(Vector2(1, 1));
    ControlRectOf(handle)->set_sizeDelta(Vector2(20, 20));

    Ref<Scrollbar> scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(ControlRectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    SetDefaultColorTransitionValues(scrollbar);
    return root;
}

Ref<GameObject> DefaultControls::CreateToggle(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kToggleName, s_SlimControlSize());
    Ref<GameObject> background = CreateUIObject(kBackgroundName, root);
    Ref<GameObject> checkmark = CreateUIObject(kCheckmarkName, background);
    Ref<GameObject> label = CreateUIObject(kLabelName, root);

    Ref<Toggle> toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    Ref<Image> backgroundImage = AddControlSlicedImage(background, resources.standard);
    Ref<Image> checkImage = AddControlPlainImage(checkmark, resources.tickSprite);
    AddControlLabel(label, String(kToggleName));

    toggle->graphic = checkImage;
    toggle->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(toggle);

    SetControlRect(background, Vector2(0, 1), Vector2(0, 1), Vector2(10, -10), Vector2(20, 20));
    SetControlRect(checkmark, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(20, 20));
    SetControlStretch(label, Vector2(23, 1), Vector2(-5, -2));
    return root;
}

Ref<GameObject> DefaultControls::CreateDropdown(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kDropdownName, s_WideControlSize());
    Ref<GameObject> label = CreateUIObject(kLabelName, root);
    Ref<GameObject> arrow = CreateUIObject(kArrowName, root);
    Ref<GameObject> templateGo = CreateUIObject(kTemplateName, root);
    Ref<GameObject> viewport = CreateUIObject(kViewportName, templateGo);
    Ref<GameObject> content = CreateUIObject(kContentName, viewport);
    Ref<GameObject> item = CreateUIObject(kItemName, content);
    Ref<GameObject> itemBackground = CreateUIObject(kItemBackgroundName, item);
    Ref<GameObject> itemCheckmark = CreateUIObject(kItemCheckmarkName, item);
    Ref<GameObject> itemLabel = CreateUIObject(kItemLabelName, item);

    // The template's scrollbar, running bottom to top on the right.
    Ref<GameObject> scrollbarGo = CreateScrollbar(resources);
    scrollbarGo->set_name(String(kScrollbarName));
    SetParentAndAlign(scrollbarGo, templateGo);
    Ref<Scrollbar> scrollbar = scrollbarGo->GetComponent<Scrollbar>();
    scrollbar->SetDirection(Scrollbar::Direction::BottomToTop, true);
    Ref<RectTransform> scrollbarRect = ControlRectOf(scrollbarGo);
    scrollbarRect->set_anchorMin(Vector2(1, 0));
    scrollbarRect->set_anchorMax(Vector2(1, 1));
    scrollbarRect->set_pivot(Vector2(1, 1));
    scrollbarRect->set_sizeDelta(Vector2(scrollbarRect->get_sizeDelta().x, 0));

    // The item.
    Ref<Text> itemLabelText = AddControlLabel(itemLabel, String());
    itemLabelText->set_alignment(TextAnchor::MiddleLeft);
    Ref<Image> itemBackgroundImage = itemBackground->AddComponent<Image>();
    itemBackgroundImage->set_color(Color(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1));
    Ref<Image> itemCheckmarkImage = AddControlPlainImage(itemCheckmark, resources.tickSprite);
    Ref<Toggle> itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->graphic = itemCheckmarkImage;
    itemToggle->set_isOn(true);

    // The template: a clamped vertical scroll view.
    AddControlSlicedImage(templateGo, resources.standard);
    Ref<ScrollRect> templateScroll = templateGo->AddComponent<ScrollRect>();
    templateScroll->set_content(ControlRectOf(content));
    templateScroll->set_viewport(ControlRectOf(viewport));
    templateScroll->set_horizontal(false);
    templateScroll->set_movementType(ScrollRect::MovementType::Clamped);
    templateScroll->set_verticalScrollbar(scrollbar);
    templateScroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    templateScroll->set_verticalScrollbarSpacing(-3);

    AddControlSlicedImage(viewport, resources.maskSprite);
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);

    // The caption.
    Ref<Text> labelText = AddControlLabel(label, String());
    labelText->set_alignment(TextAnchor::MiddleLeft);
    AddControlPlainImage(arrow, resources.arrowSprite);

    Ref<Image> rootImage = AddControlSlicedImage(root, resources.standard);
    Ref<Dropdown> dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(ControlRectOf(templateGo));
    dropdown->set_captionText(labelText);
    dropdown->set_itemText(itemLabelText);
    Ref<List<Ref<OptionData>>> options = dropdown->get_options();
    for (const char* option : kOptionTexts)
        options->Add(OptionData::Create(String(option)));
    dropdown->RefreshShownValue();

    // Rect values.
    SetControlStretch(label, Vector2(10, 6), Vector2(-25, -7));
    SetControlRect(arrow, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(-15, 0), Vector2(20, 20));
    SetControlRect(templateGo, Vector2(0, 0), Vector2(1, 0), Vector2(0, 2), Vector2(0, 150));
    ControlRectOf(templateGo)->set_pivot(Vector2(0.5f, 1));
    SetControlRect(viewport, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(-18, 0));
    ControlRectOf(viewport)->set_pivot(Vector2(0, 1));
    SetControlRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 28));
    ControlRectOf(content)->set_pivot(Vector2(0.5f, 1));
    SetControlRect(item, Vector2(0, 0.5f), Vector2(1, 0.5f), Vector2(0, 0), Vector2(0, 20));
    SetControlRect(itemBackground, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    SetControlRect(itemCheckmark, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(10, 0), Vector2(20, 20));
    SetControlStretch(itemLabel, Vector2(20, 1), Vector2(-10, -2));

    templateGo->SetActive(false);
    return root;
}

Ref<GameObject> DefaultControls::CreateScrollView(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kScrollViewName, s_ScrollViewSize());
    Ref<GameObject> viewport = CreateUIObject(kViewportName, root);
    Ref<GameObject> content = CreateUIObject(kContentName, viewport);

    Ref<GameObject> horizontal = CreateScrollbar(resources);
    horizontal->set_name(String(kHorizontalScrollbarName));
    SetParentAndAlign(horizontal, root);
    Ref<RectTransform> horizontalRect = ControlRectOf(horizontal);
    horizontalRect->set_anchorMin(Vector2(0, 0));
    horizontalRect->set_anchorMax(Vector2(1, 0));
    horizontalRect->set_pivot(Vector2(0, 0));
    horizontalRect->set_sizeDelta(Vector2(0, horizontalRect->get_sizeDelta().y));

    Ref<GameObject> vertical = CreateScrollbar(resources);
    vertical->set_name(String(kVerticalScrollbarName));
    SetParentAndAlign(vertical, root);
    vertical->GetComponent<Scrollbar>()->SetDirection(Scrollbar::Direction::BottomToTop, true);
    Ref<RectTransform> verticalRect = ControlRectOf(vertical);
    verticalRect->set_anchorMin(Vector2(1, 0));
    verticalRect->set_anchorMax(Vector2(1, 1));
    verticalRect->set_pivot(Vector2(1, 1));
    verticalRect->set_sizeDelta(Vector2(verticalRect->get_sizeDelta().x, 0));

    SetControlRect(viewport, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    ControlRectOf(viewport)->set_pivot(Vector2(0, 1));
    SetControlRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 300));
    ControlRectOf(content)->set_pivot(Vector2(0, 1));

    Ref<ScrollRect> scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(ControlRectOf(content));
    scroll->set_viewport(ControlRectOf(viewport));
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_horizontalScrollbarSpacing(-3);
    scroll->set_verticalScrollbarSpacing(-3);

    Ref<Image> rootImage = AddControlSlicedImage(root, resources.backgroundSprite);
    rootImage->set_color(s_PanelTint());

    AddControlSlicedImage(viewport, resources.maskSprite);
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    return root;
}
} // namespace ReravUveruv::UI
