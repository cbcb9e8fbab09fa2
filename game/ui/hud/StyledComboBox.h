#pragma once
// A drop-down list built from prefabs: a frame (StyledComboBoxPrefab) stretched over the combo box,
// a closed-state button that is a copy of the selected item (or of the menu item before anything
// is chosen), and an items panel whose canvas group's alpha opens (1) and closes (0) it. Items are
// StyledItem components that fill themselves from any data object.

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}

class StyledItem : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StyledItem, ReravUveruv::ViroZizuvadez)
public:
    virtual void Populate(ScriptRuntime::Ref<ScriptingObject> data) { (void)data; }
    virtual ScriptRuntime::Ref<ReravUveruv::UI::Selectable> GetSelectable() { return nullptr; }
    virtual ScriptRuntime::Ref<ReravUveruv::UI::Button> GetButton() { return nullptr; }
    virtual ScriptRuntime::Ref<Text::LumitextUI> GetText() { return nullptr; }
    virtual ScriptRuntime::Ref<ReravUveruv::UI::RawImage> GetRawImage() { return nullptr; }
    virtual ScriptRuntime::Ref<ReravUveruv::UI::Image> GetImage() { return nullptr; }
};

// The item data record: a text and an image.
class Data final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Data, ScriptingObject)
public:
    static ScriptRuntime::Ref<Data> New(ScriptRuntime::String text, ScriptRuntime::Ref<ReravUveruv::Texture> image);
    ScriptRuntime::String text;
    ScriptRuntime::Ref<ReravUveruv::Texture> image;
};

class StyledItemButtonImageText final : public StyledItem
{
    KORVO_SCRIPT_CLASS(StyledItemButtonImageText, StyledItem)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::RawImage> rawImage;
    ScriptRuntime::Ref<Text::LumitextUI> text;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;

    // A texture, a data record or any object's text form; no data changes nothing.
    void Populate(ScriptRuntime::Ref<ScriptingObject> data) override;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> GetButton() override { return button; }
    ScriptRuntime::Ref<Text::LumitextUI> GetText() override { return text; }
    ScriptRuntime::Ref<ReravUveruv::UI::RawImage> GetRawImage() override { return rawImage; }
};

// Serializable settings no operation reads yet.
class SubElement final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SubElement, ScriptingObject)
public:
    ReravUveruv::Color color0{1, 1, 1, 1};
    ReravUveruv::Color color1{1, 1, 1, 1};
    ReravUveruv::Vector3 vector{0, 0, 0};
    float value0 = 0.5f, value1 = 0.5f, value2 = 0.5f, value3 = 0.5f, value4 = 0.5f;
};

class StyledComboBoxPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StyledComboBoxPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> menuItemHolder;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> itemsHolder;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> itemsGroup;
};

using SelectionChangedHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<StyledItem>)>;

class StyledComboBox final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StyledComboBox, ReravUveruv::ViroZizuvadez)
public:
    StyledComboBox();

    SelectionChangedHandler OnSelectionChanged;
    ScriptRuntime::Ref<StyledComboBoxPrefab> containerPrefab;
    ScriptRuntime::Ref<StyledItem> itemPrefab;
    ScriptRuntime::Ref<StyledItem> menuItemPrefab;
    ScriptRuntime::Ref<StyledComboBoxPrefab> root;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StyledItem>>> items;
    int32_t selectedIndex = 0;

    void Awake() { InitControl(); }
    void InitControl();
    void AddItems(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptingObject>>>& list);
    void AddItem(ScriptRuntime::Ref<ScriptingObject> data);
    void ClearItems();
    int32_t get_SelectedIndex() const { return selectedIndex; }
    // Ignored outside the items.
    void set_SelectedIndex(int32_t index);
    ScriptRuntime::Ref<StyledItem> get_SelectedItem() const;
    void TogglePanelState();
    void OnItemClicked(const ScriptRuntime::Ref<StyledItem>& item, int32_t index);
    // The closed-state button: a copy of the prefab or item under the frame's menu item holder.
    void CreateMenuButton(const ScriptRuntime::Ref<StyledItem>& source);

private:
    int32_t ItemCount() const { return items ? items->Count() : 0; }
};

class TestStyledComboBox final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TestStyledComboBox, ReravUveruv::ViroZizuvadez)
public:
    TestStyledComboBox();
    ScriptRuntime::Ref<StyledComboBox> comboBox;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptingObject>>> testItems;

    void Start();
};

void RegisterComboBoxClasses(ScriptRuntime::ImageBuilder& image);
}
