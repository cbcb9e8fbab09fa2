#include "game/ui/hud/StyledComboBox.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <vector>

namespace Game
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
// Under the parent, flat at its origin and stretched over it.
void StretchOver(const Ref<ReravUveruv::Transform>& child, const Ref<ReravUveruv::Transform>& parent)
{
    child->SetParent(parent, false);
    child->set_localPosition(Vector3(0, 0, 0));
    child->set_localRotation(ReravUveruv::Quaternion::identity());
    child->set_localScale(Vector3(1, 1, 1));
    if (const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(child.Get()))
    {
        rect->set_pivot(Vector2(0.5f, 0.5f));
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_offsetMin(Vector2(0, 0));
        rect->set_offsetMax(Vector2(0, 0));
    }
}

void HideFromHierarchy(const Ref<StyledComboBoxPrefab>& root)
{
    root->get_gameObject()->set_hideFlags(ReravUveruv::HideFlags::HideInHierarchy);
}
}

// [SECTION] Items

Ref<Data> Data::New(String text, Ref<ReravUveruv::Texture> image)
{
    const Ref<Data> data = ScriptRuntime::New<Data>();
    data->text = std::move(text);
    data->image = std::move(image);
    return data;
}

void StyledItemButtonImageText::Populate(Ref<ScriptingObject> data)
{
    if (!data)
        return;
    if (const Ref<ReravUveruv::Texture> texture = ReravUveruv::As<ReravUveruv::Texture>(data.Get()))
    {
        if (IsLive(rawImage))
        {
            rawImage->set_texture(texture);
            if (IsLive(text))
                text->set_text(String(""));
        }
        return;
    }
    if (const Ref<Data> record = ReravUveruv::As<Data>(data.Get()))
    {
        if (IsLive(rawImage))
            rawImage->set_texture(record->image);
        if (IsLive(text))
            text->set_text(record->text);
        return;
    }
    if (IsLive(text))
        text->set_text(String(ScriptRuntime::ObjectToString(data.Get())));
}

// [SECTION] StyledComboBox

StyledComboBox::StyledComboBox() : items(ScriptRuntime::New<ScriptRuntime::List<Ref<StyledItem>>>()) {}

void StyledComboBox::InitControl()
{
    if (IsLive(root))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root->get_gameObject().Get()));
    root = nullptr;
    if (!IsLive(containerPrefab))
        return;
    const Ref<ReravUveruv::Transform> self = get_transform();
    const Ref<ReravUveruv::Object> clone = ReravUveruv::Object::Instantiate(
        Ref<ReravUveruv::Object>(containerPrefab.Get()), self->get_position(), self->get_rotation());
    // The clone's components have woken: they may have ended this combo box or the clone.
    if (!IsLive(this))
        return;
    root = ReravUveruv::As<StyledComboBoxPrefab>(clone.Get());
    if (!IsLive(root))
    {
        root = nullptr;
        return;
    }
    StretchOver(root->get_transform(), self);
    HideFromHierarchy(root);
    if (IsLive(root->itemsGroup))
        root->itemsGroup->set_alpha(0);
    CreateMenuButton(IsLive(menuItemPrefab) ? menuItemPrefab : itemPrefab);
}

void StyledComboBox::CreateMenuButton(const Ref<StyledItem>& source)
{
    if (!IsLive(root))
        return;
    const Ref<ReravUveruv::RectTransform> holder = root->menuItemHolder;
    for (int32_t i = IsLive(holder) ? holder->get_childCount() - 1 : -1; i >= 0; --i)
    {
        if (!IsLive(holder) || i >= holder->get_childCount())
            break;
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(holder->GetChild(i)->get_gameObject().Get()));
    }
    if (!IsLive(source) || !IsLive(holder) || !IsLive(this))
        return;
    const Ref<StyledItem> clone = ReravUveruv::Object::Instantiate<StyledItem>(source);
    if (!IsLive(this) || !IsLive(clone) || !IsLive(holder) || !IsLive(root))
        return;
    StretchOver(clone->get_transform(), holder);
    HideFromHierarchy(root);
    if (const Ref<ReravUveruv::UI::Button> button = clone->GetButton(); IsLive(button))
    {
        const WeakRef<StyledComboBox> weak(Ref<StyledComboBox>(this));
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<StyledComboBox> combo = weak.Lock(); IsLive(combo))
                combo->TogglePanelState();
        }));
    }
}

void StyledComboBox::AddItems(const Ref<ScriptRuntime::List<Ref<ScriptingObject>>>& list)
{
    ClearItems();
    // A copy: an item's Populate may change the list.
    std::vector<Ref<ScriptingObject>> entries;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        entries.push_back((*list)[i]);
    for (const Ref<ScriptingObject>& entry : entries)
    {
        AddItem(entry);
        if (!IsLive(this))
            return;
    }
    set_SelectedIndex(0);
}

