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
Ref<RectTransform> RectOf(const Ref<GameObject>& go) { return As<RectTransform>(go->get_transform().Get()); }

void SetRect(const Ref<GameObject>& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    Ref<RectTransform> rect = RectOf(go);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}

void SetStretch(const Ref<GameObject>& go, Vector2 offsetMin, Vector2 offsetMax)
{
    Ref<RectTransform> rect = RectOf(go);
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
}

// A sliced image of the selectable tint.
Ref<Image> AddSlicedImage(const Ref<GameObject>& go, const Ref<Sprite>& sprite)
{
    Ref<Image> image = go->AddComponent<Image>();
    image->set_sprite(sprite);
    image->set_type(Image::Type::Sliced);
    image->set_color(DefaultControls::s_SelectableTint());
    return image;
}

Ref<Image> AddPlainImage(const Ref<GameObject>& go, const Ref<Sprite>& sprite)
{
    Ref<Image> image = go->AddComponent<Image>();
    image->set_sprite(sprite);
    return image;
}

Ref<Text> AddLabel(const Ref<GameObject>& go, const String& text)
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
    SetRect(root, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    Ref<Image> image = AddSlicedImage(root, resources.backgroundSprite);
    image->set_color(s_PanelTint());
    return root;
}

Ref<GameObject> DefaultControls::CreateButton(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kButtonName, s_WideControlSize());
    Ref<GameObject> label = GameObject::New(String(kLabelName));
    label->AddComponent<RectTransform>();
    SetParentAndAlign(label, root);

    Ref<Image> image = AddSlicedImage(root, resources.standard);
    Ref<Button> button = root->AddComponent<Button>();
    SetDefaultColorTransitionValues(button);

    Ref<Text> text = AddLabel(label, String(kButtonName));
    text->set_alignment(TextAnchor::MiddleCenter);
    SetRect(label, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    button->set_targetGraphic(image);
    return root;
}

Ref<GameObject> DefaultControls::CreateText(const Resources&)
{
    Ref<GameObject> root = CreateUIElementRoot(kTextName, s_WideControlSize());
    AddLabel(root, String(kSampleText));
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

    AddSlicedImage(background, resources.backgroundSprite);
    SetRect(background, Vector2(0, 0.25f), Vector2(1, 0.75f), Vector2(0, 0), Vector2(0, 0));
    SetRect(fillArea, Vector2(0, 0.25f), Vector2(1, 0.75f), Vector2(-5, 0), Vector2(-20, 0));
    AddSlicedImage(fill, resources.standard);
    RectOf(fill)->set_sizeDelta(Vector2(10, 0));
    Ref<RectTransform> handleAreaRect = RectOf(handleArea);
    handleAreaRect->set_sizeDelta(Vector2(-20, 0));
    handleAreaRect->set_anchorMin(Vector2(0, 0));
    handleAreaRect->set_anchorMax(Vector2(1, 1));
    Ref<Image> handleImage = AddPlainImage(handle, resources.handleSprite);
    RectOf(handle)->set_sizeDelta(Vector2(20, 0));

    Ref<Slider> slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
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

    AddSlicedImage(root, resources.fieldSprite);
    Ref<InputField> field = root->AddComponent<InputField>();
    SetDefaultColorTransitionValues(field);

    Ref<Text> text = AddLabel(textGo, String(""));
    text->set_supportRichText(false);
    Ref<Text> prompt = placeholder->AddComponent<Text>();
    prompt->set_text(String(kPromptText));
    prompt->set_fontStyle(FontStyle::Italic);
    Color promptColour = text->get_color();
    promptColour.a *= 0.5f;
    prompt->set_color(promptColour);

    SetStretch(textGo, Vector2(10, 6), Vector2(-10, -7));
    SetStretch(placeholder, Vector2(10, 6), Vector2(-10, -7));
    field->set_textComponent(text);
    field->set_placeholder(prompt);
    return root;
}

