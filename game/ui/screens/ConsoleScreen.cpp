#include "game/ui/screens/ConsoleScreen.h"

#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/console/ConsoleWindow.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/screens/TileParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Text.h"

namespace Game::Screens
{
namespace ConsoleParts
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;
namespace Texts = Protocol::Console::Window;

constexpr int kConsoleTextSize = 8;
// Above every other canvas of the game.
constexpr int32_t kConsoleSortingOrder = 500;

Ref<UIL::Button> ConsoleButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style, const char* textKey,
                               float x)
{
    const Ref<UIL::Button> button = Parts::NewTileButton(built, name, parent);
    ReravUveruv::As<UIL::Image>(button->get_targetGraphic().Get())->set_color(Color(0.2f, 0.3f, 0.5f, 1));
    Place(button->get_gameObject(), Vector2(0, 0), Vector2(x, 11), Vector2(38, 16));
    const Ref<GameObject> label = Parts::Named(built, std::string(name) + ".label", NewLabel("label", button->get_gameObject(), "", style));
    Place(label, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(38, 16));
    const Ref<Text::LumitextUI> text = label->GetComponent<Text::LumitextUI>();
    text->set_fontSize(float(kConsoleTextSize));
    text->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    text->set_raycastTarget(false);
    label->AddComponent<LocalizedText>()->key = String(textKey);
    return button;
}
} // namespace ConsoleParts

BuiltScreen BuildConsoleWindow(const ScreenStyle& style)
{
    using namespace ConsoleParts;
    BuiltScreen built;
    built.root = NewCanvas(Protocol::Admin::kConsoleObjectName, ReravUveruv::RenderMode::ScreenSpaceOverlay, kConsoleSortingOrder);
    // Written closed, as the window's Awake leaves it.
    const Ref<ReravUveruv::CanvasGroup> group = AddCanvasGroup(built.root);
    group->set_alpha(0);
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    // The controller first: the window component requires it beside it.
    const Ref<ConsoleController> controller = built.root->AddComponent<ConsoleController>();
    controller->set_enabled(false);
    const Ref<ConsoleUI> ui = built.root->AddComponent<ConsoleUI>();
    ui->set_enabled(false);
    controller->consoleUI = ui;
    ui->canvasGroup = group;

    // The window over the upper half of the screen.
    const Ref<GameObject> window = Parts::NewImage(built, "window", built.root)->get_gameObject();
    ReravUveruv::As<UIL::Image>(window->GetComponent<UIL::Image>().Get())->set_color(Color(0.02f, 0.03f, 0.06f, 0.92f));
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(window->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0.45f));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));

    const Ref<GameObject> output = UIL::DefaultControls::CreateText(UIL::DefaultControls::Resources());
    output->set_name(String("output"));
    output->get_transform()->SetParent(window->get_transform(), false);
    Parts::Named(built, "output", output);
    const Ref<ReravUveruv::RectTransform> outputRect = ReravUveruv::As<ReravUveruv::RectTransform>(output->get_transform().Get());
    outputRect->set_anchorMin(Vector2(0, 0));
    outputRect->set_anchorMax(Vector2(1, 1));
    outputRect->set_offsetMin(Vector2(4, 42));
    outputRect->set_offsetMax(Vector2(-12, -4));
    ui->outputText = output->GetComponent<UIL::Text>();
    ui->outputText->set_text(String(""));
    ui->outputText->set_fontSize(kConsoleTextSize);
    ui->outputText->set_color(Color(0.85f, 0.95f, 0.85f, 1));
    ui->outputText->set_alignment(ReravUveruv::TextAnchor::UpperLeft);
    ui->outputText->set_verticalOverflow(ReravUveruv::VerticalWrapMode::Truncate);
    ui->outputText->set_raycastTarget(false);
    if (style.font)
        ui->outputText->set_font(style.font);

    const Ref<GameObject> scrollbar = UIL::DefaultControls::CreateScrollbar(UIL::DefaultControls::Resources());
    scrollbar->set_name(String("scrollbar"));
    scrollbar->get_transform()->SetParent(window->get_transform(), false);
    Parts::Named(built, "scrollbar", scrollbar);
    const Ref<ReravUveruv::RectTransform> barRect = ReravUveruv::As<ReravUveruv::RectTransform>(scrollbar->get_transform().Get());
    barRect->set_anchorMin(Vector2(1, 0));
    barRect->set_anchorMax(Vector2(1, 1));
    barRect->set_pivot(Vector2(1, 0.5f));
    barRect->set_offsetMin(Vector2(-8, 42));
    barRect->set_offsetMax(Vector2(-2, -4));
    ui->outputScrollbar = scrollbar->GetComponent<UIL::Scrollbar>();
    ui->outputScrollbar->set_direction(UIL::Scrollbar::Direction::BottomToTop);

    const Ref<GameObject> input = Parts::Named(built, "input", NewInputField("input", window, "", style));
    const Ref<ReravUveruv::RectTransform> inputRect = ReravUveruv::As<ReravUveruv::RectTransform>(input->get_transform().Get());
    inputRect->set_anchorMin(Vector2(0, 0));
    inputRect->set_anchorMax(Vector2(1, 0));
    inputRect->set_pivot(Vector2(0.5f, 0));
    inputRect->set_offsetMin(Vector2(4, 22));
    inputRect->set_offsetMax(Vector2(-4, 38));
    ui->inputField = input->GetComponent<UIL::InputField>();
    if (const Ref<UIL::Text> typed = ui->inputField->get_textComponent())
        typed->set_fontSize(kConsoleTextSize);

    ui->prevHistoryButton = ConsoleButton(built, "older", window, style, Texts::kOlderLabelKey, 23);
    ui->nextHistoryButton = ConsoleButton(built, "newer", window, style, Texts::kNewerLabelKey, 65);
    ui->submitButton = ConsoleButton(built, "run", window, style, Texts::kRunLabelKey, 107);
    ui->copyButton = ConsoleButton(built, "copy", window, style, Texts::kCopyLabelKey, 149);
    return built;
}
} // namespace Game::Screens
