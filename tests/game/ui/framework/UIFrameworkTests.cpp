// The UI framework's first classes: panels through UIMgr and its lock, the standard popups and
// their builders, the panel queue, localised texts, timestamps, singletons and the small helpers.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanelQueue.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Protocol::Ui;

std::vector<std::string> g_Hooks;

class MapPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(MapPanel, UIPanel)
public:
    void OnEnter() override { g_Hooks.push_back(get_gameObject()->get_name().ToUTF8() + ".enter"); }
    void OnExit() override { g_Hooks.push_back(get_gameObject()->get_name().ToUTF8() + ".exit"); }
};
class MailPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(MailPanel, UIPanel)
};
// Destroys its own object when entered.
class VanishingPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(VanishingPanel, UIPanel)
public:
    void OnEnter() override { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(get_gameObject().Get())); }
};

void RegisterPanels(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MapPanel>("", "MapPanel");
    image.Class<MailPanel>("", "MailPanel");
    image.Class<VanishingPanel>("", "VanishingPanel");
}

class UIFrameworkTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (!ScriptRuntime::FindImage("UIFrameworkTestPanels.dll"))
            ScriptRuntime::RegisterImage("UIFrameworkTestPanels.dll", &RegisterPanels);
        g_Hooks.clear();
        GameTests::SetLanguageText(Ui::kGenericErrorKey, "generic");
    }
    template <class T>
    Ref<T> Panel(const char* name, int32_t layer = 0)
    {
        Ref<T> panel = Add<T>(Make(name));
        panel->layer = layer;
        return panel;
    }
    static Action Note(std::vector<std::string>& out, const char* what)
    {
        return Action::From([&out, what] { out.push_back(what); });
    }
};

// [SECTION] Panels and the lock
TEST_F(UIFrameworkTest, PanelsAreFoundEnteredClosedAndToggledByType)
{
    const Ref<MapPanel> map = Panel<MapPanel>("Map", 2);
    const Ref<MailPanel> mail = Panel<MailPanel>("Mail", 5);
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    EXPECT_EQ(manager->FindPanel<MapPanel>().Get(), map.Get()) << "registered when it awoke";
    EXPECT_FALSE(manager->FindPanel<UIPanel>()) << "the exact class only";
    EXPECT_FALSE(manager->FindPanel<ErrorPanel>());

    EXPECT_EQ(manager->GotoPanel<MapPanel>().Get(), map.Get());
    EXPECT_TRUE(map->get_Entered());
    manager->GotoPanel<MapPanel>();
    manager->TogglePanel(ScriptRuntime::ClassOf<MailPanel>());
    EXPECT_EQ(manager->PanelOnLayer(5).Get(), mail.Get());
    manager->ClosePanel<MailPanel>();
    EXPECT_FALSE(manager->PanelOnLayer(5));
    EXPECT_EQ(manager->PanelOnLayer(2).Get(), map.Get());
    manager->TogglePanel(ScriptRuntime::ClassOf<MapPanel>());
    EXPECT_FALSE(map->get_Entered());
    EXPECT_FALSE(manager->PanelOnLayer(2));
    EXPECT_EQ(g_Hooks, (std::vector<std::string>{"Map.enter", "Map.exit"})) << "entering twice runs the hook once";

    Panel<VanishingPanel>("Gone");
    EXPECT_FALSE(manager->GotoPanel<VanishingPanel>()) << "a panel destroyed while it was entered";
    EXPECT_EQ(UIMgr::get_Instance().Get(), manager.Get());
}

