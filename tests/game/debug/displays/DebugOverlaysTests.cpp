// The tutorial-queue overlay's toggle and refresh and its first load, its prefab served from its
// bundle with loads completing out of order, the error dot on the first exception only, and the
// streaming serializer's self-test (a check of the serializer itself).
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ServedContent.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/debug/displays/DebugOverlays.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace OverlayTexts = Protocol::DebugDisplays::Overlays;
namespace TestTexts = Protocol::DebugDisplays::SerializerTest;

class DebugOverlaysTest : public GameUITest
{
protected:
    Ref<DebugDisplay> Overlay(float alpha)
    {
        const Ref<GameObject> host = MakeRect("Overlay");
        const Ref<DebugDisplay> display = host->AddComponent<DebugDisplay>();
        display->canvasGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        display->canvasGroup->set_alpha(alpha);
        display->text = MakeRect("Queue", host)->AddComponent<Text::LumitextUI>();
        return display;
    }
    // The client configuration with the error dot's switch.
    static void UseSwitch(GameTests::ResourceRegistry& resources, const char* value)
    {
        GameTests::AddTextAsset(resources.Container(), Protocol::ConfigResource::kDefault,
                                std::string("{\"") + OverlayTexts::kErrorDotSwitchKey + "\":\"" + value + "\"}");
        Config::Init();
    }
    static std::vector<std::string> Logged()
    {
        std::vector<std::string> lines;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            lines.push_back(entry.message);
        return lines;
    }
};

TEST_F(DebugOverlaysTest, TheToggleShowsOnlyFromZeroAndHidesFromAnyOtherAlpha)
{
    const Ref<DebugDisplay> display = Overlay(0.5f);
    for (const auto& [before, after] : {std::pair{0.5f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}, std::pair{0.99f, 0.0f}})
    {
        display->canvasGroup->set_alpha(before);
        DebugDisplay::ToggleTutorialQueueInfo();
        EXPECT_EQ(display->canvasGroup->get_alpha(), after) << before;
    }
    EXPECT_TRUE(AssetBundleManager::get_instance()->InProgressOperations().empty()) << "a loaded overlay is not loaded again";

    // The console's tutorial-debug command is this toggle.
    const Ref<GameObject> admin = GameObject::New(String("Admin"));
    admin->SetActive(false);
    const Ref<TolvariCommands> commands = admin->AddComponent<TolvariCommands>();
    display->canvasGroup->set_alpha(0);
    EXPECT_EQ(commands->TutorialDebug(ConsoleArguments()).ToUTF8(), "");
    EXPECT_EQ(display->canvasGroup->get_alpha(), 1.0f);
    commands->TutorialDebug(ConsoleArguments());
    EXPECT_EQ(display->canvasGroup->get_alpha(), 0.0f);
}

TEST_F(DebugOverlaysTest, AHiddenOverlayIsNotRefreshedAndCatchesUpWhenShown)
{
    const Ref<DebugDisplay> display = Overlay(0.0f);
    display->text->set_text(String("stale"));
    RunFrames(2);
    EXPECT_EQ(display->text->get_text().ToUTF8(), "stale");
    DebugDisplay::ToggleTutorialQueueInfo();
    RunFrames(1);
    EXPECT_EQ(display->text->get_text().ToUTF8(), "") << "the empty queue's description";
}

TEST_F(DebugOverlaysTest, EveryToggleBeforeALoadStartsOneAndAFailedLoadLeavesNoOverlay)
{
    const size_t before = AssetBundleManager::get_instance()->InProgressOperations().size();
    DebugDisplay::ToggleTutorialQueueInfo();
    DebugDisplay::ToggleTutorialQueueInfo();
    EXPECT_EQ(AssetBundleManager::get_instance()->InProgressOperations().size(), before + 2) << "two loads in flight";
    RunFrames(5);
    EXPECT_FALSE(ReravUveruv::Object::op_Implicit(ReravUveruv::Object::FindObjectOfType<DebugDisplay>()))
        << "no bundle here: nothing to instantiate";
}

// A load that takes the loading thread and holds it, and the integration of every load after it,
// until it is opened.
class LoadingGate final : public PreloadManagerOperation
{
public:
    explicit LoadingGate(int priority) { SetPriority(priority); }
    void Perform() override {}
    bool GetAllowParallelExecution() override { return false; }
    bool GetAllowSceneActivation() override { return open.load(); }
    std::atomic<bool> open{false};
};

