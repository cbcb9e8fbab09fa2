#pragma once
// Dropdown: a selectable that shows the chosen option in a caption and, on a click, opens a list of
// every option built from a template child. The list draws above the rest of its canvas through an
// overriding canvas, fades in and out, and closes on a pick, a cancel or a click on the invisible
// blocker that covers the canvas under it.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Selectable.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"
#include "ReravUveruv.UI/TweenRunner.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Sprite.h"

namespace ReravUveruv::UI
{
class OptionData final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OptionData, ScriptingObject)
public:
    // The constructors with a text, an image or both.
    static Ref<OptionData> Create(String text, Ref<Sprite> image = nullptr);
    static Ref<OptionData> Create(Ref<Sprite> image) { return Create(String(), std::move(image)); }

    String get_text() const { return m_Text; }
    void set_text(String value) { m_Text = std::move(value); }
    Ref<Sprite> get_image() const { return m_Image; }
    void set_image(Ref<Sprite> value) { m_Image = std::move(value); }

    String m_Text;
    Ref<Sprite> m_Image;
};

class OptionDataList final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OptionDataList, ScriptingObject)
public:
    OptionDataList();

    Ref<List<Ref<OptionData>>> get_options() const { return m_Options; }
    void set_options(Ref<List<Ref<OptionData>>> value) { m_Options = std::move(value); }

    Ref<List<Ref<OptionData>>> m_Options;
};

class DropdownEvent final : public Events::KorvoEvent<int32_t>
{
    KORVO_SCRIPT_CLASS(DropdownEvent, Events::KorvoEvent<int32_t>)
};

// One row of a shown list; validation puts it on the template's item.
class DropdownItem final : public ViroZizuvadez, public EventSystems::IPointerEnterHandler, public EventSystems::ICancelHandler
{
    KORVO_SCRIPT_CLASS(DropdownItem, ViroZizuvadez)
public:
    Ref<Text> get_text() const { return m_Text; }
    void set_text(Ref<Text> value) { m_Text = std::move(value); }
    Ref<Image> get_image() const { return m_Image; }
    void set_image(Ref<Image> value) { m_Image = std::move(value); }
    Ref<RectTransform> get_rectTransform() const { return m_RectTransform; }
    void set_rectTransform(Ref<RectTransform> value) { m_RectTransform = std::move(value); }
    Ref<Toggle> get_toggle() const { return m_Toggle; }
    void set_toggle(Ref<Toggle> value) { m_Toggle = std::move(value); }

    void OnPointerEnter(EventSystems::PointerEventData* eventData) override;
    void OnCancel(EventSystems::BaseEventData* eventData) override;

    Ref<Text> m_Text;
    Ref<Image> m_Image;
    Ref<RectTransform> m_RectTransform;
    Ref<Toggle> m_Toggle;
};