TEST_F(UIFrameworkTest, TheLockRaisesItsEventOnlyOnAChange)
{
    std::vector<bool> changes;
    UIMgr::OnUILockedChanged() += ScriptRuntime::Delegate<void(bool)>::From([&](bool locked) { changes.push_back(locked); });
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    manager->set_IsUILocked(true);
    manager->set_IsUILocked(true);
    manager->set_IsUILocked(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(manager->get_IsUILocked());
}

TEST_F(UIFrameworkTest, ASingletonIsMadeOnceAndNotDuringTeardown)
{
    const Ref<UISoundMgr> sounds = UISoundMgr::get_instance();
    ASSERT_TRUE(sounds);
    EXPECT_TRUE(UISoundMgr::get_exists());
    EXPECT_EQ(UISoundMgr::get_instance().Get(), sounds.Get());
    EXPECT_EQ(sounds->get_gameObject()->get_name().ToUTF8(), "UISoundMgr");
    UISoundMgr::DestroySelf();
    EXPECT_FALSE(UISoundMgr::get_exists());
    sounds->OnApplicationQuit();
    EXPECT_FALSE(UISoundMgr::get_instance());
    EXPECT_TRUE(log->Take(0, "UISoundMgr"));
    UISoundMgr::EnsureExists();
    EXPECT_FALSE(UISoundMgr::get_exists()) << "nothing is made while the application quits";
}

// [SECTION] Popups
TEST_F(UIFrameworkTest, TheErrorPopupKeepsItsTextsAndActionsAndReplacesALongMessage)
{
    std::vector<std::string> ran;
    const Ref<ErrorPanel> popup = ErrorPanel::DoStandardError(String("Oops"), String(std::string(349, 'm')),
                                                              Note(ran, "primary"), Note(ran, "secondary"));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->title.ToUTF8(), "Oops");
    EXPECT_EQ(popup->message.Length(), 349);
    popup->Confirm();
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(ran, std::vector<std::string>{"primary"});

    EXPECT_EQ(ErrorPanel::DoStandardError(String("Long"), String(std::string(350, 'm'))).Get(), popup.Get()) << "one popup";
    EXPECT_EQ(popup->message.ToUTF8(), "generic");
    popup->Cancel();
    EXPECT_EQ(ran, std::vector<std::string>{"primary"}) << "no secondary action was given this time";

    GameTests::SetLanguageText("error_message_503", "unavailable");
    UIMgr::get_Instance()->set_IsUILocked(true);
    ErrorPanel::DoStandardErrorUnlockUI(nullptr, Note(ran, "retry"));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(popup->message.ToUTF8(), "unavailable") << "no response: the texts of 503";
    popup->Confirm();
    EXPECT_EQ(ran.back(), "retry");
}

TEST_F(UIFrameworkTest, TheConfirmationBuilderRecordsItsSettingsAndTheToastBuilderQueues)
{
    GameTests::SetLanguageText("sell_title", "Sell?");
    std::vector<std::string> ran;
    const Ref<ConfirmationPopupPanel> popup = ConfirmationPopupPanel::Build()
                                                  ->TTitle(String("sell_title"))
                                                  ->Message(String("Sell 3 crew"))
                                                  ->ConfirmText(String("Sell"))
                                                  ->UseBigConfirm(true)
                                                  ->OnConfirm(Note(ran, "confirm"))
                                                  ->OnCancel(Note(ran, "cancel"))
                                                  ->Show();
    ASSERT_TRUE(popup && popup->shown);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->shown->title.ToUTF8(), "Sell?");
    EXPECT_EQ(popup->shown->message.ToUTF8(), "Sell 3 crew");
    EXPECT_EQ(popup->shown->confirmText.ToUTF8(), "Sell");
    EXPECT_TRUE(popup->shown->useBigConfirm);
    popup->Cancel();
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});

    NotificationPopupPanel::Build()->Title(String("Level up"))->Show();
    NotificationPopupPanel::Build()->Title(String("New mail"))->Show();
    ASSERT_EQ(NotificationPopupPanel::QueuedToasts().size(), 2u);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts()[1].ToUTF8(), "New mail");
    EXPECT_EQ(TakeToastsWithoutPopup(*log), 2) << "no popup is registered to show them";
    ObjectPool::Reset();
    CallToActionManager::Reset();
    UIButtonSound::Reset();
}

TEST_F(UIFrameworkTest, TheQueueOpensOnePanelAtATime)
{
    const Ref<MapPanel> map = Panel<MapPanel>("Map");
    const Ref<MailPanel> mail = Panel<MailPanel>("Mail");
    Ref<UIPanelQueue> queue = UIPanelQueue::New();
    std::vector<std::string> order;
    queue->Enqueue(ScriptRuntime::ClassOf<MapPanel>());
    queue->Enqueue([&]() -> Ref<UIPanel> {
        order.push_back("nothing to show");
        return nullptr;
    });
    queue->Enqueue(ScriptRuntime::ClassOf<MailPanel>());
    queue->Start();
    queue->Start();
    EXPECT_TRUE(map->get_Entered());
    EXPECT_FALSE(mail->get_Entered());
    EXPECT_TRUE(order.empty());
    map->Close();
    EXPECT_EQ(order, std::vector<std::string>{"nothing to show"});
    EXPECT_TRUE(mail->get_Entered());
    EXPECT_EQ(queue->get_Count(), 0);
}