Ref<GameObject> DefaultControls::CreateScrollbar(const Resources& resources)
{
    Ref<GameObject> root = CreateUIElementRoot(kScrollbarName, s_SlimControlSize());
    Ref<GameObject> slidingArea = CreateUIObject(kSlidingAreaName, root);
    Ref<GameObject> handle = CreateUIObject(kHandleName, slidingArea);

    AddSlicedImage(root, resources.backgroundSprite);
    Ref<Image> handleImage = AddSlicedImage(handle, resources.standard);

    Ref<RectTransform> slidingRect = RectOf(slidingArea);
    slidingRect->set_sizeDelta(Vector2(-20, -20));
    slidingRect->set_anchorMin(Vector2(0, 0));
    slidingRect->set_anchorMax(Vector2(1, 1));
    RectOf(handle)->set_sizeDelta(Vector2(20, 20));

    Ref<Scrollbar> scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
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
    Ref<Image> backgroundImage = AddSlicedImage(background, resources.standard);
    Ref<Image> checkImage = AddPlainImage(checkmark, resources.tickSprite);
    AddLabel(label, String(kToggleName));

    toggle->graphic = checkImage;
    toggle->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(toggle);

    SetRect(background, Vector2(0, 1), Vector2(0, 1), Vector2(10, -10), Vector2(20, 20));
    SetRect(checkmark, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(20, 20));
    SetStretch(label, Vector2(23, 1), Vector2(-5, -2));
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
    Ref<RectTransform> scrollbarRect = RectOf(scrollbarGo);
    scrollbarRect->set_anchorMin(Vector2(1, 0));
    scrollbarRect->set_anchorMax(Vector2(1, 1));
    scrollbarRect->set_pivot(Vector2(1, 1));
    scrollbarRect->set_sizeDelta(Vector2(scrollbarRect->get_sizeDelta().x, 0));

    // The item.
    Ref<Text> itemLabelText = AddLabel(itemLabel, String());
    itemLabelText->set_alignment(TextAnchor::MiddleLeft);
    Ref<Image> itemBackgroundImage = itemBackground->AddComponent<Image>();
    itemBackgroundImage->set_color(Color(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1));
    Ref<Image> itemCheckmarkImage = AddPlainImage(itemCheckmark, resources.tickSprite);
    Ref<Toggle> itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->graphic = itemCheckmarkImage;
    itemToggle->set_isOn(true);

    // The template: a clamped vertical scroll view.
    AddSlicedImage(templateGo, resources.standard);
    Ref<ScrollRect> templateScroll = templateGo->AddComponent<ScrollRect>();
    templateScroll->set_content(RectOf(content));
    templateScroll->set_viewport(RectOf(viewport));
    templateScroll->set_horizontal(false);
    templateScroll->set_movementType(ScrollRect::MovementType::Clamped);
    templateScroll->set_verticalScrollbar(scrollbar);
    templateScroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    templateScroll->set_verticalScrollbarSpacing(-3);

    AddSlicedImage(viewport, resources.maskSprite);
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);

    // The caption.
    Ref<Text> labelText = AddLabel(label, String());
    labelText->set_alignment(TextAnchor::MiddleLeft);
    AddPlainImage(arrow, resources.arrowSprite);

    Ref<Image> rootImage = AddSlicedImage(root, resources.standard);
    Ref<Dropdown> dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(RectOf(templateGo));
    dropdown->set_captionText(labelText);
    dropdown->set_itemText(itemLabelText);
    Ref<List<Ref<OptionData>>> options = dropdown->get_options();
    for (const char* option : kOptionTexts)
        options->Add(OptionData::Create(String(option)));
    dropdown->RefreshShownValue();

    // Rect values.
    SetStretch(label, Vector2(10, 6), Vector2(-25, -7));
    SetRect(arrow, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(-15, 0), Vector2(20, 20));
    SetRect(templateGo, Vector2(0, 0), Vector2(1, 0), Vector2(0, 2), Vector2(0, 150));
    RectOf(templateGo)->set_pivot(Vector2(0.5f, 1));
    SetRect(viewport, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(-18, 0));
    RectOf(viewport)->set_pivot(Vector2(0, 1));
    SetRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 28));
    RectOf(content)->set_pivot(Vector2(0.5f, 1));
    SetRect(item, Vector2(0, 0.5f), Vector2(1, 0.5f), Vector2(0, 0), Vector2(0, 20));
    SetRect(itemBackground, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    SetRect(itemCheckmark, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(10, 0), Vector2(20, 20));
    SetStretch(itemLabel, Vector2(20, 1), Vector2(-10, -2));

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
    Ref<RectTransform> horizontalRect = RectOf(horizontal);
    horizontalRect->set_anchorMin(Vector2(0, 0));
    horizontalRect->set_anchorMax(Vector2(1, 0));
    horizontalRect->set_pivot(Vector2(0, 0));
    horizontalRect->set_sizeDelta(Vector2(0, horizontalRect->get_sizeDelta().y));

    Ref<GameObject> vertical = CreateScrollbar(resources);
    vertical->set_name(String(kVerticalScrollbarName));
    SetParentAndAlign(vertical, root);
    vertical->GetComponent<Scrollbar>()->SetDirection(Scrollbar::Direction::BottomToTop, true);
    Ref<RectTransform> verticalRect = RectOf(vertical);
    verticalRect->set_anchorMin(Vector2(1, 0));
    verticalRect->set_anchorMax(Vector2(1, 1));
    verticalRect->set_pivot(Vector2(1, 1));
    verticalRect->set_sizeDelta(Vector2(verticalRect->get_sizeDelta().x, 0));

    SetRect(viewport, Vector2(0, 0), Vector2(1, 1), Vector2(0, 0), Vector2(0, 0));
    RectOf(viewport)->set_pivot(Vector2(0, 1));
    SetRect(content, Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(0, 300));
    RectOf(content)->set_pivot(Vector2(0, 1));

    Ref<ScrollRect> scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_horizontalScrollbarSpacing(-3);
    scroll->set_verticalScrollbarSpacing(-3);

    Ref<Image> rootImage = AddSlicedImage(root, resources.backgroundSprite);
    rootImage->set_color(s_PanelTint());

    AddSlicedImage(viewport, resources.maskSprite);
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    return root;
}
} // namespace ReravUveruv::UI