void StyledComboBox::AddItem(Ref<ScriptingObject> data)
{
    if (!IsLive(itemPrefab))
        return;
    const Ref<StyledItem> clone = ReravUveruv::Object::Instantiate<StyledItem>(itemPrefab);
    if (!IsLive(this) || !IsLive(clone))
        return;
    clone->Populate(std::move(data));
    if (!IsLive(this) || !IsLive(clone))
        return;
    // Without a frame the item stays under the combo box, so it goes with it.
    const bool framed = IsLive(root) && IsLive(root->itemsHolder);
    clone->get_transform()->SetParent(framed ? Ref<ReravUveruv::Transform>(root->itemsHolder.Get()) : get_transform(), false);
    items->Add(clone);
    const int32_t index = items->Count() - 1;
    if (const Ref<ReravUveruv::UI::Button> button = clone->GetButton(); IsLive(button))
    {
        // Weakly: the item's own button must not keep the item or the combo box that holds it.
        const WeakRef<StyledComboBox> weak(Ref<StyledComboBox>(this));
        const WeakRef<StyledItem> weakItem(clone);
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, weakItem, index] {
            const Ref<StyledComboBox> combo = weak.Lock();
            const Ref<StyledItem> item = weakItem.Lock();
            if (IsLive(combo) && IsLive(item))
                combo->OnItemClicked(item, index);
        }));
    }
}

void StyledComboBox::ClearItems()
{
    for (int32_t i = ItemCount() - 1; i >= 0; --i)
        if (const Ref<StyledItem> item = (*items)[i]; IsLive(item))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(item->get_gameObject().Get()));
    items->Clear();
}

void StyledComboBox::set_SelectedIndex(int32_t index)
{
    if (index < 0 || index >= ItemCount())
        return;
    selectedIndex = index;
    CreateMenuButton((*items)[index]);
}

Ref<StyledItem> StyledComboBox::get_SelectedItem() const
{
    return selectedIndex >= 0 && selectedIndex < ItemCount() ? (*items)[selectedIndex] : nullptr;
}

void StyledComboBox::TogglePanelState()
{
    if (IsLive(root) && IsLive(root->itemsGroup))
        root->itemsGroup->set_alpha(1.0f - std::fabs(root->itemsGroup->get_alpha()));
}

void StyledComboBox::OnItemClicked(const Ref<StyledItem>& item, int32_t index)
{
    set_SelectedIndex(index);
    if (!IsLive(this))
        return;
    TogglePanelState();
    if (OnSelectionChanged)
        OnSelectionChanged.Invoke(item);
}

TestStyledComboBox::TestStyledComboBox() : testItems(ScriptRuntime::New<ScriptRuntime::List<Ref<ScriptingObject>>>()) {}

void TestStyledComboBox::Start()
{
    if (IsLive(comboBox))
        comboBox->AddItems(testItems);
}

// [SECTION] Registration

void RegisterComboBoxClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StyledItem>("", "StyledItem");
    image.Class<Data>("", "Data").Field("text", &Data::text).Field("image", &Data::image);
    image.Class<StyledItemButtonImageText>("", "StyledItemButtonImageText")
        .Field("rawImage", &StyledItemButtonImageText::rawImage)
        .Field("text", &StyledItemButtonImageText::text)
        .Field("button", &StyledItemButtonImageText::button);
    image.Class<SubElement>("", "SubElement")
        .Serializable()
        .Field("color0", &SubElement::color0)
        .Field("color1", &SubElement::color1)
        .Field("vector", &SubElement::vector)
        .Field("value0", &SubElement::value0)
        .Field("value1", &SubElement::value1)
        .Field("value2", &SubElement::value2)
        .Field("value3", &SubElement::value3)
        .Field("value4", &SubElement::value4);
    image.Class<StyledComboBoxPrefab>("", "StyledComboBoxPrefab")
        .Field("menuItemHolder", &StyledComboBoxPrefab::menuItemHolder)
        .Field("itemsHolder", &StyledComboBoxPrefab::itemsHolder)
        .Field("itemsGroup", &StyledComboBoxPrefab::itemsGroup);
    image.Class<StyledComboBox>("", "StyledComboBox")
        .Attribute<ReravUveruv::RequireComponent>([]() -> ScriptingObject* {
            return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::RectTransform>()).Get();
        })
        .Field("containerPrefab", &StyledComboBox::containerPrefab)
        .Field("itemPrefab", &StyledComboBox::itemPrefab)
        .Field("menuItemPrefab", &StyledComboBox::menuItemPrefab)
        .Field("root", &StyledComboBox::root)
        .Field("items", &StyledComboBox::items)
        .Field("selectedIndex", &StyledComboBox::selectedIndex)
        .Method<&StyledComboBox::Awake>("Awake");
    image.Class<TestStyledComboBox>("", "TestStyledComboBox")
        .Field("comboBox", &TestStyledComboBox::comboBox)
        .Field("testItems", &TestStyledComboBox::testItems)
        .Method<&TestStyledComboBox::Start>("Start");
}
}
