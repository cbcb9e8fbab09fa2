#include "ReravUveruv.UI/Dropdown.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv::UI
{
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::IsNullObject;
using EventSystems::PointerEventData;

namespace
{
Ref<OptionData> s_NoOptionData;

bool DropdownAlive(const ReravUveruv::Object* object) { return !IsNullObject(object); }

void LogDropdownTemplateError(const char* message, Ref<ReravUveruv::Object> context)
{
    Debug::LogError(Ref<ScriptingObject>(String(message).Get()), std::move(context));
}

Ref<RectTransform> DropdownAsRect(const Ref<Transform>& t) { return Ref<RectTransform>(dynamic_cast<RectTransform*>(t.Get())); }

Ref<RectTransform> DropdownRectOf(const Ref<Component>& component)
{
    if (!DropdownAlive(component.Get()))
        return nullptr;
    return DropdownAsRect(component->get_transform());
}

Ref<RectTransform> DropdownRectOf(const Ref<GameObject>& go)
{
    if (!DropdownAlive(go.Get()))
        return nullptr;
    return DropdownAsRect(go->get_transform());
}
} // namespace

Ref<OptionData> OptionData::Create(String text, Ref<Sprite> image)
{
    Ref<OptionData> data = ScriptRuntime::New<OptionData>();
    data->m_Text = std::move(text);
    data->m_Image = std::move(image);
    return data;
}

OptionDataList::OptionDataList() : m_Options(ScriptRuntime::New<List<Ref<OptionData>>>()) {}

void DropdownItem::OnPointerEnter(PointerEventData*)
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (!DropdownAlive(system.Get()))
        return;
    system->SetSelectedGameObject(get_gameObject());
}

void DropdownItem::OnCancel(BaseEventData*)
{
    Ref<Dropdown> dropdown = get_gameObject()->GetComponentInParent<Dropdown>();
    if (DropdownAlive(dropdown.Get()))
        dropdown->Hide();
}

Dropdown::Dropdown()
    : m_Options(ScriptRuntime::New<OptionDataList>()), m_OnValueChanged(ScriptRuntime::New<DropdownEvent>()),
      m_Items(ScriptRuntime::New<List<Ref<DropdownItem>>>())
{
}

Ref<OptionData> Dropdown::get_noOptionData()
{
    if (!s_NoOptionData)
    {
        s_NoOptionData = ScriptRuntime::New<OptionData>();
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.Dropdown", [] { s_NoOptionData = nullptr; });
    }
    return s_NoOptionData;
}

void Dropdown::set_template(Ref<RectTransform> value)
{
    m_Template = std::move(value);
    RefreshShownValue();
}
void Dropdown::set_captionText(Ref<Text> value)
{
    m_CaptionText = std::move(value);
    RefreshShownValue();
}
void Dropdown::set_captionImage(Ref<Image> value)
{
    m_CaptionImage = std::move(value);
    RefreshShownValue();
}
void Dropdown::set_itemText(Ref<Text> value)
{
    m_ItemText = std::move(value);
    RefreshShownValue();
}
void Dropdown::set_itemImage(Ref<Image> value)
{
    m_ItemImage = std::move(value);
    RefreshShownValue();
}
void Dropdown::set_options(Ref<List<Ref<OptionData>>> value)
{
    m_Options->m_Options = value ? std::move(value) : ScriptRuntime::New<List<Ref<OptionData>>>();
    RefreshShownValue();
}

