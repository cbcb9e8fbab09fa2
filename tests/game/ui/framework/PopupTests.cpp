// The confirmation, scan and quantity popups through their builders, and the panel queue, on the
// UI harness.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/features/items/ItemDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AddMultiplePopupPanel.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanelQueue.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class QueuedA : public UIPanel
{
    KORVO_SCRIPT_CLASS(QueuedA, UIPanel)
public:
    int32_t get_Layer() override { return 6; }
};
class QueuedB : public UIPanel
{
    KORVO_SCRIPT_CLASS(QueuedB, UIPanel)
public:
    int32_t get_Layer() override { return 9; }
};
class NeverRegistered : public UIPanel
{
    KORVO_SCRIPT_CLASS(NeverRegistered, UIPanel)
};

void RegisterQueuePanels(ScriptRuntime::ImageBuilder& image)
{
    image.Class<QueuedA>("", "QueuedA");
    image.Class<QueuedB>("", "QueuedB");
    image.Class<NeverRegistered>("", "NeverRegistered");
}

class PopupTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("PopupTestPanels.dll"))
            ScriptRuntime::RegisterImage("PopupTestPanels.dll", &RegisterQueuePanels);
        SetLanguageText("popup_confirm", "OK");
        SetLanguageText("popup_cancel", "Cancel");
        SetLanguageText("sell_message", "Sell {0} for {1}?");
        SetLanguageText("sell_title", "Sell");
    }
    Ref<ReravUveruv::UI::Button> ButtonUnder(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<ReravUveruv::UI::Button>();
    }
    static Ref<ConfirmationPopupPanel> Confirmation()
    {
        return Screens::BuildConfirmationPopup(Screens::ScreenStyle()).root->GetComponent<ConfirmationPopupPanel>();
    }
    static bool Active(const Ref<ReravUveruv::Component>& component) { return component->get_gameObject()->get_activeSelf(); }
    static Action Note(std::vector<std::string>& out, const char* what)
    {
        return Action::From([&out, what] { out.push_back(what); });
    }
};

// [SECTION] The confirmation popup
TEST_F(PopupTest, TheConfirmationBuilderFillsTheLayoutsAndTheRewardRow)
{
    EXPECT_FALSE(ConfirmationPopupPanel::IsAvailable());
    const Ref<ConfirmationPopupPanel> popup = Confirmation();
    EXPECT_TRUE(ConfirmationPopupPanel::IsAvailable());

    Ref<ConfirmationPopupBuilder> builder = ConfirmationPopupPanel::Build()->Message(String("Sure?"));
    builder->Show();
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(builder->title.ToUTF8(), "");
    EXPECT_EQ(builder->confirmText.ToUTF8(), "OK");
    EXPECT_EQ(builder->cancelText.ToUTF8(), "Cancel");
    EXPECT_TRUE(popup->standardLayout->root->get_activeSelf());
    EXPECT_FALSE(popup->bigLayout->root->get_activeSelf());
    EXPECT_FALSE(Active(popup->rewardView)) << "no reward row";

    ConfirmationPopupPanel::Build()->UseBigConfirm(true)->Show();
    EXPECT_TRUE(popup->bigLayout->root->get_activeSelf());
    EXPECT_FALSE(popup->standardLayout->root->get_activeSelf());
    EXPECT_TRUE(Active(popup->bigLayout->confirmButton));
    EXPECT_TRUE(Active(popup->bigLayout->cancelButton));
    ConfirmationPopupPanel::Build()->UseBigConfirm(true)->HideConfirmHacky(true)->Show();
    EXPECT_FALSE(Active(popup->bigLayout->confirmButton));
    EXPECT_TRUE(Active(popup->bigLayout->cancelButton)) << "only the big layout's cancel";

    const Ref<ScriptingObject> rewards = ScriptRuntime::New<PopupConfirm>();
    const Ref<ScriptingObject> fuel = ScriptRuntime::New<PopupConfirm>();
    ConfirmationPopupPanel::Build()->Rewards(rewards, 2)->FuelTank(fuel, 5)->Show();
    EXPECT_TRUE(Active(popup->rewardView));
    EXPECT_EQ(popup->rewardView->items.Get(), rewards.Get()) << "rewards win";
    EXPECT_FALSE(popup->rewardView->fuelTank);
    EXPECT_EQ(popup->rewardView->option, 5) << "the option given last";
    ConfirmationPopupPanel::Build()->FuelTank(fuel, 1)->Show();
    EXPECT_TRUE(popup->rewardView->fuelTank);

    builder = ConfirmationPopupPanel::Build()->TMessage(String("sell_message"), String("3"), String("10"))->TTitle(String("sell_title"));
    EXPECT_EQ(builder->message.ToUTF8(), "Sell 3 for 10?");
    EXPECT_EQ(builder->title.ToUTF8(), "Sell");
}

