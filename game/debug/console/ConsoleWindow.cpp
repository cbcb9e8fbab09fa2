#include "game/debug/console/ConsoleWindow.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace WindowTexts = Protocol::Console::Window;
namespace ES = ReravUveruv::EventSystems;

namespace
{
bool EqualsIgnoringCase(const String& a, const String& b) { return ScriptRuntime::EqualsIgnoringAsciiCase(a.Units(), b.Units()); }

// Splits at the separator, keeping empty pieces.
std::vector<String> SplitKeepingEmpty(std::u16string_view text, char16_t separator)
{
    std::vector<String> pieces;
    size_t begin = 0;
    for (;;)
    {
        const size_t end = text.find(separator, begin);
        pieces.emplace_back(text.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
        if (end == std::u16string_view::npos)
            return pieces;
        begin = end + 1;
    }
}

void LogCurrentException()
{
    ReravUveruv::Debug::LogException(Ref<ScriptingException>(ScriptRuntime::ExceptionFromCurrent()));
}

// Runs a listener's body as the UI event boundary does: an error is logged and the caller goes on.
template <class F>
void AtUIBoundary(F&& body)
{
    try
    {
        body();
    }
    catch (...)
    {
        LogCurrentException();
    }
}
}

// [SECTION] MBExtensions

void MBExtensions::Invoke(const Ref<ReravUveruv::ViroZizuvadez>& component, std::function<void()> action, float delay)
{
    if (delay == 0.0f)
    {
        action();
        return;
    }
    if (IsLive(component))
        component->StartCoroutine(DelayedInvoke(std::move(action), delay));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MBExtensions::DelayedInvoke(std::function<void()> action, float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    action();
}

// [SECTION] ConsoleInputHistory

ConsoleInputHistory::ConsoleInputHistory(int32_t capacity) : m_MaxEntries(std::max(capacity, 1))
{
    m_Entries.reserve(size_t(m_MaxEntries));
}

void ConsoleInputHistory::ClampIndex()
{
    if (m_CurrentIndex < 0)
        m_CurrentIndex = 0;
    else if (m_CurrentIndex > int32_t(m_Entries.size()) - 1)
        m_CurrentIndex = std::max(int32_t(m_Entries.size()) - 1, 0);
}

String ConsoleInputHistory::Navigate(bool older)
{
    loadInputHistory();
    if (m_IsNavigating)
        m_CurrentIndex += older ? 1 : -1;
    else if (older)
        m_IsNavigating = !m_Entries.empty();
    else
    {
        m_IsNavigating = m_CurrentIndex > 0;
        m_CurrentIndex -= 1;
    }
    ClampIndex();
    if (m_IsNavigating && size_t(m_CurrentIndex) < m_Entries.size())
        return m_Entries[size_t(m_CurrentIndex)];
    return String("");
}

void ConsoleInputHistory::AddNewInputEntry(const String& line)
{
    loadInputHistory();
    m_IsNavigating = false;
    if (!m_Entries.empty() && EqualsIgnoringCase(line, m_Entries.front()))
        return;
    if (int32_t(m_Entries.size()) >= m_MaxEntries)
        m_Entries.resize(size_t(m_MaxEntries - 1));
    m_Entries.insert(m_Entries.begin(), line);
    if (m_CurrentIndex == m_MaxEntries - 1)
        m_CurrentIndex = 0;
    else
    {
        m_CurrentIndex += 1;
        ClampIndex();
    }
    if (!EqualsIgnoringCase(m_Entries[size_t(m_CurrentIndex)], line))
        m_CurrentIndex = 0;

    std::u16string stored;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (i != 0)
            stored += WindowTexts::kHistorySeparator;
        stored += m_Entries[i].Units();
    }
    ReravUveruv::PlayerPrefs::SetString(String(WindowTexts::kHistoryKey), String(std::u16string_view(stored)));
}

void ConsoleInputHistory::loadInputHistory()
{
    if (m_IsLoaded)
        return;
    m_IsLoaded = true;
    const String stored = ReravUveruv::PlayerPrefs::GetString(String(WindowTexts::kHistoryKey), String(""));
    if (stored.IsEmpty())
        return;
    // A stored text longer than the capacity (or not ours at all) gives at most maxEntries entries.
    for (String& piece : SplitKeepingEmpty(stored.Units(), WindowTexts::kHistorySeparator))
    {
        if (int32_t(m_Entries.size()) >= m_MaxEntries)
            break;
        m_Entries.push_back(std::move(piece));
    }
}

void ConsoleInputHistory::Clear()
{
    m_Entries.clear();
    m_CurrentIndex = 0;
    m_IsNavigating = false;
}

// [SECTION] ConsoleUI

ConsoleUI::ConsoleUI()
    : onAlpha(WindowTexts::kOnAlpha), visibleLineCount(WindowTexts::kVisibleLineCount), onToggleConsole(ScriptRuntime::New<ConsoleToggleEvent>()),
      onSubmitCommand(ScriptRuntime::New<ConsoleSubmitEvent>()), onClearConsole(ScriptRuntime::New<ConsoleClearEvent>())
{
}

void ConsoleUI::Awake()
{
    const Ref<ConsoleUI> self(this);
    if (!get_enabled())
        ToggleConsole(false);
    if (!IsLive(self) || !IsLive(outputScrollbar))
        return;
    outputScrollbar->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<float>::Bind<&ConsoleUI::updateOutputText>(self));
}

