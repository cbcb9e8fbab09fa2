// The text widgets on the UI harness's frame clock: the typewriter's pace, whole tags, full stops
// and bad texts; the ticker's counting; the highlighter of the edited input field.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

class TextWidgetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RunFrames(2); // past the clock's first frames (no step, then one fixed step)
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        const Ref<GameObject> go = MakeRect(name, parent);
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        return go->AddComponent<Text::LumitextUI>();
    }
    // A typewriter on its own label (found at start), started.
    Ref<LumiTypewriter> Typewriter()
    {
        const Ref<LumiTypewriter> typewriter = Label("Typed")->get_gameObject()->AddComponent<LumiTypewriter>();
        RunFrames(1);
        return typewriter;
    }
    static std::string Shown(const Ref<LumiTypewriter>& typewriter) { return typewriter->target->get_text().ToUTF8(); }
    // The frames of dt until the typewriter shows the length.
    int FramesUntilShown(const Ref<LumiTypewriter>& typewriter, int length, double dt)
    {
        for (int frames = 1; frames <= 1000; ++frames)
        {
            RunFrames(1, dt);
            if (typewriter->target->get_text().Length() >= length)
                return frames;
        }
        return -1;
    }
};

// [SECTION] LumiTypewriter

TEST_F(TextWidgetTest, TheTypewriterShowsTheDueLettersAndCarriesTheRestWithOneSoundPerStep)
{
    const Ref<LumiTypewriter> typewriter = Typewriter();
    ASSERT_TRUE(typewriter->target) << "the label of its own object";
    typewriter->typeSound = audio->Clip("click");
    EXPECT_FLOAT_EQ(typewriter->secondsPerLetter, 0.02f);
    EXPECT_FLOAT_EQ(typewriter->periodPause, 0.5f);

    typewriter->PlayText(String("Hello"));
    EXPECT_EQ(Shown(typewriter), "");
    RunFrames(1, 0.05);
    EXPECT_EQ(Shown(typewriter), "He");
    EXPECT_NEAR(typewriter->timer, 0.01f, 1e-5f);
    EXPECT_EQ(audio->Playing(UISoundMgr::get_instance()->uiSource), (std::vector<std::string>{"click", "click"}));

    RunFrames(1, 0.065); // 0.075 s due: three more, the end not reached yet
    EXPECT_EQ(Shown(typewriter), "Hello");
    EXPECT_TRUE(typewriter->isTyping);
    RunFrames(1, 0.05);
    EXPECT_FALSE(typewriter->isTyping) << "idle once a due step finds no letter";

    typewriter->PlayText(String("Again"));
    RunFrames(1, 0.05);
    typewriter->StopTypeText();
    RunFrames(3, 0.05);
    EXPECT_EQ(Shown(typewriter), "Ag") << "what is shown stays";
    typewriter->PlayText(String("Once more"));
    typewriter->UpdateText(String("Whole"));
    RunFrames(3, 0.05);
    EXPECT_EQ(Shown(typewriter), "Whole");
}

TEST_F(TextWidgetTest, ATagIsRevealedWholeInOneStepAndItsLettersCount)
{
    const Ref<LumiTypewriter> typewriter = Typewriter();
    typewriter->PlayText(String("<b>abcdefgh"));
    RunFrames(1, 0.105); // five steps: the tag's three letters and two more
    EXPECT_EQ(Shown(typewriter), "<b>ab");

    // One step a frame: never a tag's opener without its closer.
    const std::string text = "a<color=#FF0000>red</color>b";
    typewriter->PlayText(String(text.c_str()));
    std::vector<std::string> seen;
    for (int frame = 0; frame < 40 && typewriter->isTyping; ++frame)
    {
        RunFrames(1, 0.03);
        const std::string shown = Shown(typewriter);
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '<'), std::count(shown.begin(), shown.end(), '>')) << shown;
    }
    EXPECT_EQ(seen.back(), text);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "a<color=#FF0000>"), seen.end()) << "the opener in one step";
    EXPECT_NE(std::find(seen.begin(), seen.end(), "a<color=#FF0000>red</color>"), seen.end()) << "the closer in one step";
}

