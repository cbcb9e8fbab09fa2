#include "game/features/social/chat/ChatScreen.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/HudScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutGroup.h"

#include <string>

namespace Game::Screens
{
namespace
{
namespace UIL = ReravUveruv::UI;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;

const Color kSheetColor(0.05f, 0.07f, 0.12f, 0.97f);
const Color kColumnColor(0.09f, 0.12f, 0.20f, 1);
const Color kCategoryColor(0.18f, 0.26f, 0.42f, 1);
const Color kMarkColor(0.95f, 0.75f, 0.20f, 1);
const Color kOtherColor(0.16f, 0.20f, 0.30f, 1);
const Color kOwnColor(0.16f, 0.34f, 0.30f, 1);
const Color kButtonColor(0.22f, 0.42f, 0.78f, 1);
const Color kCloseColor(0.7f, 0.2f, 0.2f, 1);
constexpr float kCategoryHeight = 22, kRowHeight = 30;

Ref<GameObject> Rect(const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size, const Color* color)
{
    const Ref<GameObject> go = NewPanel(name, parent);
    Place(go, anchor, offset, size);
    if (color)
    {
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        go->AddComponent<UIL::Image>()->set_color(*color);
    }
    return go;
}

Ref<Text::LumitextUI> Label(BuiltScreen& screen, const std::string& key, const char* name, const Ref<GameObject>& parent, Vector2 anchor,
                            Vector2 offset, Vector2 size, const ScreenStyle& style, int32_t fontSize,
                            Text::TextAlignmentOptions alignment = Text::TextAlignmentOptions::Left)
{
    ScreenStyle sized = style;
    sized.fontSize = fontSize;
    const Ref<GameObject> go = NewLabel(name, parent, "", sized);
    Place(go, anchor, offset, size);
    screen.named[key] = go;
    const Ref<Text::LumitextUI> label = go->GetComponent<Text::LumitextUI>();
    label->set_alignment(int32_t(alignment));
    label->set_enableWordWrapping(false);
    return label;
}

Ref<UIL::Button> Button(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent, const char* text, Vector2 anchor,
                        Vector2 offset, Vector2 size, Color color, const ScreenStyle& style)
{
    const Ref<GameObject> go = NewButton(name, parent, text, color, style);
    Place(go, anchor, offset, size);
    screen.named[name] = go;
    return go->GetComponent<UIL::Button>();
}

// A template row of the content column: a full-width rect of the row height in a layout.
Ref<GameObject> Row(BuiltScreen& screen, const char* name, const Ref<GameObject>& templates, float height, const Color& color)
{
    const Ref<GameObject> row = Rect(name, templates, Vector2(0.5f, 1), Vector2(0, -height / 2), Vector2(110, height), &color);
    row->AddComponent<UIL::LayoutElement>()->set_preferredHeight(height);
    screen.named[name] = row;
    return row;
}

// A container whose children stack from the top, each of its preferred height.
Ref<ReravUveruv::Transform> Stack(BuiltScreen& screen, const char* name, const Ref<GameObject>& parent, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> go = Rect(name, parent, Vector2(0, 1), offset, size, nullptr);
    const Ref<UIL::VerticalLayoutGroup> layout = go->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_childForceExpandHeight(false);
    layout->set_spacing(2);
    layout->set_childAlignment(ReravUveruv::TextAnchor::UpperLeft);
    screen.named[name] = go;
    return go->get_transform();
}

void BuildTemplates(BuiltScreen& screen, const Ref<ChatPanel>& panel, const Ref<GameObject>& templates, const ScreenStyle& style)
{
    const Ref<GameObject> category = Row(screen, "Category", templates, kCategoryHeight, kCategoryColor);
    const Ref<ChatContentCategoryPrefab> prefab = category->AddComponent<ChatContentCategoryPrefab>();
    prefab->selectButton = category->AddComponent<UIL::Button>();
    const Ref<GameObject> mark = Rect("Selected", category, Vector2(0, 0.5f), Vector2(1.5f, 0), Vector2(3, kCategoryHeight), &kMarkColor);
    prefab->selectedMark = AddCanvasGroup(mark);
    prefab->selectedMark->set_alpha(0);
    screen.named["Category.Selected"] = mark;
    prefab->label = Label(screen, "Category.Label", "Label", category, Vector2(0.5f, 0.5f), Vector2(2, 0), Vector2(40, 18), style, 8);
    prefab->badge = BuildBadge("Badge", category, style);
    screen.named["Category.Badge"] = prefab->badge->get_gameObject();
    const Ref<GameObject> remove = Rect("Remove", category, Vector2(1, 0.5f), Vector2(-20, 0), Vector2(14, 14), nullptr);
    prefab->removeGroup = AddCanvasGroup(remove);
    prefab->removeGroup->set_alpha(0);
    prefab->removeButton = Button(screen, "Category.Remove", remove, "x", Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(14, 14), kCloseColor, style);
    panel->categoryTemplate = prefab;

    const Ref<GameObject> text = Row(screen, "TextItem", templates, kRowHeight, kOtherColor);
    const Ref<ChatContentTextItemPrefab> item = text->AddComponent<ChatContentTextItemPrefab>();
    const Ref<GameObject> avatar = Rect("Avatar", text, Vector2(0, 0.5f), Vector2(13, 0), Vector2(22, 22), &kColumnColor);
    avatar->GetComponent<UIL::Image>()->set_raycastTarget(false);
    item->avatarImage = avatar->AddComponent<WebSprite>();
    screen.named["TextItem.Avatar"] = avatar;
    item->inspectButton = Button(screen, "TextItem.Inspect", text, "", Vector2(0, 0.5f), Vector2(13, 0), Vector2(22, 22), Color(1, 1, 1, 0), style);
    item->nameText = Label(screen, "TextItem.Name", "Name", text, Vector2(0, 1), Vector2(52, -6), Vector2(56, 10), style, 7);
    item->timeText = Label(screen, "TextItem.Time", "Time", text, Vector2(1, 1), Vector2(-14, -6), Vector2(26, 10), style, 6,
                           Text::TextAlignmentOptions::Right);
    item->messageText = Label(screen, "TextItem.Message", "Message", text, Vector2(0, 0), Vector2(66, 9), Vector2(84, 14), style, 8);
    panel->textItemTemplate = item;

    const Ref<GameObject> own = Row(screen, "Response", templates, kRowHeight - 8, kOwnColor);
    const Ref<ChatContentPlayerResponsePrefab> response = own->AddComponent<ChatContentPlayerResponsePrefab>();
    response->timeText = Label(screen, "Response.Time", "Time", own, Vector2(1, 1), Vector2(-14, -5), Vector2(26, 9), style, 6,
                               Text::TextAlignmentOptions::Right);
    response->messageText = Label(screen, "Response.Message", "Message", own, Vector2(1, 0), Vector2(-52, 7), Vector2(100, 12), style, 8,
                                  Text::TextAlignmentOptions::Right);
    panel->responseTemplate = response;
}
} // namespace

BuiltScreen BuildChatPanel(const ScreenStyle& style)
{
    BuiltScreen screen;
    const Ref<GameObject> root = NewStandInPanel<ChatPanel>("Chat")->get_gameObject();
    screen.root = root;
    const Ref<ChatPanel> panel = root->GetComponent<ChatPanel>();
    const Ref<GameObject> sheet = Rect("Sheet", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320), &kSheetColor);
    screen.named["Sheet"] = sheet;
    Rect("Column", sheet, Vector2(0, 0.5f), Vector2(27, -4), Vector2(54, 288), &kColumnColor);
    panel->closeButton = Button(screen, "Close", sheet, "", Vector2(1, 1), Vector2(-10, -10), Vector2(16, 16), kCloseColor, style);
    panel->categoryContainer = Stack(screen, "Categories", sheet, Vector2(27, -160), Vector2(52, 284));
    panel->contentContainer = Stack(screen, "Contents", sheet, Vector2(117, -148), Vector2(116, 260));

