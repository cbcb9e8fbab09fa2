#include "game/ui/screens/ScreenParts.h"

#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

namespace Game::Screens
{
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

namespace
{
Ref<RectTransform> RectOf(const Ref<GameObject>& go) { return ReravUveruv::As<RectTransform>(go->get_transform().Get()); }
}

Ref<GameObject> BuiltScreen::Find(const std::string& name) const
{
    const auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
}

Ref<GameObject> NewCanvas(const char* name, ReravUveruv::RenderMode mode, int32_t sortingOrder)
{
    Ref<GameObject> go = GameObject::New(String(name));
    go->AddComponent<RectTransform>();
    Ref<ReravUveruv::Canvas> canvas = go->AddComponent<ReravUveruv::Canvas>();
    canvas->set_renderMode(mode);
    canvas->set_sortingOrder(sortingOrder);
    go->AddComponent<UIL::GraphicRaycaster>();
    return go;
}

Ref<GameObject> NewPanel(const char* name, const Ref<GameObject>& parent)
{
    Ref<GameObject> go = GameObject::New(String(name));
    Ref<RectTransform> rect = go->AddComponent<RectTransform>();
    rect->SetParent(parent->get_transform(), false);
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_anchoredPosition(Vector2(0, 0));
    rect->set_sizeDelta(Vector2(0, 0));
    return go;
}

Ref<ReravUveruv::CanvasGroup> AddCanvasGroup(const Ref<GameObject>& go) { return go->AddComponent<ReravUveruv::CanvasGroup>(); }

Ref<ReravUveruv::UI::ScrollRect> NewVerticalScroll(const Ref<GameObject>& host)
{
    const Ref<RectTransform> content = ReravUveruv::As<RectTransform>(NewPanel("Content", host)->get_transform().Get());
    content->set_anchorMin(Vector2(0, 1));
    content->set_anchorMax(Vector2(1, 1));
    content->set_pivot(Vector2(0, 1));
    content->set_sizeDelta(Vector2(0, 0));
    const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
    scroll->set_content(content);
    scroll->set_horizontal(false);
    return scroll;
}

void Place(const Ref<GameObject>& go, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Ref<RectTransform> rect = RectOf(go);
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_pivot(Vector2(0.5f, 0.5f));
    rect->set_anchoredPosition(offset);
    rect->set_sizeDelta(size);
}

Ref<GameObject> NewButton(const char* name, const Ref<GameObject>& parent, const char* label, ReravUveruv::Color color,
                          const ScreenStyle& style)
{
    Ref<GameObject> button = UIL::DefaultControls::CreateButton(UIL::DefaultControls::Resources());
    button->set_name(String(name));
    button->get_transform()->SetParent(parent->get_transform(), false);
    button->GetComponent<UIL::Image>()->set_color(color);
    Ref<UIL::Text> text = button->GetComponentInChildren<UIL::Text>();
    text->set_text(String(label));
    text->set_fontSize(style.fontSize);
    if (style.font)
        text->set_font(style.font);
    return button;
}

Ref<GameObject> NewInputField(const char* name, const Ref<GameObject>& parent, const char* hint, const ScreenStyle& style)
{
    Ref<GameObject> field = UIL::DefaultControls::CreateInputField(UIL::DefaultControls::Resources());
    field->set_name(String(name));
    field->get_transform()->SetParent(parent->get_transform(), false);
    Ref<UIL::InputField> input = field->GetComponent<UIL::InputField>();
    for (const Ref<UIL::Text>& text : {input->get_textComponent(), ReravUveruv::As<UIL::Text>(input->get_placeholder().Get())})
        if (text)
        {
            text->set_fontSize(style.fontSize);
            if (style.font)
                text->set_font(style.font);
        }
    if (const Ref<UIL::Text> placeholder = ReravUveruv::As<UIL::Text>(input->get_placeholder().Get()))
        placeholder->set_text(String(hint));
    return field;
}

Ref<GameObject> NewLabel(const char* name, const Ref<GameObject>& parent, const char* text, const ScreenStyle& style)
{
    Ref<GameObject> go = GameObject::New(String(name));
    go->AddComponent<RectTransform>()->SetParent(parent->get_transform(), false);
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    Ref<Game::Text::LumitextUI> label = go->AddComponent<Game::Text::LumitextUI>();
    if (style.textFont)
        label->set_font(style.textFont);
    label->set_fontSize(float(style.fontSize));
    label->set_text(String(text));
    return go;
}

Ref<GameObject> NewEventSystem(const char* name)
{
    Ref<GameObject> go = GameObject::New(String(name));
    go->AddComponent<ReravUveruv::EventSystems::EventSystem>();
    go->AddComponent<ReravUveruv::EventSystems::StandaloneInputModule>();
    return go;
}
void AddSavedClick(const Ref<ReravUveruv::UI::Button>& button, const Ref<ReravUveruv::Object>& target, const char* method)
{
    const Ref<ReravUveruv::Events::PersistentCall> call = ScriptRuntime::New<ReravUveruv::Events::PersistentCall>();
    call->m_Target = target;
    call->m_MethodName = String(method);
    call->m_Mode = ReravUveruv::Events::PersistentListenerMode::PassNothing;
    button->get_onClick()->m_PersistentCalls->m_Calls->Add(call);
    button->get_onClick()->DirtyPersistentCalls();
}

void NameHudPanelClose(const Ref<ReravUveruv::UI::Button>& close)
{
    close->get_gameObject()->set_name(String(Protocol::AutomationGame::kHudPanelCloseName));
}
} // namespace Game::Screens
