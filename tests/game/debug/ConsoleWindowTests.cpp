// The console window and its controller on the UI harness: opening and closing, the keys, running
// typed lines, the output view and its scrolling, the copy buffer and the history across restarts.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/console/ConsoleWindow.h"
#include "game/ui/screens/ConsoleScreen.h"
#include "game/ui/screens/ScreenParts.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/GUI.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace WindowTexts = Protocol::Console::Window;
namespace UI = ReravUveruv::UI;

class ConsoleWindowTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        prefs = std::make_unique<GamePrefs>();
        events = Screens::NewEventSystem();
        Build();
        ConsoleCommandsDatabase::RegisterCommand(String("give"), [this](const ConsoleArguments& args) {
            std::vector<std::string> words;
            for (const String& word : *args)
                words.push_back(word.ToUTF8());
            given.push_back(words);
            return String("given");
        });
        ConsoleCommandsDatabase::RegisterCommand(String("boom"), [](const ConsoleArguments&) -> String {
            Scripting::RaiseInvalidOperationException("boom");
        });
    }
    void TearDown() override
    {
        ui = nullptr;
        controller = nullptr;
        host = events = nullptr;
        EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception));
        EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Error));
        prefs.reset();
        GameUITest::TearDown();
    }

    // The window as a scene holds it: a disabled window component (closed by its Awake) beside an
    // enabled controller.
    void Build()
    {
        host = MakeRect("Console");
        host->SetActive(false);
        host->AddComponent<ReravUveruv::CanvasGroup>();
        ui = host->AddComponent<ConsoleUI>();
        controller = host->GetComponent<ConsoleController>();
        ui->outputScrollbar = MakeRect("Scrollbar", host)->AddComponent<UI::Scrollbar>();
        ui->outputText = MakeRect("Output", host)->AddComponent<UI::Text>();
        const Ref<GameObject> field = MakeRect("Input", host);
        ui->inputField = field->AddComponent<UI::InputField>();
        ui->inputField->set_textComponent(MakeRect("InputText", field)->AddComponent<UI::Text>());
        ui->canvasGroup = host->GetComponent<ReravUveruv::CanvasGroup>();
        ui->nextHistoryButton = MakeRect("Next", host)->AddComponent<UI::Button>();
        ui->prevHistoryButton = MakeRect("Prev", host)->AddComponent<UI::Button>();
        ui->submitButton = MakeRect("Run", host)->AddComponent<UI::Button>();
        ui->copyButton = MakeRect("Copy", host)->AddComponent<UI::Button>();
        ui->set_enabled(false);
        controller->consoleUI = ui;
        host->SetActive(true);
    }
    void Press(int key)
    {
        input->SetKeyState(key, true);
        RunFrames(1);
        input->SetKeyState(key, false);
        RunFrames(1);
    }
    std::string Field() const { return ui->inputField->get_text().ToUTF8(); }
    std::string Drawn() const { return ui->outputText->get_text().ToUTF8(); }
    std::vector<std::string> Kept() const
    {
        std::vector<std::string> lines;
        for (const String& line : ui->get_outputLines())
            lines.push_back(line.ToUTF8());
        return lines;
    }
    Ref<GameObject> Selected() const { return ReravUveruv::EventSystems::EventSystem::get_current()->get_currentSelectedGameObject(); }

    std::unique_ptr<GamePrefs> prefs;
    static std::vector<std::string> Logged(ReravUveruv::LogType type)
    {
        std::vector<std::string> lines;
        for (const auto& entry : UILibraryTests::RecordingLogHandler::Entries())
            if (entry.type == type)
                lines.push_back(entry.message);
        return lines;
    }
    Ref<GameObject> events, host;
    Ref<ConsoleUI> ui;
    Ref<ConsoleController> controller;
    std::vector<std::vector<std::string>> given;
};

