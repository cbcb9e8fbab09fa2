// The progress controls' fills and percent label, and the option flipper's steps, wrapping,
// clamping and bad lists.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ProgressWidgetTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        changes.clear();
        GameUITest::TearDown();
    }
    Ref<ReravUveruv::UI::Image> FillImage()
    {
        const Ref<ReravUveruv::GameObject> go = MakeRect("Fill");
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        return go->AddComponent<ReravUveruv::UI::Image>();
    }
    Ref<Text::LumitextUI> Label(const char* name)
    {
        const Ref<ReravUveruv::GameObject> go = MakeRect(name);
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        return go->AddComponent<Text::LumitextUI>();
    }
    static Ref<GenericListLeftRightFlipper::StringArray> Texts(std::initializer_list<const char*> texts)
    {
        const auto array = ScriptRuntime::NewArray<String>(texts.size());
        size_t i = 0;
        for (const char* text : texts)
            (*array)[i++] = String(text);
        return array;
    }
    Ref<GenericListLeftRightFlipper> Flipper()
    {
        const Ref<GenericListLeftRightFlipper> flipper = MakeRect("Flipper")->AddComponent<GenericListLeftRightFlipper>();
        flipper->valueLabel = Label("Value");
        return flipper;
    }
    ScriptRuntime::Delegate<void(int32_t)> Recorder()
    {
        return ScriptRuntime::Delegate<void(int32_t)>::From([this](int32_t value) { changes.push_back(value); });
    }
    static bool Warned(const std::string& text)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        for (auto at = entries.begin(); at != entries.end(); ++at)
            if (at->type == ReravUveruv::LogType::Warning && at->message.find(text) != std::string::npos)
            {
                entries.erase(at);
                return true;
            }
        return false;
    }
    std::vector<int32_t> changes;
};

TEST_F(ProgressWidgetTest, ProgressFillsTheImageAndShowsTheTruncatedPercent)
{
    const Ref<CircularProgressControl> control = MakeRect("Progress")->AddComponent<CircularProgressControl>();
    control->fillImage = FillImage();
    control->percentLabel = Label("Percent");
    for (const auto& [value, shown] : {std::pair{0.5f, "50%"}, {0.999f, "99%"}, {0.0f, "0%"}})
    {
        control->Set(value);
        EXPECT_FLOAT_EQ(control->fillImage->get_fillAmount(), value);
        EXPECT_EQ(control->percentLabel->get_text().ToUTF8(), shown);
    }
    control->percentLabel = nullptr;
    control->Set(0.25f);
    EXPECT_FLOAT_EQ(control->progress, 0.25f);

    const Ref<ReravUveruv::GameObject> host = MakeRect("Increment");
    host->SetActive(false);
    const Ref<IncrementProgressControl> increment = host->AddComponent<IncrementProgressControl>();
    increment->fillImage = FillImage();
    increment->progress = 0.3f;
    host->SetActive(true);
    EXPECT_FLOAT_EQ(increment->fillImage->get_fillAmount(), 0.3f) << "shown again on enable";
    EXPECT_TRUE(increment->RectTransform);
}

TEST_F(ProgressWidgetTest, TheFlipperWrapsBothWaysWithOneChangePerStep)
{
    const Ref<GenericListLeftRightFlipper> flipper = Flipper();
    flipper->SetData(Texts({"open", "closed", "invite"}), nullptr, nullptr, Recorder(), true);
    EXPECT_EQ(flipper->get_Value(), 1) << "a step at SetData shows the second option";
    EXPECT_EQ(flipper->valueLabel->get_text().ToUTF8(), "closed");
    flipper->set_Value(2);
    EXPECT_TRUE(changes == std::vector<int32_t>{1}) << "set_Value tells no listener";
    flipper->FleetOptionsRight();
    EXPECT_EQ(flipper->get_Value(), 0);
    flipper->FleetOptionsLeft();
    EXPECT_EQ(flipper->get_Value(), 2);
    EXPECT_EQ((changes), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(flipper->valueLabel->get_text().ToUTF8(), "invite");
}

TEST_F(ProgressWidgetTest, OutOfRangeValuesClampWithOneWarningAndBadListsDoNothing)
{
    const Ref<GenericListLeftRightFlipper> flipper = Flipper();
    flipper->SetData(Texts({"a", "b", "c"}), nullptr, Texts({"x"}), Recorder(), false);
    flipper->secondaryLabel = Label("Second");
    flipper->set_Value(5);
    EXPECT_EQ(flipper->get_Value(), 2);
    EXPECT_TRUE(Warned("GenericListLeftRightFlipper: 3 options"));
    EXPECT_FALSE(Warned("GenericListLeftRightFlipper: 3 options")) << "one warning";
    flipper->set_Value(-1);
    EXPECT_EQ(flipper->get_Value(), 0) << "clamped below too";
    EXPECT_TRUE(Warned("GenericListLeftRightFlipper: 3 options"));
    EXPECT_EQ(flipper->secondaryLabel->get_text().ToUTF8(), "x");
    flipper->set_Value(1); // the shorter secondary list has no entry 1: left as it was
    EXPECT_EQ(flipper->secondaryLabel->get_text().ToUTF8(), "x");

    // Counted from the images without labels.
    const auto images = ScriptRuntime::NewArray<Ref<ImageRef>>(2);
    (*images)[0] = ImageRef::New(String("a.png"));
    (*images)[1] = ImageRef::New(String("b.png"));
    flipper->SetData(nullptr, images, nullptr, Recorder(), false);
    EXPECT_EQ(flipper->optionCount, 2);

    // Empty lists: the arrows and values do nothing.
    changes.clear();
    flipper->SetData(Texts({}), nullptr, nullptr, Recorder(), true);
    flipper->FleetOptionsRight();
    flipper->FleetOptionsLeft();
    flipper->set_Value(3);
    EXPECT_TRUE(Warned("GenericListLeftRightFlipper: 0 options"));
    EXPECT_EQ(flipper->get_Value(), 0);
    EXPECT_TRUE(changes.empty());
}
} // namespace
} // namespace GameTests
