// The conversation screen built by its builder on the UI harness, its choices answered by the
// loopback game server: a narrative of three screens walked along two paths (one through a
// paraphrase), the answer held while the quest starts, the continue-only and crowded screens, the
// narrator without a name, the confirmation, a failed choice and quest texts that do not fit.
#include "tests/game/features/missions/QuestScreensTestSupport.h"

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Req = Protocol::MissionRequest;

// Screen 0 asks with two answers, the second in short form; 1 has one answer; 2 has none.
// Answer 0 of screen 0 leads to 1, answer 1 to 2, and 1's answer to 2.
constexpr char kScreens[] = R"([{"narrator":"Tavin","text":"Hail","responses":[{"text":"Open a channel"},{"paraphrase":"Fire","text":"Fire at will!"}]},)"
                            R"({"narrator":"Tavin","text":"They answer","responses":[{"text":"Go on"}]},)"
                            R"({"narrator":"Tavin","text":"They flee","responses":[]}])";
constexpr char kPaths[] = R"(["s0r0r1,0;s1r0,","s0r0r1,1;s2,","s0r0r1,0;s1r0,0;s2,"])";

class MissionResponsePanelTest : public QuestScreensTest
{
protected:
    void SetUp() override
    {
        QuestScreensTest::SetUp();
        server.Route("GET", Req::kQuestChoicePath, {{200, "{}", {}}});
        SetLanguageText(MissionResponsePanel::kCaptainLabelKey, "Captain");
    }
    void TearDown() override
    {
        quest = nullptr;
        mission = nullptr;
        QuestScreensTest::TearDown();
    }
    // A narrative quest of the screens and paths, the current quest of mission 9.
    void MakeQuest(const std::string& status = "Started", const std::string& screens = kScreens, const std::string& paths = kPaths,
                   const std::string& walked = "s0r0r1")
    {
        quest = New<NarrativeQuest>();
        LoadStream stream(Json::Read(R"({"id":5,"type":"Narrative","symbol":"n5","status":")" + status + R"(","narrative_path":")" + walked +
                                     R"(","sequence_number":3,"screens":)" + screens + R"(,"paths":)" + paths + "}"),
                          0);
        quest->Serialize(stream);
        mission = New<Mission>();
        mission->id = 9;
        mission->currentQuest = quest;
        quest->mission = mission;
    }
    void Show()
    {
        MissionResponsePanel::ShowNarrative(quest, ScriptRuntime::Delegate<void()>::From([this] { ++closed; }));
        RunFrames(2);
    }
    Ref<NarrativeOptionButton> Option(int i) const { return (*panel->elements->optionButtons)[size_t(i)]; }
    std::string Body() const { return panel->elements->bodyText->get_text().ToUTF8(); }
    bool Active(const char* name) const { return built.Find(name)->get_activeSelf(); }
    void Answer(int i)
    {
        Click(Option(i)->button->get_gameObject());
        RunFrames(1);
    }
    void Continue()
    {
        Click(panel->elements->continueButton->get_gameObject());
        RunFrames(1);
    }
    // (screen, choice) of every choice the server received, in order.
    std::vector<std::pair<std::string, std::string>> Choices() const
    {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == Req::kQuestChoicePath)
            {
                std::pair<std::string, std::string> choice;
                for (const auto& [name, value] : call.query)
                    if (name == Req::kScreenParam)
                        choice.first = value;
                    else if (name == Req::kChoiceParam)
                        choice.second = value;
                sent.push_back(choice);
            }
        return sent;
    }
    bool WaitForChoices(size_t count)
    {
        return WaitUntil([&] { return Choices().size() >= count && !panel->awaitingResponse; });
    }

    Ref<NarrativeQuest> quest;
    Ref<Mission> mission;
    int closed = 0;
};

using Choice = std::pair<std::string, std::string>;