TEST_F(ConsoleWindowTest, OpeningShowsTheWindowFocusesTheFieldLaterAndPrintsTheOpenMessageOnce)
{
    ASSERT_TRUE(controller);
    EXPECT_FALSE(ui->get_isConsoleOpen());
    EXPECT_FLOAT_EQ(ui->canvasGroup->get_alpha(), 0.0f);
    ui->openMessage = String("Welcome r42");
    ui->OpenConsole();
    EXPECT_TRUE(ui->get_isConsoleOpen());
    EXPECT_TRUE(ui->get_enabled());
    EXPECT_FLOAT_EQ(ui->canvasGroup->get_alpha(), 0.75f);
    EXPECT_TRUE(ui->canvasGroup->get_interactable());
    EXPECT_TRUE(ui->canvasGroup->get_blocksRaycasts());
    EXPECT_NE(Selected(), ui->inputField->get_gameObject());
    RunFrames(1, 0.05);
    EXPECT_NE(Selected(), ui->inputField->get_gameObject());
    RunFrames(4, 0.05);
    EXPECT_EQ(Selected(), ui->inputField->get_gameObject());
    ui->OpenConsole();
    EXPECT_EQ(Logged(ReravUveruv::LogType::Log), (std::vector<std::string>{"Welcome r42"}));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"Welcome r42"}));

    ui->CloseConsole();
    EXPECT_FALSE(ui->get_isConsoleOpen());
    EXPECT_FALSE(ui->get_enabled());
    EXPECT_FLOAT_EQ(ui->canvasGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(ui->canvasGroup->get_interactable());
    EXPECT_FALSE(ui->canvasGroup->get_blocksRaycasts());
    EXPECT_FALSE(Selected());

    int ran = 0;
    MBExtensions::Invoke(controller, [&] { ++ran; }, 0.0f);
    EXPECT_EQ(ran, 1);
    MBExtensions::Invoke<int>(controller, std::function<void(int)>([&](int n) { ran += n; }), 5, 0.5f);
    RunFrames(1, 0.1);
    EXPECT_EQ(ran, 1);
    RunFrames(6, 0.1);
    EXPECT_EQ(ran, 6);
}

TEST_F(ConsoleWindowTest, KeysToggleCloseNavigateAndSubmitFirstMatchWinning)
{
    Press(WindowTexts::kBackQuoteKey);
    EXPECT_TRUE(ui->get_isConsoleOpen());
    Press(WindowTexts::kEscapeKey);
    EXPECT_TRUE(ui->get_isConsoleOpen());
    controller->closeOnEscape = true;
    Press(WindowTexts::kEscapeKey);
    EXPECT_FALSE(ui->get_isConsoleOpen());
    Press(WindowTexts::kBackQuoteKey);
    ASSERT_TRUE(ui->get_isConsoleOpen());

    ui->SetInputText(String("give a"));
    Press(WindowTexts::kReturnKey);
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(Field(), "");
    Press(WindowTexts::kUpArrowKey);
    EXPECT_EQ(Field(), "give a");
    Press(WindowTexts::kDownArrowKey);
    EXPECT_EQ(Field(), "give a");

    ui->CloseConsole();
    ui->SetInputText(String("give b"));
    Press(WindowTexts::kReturnKey);
    EXPECT_EQ(given.size(), 1u);
    // A disabled controller handles no key.
    controller->set_enabled(false);
    Press(WindowTexts::kBackQuoteKey);
    EXPECT_FALSE(ui->get_isConsoleOpen());
}

TEST_F(ConsoleWindowTest, ATypedLineEchoesAsTypedRunsWithItsWordsAndIsKept)
{
    ui->OpenConsole();
    ui->OnSubmit(String("  give   sym  5 "));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], (std::vector<std::string>{"sym", "5"}));
    EXPECT_EQ(Kept(), (std::vector<std::string>{std::string(WindowTexts::kEchoPrefix) + "  give   sym  5 ", "given"}));
    EXPECT_EQ(controller->get_inputHistory().get_entries().front().ToUTF8(), "  give   sym  5 ");
    EXPECT_EQ(Field(), "");

    ui->OnSubmit(String("   "));
    controller->ExecuteCommand(String(""));
    EXPECT_EQ(Kept().size(), 2u);
    EXPECT_EQ(controller->get_inputHistory().get_entries().size(), 1u);

    ui->OnSubmit(String("boom now"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Exception, "boom"));
    EXPECT_EQ(Kept().back(), std::string(WindowTexts::kEchoPrefix) + "boom now");
    EXPECT_EQ(controller->get_inputHistory().get_entries().size(), 1u);
    ui->OnSubmit(String("give again"));
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(Kept().back(), "given");
}