void Dropdown::set_value(int32_t value)
{
    const int32_t count = get_options()->Count();
    if (Application::get_isPlaying() && (value == m_Value || count == 0))
        return;
    m_Value = std::clamp(value, 0, std::max(count - 1, 0));
    RefreshShownValue();
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::RefreshShownValue()
{
    Ref<OptionData> data = get_noOptionData();
    Ref<List<Ref<OptionData>>> options = get_options();
    if (options->Count() > 0)
    {
        Ref<OptionData> chosen = (*options)[std::clamp(m_Value, 0, options->Count() - 1)];
        if (chosen)
            data = chosen;
    }
    if (DropdownAlive(m_CaptionText.Get()))
        m_CaptionText->set_text(data->m_Text.IsNull() ? String("") : data->m_Text);
    if (DropdownAlive(m_CaptionImage.Get()))
    {
        m_CaptionImage->set_sprite(data->m_Image);
        m_CaptionImage->set_enabled(DropdownAlive(m_CaptionImage->get_sprite().Get()));
    }
}

void Dropdown::AddOptions(Ref<List<Ref<OptionData>>> options)
{
    if (options)
        for (int32_t i = 0; i < options->Count(); ++i)
            get_options()->Add((*options)[i]);
    RefreshShownValue();
}

void Dropdown::AddOptions(Ref<List<String>> options)
{
    if (options)
        for (int32_t i = 0; i < options->Count(); ++i)
            get_options()->Add(OptionData::Create((*options)[i]));
    RefreshShownValue();
}

void Dropdown::AddOptions(Ref<List<Ref<Sprite>>> options)
{
    if (options)
        for (int32_t i = 0; i < options->Count(); ++i)
            get_options()->Add(OptionData::Create((*options)[i]));
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshShownValue();
}

void Dropdown::Awake()
{
    Selectable::Awake();
    m_AlphaTweenRunner.Init(Ref<ViroZizuvadez>(this));
    if (DropdownAlive(m_CaptionImage.Get()))
        m_CaptionImage->set_enabled(DropdownAlive(m_CaptionImage->get_sprite().Get()));
    if (DropdownAlive(m_Template.Get()))
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::SetupTemplate()
{
    m_ValidTemplate = false;
    if (!DropdownAlive(m_Template.Get()))
    {
        LogDropdownTemplateError(kMissingTemplate, Ref<ReravUveruv::Object>(this));
        return;
    }
    Ref<GameObject> templateGo = m_Template->get_gameObject();
    templateGo->SetActive(true);
    Ref<Toggle> itemToggle = m_Template->GetComponentInChildren<Toggle>();
    m_ValidTemplate = true;

    const char* failure = nullptr;
    Ref<RectTransform> itemRect;
    if (!DropdownAlive(itemToggle.Get()) || itemToggle->get_transform().Get() == m_Template.Get())
        failure = kNoItemInTemplate;
    else if (!DropdownAlive(DropdownAsRect(itemToggle->get_transform()->get_parent()).Get()))
        failure = kItemNotInContent;
    else if (DropdownAlive(m_ItemText.Get()) && !m_ItemText->get_transform()->IsChildOf(itemToggle->get_transform()))
        failure = kItemTextOutsideItem;
    else if (DropdownAlive(m_ItemImage.Get()) && !m_ItemImage->get_transform()->IsChildOf(itemToggle->get_transform()))
        failure = kItemImageOutsideItem;
    if (failure)
    {
        m_ValidTemplate = false;
        LogDropdownTemplateError(failure, m_Template);
        templateGo->SetActive(false);
        return;
    }

    Ref<DropdownItem> item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = DropdownRectOf(Ref<Component>(itemToggle));

    Ref<Canvas> popupCanvas = GetOrAddComponent<Canvas>(templateGo);
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(kListSortingOrder);
    GetOrAddComponent<GraphicRaycaster>(templateGo);
    GetOrAddComponent<CanvasGroup>(templateGo);
    templateGo->SetActive(false);
    m_ValidTemplate = true;
}

void Dropdown::Show()
{
    if (!IsActive() || !IsInteractable() || DropdownAlive(m_DropdownList.Get()))
        return;
    if (!m_ValidTemplate)
    {
        SetupTemplate();
        if (!m_ValidTemplate)
            return;
    }

    // The nearest active canvas on this object or above it.
    Ref<Canvas> rootCanvas;
    for (Ref<Transform> t = get_transform(); DropdownAlive(t.Get()) && !rootCanvas; t = t->get_parent())
    {
        if (!t->get_gameObject()->get_activeInHierarchy())
            continue;
        Ref<Canvas> canvas = t->get_gameObject()->GetComponent<Canvas>();
        if (DropdownAlive(canvas.Get()))
            rootCanvas = canvas;
    }
    if (!rootCanvas)
        return;

    // The template is used as it is now; parts replaced since validation must still be there.
    if (!DropdownAlive(m_Template.Get()))
        return;
    Ref<GameObject> templateGo = m_Template->get_gameObject();
    templateGo->SetActive(true);
    Ref<GameObject> list = CreateDropdownList(templateGo);
    Ref<RectTransform> listRect = DropdownRectOf(list);
    Ref<DropdownItem> itemTemplate = DropdownAlive(list.Get()) ? list->GetComponentInChildren<DropdownItem>() : nullptr;
    Ref<RectTransform> itemTemplateRect = DropdownAlive(itemTemplate.Get()) ? DropdownRectOf(Ref<Component>(itemTemplate)) : nullptr;
    Ref<RectTransform> content =
        itemTemplateRect ? DropdownAsRect(itemTemplateRect->get_parent()) : nullptr;
    if (!listRect || !itemTemplateRect || !DropdownAlive(content.Get()))
    {
        // Nothing to show: the template lost its item after validation.
        if (DropdownAlive(list.Get()))
            DestroyDropdownList(list);
        templateGo->SetActive(false);
        return;
    }
    m_DropdownList = list;
    m_DropdownList->set_name(String(kListName));
    m_DropdownList->SetActive(true);
    listRect->SetParent(m_Template->get_parent(), false);
    itemTemplate->get_gameObject()->SetActive(true);

    const Rect contentRect = content->get_rect();
    const Rect itemRect = itemTemplateRect->get_rect();
    const Vector3 local = itemTemplateRect->get_localPosition();
    const Vector2 p(local.x, local.y);
    const Vector2 offsetMin = itemRect.min() - contentRect.min() + p;
    const Vector2 offsetMax = itemRect.max() - contentRect.max() + p;
    const Vector2 itemSize = itemRect.size();

    m_Items->Clear();
    Ref<Toggle> previous;
    Ref<List<Ref<OptionData>>> options = get_options();
    for (int32_t i = 0; i < options->Count(); ++i)
    {
        Ref<OptionData> data = (*options)[i];
        Ref<DropdownItem> item = AddItem(data ? data : get_noOptionData(), itemTemplate);
        if (!DropdownAlive(item.Get()))
            continue;
        Ref<Toggle> toggle = item->m_Toggle;
        if (!DropdownAlive(toggle.Get()))
            continue;
        toggle->set_isOn(i == m_Value);
        WeakRef<Dropdown> self(Ref<Dropdown>(this));
        WeakRef<Toggle> weakToggle(toggle);
        toggle->onValueChanged->AddListener(KorvoAction<bool>::From([self, weakToggle](bool) {
            Ref<Dropdown> dropdown = self.Lock();
            Ref<Toggle> picked = weakToggle.Lock();
            if (DropdownAlive(dropdown.Get()) && DropdownAlive(picked.Get()))
                dropdown->OnSelectItem(picked);
        }));
        if (toggle->get_isOn())
            toggle->Select();
        if (previous)
        {
            Navigation previousNav = previous->get_navigation();
            Navigation toggleNav = toggle->get_navigation();
            previousNav.m_Mode = Navigation::Mode::Explicit;
            toggleNav.m_Mode = Navigation::Mode::Explicit;
            previousNav.m_SelectOnDown = toggle;
            previousNav.m_SelectOnRight = toggle;
            toggleNav.m_SelectOnLeft = previous;
            toggleNav.m_SelectOnUp = previous;
            previous->set_navigation(previousNav);
            toggle->set_navigation(toggleNav);
        }
        previous = toggle;
    }

    const int32_t n = m_Items->Count();
    Vector2 contentSize = content->get_sizeDelta();
    contentSize.y = offsetMin.y + itemSize.y * float(n) - offsetMax.y;
    content->set_sizeDelta(contentSize);

    const float extra = listRect->get_rect().m_Height - content->get_rect().m_Height;
    if (extra > 0)
    {
        Vector2 size = listRect->get_sizeDelta();
        size.y -= extra;
        listRect->set_sizeDelta(size);
    }

    // Keep the list on the canvas: mirror it on an axis where a corner leaves the canvas rect.
    Ref<Array<Vector3>> corners = ScriptRuntime::NewArray<Vector3>(4);
    listRect->GetWorldCorners(corners);
    Ref<RectTransform> canvasRect = DropdownRectOf(Ref<Component>(rootCanvas));
    if (canvasRect)
    {
        const Rect bounds = canvasRect->get_rect();
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            bool outside = false;
            for (int32_t c = 0; c < 4; ++c)
            {
                const Vector3 corner = canvasRect->InverseTransformPoint((*corners)[c]);
                const float v = axis == 0 ? corner.x : corner.y;
                const float lo = axis == 0 ? bounds.min().x : bounds.min().y;
                const float hi = axis == 0 ? bounds.max().x : bounds.max().y;
                if (v < lo || v > hi)
                {
                    outside = true;
                    break;
                }
            }
            if (outside)
                RectTransformUtility::FlipLayoutOnAxis(listRect, axis, false, false);
        }
    }

    for (int32_t i = 0; i < n; ++i)
    {
        Ref<RectTransform> rect = (*m_Items)[i]->m_RectTransform;
        if (!DropdownAlive(rect.Get()))
            continue;
        rect->set_anchorMin(Vector2(rect->get_anchorMin().x, 0));
        rect->set_anchorMax(Vector2(rect->get_anchorMax().x, 0));
        rect->set_anchoredPosition(Vector2(rect->get_anchoredPosition().x,
                                           offsetMin.y + itemSize.y * float(n - 1 - i) + itemSize.y * rect->get_pivot().y));
        rect->set_sizeDelta(Vector2(rect->get_sizeDelta().x, itemSize.y));
    }

    AlphaFadeList(kFadeDuration, 0.0f, 1.0f);
    templateGo->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = CreateBlocker(rootCanvas);
}

Ref<DropdownItem> Dropdown::AddItem(const Ref<OptionData>& data, const Ref<DropdownItem>& itemTemplate)
{
    Ref<DropdownItem> item = CreateItem(itemTemplate);
    if (!DropdownAlive(item.Get()))
        return nullptr;
    Ref<RectTransform> rect = DropdownRectOf(Ref<Component>(item));
    if (rect)
        rect->SetParent(itemTemplate->get_transform()->get_parent(), false);
    item->get_gameObject()->SetActive(true);

    std::string name = std::string(kItemNamePrefix) + std::to_string(m_Items->Count());
    if (!data->m_Text.IsNull())
        name += std::string(kItemNameSeparator) + data->m_Text.ToUTF8();
    item->get_gameObject()->set_name(String(name.c_str()));

    if (DropdownAlive(item->m_Toggle.Get()))
        item->m_Toggle->set_isOn(false);
    if (DropdownAlive(item->m_Text.Get()))
        item->m_Text->set_text(data->m_Text.IsNull() ? String("") : data->m_Text);
    if (DropdownAlive(item->m_Image.Get()))
    {
        item->m_Image->set_sprite(data->m_Image);
        item->m_Image->set_enabled(DropdownAlive(item->m_Image->get_sprite().Get()));
    }
    m_Items->Add(item);
    return item;
}

Ref<GameObject> Dropdown::CreateBlocker(Ref<Canvas> rootCanvas)
{
    Ref<GameObject> blocker = GameObject::New(String(kBlockerName));
    Ref<RectTransform> rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->get_transform(), false);
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));

    Ref<Canvas> blockerCanvas = blocker->AddComponent<Canvas>();
    blockerCanvas->set_overrideSorting(true);
    Ref<Canvas> listCanvas = DropdownAlive(m_DropdownList.Get()) ? m_DropdownList->GetComponent<Canvas>() : nullptr;
    if (DropdownAlive(listCanvas.Get()))
    {
        blockerCanvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        blockerCanvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    blocker->AddComponent<GraphicRaycaster>();
    Ref<Image> image = blocker->AddComponent<Image>();
    image->set_color(Color::clear());
    Ref<Button> button = blocker->AddComponent<Button>();
    // Weak both ways: the dropdown holds its blocker.
    WeakRef<Dropdown> self(Ref<Dropdown>(this));
    button->get_onClick()->AddListener(KorvoAction<>::From([self] {
        Ref<Dropdown> dropdown = self.Lock();
        if (DropdownAlive(dropdown.Get()))
            dropdown->Hide();
    }));
    return blocker;
}