TEST_F(TextWidgetTest, AFullStopDelaysTheNextLetterByThePause)
{
    const Ref<LumiTypewriter> plain = Typewriter();
    plain->PlayText(String("AxB"));
    const int plainFrames = FramesUntilShown(plain, 3, 0.01);
    const Ref<LumiTypewriter> paused = Typewriter();
    paused->PlayText(String("A.B"));
    const int pausedFrames = FramesUntilShown(paused, 3, 0.01);
    ASSERT_GT(plainFrames, 0);
    EXPECT_NEAR(pausedFrames - plainFrames, 50, 1) << "0.5 s more in frames of 0.01 s";
}

TEST_F(TextWidgetTest, LongTextsUnclosedTagsAndNulsRevealInBoundedTime)
{
    std::u16string text(50000, u'a');
    text += u"<b>x</b>";
    text.push_back(u'\0');
    text += u"<color=#FF0000"; // never closed
    text += std::u16string(49980, u'b');
    text.push_back(u'\0');

    const Ref<LumiTypewriter> typewriter = Typewriter();
    typewriter->secondsPerLetter = 0.00001f; // 5,000 steps a frame of 0.05 s
    typewriter->PlayText(String(std::u16string_view(text)));
    int frames = 0;
    while (typewriter->isTyping && frames < 100)
    {
        RunFrames(1, 0.05);
        ++frames;
        const std::u16string_view shown = typewriter->target->get_text().Units();
        const size_t opener = shown.rfind(u'<');
        EXPECT_TRUE(opener == std::u16string_view::npos || shown.find(u'>', opener) != std::u16string_view::npos ||
                    shown.size() == text.size())
            << "half a tag after frame " << frames;
    }
    EXPECT_FALSE(typewriter->isTyping);
    EXPECT_LE(frames, 12) << "the unclosed tag takes the rest in one step";
    EXPECT_TRUE(typewriter->target->get_text().Units() == std::u16string_view(text));

    // No delay per letter: everything in the first frame.
    for (const float none : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        typewriter->secondsPerLetter = none;
        typewriter->PlayText(String("quick"));
        RunFrames(1);
        EXPECT_EQ(Shown(typewriter), "quick") << none;
        EXPECT_FALSE(typewriter->isTyping) << none;
    }
    typewriter->PlayText(String());
    RunFrames(1);
    EXPECT_FALSE(typewriter->isTyping) << "a null text ends at once";
}

// [SECTION] TextTicker

TEST_F(TextWidgetTest, TheTickerCountsOneUnitPerIntervalAndStopsAtTheTarget)
{
    struct Case
    {
        int64_t to;
        float duration;
        float interval;
    };
    for (const Case c : {Case{110, 2.0f, 0.2f}, Case{90, 1.0f, 0.1f}})
    {
        const Ref<TextTicker> ticker = MakeRect("Ticker")->AddComponent<TextTicker>();
        ticker->text = Label("Count");
        ticker->Initialize(100);
        EXPECT_EQ(ticker->text->get_text().ToUTF8(), "100");
        ticker->AnimateTo(c.to, c.duration);
        EXPECT_FLOAT_EQ(ticker->stepInterval, c.interval);
        std::vector<int> changedAt;
        int64_t last = 100;
        for (int frame = 1; frame <= int(c.duration * 100) + 30; ++frame)
        {
            RunFrames(1, 0.01);
            EXPECT_LE(std::llabs(ticker->current - last), 1) << "one unit at a time";
            if (ticker->current != last)
                changedAt.push_back(frame);
            last = ticker->current;
            EXPECT_EQ(ticker->text->get_text().ToUTF8(), std::to_string(ticker->current));
        }
        EXPECT_EQ(ticker->current, c.to);
        ASSERT_EQ(changedAt.size(), 10u);
        for (size_t i = 1; i < changedAt.size(); ++i)
            EXPECT_NEAR(changedAt[i] - changedAt[i - 1], c.interval * 100, 1) << c.to;

        ticker->AnimateTo(c.to, 5.0f);
        EXPECT_FLOAT_EQ(ticker->stepInterval, c.interval) << "kept when already there";
    }
}

