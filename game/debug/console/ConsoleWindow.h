#pragma once
// The console window: ConsoleUI shows and hides the overlay panel, keeps and draws the output lines
// and owns the input line; ConsoleController beside it wires the window to the Console facade and
// the registry, polls the keys and runs typed lines; ConsoleInputHistory keeps the lines typed
// before in the player preferences. MBExtensions runs an action now or after a delay.

#include "game/debug/console/ConsoleCommands.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <string>
#include <vector>

namespace Game
{
class MBExtensions
{
public:
    // A delay of exactly 0 runs the action at once; any other starts DelayedInvoke on the component.
    static void Invoke(const ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>& component, std::function<void()> action, float delay);
    template <class... T>
    static void Invoke(const ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>& component, std::function<void(T...)> action,
                       T... arguments, float delay)
    {
        Invoke(component, [action = std::move(action), arguments...] { action(arguments...); }, delay);
    }
    // One wait of the delay in scaled game seconds, then the action once.
    static ScriptRuntime::IEnumeratorRef DelayedInvoke(std::function<void()> action, float delay);
};

class ConsoleInputHistory
{
public:
    explicit ConsoleInputHistory(int32_t capacity);

    // The text to show after one step to an older (or newer) entry; empty when none is shown.
    ScriptRuntime::String Navigate(bool older);
    // Puts the line in front (once when it repeats the newest, letter case ignored) and stores all.
    void AddNewInputEntry(const ScriptRuntime::String& line);
    // Reads the stored entries once per object.
    void loadInputHistory();
    // Empties the entries in memory; the stored text stays until the next entry is added.
    void Clear();

    const std::vector<ScriptRuntime::String>& get_entries() const { return m_Entries; }
    int32_t get_currentIndex() const { return m_CurrentIndex; }
    bool get_isNavigating() const { return m_IsNavigating; }

private:
    void ClampIndex();

    std::vector<ScriptRuntime::String> m_Entries; // newest first
    int32_t m_MaxEntries = 0;
    int32_t m_CurrentIndex = 0;
    bool m_IsNavigating = false;
    bool m_IsLoaded = false;
};

class ConsoleController;

class ConsoleToggleEvent final : public ReravUveruv::Events::KorvoEvent<bool>
{
    KORVO_SCRIPT_CLASS(ConsoleToggleEvent, ReravUveruv::Events::KorvoEvent<bool>)
};
class ConsoleSubmitEvent final : public ReravUveruv::Events::KorvoEvent<ScriptRuntime::String>
{
    KORVO_SCRIPT_CLASS(ConsoleSubmitEvent, ReravUveruv::Events::KorvoEvent<ScriptRuntime::String>)
};
class ConsoleClearEvent final : public ReravUveruv::Events::KorvoEvent<>
{
    KORVO_SCRIPT_CLASS(ConsoleClearEvent, ReravUveruv::Events::KorvoEvent<>)
};

class ConsoleUI final : public ReravUveruv::ViroZizuvadez, public ReravUveruv::EventSystems::IScrollHandler
{
    KORVO_SCRIPT_CLASS(ConsoleUI, ReravUveruv::ViroZizuvadez)
public:
    ConsoleUI();

    ScriptRuntime::Ref<ReravUveruv::Behaviour> linkedBehaviour;
    ScriptRuntime::Ref<ReravUveruv::UI::Scrollbar> outputScrollbar;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> outputText;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> inputField;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextHistoryButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> prevHistoryButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> submitButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> copyButton;
    ScriptRuntime::String openMessage;
    float onAlpha;
    int32_t totalLineCount = 0;
    int32_t visibleLineCount;
    ScriptRuntime::Ref<ConsoleToggleEvent> onToggleConsole;
    ScriptRuntime::Ref<ConsoleSubmitEvent> onSubmitCommand;
    ScriptRuntime::Ref<ConsoleClearEvent> onClearConsole;

    bool get_isConsoleOpen() const { return m_IsConsoleOpen; }
    void set_isConsoleOpen(bool value) { m_IsConsoleOpen = value; }
    const std::vector<ScriptRuntime::String>& get_outputLines() const { return m_OutputLines; }

    void OpenConsole() { ToggleConsole(true); }
    void CloseConsole() { ToggleConsole(false); }
    void ToggleConsole() { ToggleConsole(!m_IsConsoleOpen); }
    void ToggleConsole(bool open);
    // The console's output listener: the text's lines (split at line feeds) join the kept ones.
    void AddNewOutputLine(ScriptRuntime::String text);
    void ClearOutput();
    ScriptRuntime::String getAllLines() const;
    void SetInputText(const ScriptRuntime::String& text);
    void ClearInput() { SetInputText(ScriptRuntime::String("")); }
    void ActivateInputField();
    void DeactivateInputField();
    void OnSubmit(ScriptRuntime::String text);
    void OnScroll(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void updateOutputText(float value);
    void _redrawText();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();

private:
    void ActivateInputFieldLater();

    std::vector<ScriptRuntime::String> m_OutputLines;
    bool m_IsConsoleOpen = false;
};

class ConsoleController final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConsoleController, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ConsoleUI> consoleUI;
    bool closeOnEscape = false;
    int32_t inputHistoryCapacity;

    ConsoleController();
    ConsoleInputHistory& get_inputHistory();

    void OnEnable();
    void OnDisable();
    void Update();
    // Runs the input field's text as it stands (the field is neither cleared nor scrolled).
    void ExecuteCommand();
    // Splits the line at blanks, echoes it, runs its command, prints the result and keeps the line.
    void ExecuteCommand(ScriptRuntime::String line);
    void MovePrevHistory() { NavigateInputHistory(true); }
    void MoveNextHistory() { NavigateInputHistory(false); }
    void NavigateInputHistory(bool older);
    void CopyConsole();

private:
    // The listeners this controller added, kept so that exactly they are removed.
    struct Wiring
    {
        ScriptRuntime::Ref<ConsoleUI> ui;
        Console::OnConsoleLog output;
        ReravUveruv::KorvoAction<ScriptRuntime::String> submit;
        ReravUveruv::KorvoAction<> clear, next, prev, run, copy;
    };
    std::unique_ptr<ConsoleInputHistory> m_History;
    std::unique_ptr<Wiring> m_Wiring;
};

// The words of a line: split at blanks (" "), empty pieces dropped, after trimming white space.
std::vector<ScriptRuntime::String> SplitConsoleLine(const ScriptRuntime::String& line);

void RegisterConsoleWindowClasses(ScriptRuntime::ImageBuilder& image);
}