void Dropdown::DestroyBlocker(Ref<GameObject> blocker) { ReravUveruv::Object::Destroy(blocker); }

Ref<GameObject> Dropdown::CreateDropdownList(Ref<GameObject> templateObject)
{
    return ReravUveruv::Object::Instantiate<GameObject>(templateObject);
}

void Dropdown::DestroyDropdownList(Ref<GameObject> dropdownList) { ReravUveruv::Object::Destroy(dropdownList); }

Ref<DropdownItem> Dropdown::CreateItem(Ref<DropdownItem> itemTemplate)
{
    return ReravUveruv::Object::Instantiate<DropdownItem>(itemTemplate);
}

void Dropdown::DestroyItem(Ref<DropdownItem>) {}

void Dropdown::OnSelectItem(const Ref<Toggle>& toggle)
{
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Ref<Transform> parent = toggle->get_transform()->get_parent();
    if (!DropdownAlive(parent.Get()))
        return;
    int32_t selectedIndex = -1;
    Ref<Transform> tr = toggle->get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (parent->GetChild(i).Get() == tr.Get())
        {
            // The inactive item template is the content's first child.
            selectedIndex = i - 1;
            break;
        }
    if (selectedIndex < 0)
        return;
    set_value(selectedIndex);
    Hide();
}

