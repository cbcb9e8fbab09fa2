// The loading bar on the game UI harness: the task shown, the fades on the tween kit, the header
// that keeps the bar, the progress handed on unclamped and the last bundle failure.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using namespace Game;
using namespace Game::Screens;
using ScriptRuntime::String;

constexpr double kFrame = 0.02;

class LoadingBarTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<ReravUveruv::GameObject> canvas = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        const Ref<ReravUveruv::GameObject> bar = NewPanel("Bar", canvas);
        const Ref<ReravUveruv::GameObject> progress = NewPanel("Progress", bar);
        panel = bar->AddComponent<LoadingBarPanel>();
        panel->barGroup = AddCanvasGroup(bar);
        UIExtensions::SetVisible(panel->barGroup, false); // hidden until a task starts
        panel->progressGroup = AddCanvasGroup(progress);
        panel->progressSlider = progress->AddComponent<ReravUveruv::UI::Slider>();
        panel->progressSlider->set_maxValue(2.0f); // the slider's own range
        const ScreenStyle style;
        panel->taskLabel = NewLabel("Task", bar, "", style)->GetComponent<Text::LumitextUI>();
        panel->errorLabel = NewLabel("Error", bar, "old", style)->GetComponent<Text::LumitextUI>();
        panel->headerLabel = NewLabel("Header", bar, "", style)->GetComponent<Text::LumitextUI>();
        RunFrames(1, kFrame); // Start
    }
    void TearDown() override
    {
        panel = nullptr;
        GameUITest::TearDown();
    }
    float Alpha() const { return panel->barGroup->get_alpha(); }
    std::string Shown() const { return panel->taskLabel->get_text().ToUTF8(); }
    Ref<LoadingBarPanel> panel;
};
} // namespace

TEST_F(LoadingBarTest, TheLastStartedTaskIsShownAndTheBarFadesInAfterItsDelay)
{
    EXPECT_EQ(panel->errorLabel->get_text().ToUTF8(), "") << "emptied at the start";
    LoadingBarPanel::StartTask(String("a"), String("Loading A"), false, false);
    LoadingBarPanel::StartTask(String("b"), String("Loading B"), true, false);
    EXPECT_EQ(Shown(), "Loading B");
    EXPECT_EQ(panel->progressGroup->get_alpha(), 1.0f);
    RunFrames(5, kFrame);
    EXPECT_EQ(Alpha(), 0.0f) << "0.1 s of delay";
    EXPECT_FALSE(panel->barGroup->get_interactable());
    RunFrames(15, kFrame);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(panel->barGroup->get_interactable()) << "made visible at the fade's end";
    LoadingBarPanel::EndTask(String("b"));
    EXPECT_EQ(Shown(), "Loading A");
    EXPECT_EQ(panel->progressGroup->get_alpha(), 0.0f);
    LoadingBarPanel::EndTask(String("b"));
    EXPECT_EQ(LoadingBarPanel::TaskCount(), 1) << "a name no task has does nothing";
    LoadingBarPanel::EndTask(String("a"));
    RunFrames(14, kFrame);
    EXPECT_GT(Alpha(), 0.0f);
    RunFrames(1, kFrame);
    EXPECT_EQ(Alpha(), 0.0f) << "faded out over 0.3 s";
    EXPECT_FALSE(panel->barGroup->get_interactable()) << "hidden at the fade's end";
    EXPECT_FALSE(panel->shown);
}

TEST_F(LoadingBarTest, AHeaderKeepsTheBarShownWhenTheLastTaskEnds)
{
    LoadingBarPanel::StartTask(String("a"), String("A"), false, false);
    RunFrames(20, kFrame);
    LoadingBarPanel::SetHeader(String("Entering the map"));
    LoadingBarPanel::EndTask(String("a"));
    RunFrames(20, kFrame);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(panel->shown);
    LoadingBarPanel::SetHeader(String(""));
    RunFrames(15, kFrame);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(LoadingBarTest, ProgressIsStoredAndHandedOnUnclampedAndDisplaysAreLocalised)
{
    LoadingBarPanel::StartTask(String("map"), String("loading_key"), true, true);
    EXPECT_EQ(Shown(), "loading_key") << "a key without text stands";
    LoadingBarPanel::SetTaskProgress(String("map"), 1.2f);
    EXPECT_FLOAT_EQ(LoadingBarPanel::FindTask(String("map"))->progress, 1.2f);
    EXPECT_FLOAT_EQ(panel->progressSlider->get_value(), 1.2f);
    GameTests::SetLanguageText("loading_key", "Chargement");
    LoadingBarPanel::SetTaskDisplay(String("map"), String("loading_key"), true);
    EXPECT_EQ(Shown(), "Chargement");
    LoadingBarPanel::SetTaskDisplay(String("map"), String("loading_key"), false);
    EXPECT_EQ(Shown(), "loading_key");
    LoadingBarPanel::SetTaskProgress(String("other"), 0.5f);
    EXPECT_FALSE(LoadingBarPanel::HasTask(String("other")));
}

TEST_F(LoadingBarTest, ABundleFailureAppearsOnTheErrorLabelAndTasksOutliveThePanel)
{
    AssetBundleManager::get_instance()->onBundleFailed(String("ui_main"), String("HTTP 404"));
    EXPECT_EQ(panel->errorLabel->get_text().ToUTF8(), "ui_main: HTTP 404");
    LoadingBarPanel::StartTask(String("kept"), String("Kept"), false, false);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
    EXPECT_FALSE(LoadingBarPanel::get_instance());
    LoadingBarPanel::StartTask(String("more"), String("More"), false, false);
    EXPECT_EQ(LoadingBarPanel::TaskCount(), 2);
    RunFrames(30, kFrame);
}
} // namespace GameUITests