void ConsoleUI::OnEnable()
{
    const Ref<ConsoleUI> self(this);
    if (IsLive(inputField))
        inputField->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::Bind<&ConsoleUI::OnSubmit>(self));
    ToggleConsole(true);
}

void ConsoleUI::OnDisable()
{
    const Ref<ConsoleUI> self(this);
    if (IsLive(inputField))
        inputField->get_onEndEdit()->RemoveListener(ReravUveruv::KorvoAction<String>::Bind<&ConsoleUI::OnSubmit>(self));
    ToggleConsole(false);
}

void ConsoleUI::Update()
{
    if (ReravUveruv::Input::GetKeyDown(WindowTexts::kReturnKey) && IsLive(inputField))
        OnSubmit(inputField->get_text());
}

void ConsoleUI::ToggleConsole(bool open)
{
    const Ref<ConsoleUI> self(this);
    if (!openMessage.IsEmpty() && open && !m_IsConsoleOpen)
        Console::Log(openMessage);
    if (!IsLive(self))
        return;
    m_IsConsoleOpen = open;
    set_enabled(open); // enabling runs OnEnable, which comes here once more with the window open
    if (!IsLive(self))
        return;
    if (IsLive(canvasGroup))
    {
        canvasGroup->set_interactable(open);
        canvasGroup->set_blocksRaycasts(open);
        canvasGroup->set_alpha(open ? onAlpha : 0.0f);
    }
    ClearInput();
    if (open)
        ActivateInputFieldLater();
    else
        DeactivateInputField();
    onToggleConsole->Invoke(open);
    if (IsLive(self) && IsLive(linkedBehaviour))
        linkedBehaviour->set_enabled(open);
}

void ConsoleUI::AddNewOutputLine(String text)
{
    const std::vector<String> pieces = SplitKeepingEmpty(text.Units(), u'\n');
    m_OutputLines.insert(m_OutputLines.end(), pieces.begin(), pieces.end());
    totalLineCount += int32_t(pieces.size());
    if (IsLive(outputScrollbar))
    {
        outputScrollbar->set_size(float(visibleLineCount) / float(totalLineCount));
        outputScrollbar->set_value(0.0f);
    }
    _redrawText();
}

void ConsoleUI::_redrawText()
{
    if (!IsLive(outputText))
        return;
    const int32_t count = int32_t(m_OutputLines.size());
    const int32_t visible = std::max(visibleLineCount, 0);
    const float value = IsLive(outputScrollbar) ? outputScrollbar->get_value() : 0.0f;
    // Value 0 shows the last `visible` lines, value 1 the first ones.
    const int32_t span = count - visible;
    int32_t start = int32_t(float(span) * (1.0f - value));
    start = std::max(std::min(start, span), 0);
    const std::u16string_view separator = String(WindowTexts::kLineSeparator).Units();
    std::u16string drawn;
    for (int32_t i = 0; i < visible && start + i < count; ++i)
    {
        drawn += m_OutputLines[size_t(start + i)].Units();
        drawn += separator;
    }
    outputText->set_text(String(std::u16string_view(drawn)));
}