TEST_F(PopupTest, TheShownPopupsLabelsCarryItsTexts)
{
    const Ref<ConfirmationPopupPanel> popup = Confirmation();
    ASSERT_TRUE(popup->titleText && popup->messageText);
    for (const Ref<PopupConfirm>& layout : {popup->bigLayout, popup->standardLayout})
        ASSERT_TRUE(layout->confirmLabel && layout->cancelLabel);
    ConfirmationPopupPanel::Build()->Title(String("Sell"))->Message(String("Sell 3 for 10?"))->CancelText(String("Keep"))->Show();
    EXPECT_EQ(popup->titleText->get_text().ToUTF8(), "Sell");
    EXPECT_EQ(popup->messageText->get_text().ToUTF8(), "Sell 3 for 10?");
    EXPECT_EQ(popup->standardLayout->confirmLabel->get_text().ToUTF8(), "OK");
    EXPECT_EQ(popup->standardLayout->cancelLabel->get_text().ToUTF8(), "Keep");
    EXPECT_TRUE(popup->titleText->get_gameObject()->get_activeInHierarchy());
    EXPECT_TRUE(popup->messageText->get_gameObject()->get_activeInHierarchy());

    // The next popup replaces both texts, an empty title included.
    ConfirmationPopupPanel::Build()->Message(String("Done."))->UseBigConfirm(true)->ConfirmText(String("Great"))->Show();
    EXPECT_EQ(popup->titleText->get_text().ToUTF8(), "");
    EXPECT_EQ(popup->messageText->get_text().ToUTF8(), "Done.");
    EXPECT_EQ(popup->bigLayout->confirmLabel->get_text().ToUTF8(), "Great");
    EXPECT_EQ(popup->bigLayout->cancelLabel->get_text().ToUTF8(), "Cancel") << "the big cancel keeps its own text";
}

TEST_F(PopupTest, TheButtonsCloseFirstEscapeCancelsAndASecondShowReplacesTheFirst)
{
    const Ref<ConfirmationPopupPanel> popup = Confirmation();
    std::vector<std::string> ran;
    bool closedFirst = false;
    ConfirmationPopupPanel::Build()
        ->OnConfirm(Note(ran, "first confirm"))
        ->OnCancel(Action::From([&] {
            closedFirst = !popup->get_Entered();
            ran.push_back("first cancel");
        }))
        ->Show();
    RunFrames(1);
    UIMgr::get_Instance()->OnEscapeKeyPressed();
    EXPECT_EQ(ran, std::vector<std::string>{"first cancel"});
    EXPECT_TRUE(closedFirst) << "closed before the callback";

    ran.clear();
    ConfirmationPopupPanel::Build()->Message(String("one"))->OnConfirm(Note(ran, "one"))->Show();
    ConfirmationPopupPanel::Build()->Message(String("two"))->OnConfirm(Note(ran, "two"))->Show();
    EXPECT_EQ(popup->shown->message.ToUTF8(), "two");
    Click(popup->standardLayout->confirmButton->get_gameObject());
    EXPECT_EQ(ran, std::vector<std::string>{"two"});
    EXPECT_FALSE(popup->get_Entered());

    const Ref<ConfirmationScanningPopupPanel> scan = MakePanel<ConfirmationScanningPopupPanel>("Scan");
    const Ref<GameObject> content = MakeRect("content", scan->get_gameObject());
    scan->plainContent = MakeRect("plain", content);
    scan->videoContent = MakeRect("video", content);
    scan->Show(nullptr, true, Note(ran, "video"));
    EXPECT_FALSE(scan->plainContent->get_activeSelf());
    EXPECT_TRUE(scan->videoContent->get_activeSelf());
    UIMgr::get_Instance()->OnEscapeKeyPressed();
    EXPECT_FALSE(scan->get_Entered()) << "escape closes the scan popup";
}