    const Ref<GameObject> field = NewInputField("Input", sheet, "", style);
    Place(field, Vector2(0, 0), Vector2(100, 12), Vector2(84, 18));
    screen.named["Input"] = field;
    panel->input = field->GetComponent<UIL::InputField>();
    panel->sendButton = Button(screen, "Send", sheet, "", Vector2(1, 0), Vector2(-13, 12), Vector2(22, 18), kButtonColor, style);

    const Ref<GameObject> loading = Rect("Loading", sheet, Vector2(0.5f, 0.5f), Vector2(27, 0), Vector2(100, 30), nullptr);
    screen.named["Loading"] = loading;
    const Ref<LoadingServerPrefab> indicator = loading->AddComponent<LoadingServerPrefab>();
    indicator->label = Label(screen, "Loading.Label", "Label", loading, Vector2(0.5f, 1), Vector2(0, 4), Vector2(100, 10), style, 7,
                             Text::TextAlignmentOptions::Center);
    constexpr size_t kBars = 5;
    indicator->bars = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(kBars);
    for (size_t i = 0; i < kBars; ++i)
    {
        const Color bar(0.5f, 0.6f, 0.8f, 1);
        (*indicator->bars)[i] = Rect("Bar", loading, Vector2(0.5f, 0.5f), Vector2(-24.0f + 12.0f * float(i), -4), Vector2(8, 16), &bar)
                                    ->GetComponent<UIL::Image>();
    }
    loading->SetActive(false);
    panel->loadingIndicator = indicator;

    const Ref<GameObject> templates = NewPanel("Templates", sheet);
    templates->SetActive(false);
    screen.named["Templates"] = templates;
    BuildTemplates(screen, panel, templates, style);
    return screen;
}
} // namespace Game::Screens