TEST_F(ConsoleWindowTest, TheRunButtonNeitherClearsNorScrollsWhileOnSubmitDoesBoth)
{
    ui->OpenConsole();
    for (int i = 0; i < 30; ++i)
        Console::Log(String("line " + std::to_string(i)));
    ui->outputScrollbar->set_value(1.0f);
    ui->SetInputText(String("give x"));
    Click(ui->submitButton->get_gameObject());
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(Field(), "give x");
    // The printed lines scroll to the newest; the button itself does not scroll.
    ui->outputScrollbar->set_value(1.0f);
    Click(ui->submitButton->get_gameObject());
    EXPECT_EQ(given.size(), 2u);
    EXPECT_FLOAT_EQ(ui->outputScrollbar->get_value(), 0.0f);
    ui->OnSubmit(String("give y"));
    EXPECT_EQ(Field(), "");
    EXPECT_FLOAT_EQ(ui->outputScrollbar->get_value(), 0.0f);
}

TEST_F(ConsoleWindowTest, OutputSplitsAtLineFeedsClearsItsViewAndCopiesEveryLine)
{
    ui->OpenConsole();
    Console::Log(String("a\n\nb"));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(ui->totalLineCount, 3);
    EXPECT_FLOAT_EQ(ui->outputScrollbar->get_size(), 1.0f);
    for (int i = 0; i < 27; ++i)
        Console::Log(String("n"));
    EXPECT_FLOAT_EQ(ui->outputScrollbar->get_size(), 0.5f);

    controller->ExecuteCommand(String("give 1"));
    ASSERT_FALSE(controller->get_inputHistory().get_entries().empty());
    ui->ClearOutput();
    EXPECT_EQ(Drawn(), "");
    EXPECT_TRUE(controller->get_inputHistory().get_entries().empty());
    ui->outputScrollbar->set_value(0.5f);
    EXPECT_NE(Drawn(), "");

    Click(ui->copyButton->get_gameObject());
    EXPECT_EQ(ReravUveruv::GUIUtility::get_systemCopyBuffer().ToUTF8(), ui->getAllLines().ToUTF8());
    EXPECT_EQ(ui->getAllLines().ToUTF8().substr(0, 5), "a\n\nb\n");

    // Lines printed while the controller is disabled never reach the window.
    controller->set_enabled(false);
    Console::Log(String("unseen"));
    EXPECT_NE(Kept().back(), "unseen");
}

TEST_F(ConsoleWindowTest, TheRedrawShowsTheNewestLinesAtValueZero)
{
    const auto range = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += std::to_string(i) + WindowTexts::kLineSeparator;
        return text;
    };
    const struct
    {
        int kept;
        float value;
        std::string drawn;
    } cases[] = {
        {20, 0.0f, range(5, 19)}, {20, 1.0f, range(0, 14)}, {16, 0.0f, range(1, 15)},
        {10, 0.0f, range(0, 9)},  {10, 0.5f, range(0, 9)},  {10, 1.0f, range(0, 9)},
    };
    for (const auto& c : cases)
    {
        Build();
        for (int i = 0; i < c.kept; ++i)
            ui->AddNewOutputLine(String(std::to_string(i)));
        ui->outputScrollbar->set_value(c.value);
        ui->_redrawText();
        EXPECT_EQ(Drawn(), c.drawn) << c.kept << " at " << c.value;
    }
}

