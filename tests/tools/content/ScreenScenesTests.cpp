// The screens the content build wrote by their builders ("two_buttons" in the bundled data, and as
// the scene bundle "AssetBundles/two_buttons"; the three account screens, the error panel and the
// toast popup), loaded by the engine: the same hierarchy comes back with the fields its builder
// wired, from the scene file and from the bundle.

#include "game/GameClasses.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/AccountScreens.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/TwoButtonScreen.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/game/kit/ui/TwoButtonScreenChecks.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tools/content/ScreenScenes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class ScreenScenes : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, &Game::RegisterGameClasses); }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }
    static EngineCore* s_Core;
};
EngineCore* ScreenScenes::s_Core = nullptr;
} // namespace

TEST_F(ScreenScenes, TheTwoButtonSceneHoldsTheBuiltHierarchyWithItsWiredFields)
{
    const std::string path = zamotest::BundledDataFolder() + "/" + Game::Screens::kTwoButtonScreenScene;
    const std::set<int> before = screencheck::GameObjectIDs();
    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/two_buttons", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    screencheck::ExpectTwoButtonScreen(before);
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
}

TEST_F(ScreenScenes, TheTwoButtonSceneBundleLoadsTheSameHierarchyByTheScenesName)
{
    const std::string path = zamotest::BundledDataFolder() + "/" + kScreenBundleFolder + "/" + Game::Screens::kTwoButtonScreenScene;
    const std::set<int> before = screencheck::GameObjectIDs();
    LogCapture log;
    auto* load = new AssetBundleLoadFromAsyncOperation(path);
    ASSERT_EQ(0, load->InitializeAssetBundleStorage(path, 0));
    load->IntegrateImmediately();
    auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(load->GetAssetBundleInstanceID()));
    load->Release();
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(bundle, GetAssetBundleManager().FindSceneAssetBundle(Game::Screens::kTwoButtonScreenScene));

    ScriptRuntime::Ref<ReravUveruv::AsyncOperation> request = ReravUveruv::SceneManagement::SceneManager::LoadSceneAsync(
        ScriptRuntime::String(Game::Screens::kTwoButtonScreenScene), ReravUveruv::SceneManagement::LoadSceneMode::Additive);
    ASSERT_TRUE(request);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(request->get_isDone());
    screencheck::ExpectTwoButtonScreen(before);
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    KorvoScene* scene = GetSceneManager().FindSceneByName(Game::Screens::kTwoButtonScreenScene);
    ASSERT_NE(nullptr, scene);
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindSceneAssetBundle(Game::Screens::kTwoButtonScreenScene));
}

namespace
{
// Loads the scene the content build wrote under the name; the panel of the type comes back with
// the fields the check reads; no line is logged.
template <class Panel, class Check>
void LoadsTheAccountScreen(const char* sceneName, Check check)
{
    SCOPED_TRACE(sceneName);
    const std::string path = zamotest::BundledDataFolder() + "/" + sceneName;
    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(std::string("Assets/") + sceneName, path, "", KorvoGUID(), -1,
                                                                          RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    const ScriptRuntime::Ref<Panel> panel = ReravUveruv::Object::FindObjectOfType<Panel>();
    ASSERT_TRUE(panel);
    check(*panel);
    // The content build has no font asset for the rich text labels yet: they say so, nothing else.
    for (const LogCapture::Entry& entry : log.Entries())
        if (entry.message.find("has no font asset") == std::string::npos)
            ADD_FAILURE() << "logged: " << entry.message;
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
}
} // namespace

TEST_F(ScreenScenes, TheAccountErrorAndToastScenesHoldTheirPanelsWithTheirWiredFields)
{
    LoadsTheAccountScreen<Game::SwitchAccountPanel>(Game::Screens::kSwitchAccountScreenScene, [](Game::SwitchAccountPanel& panel) {
        EXPECT_TRUE(panel.emailInput);
        EXPECT_TRUE(panel.passwordInput);
        EXPECT_TRUE(panel.submitButton);
        EXPECT_TRUE(panel.socialLoginButton);
        EXPECT_TRUE(panel.closeButton);
    });
    LoadsTheAccountScreen<Game::UpdateAccountPanel>(Game::Screens::kUpdateAccountScreenScene, [](Game::UpdateAccountPanel& panel) {
        EXPECT_TRUE(panel.emailInput);
        EXPECT_TRUE(panel.submitButton);
        EXPECT_TRUE(panel.backButton);
    });
    LoadsTheAccountScreen<Game::CharacterPanel>(Game::Screens::kCharacterScreenScene, [](Game::CharacterPanel& panel) {
        EXPECT_TRUE(panel.nameInput);
        EXPECT_TRUE(panel.closeButton);
        EXPECT_TRUE(panel.avatarList);
        EXPECT_TRUE(panel.levelUnlocksList);
        EXPECT_TRUE(panel.avatarImage);
        EXPECT_TRUE(panel.nameText);
        ASSERT_TRUE(panel.avatarPickerViews) << "the avatar picker's views are kept";
        ASSERT_EQ(panel.avatarPickerViews->GetLength(), 2u);
        EXPECT_EQ((*panel.avatarPickerViews)[0]->get_gameObject()->get_name(), ScriptRuntime::String("AvatarPicker"));
        EXPECT_EQ((*panel.avatarPickerViews)[1]->get_gameObject()->get_name(), ScriptRuntime::String("AvatarList"));
    });
    LoadsTheAccountScreen<Game::ErrorPanel>(Game::Screens::kErrorPanelScene, [](Game::ErrorPanel& panel) {
        EXPECT_TRUE(panel.firstButton);
        EXPECT_TRUE(panel.secondButton);
        EXPECT_TRUE(panel.supportButton);
    });
    LoadsTheAccountScreen<Game::NotificationPopupPanel>(Game::Screens::kNotificationPopupScene, [](Game::NotificationPopupPanel& panel) {
        EXPECT_TRUE(panel.titleText);
        EXPECT_TRUE(panel.iconImage);
        EXPECT_TRUE(panel.button);
        EXPECT_TRUE(panel.fadeGroup);
    });
}