// The overlay's prefab served in its bundle: the overlay at alpha 1 with its queue label.
class ServedOverlayTest : public DebugOverlaysTest
{
protected:
    void SetUp() override
    {
        DebugOverlaysTest::SetUp();
        const Ref<DebugDisplay> prefab = Overlay(1.0f);
        prefab->get_gameObject()->set_name(String(OverlayTexts::kOverlayAsset));
        ContentBundle bundle{OverlayTexts::kOverlayBundle, {}, {}};
        bundle.prefabs = {{OverlayTexts::kOverlayAsset, static_cast<Korvo::GameObject*>(prefab->get_gameObject()->GetCachedPtr())}};
        ASSERT_TRUE(content.Start("debug-overlays", {bundle}));
        ASSERT_TRUE(WaitUntil([] { return AssetBundleManager::get_instance()->get_isReady(); }));
    }
    void TearDown() override
    {
        for (LoadingGate* gate : gates)
            gate->open = true;
        RunFrames(2);
        content.Stop(*loop);
        for (LoadingGate* gate : gates)
            gate->Release();
        DebugOverlaysTest::TearDown();
        content.Finish();
    }
    LoadingGate& Gate(int priority)
    {
        gates.push_back(new LoadingGate(priority));
        GetPreloadManager().AddToQueue(gates.back());
        return *gates.back();
    }
    // The overlays in the scene, each checked for its wired canvas group and label.
    static std::vector<Ref<DebugDisplay>> Overlays()
    {
        std::vector<Ref<DebugDisplay>> found;
        const auto all = ReravUveruv::Object::FindObjectsOfType<DebugDisplay>();
        for (size_t i = 0; all && i < all->GetLength(); ++i)
        {
            const Ref<DebugDisplay>& display = (*all)[i];
            EXPECT_TRUE(ReravUveruv::Object::op_Implicit(display->canvasGroup) && ReravUveruv::Object::op_Implicit(display->text))
                << "the overlay arrives with its scripts' references";
            found.push_back(display);
        }
        return found;
    }
    // The manager's operations: a toggle's load stays there until it has handed its load to the loading queue.
    static size_t LoadsStarted() { return AssetBundleManager::get_instance()->InProgressOperations().size(); }

    GameTests::ServedContent content;
    std::vector<LoadingGate*> gates;
};

TEST_F(ServedOverlayTest, TogglesWhileLoadsAreInFlightSwitchTheOverlayThatCameAndEachLoadAddsItsOwn)
{
    // The bundle is there first, so each toggle's load reaches the loading thread at once.
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    manager->LoadAssetBundle(String(OverlayTexts::kOverlayBundle));
    ASSERT_TRUE(WaitUntil([&] {
        String error;
        return bool(manager->GetLoadedAssetBundle(String(OverlayTexts::kOverlayBundle), error));
    }));
    LoadingGate& first = Gate(100);
    ASSERT_TRUE(WaitUntil([&] { return first.GetStatus() == PreloadManagerOperation::kPerformed; }));

    // Three toggles before any overlay exists start three loads.
    ASSERT_EQ(LoadsStarted(), 0u);
    for (int i = 0; i < 3; ++i)
        DebugDisplay::ToggleTutorialQueueInfo();
    ASSERT_EQ(LoadsStarted(), 3u);
    const std::vector<Ref<AssetBundleLoadOperation>> loads = manager->InProgressOperations();
    RunFrames(1);
    std::vector<Ref<ReravUveruv::AssetBundleRequest>> requests;
    for (const Ref<AssetBundleLoadOperation>& load : loads)
    {
        requests.push_back(static_cast<AssetBundleLoadAssetOperationFull*>(load.Get())->request);
        ASSERT_TRUE(requests.back()) << "each load is with the loading queue";
    }

    // They complete in reverse: the third, then (after a second gate) the second and the first.
    requests[2]->set_priority(3);
    LoadingGate& second = Gate(2);
    requests[1]->set_priority(1);
    requests[0]->set_priority(0);
    first.open = true;
    ASSERT_TRUE(WaitUntil([] { return Overlays().size() == 1; }));
    EXPECT_TRUE(requests[2]->get_isDone());
    EXPECT_FALSE(requests[1]->get_isDone());
    EXPECT_FALSE(requests[0]->get_isDone());
    const Ref<DebugDisplay> arrived = Overlays().front();
    EXPECT_EQ(arrived->canvasGroup->get_alpha(), 1.0f) << "as the prefab has it";

    // Toggles meanwhile switch the overlay that came and start no load.
    for (const float alpha : {0.0f, 1.0f, 0.0f})
    {
        DebugDisplay::ToggleTutorialQueueInfo();
        EXPECT_EQ(arrived->canvasGroup->get_alpha(), alpha);
        EXPECT_EQ(LoadsStarted(), 0u);
    }

    // The two late loads add an overlay each, shown; the hidden one stays hidden.
    second.open = true;
    ASSERT_TRUE(WaitUntil([&] { return requests[0]->get_isDone() && requests[1]->get_isDone(); }));
    RunFrames(2);
    std::vector<Ref<DebugDisplay>> overlays = Overlays();
    ASSERT_EQ(overlays.size(), 3u) << "one overlay a load, no more";
    for (const Ref<DebugDisplay>& overlay : overlays)
        EXPECT_EQ(overlay->canvasGroup->get_alpha(), overlay == arrived ? 0.0f : 1.0f);

    // The next toggle switches the overlay it finds, and only that one.
    const Ref<DebugDisplay> found = ReravUveruv::Object::FindObjectOfType<DebugDisplay>();
    std::vector<float> alphas;
    for (const Ref<DebugDisplay>& overlay : overlays)
        alphas.push_back(overlay->canvasGroup->get_alpha());
    DebugDisplay::ToggleTutorialQueueInfo();
    for (size_t i = 0; i < overlays.size(); ++i)
        EXPECT_EQ(overlays[i]->canvasGroup->get_alpha(), overlays[i] == found ? 1.0f - alphas[i] : alphas[i]) << i;
    EXPECT_EQ(LoadsStarted(), 0u);
}