KORVO_COROUTINE IEnumeratorRef DelayedDestroyDropdownList(WeakRef<Dropdown> weak, float delay)
{
    const float end = Time::get_realtimeSinceStartup() + delay;
    while (Time::get_realtimeSinceStartup() < end)
        co_yield nullptr;
    Ref<Dropdown> dropdown = weak.Lock();
    if (!dropdown)
        co_return;
    dropdown->DestroyShownList();
}

void Dropdown::DestroyShownList()
{
    if (m_Items)
    {
        for (int32_t i = 0; i < m_Items->Count(); ++i)
            if (DropdownAlive((*m_Items)[i].Get()))
                DestroyItem((*m_Items)[i]);
        m_Items->Clear();
    }
    if (DropdownAlive(m_DropdownList.Get()))
        DestroyDropdownList(m_DropdownList);
    m_DropdownList = nullptr;
}

void Dropdown::Hide()
{
    if (DropdownAlive(m_DropdownList.Get()))
    {
        AlphaFadeList(kFadeDuration, 0.0f);
        // An inactive dropdown runs no coroutine: the list goes at once, so it can be shown again.
        if (IsActive())
            StartCoroutine(DelayedDestroyDropdownList(WeakRef<Dropdown>(Ref<Dropdown>(this)), kFadeDuration));
        else
            DestroyShownList();
    }
    if (DropdownAlive(m_Blocker.Get()))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    Select();
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // A coroutine pending on this dropdown stops with it; nothing of the list may stay behind.
    if (DropdownAlive(m_Blocker.Get()))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    DestroyShownList();
}