TEST_F(ConsoleWindowTest, TheButtonsAndArrowsNavigateAndARestartRecallsThePreviousRun)
{
    ui->OpenConsole();
    for (const char* line : {"give c1", "give c2", "give c3"})
        ui->OnSubmit(String(line));
    Click(ui->nextHistoryButton->get_gameObject());
    EXPECT_EQ(Field(), "");
    Click(ui->prevHistoryButton->get_gameObject());
    EXPECT_EQ(Field(), "give c3");
    Click(ui->prevHistoryButton->get_gameObject());
    EXPECT_EQ(Field(), "give c2");

    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
    ui = nullptr;
    controller = nullptr;
    Build();
    ui->OpenConsole();
    Press(WindowTexts::kUpArrowKey);
    EXPECT_EQ(Field(), "give c3");
}

TEST_F(ConsoleWindowTest, AnyBytesTypedAreSplitEchoedAndStored)
{
    ui->OpenConsole();
    std::string noise;
    for (int i = 0; i < 100000; ++i)
        noise += char(i % 251 + 1);
    noise += "\xc3\x28\xff give";
    for (const std::string& line : {noise, std::string("\x01\x02 \x7f"), std::string("\xf0\x9f\x98")})
        ui->OnSubmit(String(line));
    EXPECT_EQ(controller->get_inputHistory().get_entries().size(), 3u);
}

// [SECTION] The window as its builder makes it

class ConsoleWindowPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        prefs = std::make_unique<GamePrefs>();
        for (const auto& [key, text] : {std::pair{WindowTexts::kOlderLabelKey, "Older"}, std::pair{WindowTexts::kNewerLabelKey, "Newer"},
                                        std::pair{WindowTexts::kRunLabelKey, "Run"}, std::pair{WindowTexts::kCopyLabelKey, "Copy"}})
            SetLanguageText(key, text);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        prefs.reset();
        GameUIPictureTest::TearDown();
    }
    std::unique_ptr<GamePrefs> prefs;
    Screens::BuiltScreen built;
};

TEST_P(ConsoleWindowPictureTest, TheBuiltWindowOpensClosedWiredAndDrawsItsLinesOverTheScreen)
{
    if (glesMissing)
        return;
    Screens::ScreenStyle style;
    style.font = LabelFont(8);
    style.textFont = TextFont();
    const Ref<GameObject> events = Screens::NewEventSystem();
    built = Screens::BuildConsoleWindow(style);
    built.root->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
    const Ref<ConsoleUI> ui = built.root->GetComponent<ConsoleUI>();
    const Ref<ConsoleController> controller = built.root->GetComponent<ConsoleController>();
    ASSERT_TRUE(ui && controller && controller->consoleUI == ui);
    ASSERT_TRUE(ui->outputText && ui->outputScrollbar && ui->inputField && ui->canvasGroup && ui->prevHistoryButton && ui->nextHistoryButton &&
                ui->submitButton && ui->copyButton);
    RunFrames(1);
    EXPECT_FALSE(ui->get_isConsoleOpen()) << "written closed";
    EXPECT_EQ(ui->canvasGroup->get_alpha(), 0.0f);

    // As the admin right enables it: the run button runs the typed line, and the output shows it.
    ConsoleCommandsDatabase::RegisterCommand(String("ping"), [](const ConsoleArguments&) { return String("pong"); });
    controller->set_enabled(true);
    ui->OpenConsole();
    RunFrames(2);
    EXPECT_TRUE(ui->get_isConsoleOpen());
    EXPECT_FLOAT_EQ(ui->canvasGroup->get_alpha(), WindowTexts::kOnAlpha);
    for (const char* line : {"Admin console, revision test", "Signed in as player 42"})
        Console::Log(String(line));
    ui->SetInputText(String("ping"));
    ui->submitButton->get_onClick()->Invoke();
    RunFrames(3);
    EXPECT_NE(ui->outputText->get_text().ToUTF8().find("pong"), std::string::npos) << ui->outputText->get_text().ToUTF8();
    EXPECT_TRUE(MatchesScreenGolden("tests/game/debug/golden", "console_window"));
    ui->CloseConsole();
    controller->set_enabled(false);
    ConsoleCommandsDatabase::ClearAll();
    RunFrames(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ConsoleWindowPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
