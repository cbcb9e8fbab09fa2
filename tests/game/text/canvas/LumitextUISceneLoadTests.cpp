// The canvas rich text component written into a scene with our serialized-file writer and loaded
// by the engine on its bundled data: every stored setting comes back, the layout settings too.

#include "game/GameClasses.h"
#include "game/text/canvas/LumitextUI.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
using Game::Text::LumitextUI;
using ScriptRuntime::ClassOf;
using ScriptRuntime::String;

class LumitextUISceneLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, &Game::RegisterGameClasses); }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }
    static EngineCore* s_Core;
};
EngineCore* LumitextUISceneLoad::s_Core = nullptr;

Korvo::GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<Korvo::GameObject*>(object);
    return nullptr;
}
} // namespace

TEST_F(LumitextUISceneLoad, EveryStoredSettingComesBackFromAWrittenScene)
{
    const std::string dir = korvotest::MakeTempDir("lumitext-scene");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/level_label";
    {
        ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<LumitextUI>());
        // Inactive, so the load does not wake it: the test reads what was stored.
        Korvo::GameObject* go = CreateGameObject("Stored Label", "RectTransform", nullptr);
        go->Deactivate(kNormalDeactivate);
        std::string error;
        auto* behaviour =
            static_cast<::ViroZizuvadez*>(AddComponent(*go, kScriptBehaviourClassID, ClassOf<LumitextUI>(), &error));
        ASSERT_NE(nullptr, behaviour) << error;
        auto* label = static_cast<LumitextUI*>(behaviour->GetInstance());
        label->m_layout.m_state.m_text = String("A <b>stored</b> label");
        label->m_layout.m_state.m_fontStyle = 4;
        label->m_layout.m_state.m_fontColor32 = ReravUveruv::Color32(10, 20, 30, 40);
        label->m_layout.m_state.m_fontSize = 28;
        label->m_layout.m_fontSizeMin = 12;
        label->m_layout.m_fontSizeMax = 48;
        label->m_fontSizeBase = 27;
        label->m_lineSpacingMax = 3;
        label->m_layout.m_charWidthMaxAdj = 15;
        label->m_layout.m_characterSpacing = 1.5f;
        label->m_layout.m_lineSpacing = -2;
        label->m_layout.m_paragraphSpacing = 6;
        label->m_layout.m_textAlignment = 9;
        label->m_layout.m_enableKerning = true;
        label->m_enableExtraPadding = true;
        label->m_layout.checkPaddingRequired = true;
        label->m_layout.m_enableWordWrapping = true;
        label->m_layout.m_overflowMode = 3;
        label->m_layout.m_wordWrappingRatios = 0.25f;
        label->m_layout.m_state.isInputParsingRequired = true;
        label->m_havePropertiesChanged = true;
        label->hasFontAssetChanged = true;
        label->m_layout.m_state.m_isRichText = false;
        label->m_layout.m_state.m_parseCtrlCharacters = false;
        label->m_isNewBaseMaterial = true;
        label->m_layout.m_margin = ReravUveruv::Vector4(1, 2, 3, 4);
        label->m_layout.m_enableAutoSizing = true;

        SerializedFileWriter writer;
        const int scriptType = writer.AddScriptType(0, 1);
        writer.AddObject(*script, 1);
        writer.AddObject(*go, 2);
        writer.AddObject(*go->QueryComponent<UI::RectTransform>(), 3);
        writer.AddObject(*behaviour, 4, scriptType);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(go);
        DestroySingleObject(script);
    }

    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/label", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    Korvo::GameObject* go = FindGameObject("Stored Label");
    ASSERT_NE(nullptr, go);
    auto* behaviour = static_cast<::ViroZizuvadez*>(go->QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(nullptr, behaviour);
    auto* label = static_cast<LumitextUI*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("A <b>stored</b> label", label->get_text().ToUTF8());
    EXPECT_EQ(4, label->get_fontStyle());
    const ReravUveruv::Color32 colour = label->m_layout.m_state.m_fontColor32;
    EXPECT_EQ((std::array<int, 4>{10, 20, 30, 40}), (std::array<int, 4>{colour.r, colour.g, colour.b, colour.a}));
    EXPECT_EQ(28, label->get_fontSize());
    EXPECT_EQ(12, label->get_fontSizeMin());
    EXPECT_EQ(48, label->get_fontSizeMax());
    EXPECT_EQ(27, label->m_fontSizeBase);
    EXPECT_EQ(3, label->m_lineSpacingMax);
    EXPECT_EQ(15, label->m_layout.m_charWidthMaxAdj);
    EXPECT_EQ(1.5f, label->get_characterSpacing());
    EXPECT_EQ(-2, label->get_lineSpacing());
    EXPECT_EQ(6, label->get_paragraphSpacing());
    EXPECT_EQ(9, label->get_alignment());
    EXPECT_TRUE(label->get_enableKerning());
    EXPECT_TRUE(label->m_enableExtraPadding);
    EXPECT_TRUE(label->m_layout.checkPaddingRequired);
    EXPECT_TRUE(label->get_enableWordWrapping());
    EXPECT_EQ(3, label->get_OverflowMode());
    EXPECT_EQ(0.25f, label->m_layout.m_wordWrappingRatios);
    EXPECT_TRUE(label->m_layout.m_state.isInputParsingRequired);
    EXPECT_TRUE(label->get_havePropertiesChanged());
    EXPECT_TRUE(label->hasFontAssetChanged);
    EXPECT_FALSE(label->get_richText());
    EXPECT_FALSE(label->get_parseCtrlCharacters());
    EXPECT_TRUE(label->m_isNewBaseMaterial);
    const ReravUveruv::Vector4 margin = label->get_margin();
    EXPECT_EQ((std::array<float, 4>{1, 2, 3, 4}), (std::array<float, 4>{margin.x, margin.y, margin.z, margin.w}));
    EXPECT_TRUE(label->get_enableAutoSizing());
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    const int scriptID = behaviour->GetScript().GetInstanceID();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    if (Object* object = Object::IDToPointer(scriptID))
        DestroySingleObject(object);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
    unlink(path.c_str());
    rmdir(dir.c_str());
}