TEST_F(MissionResponsePanelTest, TwoPathsWalkedToTheEndContinueTheMissionAndClose)
{
    // Path A: screen 0's first answer, screen 1's only answer, screen 2's continue.
    MakeQuest();
    Show();
    EXPECT_EQ(panel->get_Layer(), 8);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(Body(), "Hail");
    EXPECT_EQ(Option(0)->label->get_text().ToUTF8(), "Open a channel");
    EXPECT_EQ(Option(1)->label->get_text().ToUTF8(), "Fire") << "the short form";
    Answer(0);
    EXPECT_EQ(Body(), "They answer") << "on at once, not waiting for the server";
    EXPECT_EQ(panel->path, "s0r0r1,0;");
    ASSERT_TRUE(WaitForChoices(1));
    Continue();
    EXPECT_EQ(Body(), "They flee");
    ASSERT_TRUE(WaitForChoices(2));
    Continue();
    ASSERT_TRUE(WaitForChoices(3));
    EXPECT_EQ(Choices(), (std::vector<Choice>{{"s0r0r1", "0"}, {"s1r0", "0"}, {"s2", "0"}}));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(mission->afterQuestCompletePending) << "the mission waits for the server's next quest";
    EXPECT_TRUE(panel->path.empty());

    // Path B: the short form reveals the full answer as the captain's line, then screen 2.
    server.ClearCalls();
    mission->afterQuestCompletePending = false;
    MakeQuest();
    Show();
    Answer(1);
    EXPECT_EQ(Body(), "Fire at will!");
    EXPECT_EQ(panel->elements->narratorName->get_text().ToUTF8(), "Captain");
    EXPECT_EQ(panel->elements->portraitImage->get_ImageRef()->path, String(MissionResponsePanel::kCaptainPicture));
    EXPECT_TRUE(Active("continue"));
    ASSERT_TRUE(WaitForChoices(1));
    Continue();
    EXPECT_EQ(Body(), "They flee");
    EXPECT_EQ(panel->path, "s0r0r1,1;");
    Continue();
    ASSERT_TRUE(WaitForChoices(2));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(Choices(), (std::vector<Choice>{{"s0r0r1", "1"}, {"s2", "0"}}));
    EXPECT_EQ(closed, 2);
}

// The server sent the next quest before the walk ended: the end opens it on this same panel.
TEST_F(MissionResponsePanelTest, TheEndOfAWalkOpensTheNextQuestTheServerAlreadySent)
{
    MakeQuest("Started", kScreens, kPaths, "s2");
    Show();
    const Ref<NarrativeQuest> next = New<NarrativeQuest>();
    Load(*next, R"({"id":6,"type":"Narrative","status":"Started","narrative_path":"s0","screens":[{"text":"Next","responses":[]}]})");
    next->mission = mission;
    mission->currentQuest = next;
    Continue();
    EXPECT_TRUE(panel->get_Entered());
    ASSERT_TRUE(panel->quest);
    EXPECT_EQ(panel->quest->id, 6);
    EXPECT_EQ(Body(), "Next");
    EXPECT_EQ(closed, 1) << "the first visit's close action";
    WaitForChoices(1);
}

TEST_F(MissionResponsePanelTest, AnAnswerChosenBeforeTheQuestStartedIsHeldAndSentOnceItStarts)
{
    MakeQuest("NotStarted");
    Show();
    EXPECT_TRUE(panel->awaitingResponse);
    Answer(0);
    EXPECT_EQ(panel->pendingChoice, 0);
    EXPECT_EQ(Body(), "Hail") << "the screen waits for the start";
    EXPECT_FALSE(Option(1)->button->get_interactable());
    panel->OnButtonClick(1);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "already waiting")) << "at most one is held";
    EXPECT_EQ(panel->pendingChoice, 0);
    RunFrames(3);
    EXPECT_TRUE(Choices().empty());
    Character::DispatchQuestChangedEvent();
    EXPECT_TRUE(Choices().empty()) << "still not started";
    quest->status = int32_t(QuestStatus::Started);
    Character::DispatchQuestChangedEvent();
    EXPECT_EQ(panel->pendingChoice, -1);
    EXPECT_EQ(Body(), "They answer");
    ASSERT_TRUE(WaitForChoices(1));
    EXPECT_EQ(Choices(), (std::vector<Choice>{{"s0r0r1", "0"}}));
}

TEST_F(MissionResponsePanelTest, OneAnswerShowsOnlyContinueAndMoreAnswersThanButtonsShowAsManyAsThereAre)
{
    MakeQuest("Started", kScreens, kPaths, "s1r0");
    Show();
    EXPECT_EQ(Body(), "They answer");
    EXPECT_TRUE(Active("continue"));
    EXPECT_FALSE(Active("options"));
    EXPECT_FALSE(Active("confirm")) << "no rewards: no confirm";
    Continue();
    ASSERT_TRUE(WaitForChoices(1));
    EXPECT_EQ(Choices(), (std::vector<Choice>{{"s1r0", "0"}}));

    struct Case
    {
        const char* id;
        std::vector<bool> interactable;
        std::vector<float> alpha;
    };
    const std::string four = R"([{"text":"Q","responses":[{"text":"a"},{"text":"b"},{"text":"c"},{"text":"d"}]}])";
    for (const Case& c : {Case{"s0r0r1r2r3", {true, true, true}, {1, 1, 1}}, Case{"s0r0r1", {true, true, false}, {1, 1, 0}}})
    {
        SCOPED_TRACE(c.id);
        MakeQuest("Started", four, "[]", c.id);
        Show();
        EXPECT_TRUE(Active("options"));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Option(i)->button->get_interactable(), c.interactable[size_t(i)]) << i;
            EXPECT_EQ(Option(i)->group->get_alpha(), c.alpha[size_t(i)]) << i;
        }
        panel->Close();
        RunFrames(1);
    }
}