TEST_F(DebugOverlaysTest, TheErrorDotComesWithTheFirstExceptionOnly)
{
    GameTests::ResourceRegistry resources;
    UseSwitch(resources, "on");
    const Ref<GameObject> prefab = GameObject::New(String("ErrorDot"));
    resources.Add(OverlayTexts::kErrorDotPath, Ref<ReravUveruv::Object>(prefab.Get()));
    const Ref<GameObject> host = GameObject::New(String("Trigger"));
    const Ref<ErrorDotTrigger> trigger = host->AddComponent<ErrorDotTrigger>();
    RunFrames(1);
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String("careful").Get()));
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("broken").Get()));
    EXPECT_FALSE(ReravUveruv::Object::op_Implicit(trigger->dot)) << "warnings and errors make no dot";
    EXPECT_EQ(host->get_transform()->get_childCount(), 0);

    ReravUveruv::Application::CallLogCallback(String("boom"), String(""), ReravUveruv::LogType::Exception, true);
    ASSERT_TRUE(ReravUveruv::Object::op_Implicit(trigger->dot));
    EXPECT_EQ(trigger->dot->get_transform()->get_parent().Get(), host->get_transform().Get());
    ReravUveruv::Application::CallLogCallback(String("again"), String(""), ReravUveruv::LogType::Exception, true);
    host->SetActive(false);
    host->SetActive(true);
    ReravUveruv::Application::CallLogCallback(String("and again"), String(""), ReravUveruv::LogType::Exception, true);
    EXPECT_EQ(host->get_transform()->get_childCount(), 1) << "one dot for the trigger's life";
}

TEST_F(DebugOverlaysTest, TheSwitchOffRemovesTheTrigger)
{
    GameTests::ResourceRegistry resources;
    UseSwitch(resources, OverlayTexts::kErrorDotOff);
    const Ref<GameObject> host = GameObject::New(String("Trigger"));
    host->AddComponent<ErrorDotTrigger>();
    RunFrames(2);
    EXPECT_FALSE(ReravUveruv::Object::op_Implicit(host));
}

TEST_F(DebugOverlaysTest, TheSerializerSelfTestPasses)
{
    UILibraryTests::RecordingLogHandler::Entries().clear();
    EXPECT_TRUE(TestJsonSerializer::Test());
    const std::vector<std::string> lines = Logged();
    for (const char* expected : {TestTexts::kRoundTripPassed, TestTexts::kFirstUpdatePassed, TestTexts::kSecondUpdatePassed})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find(TestTexts::kFirstText), std::string::npos) << "the written JSON text comes first";

    // The round trip itself: a second root with the same two entries and text form.
    const Ref<TestJsonSerializer::Root> first = ScriptRuntime::New<TestJsonSerializer::Root>();
    first->InitValues();
    const Ref<TestJsonSerializer::Root> second = ScriptRuntime::New<TestJsonSerializer::Root>();
    JsonSerializable::Deserialize(second.Get(), JsonSerializable::Serialize(first.Get()), 1);
    ASSERT_EQ(second->data->Count(), 2);
    EXPECT_EQ(second->ToString(), first->ToString());
    EXPECT_NE(first->ToString().find("v3: (3, 2, 1)"), std::string::npos) << first->ToString();
    EXPECT_EQ((*second->data)[0]->words->Count(), 3);
    EXPECT_EQ((*(*second->data)[0]->numbers)[1], 10);
    EXPECT_EQ((*second->data)[0]->gradient->Evaluate(0).b, 1.0f) << "blue at 0";
}
}
}