void ConsoleUI::updateOutputText(float) { _redrawText(); }

void ConsoleUI::OnScroll(ES::PointerEventData* eventData)
{
    if (eventData != nullptr && IsLive(outputScrollbar))
        outputScrollbar->set_value(outputScrollbar->get_value() + eventData->scrollDelta.y);
}

void ConsoleUI::ClearOutput()
{
    if (IsLive(outputText))
        outputText->set_text(String(""));
    onClearConsole->Invoke();
}

String ConsoleUI::getAllLines() const
{
    const std::u16string_view separator = String(WindowTexts::kLineSeparator).Units();
    std::u16string all;
    for (size_t i = 0; i < m_OutputLines.size(); ++i)
    {
        if (i != 0)
            all += separator;
        all += m_OutputLines[i].Units();
    }
    return String(std::u16string_view(all));
}

void ConsoleUI::SetInputText(const String& text)
{
    if (!IsLive(inputField))
        return;
    inputField->MoveTextStart(false);
    inputField->set_text(text);
    inputField->MoveTextEnd(false);
}

void ConsoleUI::ActivateInputField()
{
    const Ref<ES::EventSystem> events = ES::EventSystem::get_current();
    if (IsLive(events))
    {
        if (IsLive(outputScrollbar))
            events->SetSelectedGameObject(outputScrollbar->get_gameObject());
        if (IsLive(inputField))
            events->SetSelectedGameObject(inputField->get_gameObject());
    }
    if (IsLive(inputField))
        inputField->ActivateInputField();
}

// The input field takes the focus after the window's short delay, if the window is still there.
void ConsoleUI::ActivateInputFieldLater()
{
    const Ref<ConsoleUI> self(this);
    const WeakRef<ConsoleUI> weak(self);
    MBExtensions::Invoke(
        self,
        [weak] {
            const Ref<ConsoleUI> ui = weak.Lock();
            if (IsLive(ui))
                ui->ActivateInputField();
        },
        WindowTexts::kFocusDelaySeconds);
}

void ConsoleUI::DeactivateInputField()
{
    const Ref<ES::EventSystem> events = ES::EventSystem::get_current();
    if (IsLive(events))
        events->SetSelectedGameObject(nullptr);
}

void ConsoleUI::OnSubmit(String text)
{
    if (text.IsEmpty())
        return;
    const Ref<ConsoleUI> self(this);
    onSubmitCommand->Invoke(text);
    if (!IsLive(self))
        return;
    if (IsLive(outputScrollbar))
        outputScrollbar->set_value(0.0f);
    ClearInput();
    ActivateInputFieldLater();
}

// [SECTION] ConsoleController

ConsoleController::ConsoleController() : inputHistoryCapacity(WindowTexts::kHistoryCapacity) {}

ConsoleInputHistory& ConsoleController::get_inputHistory()
{
    if (!m_History)
        m_History = std::make_unique<ConsoleInputHistory>(inputHistoryCapacity);
    return *m_History;
}