TEST_F(TextWidgetTest, HugeDistancesAndNoTimePerUnitCountInBoundedTime)
{
    const Ref<TextTicker> ticker = MakeRect("Ticker")->AddComponent<TextTicker>();
    ticker->text = Label("Count");
    ticker->Initialize(0);
    ticker->AnimateTo(1000000, 1.0f); // 10,000 units a frame of 0.01 s
    RunFrames(50, 0.01);
    EXPECT_NEAR(double(ticker->current), 500000.0, 5000.0);
    RunFrames(60, 0.01);
    EXPECT_EQ(ticker->current, 1000000);

    ticker->Initialize(std::numeric_limits<int64_t>::min());
    ticker->AnimateTo(std::numeric_limits<int64_t>::max(), 1.0f);
    RunFrames(2, 0.01);
    EXPECT_LT(ticker->current, 0) << "counting, not jumping";
    ticker->AnimateTo(5, 0.0f);
    RunFrames(1);
    EXPECT_EQ(ticker->current, 5) << "no time per unit reaches the target at once";
    EXPECT_EQ(ticker->text->get_text().ToUTF8(), "5");
}

// [SECTION] TextFieldHighlighter

class HighlighterTest : public TextWidgetTest
{
protected:
    void SetUp() override
    {
        TextWidgetTest::SetUp();
        events = Screens::NewEventSystem();
        const Ref<GameObject> go = MakeRect("Name");
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        image = go->AddComponent<ReravUveruv::UI::Image>();
        image->set_color(ReravUveruv::Color(0.1f, 0.2f, 0.3f, 1));
        field = go->AddComponent<ReravUveruv::UI::InputField>();
        placeholder = Label("Placeholder", go);
        placeholder->set_text(String("Captain's name"));
        field->set_placeholder(Ref<ReravUveruv::UI::Graphic>(placeholder.Get()));
        button = MakeRect("Ok");
        button->AddComponent<ReravUveruv::UI::Button>();
        highlighter = MakeRect("Highlighter")->AddComponent<TextFieldHighlighter>();
        RunFrames(1);
    }
    void TearDown() override
    {
        events = button = nullptr;
        field = nullptr;
        image = nullptr;
        placeholder = nullptr;
        highlighter = nullptr;
        TextWidgetTest::TearDown();
    }
    void Select(const Ref<GameObject>& target)
    {
        ReravUveruv::EventSystems::EventSystem::get_current()->SetSelectedGameObject(target);
        RunFrames(1);
    }

    Ref<GameObject> events, button;
    Ref<ReravUveruv::UI::InputField> field;
    Ref<ReravUveruv::UI::Image> image;
    Ref<Text::LumitextUI> placeholder;
    Ref<TextFieldHighlighter> highlighter;
};

TEST_F(HighlighterTest, TheEditedFieldIsTintedAndRestoredWhenAButtonIsSelected)
{
    const ReravUveruv::Color authored = image->get_color();
    Select(field->get_gameObject());
    EXPECT_EQ(image->get_color(), UIColor::Get(45)) << "palette entry 46, #FDD26A";
    EXPECT_EQ(placeholder->get_text().ToUTF8(), "");
    RunFrames(2);
    EXPECT_EQ(highlighter->savedColor, authored) << "the same field is not saved again";

    Select(button);
    EXPECT_EQ(image->get_color(), authored);
    EXPECT_EQ(placeholder->get_text().ToUTF8(), "Captain's name") << "an empty field gets its placeholder back";
    EXPECT_FALSE(highlighter->current);

    Select(field->get_gameObject());
    field->set_text(String("Rhee"));
    Select(button);
    EXPECT_EQ(image->get_color(), authored);
    EXPECT_EQ(placeholder->get_text().ToUTF8(), "") << "a field with text keeps its placeholder empty";
}

TEST_F(HighlighterTest, NoSelectionChangesNothingAndADestroyedFieldIsForgotten)
{
    Select(field->get_gameObject());
    Select(nullptr);
    EXPECT_EQ(highlighter->current, field) << "nothing selected: nothing happens";
    Select(field->get_gameObject());
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(field->get_gameObject().Get()));
    Select(button);
    EXPECT_FALSE(highlighter->current);
}
} // namespace
} // namespace GameTests