// [SECTION] Texts, time and helpers
TEST_F(UIFrameworkTest, TextsTimestampsAndSmallHelpers)
{
    GameTests::SetLanguageText("greet", "Hello {0}!");
    EXPECT_EQ(LanguageManager::Get(String("greet"), String("Ann")).ToUTF8(), "Hello Ann!");
    String text;
    EXPECT_FALSE(LanguageManager::get_instance()->TryGetValue(String("absent"), text));
    EXPECT_EQ(LanguageManager::Get(String("absent")).ToUTF8(), "");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::EN);
    log->Take(2, "no built-in table"); // the world has no tables

    loop->Frame();
    const Timestamp soon = Timestamp::FromOffset(65);
    EXPECT_TRUE(soon.IsDefined());
    EXPECT_FALSE(soon.get_IsComplete());
    EXPECT_EQ(soon.FormatSecondsFromNow().ToUTF8(), "1:05");
    EXPECT_EQ(Timestamp::FromOffset(3725).FormatSecondsFromNow().ToUTF8(), "1:02:05");
    EXPECT_FALSE(Timestamp::FromOffset(-1).IsDefined());
    EXPECT_FALSE(Timestamp().get_IsComplete());
    loop->clock.Advance(65);
    EXPECT_TRUE(soon.get_IsComplete());

    EXPECT_EQ(Yielders::Seconds(1.0f).Get(), Yielders::Seconds(1.0f).Get());
    EXPECT_NE(Yielders::Seconds(1.0f).Get(), Yielders::Seconds(2.0f).Get());

    const Ref<ImageRef> a = ImageRef::New(String("a.png"), String("atlas"));
    EXPECT_TRUE(ImageRef::Equivalent(a, ImageRef::New(String("a.png"), String("atlas"))));
    EXPECT_FALSE(ImageRef::Equivalent(a, ImageRef::New(String("a.png"))));
    EXPECT_FALSE(ImageRef::Equivalent(a, nullptr));
    EXPECT_TRUE(ImageRef::Equivalent(nullptr, nullptr));
    EXPECT_FLOAT_EQ(UIColor::Get(0).r, 1.0f);
    EXPECT_EQ(scripttest::Raised([] { UIColor::Get(UIColor::kCount); }).first, "System.IndexOutOfRangeException");

    EXPECT_FALSE(SpriteAtlasInfo::FindKnown(String("icon")));

    const Ref<UIPulse> pulse = Add<UIPulse>(Make("Pulse"));
    pulse->StartPulse();
    EXPECT_TRUE(pulse->IsPlaying());
    pulse->StopPulse(false);
    EXPECT_FALSE(pulse->IsPlaying());
}

TEST_F(UIFrameworkTest, ImageReferencesCompareByValueAndLoadBackAsSaved)
{
    EXPECT_TRUE(ImageRef::Equivalent(ImageRef::New(String("ships/a.png")), ImageRef::New(String("ships/a.png"))))
        << "two references built apart, no bundle";
    EXPECT_FALSE(ImageRef::Equivalent(ImageRef::New(String("a.png")), ImageRef::New(String("a.png"), String(""))))
        << "a null bundle against an empty one";
    EXPECT_FALSE(ImageRef::Equivalent(ImageRef::New(String("a.png")), ImageRef::New(String("b.png"))));
    EXPECT_FALSE(ImageRef::Equivalent(ImageRef::New(String("")), ImageRef::New(String())));
    const Ref<ImageRef> same = ImageRef::New(String("a.png"), String("bundle"));
    EXPECT_TRUE(ImageRef::Equivalent(same, same));

    for (const Ref<ImageRef>& saved : {ImageRef::New(String("crew/b.png"), String("crew_icons")), ImageRef::New(String("c.png"))})
    {
        const Json::Value tree = Json::Value::NewDict();
        SaveStream out(tree);
        saved->Serialize(out);
        const Ref<ImageRef> loaded = ScriptRuntime::New<ImageRef>();
        LoadStream in(tree, 0);
        loaded->Serialize(in);
        EXPECT_TRUE(ImageRef::Equivalent(saved, loaded)) << saved->path.ToUTF8();
    }
}
}
}