void ConsoleController::OnEnable()
{
    if (!IsLive(consoleUI) || m_Wiring)
        return;
    // The four buttons are required: a scene without one fails here, before anything is wired.
    for (const Ref<ReravUveruv::UI::Button>* button :
         {&consoleUI->nextHistoryButton, &consoleUI->prevHistoryButton, &consoleUI->submitButton, &consoleUI->copyButton})
        Scripting::RaiseIfNull(button->Get());
    const WeakRef<ConsoleController> weak{Ref<ConsoleController>(this)};
    const WeakRef<ConsoleUI> weakUI(consoleUI);
    auto wiring = std::make_unique<Wiring>();
    wiring->ui = consoleUI;
    wiring->output = Console::OnConsoleLog::From([weakUI](String text) {
        const Ref<ConsoleUI> ui = weakUI.Lock();
        if (IsLive(ui))
            ui->AddNewOutputLine(text);
    });
    const auto withSelf = [weak](auto body) {
        return [weak, body]() {
            const Ref<ConsoleController> self = weak.Lock();
            if (IsLive(self))
                AtUIBoundary([&] { body(*self); });
        };
    };
    wiring->submit = ReravUveruv::KorvoAction<String>::From([weak](String line) {
        const Ref<ConsoleController> self = weak.Lock();
        if (IsLive(self))
            AtUIBoundary([&] { self->ExecuteCommand(line); });
    });
    wiring->clear = ReravUveruv::KorvoAction<>::From(withSelf([](ConsoleController& self) { self.get_inputHistory().Clear(); }));
    wiring->next = ReravUveruv::KorvoAction<>::From(withSelf([](ConsoleController& self) { self.MoveNextHistory(); }));
    wiring->prev = ReravUveruv::KorvoAction<>::From(withSelf([](ConsoleController& self) { self.MovePrevHistory(); }));
    wiring->run = ReravUveruv::KorvoAction<>::From(withSelf([](ConsoleController& self) { self.ExecuteCommand(); }));
    wiring->copy = ReravUveruv::KorvoAction<>::From(withSelf([](ConsoleController& self) { self.CopyConsole(); }));

    Console::onConsoleLog += wiring->output;
    consoleUI->onSubmitCommand->AddListener(wiring->submit);
    consoleUI->onClearConsole->AddListener(wiring->clear);
    consoleUI->nextHistoryButton->get_onClick()->AddListener(wiring->next);
    consoleUI->prevHistoryButton->get_onClick()->AddListener(wiring->prev);
    consoleUI->submitButton->get_onClick()->AddListener(wiring->run);
    consoleUI->copyButton->get_onClick()->AddListener(wiring->copy);
    m_Wiring = std::move(wiring);
}

void ConsoleController::OnDisable()
{
    if (!m_Wiring)
        return;
    const std::unique_ptr<Wiring> wiring = std::move(m_Wiring);
    Console::onConsoleLog -= wiring->output;
    const Ref<ConsoleUI>& ui = wiring->ui;
    if (!IsLive(ui))
        return;
    ui->onSubmitCommand->RemoveListener(wiring->submit);
    ui->onClearConsole->RemoveListener(wiring->clear);
    if (IsLive(ui->nextHistoryButton))
        ui->nextHistoryButton->get_onClick()->RemoveListener(wiring->next);
    if (IsLive(ui->prevHistoryButton))
        ui->prevHistoryButton->get_onClick()->RemoveListener(wiring->prev);
    if (IsLive(ui->submitButton))
        ui->submitButton->get_onClick()->RemoveListener(wiring->run);
    if (IsLive(ui->copyButton))
        ui->copyButton->get_onClick()->RemoveListener(wiring->copy);
}

void ConsoleController::Update()
{
    if (!IsLive(consoleUI))
        return;
    using ReravUveruv::Input;
    if (Input::GetKeyDown(WindowTexts::kBackQuoteKey))
        consoleUI->ToggleConsole(!consoleUI->get_isConsoleOpen());
    else if (closeOnEscape && Input::GetKeyDown(WindowTexts::kEscapeKey))
        consoleUI->ToggleConsole(false);
    else if (Input::GetKeyDown(WindowTexts::kUpArrowKey))
        NavigateInputHistory(true);
    else if (Input::GetKeyDown(WindowTexts::kDownArrowKey))
        NavigateInputHistory(false);
}

void ConsoleController::ExecuteCommand()
{
    if (IsLive(consoleUI) && IsLive(consoleUI->inputField))
        ExecuteCommand(consoleUI->inputField->get_text());
}

void ConsoleController::ExecuteCommand(String line)
{
    std::vector<String> words = SplitConsoleLine(line);
    if (words.empty())
        return;
    const String name = words.front();
    words.erase(words.begin());
    const Ref<ConsoleController> self(this);
    Console::Log(String(std::u16string(String(WindowTexts::kEchoPrefix).Units()) + std::u16string(line.Units())));
    const String result = ConsoleCommandsDatabase::ExecuteCommand(name, MakeConsoleArguments(words));
    Console::Log(result);
    if (IsLive(self))
        get_inputHistory().AddNewInputEntry(line);
}