void Dropdown::OnDestroy()
{
    Selectable::OnDestroy();
    if (DropdownAlive(m_Blocker.Get()))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    DestroyShownList();
}

void Dropdown::AlphaFadeList(float duration, float alpha)
{
    if (!DropdownAlive(m_DropdownList.Get()))
        return;
    Ref<CanvasGroup> group = m_DropdownList->GetComponent<CanvasGroup>();
    if (!DropdownAlive(group.Get()))
        return;
    AlphaFadeList(duration, group->get_alpha(), alpha);
}

void Dropdown::AlphaFadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    CoroutineTween::FloatTween tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    // The running tween is held by this dropdown's runner, so its callback holds the dropdown weakly.
    WeakRef<Dropdown> self(Ref<Dropdown>(this));
    tween.AddOnChangedCallback(KorvoAction<float>::From([self](float alpha) {
        Ref<Dropdown> dropdown = self.Lock();
        if (DropdownAlive(dropdown.Get()))
            dropdown->SetAlpha(alpha);
    }));
    tween.set_ignoreTimeScale(true);
    m_AlphaTweenRunner.StartTween(tween);
}

void Dropdown::SetAlpha(float alpha)
{
    if (!DropdownAlive(m_DropdownList.Get()))
        return;
    Ref<CanvasGroup> group = m_DropdownList->GetComponent<CanvasGroup>();
    if (DropdownAlive(group.Get()))
        group->set_alpha(alpha);
}