class Dropdown : public Selectable,
                 public EventSystems::IPointerClickHandler,
                 public EventSystems::ISubmitHandler,
                 public EventSystems::ICancelHandler
{
    KORVO_SCRIPT_CLASS(Dropdown, Selectable)
public:
    static constexpr float kFadeDuration = 0.15f;
    static constexpr int32_t kListSortingOrder = 30000;
    static constexpr const char* kListName = "Dropdown List";
    static constexpr const char* kBlockerName = "Blocker";
    static constexpr const char* kItemNamePrefix = "Item ";
    static constexpr const char* kItemNameSeparator = ": ";

    static constexpr const char* kMissingTemplate = "The dropdown has no template: assign a template object whose item carries a toggle.";
    static constexpr const char* kNoItemInTemplate =
        "The dropdown template has no item: it needs a child object, not the template itself, carrying a toggle.";
    static constexpr const char* kItemNotInContent = "The dropdown template's item must sit in a content object with a rect transform.";
    static constexpr const char* kItemTextOutsideItem = "The dropdown's item text must be the item object or one of its children.";
    static constexpr const char* kItemImageOutsideItem = "The dropdown's item image must be the item object or one of its children.";

    Dropdown();

    Ref<RectTransform> get_template() const { return m_Template; }
    void set_template(Ref<RectTransform> value);
    Ref<Text> get_captionText() const { return m_CaptionText; }
    void set_captionText(Ref<Text> value);
    Ref<Image> get_captionImage() const { return m_CaptionImage; }
    void set_captionImage(Ref<Image> value);
    Ref<Text> get_itemText() const { return m_ItemText; }
    void set_itemText(Ref<Text> value);
    Ref<Image> get_itemImage() const { return m_ItemImage; }
    void set_itemImage(Ref<Image> value);
    Ref<List<Ref<OptionData>>> get_options() const { return m_Options->m_Options; }
    void set_options(Ref<List<Ref<OptionData>>> value);
    Ref<DropdownEvent> get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(Ref<DropdownEvent> value) { m_OnValueChanged = std::move(value); }
    int32_t get_value() const { return m_Value; }
    void set_value(int32_t value);

    void RefreshShownValue();
    void AddOptions(Ref<List<Ref<OptionData>>> options);
    void AddOptions(Ref<List<String>> options);
    void AddOptions(Ref<List<Ref<Sprite>>> options);
    void ClearOptions();

    void Show();
    void Hide();

    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;
    void OnCancel(EventSystems::BaseEventData* eventData) override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The component of that type on the object, added when it has none.
    template <class T>
    static Ref<T> GetOrAddComponent(const Ref<GameObject>& go)
    {
        Ref<T> component = go->GetComponent<T>();
        if (EventSystems::IsNullObject(component.Get()))
            component = go->AddComponent<T>();
        return component;
    }

    // The shown list and blocker; none while closed.
    Ref<GameObject> get_dropdownList() const { return m_DropdownList; }
    Ref<GameObject> get_blocker() const { return m_Blocker; }

    Ref<RectTransform> m_Template;
    Ref<Text> m_CaptionText;
    Ref<Image> m_CaptionImage;
    Ref<Text> m_ItemText;
    Ref<Image> m_ItemImage;
    int32_t m_Value = 0;
    Ref<OptionDataList> m_Options;
    Ref<DropdownEvent> m_OnValueChanged;

    Ref<GameObject> m_DropdownList;
    Ref<GameObject> m_Blocker;
    Ref<List<Ref<DropdownItem>>> m_Items;
    CoroutineTween::TweenRunner<CoroutineTween::FloatTween> m_AlphaTweenRunner;
    bool m_ValidTemplate = false;

    static Ref<OptionData> get_noOptionData();

    // The shown list, blocker and rows are no registered fields: the collector sees them here.
    void VisitReferences(ScriptingReferenceVisitor& visitor) const;
    void DropReferences();

    void SetAlpha(float alpha);

protected:
    virtual Ref<GameObject> CreateBlocker(Ref<Canvas> rootCanvas);
    virtual void DestroyBlocker(Ref<GameObject> blocker);
    virtual Ref<GameObject> CreateDropdownList(Ref<GameObject> templateObject);
    virtual void DestroyDropdownList(Ref<GameObject> dropdownList);
    virtual Ref<DropdownItem> CreateItem(Ref<DropdownItem> itemTemplate);
    virtual void DestroyItem(Ref<DropdownItem> item);

private:
    void SetupTemplate();
    Ref<DropdownItem> AddItem(const Ref<OptionData>& data, const Ref<DropdownItem>& itemTemplate);
    void OnSelectItem(const Ref<Toggle>& toggle);
    void AlphaFadeList(float duration, float alpha);
    void AlphaFadeList(float duration, float start, float end);
    friend IEnumeratorRef DelayedDestroyDropdownList(WeakRef<Dropdown> dropdown, float delay);
    // Destroys the rows, the list and the blocker at once.
    void DestroyShownList();
};

void RegisterDropdownClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