void ConsoleController::NavigateInputHistory(bool older)
{
    const String shown = get_inputHistory().Navigate(older);
    if (IsLive(consoleUI))
        consoleUI->SetInputText(shown);
}

void ConsoleController::CopyConsole()
{
    if (IsLive(consoleUI))
        ReravUveruv::GUIUtility::set_systemCopyBuffer(consoleUI->getAllLines());
}

std::vector<String> SplitConsoleLine(const String& line)
{
    std::u16string_view text = line.Units();
    while (!text.empty() && IsConsoleWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsConsoleWhiteSpace(text.back()))
        text.remove_suffix(1);
    std::vector<String> words;
    size_t begin = 0;
    while (begin <= text.size())
    {
        size_t end = text.find(u' ', begin);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > begin)
            words.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

// [SECTION] Registration

void RegisterConsoleWindowClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConsoleToggleEvent>("", "ConsoleToggleEvent").Serializable();
    image.Class<ConsoleSubmitEvent>("", "ConsoleSubmitEvent").Serializable();
    image.Class<ConsoleClearEvent>("", "ConsoleClearEvent").Serializable();
    image.Class<ConsoleUI>("", "ConsoleUI")
        .Attribute<ReravUveruv::DisallowMultipleComponent>()
        .Attribute<ReravUveruv::RequireComponent>(
            []() -> ScriptingObject* { return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ConsoleController>()).Get(); })
        .Implements<ES::IScrollHandler>()
        .Field("linkedBehaviour", &ConsoleUI::linkedBehaviour)
        .Field("outputScrollbar", &ConsoleUI::outputScrollbar)
        .Field("outputText", &ConsoleUI::outputText)
        .Field("inputField", &ConsoleUI::inputField)
        .Field("canvasGroup", &ConsoleUI::canvasGroup)
        .Field("nextHistoryButton", &ConsoleUI::nextHistoryButton)
        .Field("prevHistoryButton", &ConsoleUI::prevHistoryButton)
        .Field("submitButton", &ConsoleUI::submitButton)
        .Field("copyButton", &ConsoleUI::copyButton)
        .Field("openMessage", &ConsoleUI::openMessage)
        .Field("onAlpha", &ConsoleUI::onAlpha)
        .Field("totalLineCount", &ConsoleUI::totalLineCount)
        .Field("visibleLineCount", &ConsoleUI::visibleLineCount)
        .Field("onToggleConsole", &ConsoleUI::onToggleConsole)
        .Field("onSubmitCommand", &ConsoleUI::onSubmitCommand)
        .Field("onClearConsole", &ConsoleUI::onClearConsole)
        .Method<&ConsoleUI::Awake>("Awake")
        .Method<&ConsoleUI::OnEnable>("OnEnable")
        .Method<&ConsoleUI::OnDisable>("OnDisable")
        .Method<&ConsoleUI::Update>("Update")
        .Method<&ConsoleUI::AddNewOutputLine>("AddNewOutputLine")
        .Method<&ConsoleUI::OnSubmit>("OnSubmit")
        .Method<&ConsoleUI::updateOutputText>("updateOutputText")
        .Method<&ConsoleUI::ClearOutput>("ClearOutput");
    image.Class<ConsoleController>("", "ConsoleController")
        .Attribute<ReravUveruv::DisallowMultipleComponent>()
        .Field("consoleUI", &ConsoleController::consoleUI)
        .Field("closeOnEscape", &ConsoleController::closeOnEscape)
        .Field("inputHistoryCapacity", &ConsoleController::inputHistoryCapacity)
        .Method<&ConsoleController::OnEnable>("OnEnable")
        .Method<&ConsoleController::OnDisable>("OnDisable")
        .Method<&ConsoleController::Update>("Update")
        .Method<&ConsoleController::MovePrevHistory>("MovePrevHistory")
        .Method<&ConsoleController::MoveNextHistory>("MoveNextHistory")
        .Method<&ConsoleController::CopyConsole>("CopyConsole");
}
}