void Dropdown::VisitReferences(ScriptingReferenceVisitor& visitor) const
{
    visitor.Visit(m_DropdownList.Get());
    visitor.Visit(m_Blocker.Get());
    visitor.Visit(m_Items.Get());
}

void Dropdown::DropReferences()
{
    m_DropdownList = nullptr;
    m_Blocker = nullptr;
    m_Items = nullptr;
}

void Dropdown::OnPointerClick(PointerEventData*) { Show(); }
void Dropdown::OnSubmit(BaseEventData*) { Show(); }
void Dropdown::OnCancel(BaseEventData*) { Hide(); }

void RegisterDropdownClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;

    auto dropdown = image.Class<Dropdown>(ui, "Dropdown");
    image.Class<OptionData>(ui, "OptionData")
        .DeclaringType<Dropdown>()
        .Serializable()
        .Field("m_Text", &OptionData::m_Text, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Image", &OptionData::m_Image, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<OptionDataList>(ui, "OptionDataList")
        .DeclaringType<Dropdown>()
        .Serializable()
        .Field("m_Options", &OptionDataList::m_Options, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<DropdownEvent>(ui, "DropdownEvent").DeclaringType<Dropdown>().Serializable();
    image.Class<DropdownItem>(ui, "DropdownItem")
        .DeclaringType<Dropdown>()
        .Implements<EventSystems::IPointerEnterHandler>()
        .Implements<EventSystems::ICancelHandler>()
        .Field("m_Text", &DropdownItem::m_Text, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Image", &DropdownItem::m_Image, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_RectTransform", &DropdownItem::m_RectTransform, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Toggle", &DropdownItem::m_Toggle, kPrivate)
        .FieldAttribute<SerializeField>();
    dropdown.NativeReferences<&Dropdown::VisitReferences, &Dropdown::DropReferences>()
        .Implements<EventSystems::IPointerClickHandler>()
        .Implements<EventSystems::ISubmitHandler>()
        .Implements<EventSystems::ICancelHandler>()
        .Field("m_Template", &Dropdown::m_Template, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CaptionText", &Dropdown::m_CaptionText, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CaptionImage", &Dropdown::m_CaptionImage, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ItemText", &Dropdown::m_ItemText, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ItemImage", &Dropdown::m_ItemImage, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Value", &Dropdown::m_Value, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Options", &Dropdown::m_Options, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Dropdown::m_OnValueChanged, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