TEST_F(MissionResponsePanelTest, ANarratorWithoutANameHasNoVoiceAndConfirmingClosesBeforeItsAction)
{
    const Ref<ConfirmContext> context = New<ConfirmContext>();
    context->text = String("A scan found nothing");
    context->narrator = String("");
    context->voiceOver = String("vo_scan");
    context->confirmText = String("OK");
    bool enteredAtConfirm = true;
    context->onConfirm = ScriptRuntime::Delegate<void()>::From([&] { enteredAtConfirm = panel->get_Entered(); });
    MissionResponsePanel::ShowConfirm(context);
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(Body(), "A scan found nothing");
    EXPECT_TRUE(panel->voiceOver.IsNull()) << "no voice without a narrator";
    EXPECT_FALSE(Active("nameBox"));
    EXPECT_TRUE(Active("confirm"));
    EXPECT_EQ(panel->elements->confirmLabel->get_text().ToUTF8(), "OK");
    EXPECT_FALSE(Active("rewards"));
    Click(panel->elements->confirmButton->get_gameObject());
    EXPECT_FALSE(enteredAtConfirm);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(panel->confirmContext);
}

// The server refusing a choice leaves nothing parked: the screen of that choice is back, ready.
TEST_F(MissionResponsePanelTest, AFailedChoiceReturnsToItsScreenWithItsButtonsEnabled)
{
    server.Route("GET", Req::kQuestChoicePath, {{500, R"({"error":"no"})", {}, 0, true}});
    MakeQuest();
    Show();
    Answer(0);
    EXPECT_EQ(Body(), "They answer");
    Continue();
    EXPECT_EQ(panel->pendingChoice, 0) << "parked behind the first choice";
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered(); }));
    RunFrames(2);
    EXPECT_FALSE(panel->awaitingResponse);
    EXPECT_EQ(panel->pendingChoice, -1);
    EXPECT_EQ(Body(), "Hail");
    EXPECT_EQ(panel->currentScreenId, String("s0r0r1"));
    EXPECT_TRUE(panel->path.empty());
    EXPECT_TRUE(Option(0)->button->get_interactable());
    EXPECT_TRUE(Option(1)->button->get_interactable());
    EXPECT_EQ(Choices().size(), 1u) << "the parked answer was never sent";
}

// Quest texts that do not fit the screens end in a logged data error and a clean close.
TEST_F(MissionResponsePanelTest, QuestTextsThatDoNotFitTheScreensCloseWithADataError)
{
    struct Case
    {
        const char* what;
        std::string paths, walked, logged;
    };
    const std::vector<Case> cases{
        {"an entry without its comma", R"(["s0r0r1,0;s1r0"])", "s0r0r1", "has no comma"},
        {"a screen outside the list", R"(["s0r0r1,0;s7,"])", "s0r0r1", "lies outside"},
        {"an id of neither pattern", R"(["s0r0r1,0;x1,"])", "s0r0r1", "names no screen"},
        {"an answer the screen lacks", R"(["s0r0r1,0;s1r5,"])", "s0r0r1", "does not have"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        closed = 0;
        MakeQuest("Started", kScreens, c.paths, c.walked);
        Show();
        Answer(0);
        EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, c.logged));
        EXPECT_FALSE(panel->get_Entered());
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(mission->afterQuestCompletePending) << "not the end of the narrative";
        WaitForChoices(1);
        server.ClearCalls();
    }
}

TEST(NarrativePathsTest, TheLastMatchingEntryNamesTheNextScreen)
{
    const Ref<ScriptRuntime::List<String>> paths = New<ScriptRuntime::List<String>>();
    for (const char* entry : {"s0,0;s1,", "s0,1;s2,", "s0,0;s3,x", "s0,0", "s0,0;s4"})
        paths->Add(String(entry));
    struct Case
    {
        std::string path;
        int matches;
        std::string next;
        bool unterminated;
    };
    for (const Case& c : {Case{"s0,1", 1, "s2", false}, Case{"s0,0", 3, "s4", true}, Case{"s9,0", 0, "", false}, Case{"", 5, "0", false}})
    {
        SCOPED_TRACE(c.path);
        const NarrativePaths::Next next = NarrativePaths::FindNext(paths.Get(), c.path);
        EXPECT_EQ(next.matches, c.matches);
        EXPECT_EQ(next.screenId, c.next);
        EXPECT_EQ(next.unterminated, c.unterminated);
    }
    std::string path;
    NarrativePaths::AppendStep(path, "s0r0r1", 1);
    path.push_back(NarrativePaths::kStepSeparator);
    NarrativePaths::AppendStep(path, "s2", 0);
    EXPECT_EQ(path, "s0r0r1,1;s2,0");
    EXPECT_EQ(NarrativePaths::FindNext(nullptr, "s0").matches, 0);
}
}
}