// [SECTION] The quantity popup
TEST_F(PopupTest, TheQuantityPopupStaysInItsRangeAndPassesTheValue)
{
    const Ref<AddMultiplePopupPanel> popup = MakePanel<AddMultiplePopupPanel>("Quantity");
    popup->slider = MakeRect("slider", popup->get_gameObject())->AddComponent<ReravUveruv::UI::Slider>();
    popup->itemDisplay = MakeRect("item", popup->get_gameObject())->AddComponent<ItemDisplay>();
    const Ref<GameObject> count = MakeRect("count", popup->itemDisplay->get_gameObject());
    count->AddComponent<ReravUveruv::CanvasRenderer>();
    popup->itemDisplay->quantityLabel = count->AddComponent<Text::LumitextUI>();
    popup->plusButton = ButtonUnder("plus", popup->get_gameObject());
    popup->minusButton = ButtonUnder("minus", popup->get_gameObject());
    popup->confirmButton = ButtonUnder("confirm", popup->get_gameObject());
    popup->cancelButton = ButtonUnder("cancel", popup->get_gameObject());
    popup->Start();

    std::vector<std::string> ran;
    Ref<ScriptingObject> passedTarget;
    float passed = 0;
    const Ref<ScriptingObject> target = ScriptRuntime::New<PopupConfirm>();
    AddMultiplePopupPanel::Build()
        ->Range(1, 5)
        ->Target(target)
        ->OnConfirm(QuantityAction::From([&](Ref<ScriptingObject> chosen, float value) {
            passedTarget = chosen;
            passed = value;
            ran.push_back("confirm");
        }))
        ->OnFinalize(Note(ran, "finalize"))
        ->OnCancel(Note(ran, "cancel"))
        ->Show();
    EXPECT_EQ(popup->slider->get_value(), 1);
    EXPECT_EQ(TextOf(count), "1");
    EXPECT_EQ(popup->itemDisplay->quantityLabel->get_color(), UIColor::Get(1));
    Click(popup->minusButton->get_gameObject());
    EXPECT_EQ(popup->slider->get_value(), 1);
    for (int i = 0; i < 5; ++i)
        Click(popup->plusButton->get_gameObject());
    EXPECT_EQ(popup->slider->get_value(), 5);
    EXPECT_EQ(TextOf(count), "5");
    Click(popup->minusButton->get_gameObject());
    Click(popup->minusButton->get_gameObject());
    Click(popup->confirmButton->get_gameObject());
    EXPECT_EQ(ran, (std::vector<std::string>{"confirm", "finalize"}));
    EXPECT_EQ(passed, 3.0f);
    EXPECT_EQ(passedTarget.Get(), target.Get());
    EXPECT_FALSE(popup->get_Entered());

    ran.clear();
    AddMultiplePopupPanel::Build()->Range(1, 5)->OnFinalize(Note(ran, "finalize"))->OnCancel(Note(ran, "cancel"))->Show();
    Click(popup->cancelButton->get_gameObject());
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
}

// [SECTION] The panel queue
TEST_F(PopupTest, TheQueueOpensOnePanelAfterTheOtherAndSkipsWhatItCannotOpen)
{
    const Ref<QueuedA> a = MakePanel<QueuedA>("A");
    const Ref<QueuedB> b = MakePanel<QueuedB>("B");
    const Ref<UIPanelQueue> queue = UIPanelQueue::New();
    int nones = 0;
    queue->Enqueue(ScriptRuntime::ClassOf<NeverRegistered>());
    queue->Enqueue([&]() -> Ref<UIPanel> { return ++nones, nullptr; });
    queue->Enqueue(ScriptRuntime::ClassOf<QueuedA>());
    queue->Enqueue(ScriptRuntime::ClassOf<QueuedB>());
    EXPECT_FALSE(a->get_Entered()) << "nothing before Start";
    queue->Start();
    queue->Start();
    EXPECT_EQ(nones, 1) << "skipped at once, processed once";
    EXPECT_TRUE(a->get_Entered());
    EXPECT_FALSE(b->get_Entered());
    a->Close();
    EXPECT_TRUE(b->get_Entered());
    a->Open(); // entered by other code: not waited on again
    a->Close();
    EXPECT_TRUE(b->get_Entered());
    queue->Enqueue(ScriptRuntime::ClassOf<QueuedA>());
    EXPECT_FALSE(a->get_Entered()) << "a panel is current: only appended";
    b->Close();
    EXPECT_TRUE(a->get_Entered());
    a->Close();
    queue->Enqueue(ScriptRuntime::ClassOf<QueuedB>());
    EXPECT_TRUE(b->get_Entered()) << "started and idle: opens at once";
}
}
}
