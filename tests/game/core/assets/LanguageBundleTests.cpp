// Language bundles through the bundle manager and the content-server double: the built-in texts
// at once, the bundle's once the manager is ready; one notification when the bundle is already at
// hand; a bundle asset of the wrong kind or a damaged table keeps the built-in texts; and only the
// newest of two quick changes applies its table.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/protocol/LocalisationProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace L10n = Protocol::Localisation;

class LanguageBundleTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        for (const char* code : {"en", "fr", "de"})
            AddBuiltInLanguage(code);
        m_Script = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LanguageTable>());
        LanguageManager::get_instance()->LanguageChanged += ScriptRuntime::Delegate<void()>::From([this] { ++changes; });
    }
    void TearDown() override
    {
        log->Take(LogType_Error, "the manifest has no variant bundles");
        if (m_Script)
            DestroySingleObject(m_Script);
        ContentWorld::TearDown();
    }
    static std::string BundleName(const char* code) { return std::string(L10n::kBundlePrefix) + code; }
    // The fixture's texts of the language with " (bundle)" after each, as a script asset.
    ContentBundle TableBundle(const char* code, bool damaged = false)
    {
        LanguagePairs pairs = ReadLanguageSource(code);
        for (auto& pair : pairs)
            pair.second += " (bundle)";
        Ref<LanguageTable> table = MakeLanguageTable(pairs);
        if (damaged)
            std::swap((*table->keys)[0], (*table->keys)[1]);
        auto* native = static_cast<::ViroZizuvadez*>(table->GetCachedPtr());
        native->StoreScriptReference(PPtr<ZamoScript>(m_Script));
        ContentBundle bundle{BundleName(code), {}, {}};
        bundle.scriptAssets = {{BundleName(code), native}};
        return bundle;
    }
    static std::string Title() { return LanguageManager::Get(String("Title")).ToUTF8(); }
    static bool LoaderDone() { return !LanguageManager::get_instance()->ActiveLoader(); }

    int changes = 0;

private:
    ZamoScript* m_Script = nullptr;
};

TEST_F(LanguageBundleTest, TheBuiltInTextsShowAtOnceAndTheBundlesOnceTheManagerIsReady)
{
    WriteBundles({TableBundle("fr")});
    changes = 0;
    LanguageManager::SetLanguage(String("fr"));
    EXPECT_EQ(Title(), "Korvo (fr)");
    EXPECT_EQ(changes, 1);
    Frames(5);
    EXPECT_FALSE(LoaderDone()) << "it waits for the manager without a limit";
    ASSERT_TRUE(StartManager());
    ASSERT_TRUE(Pump(LoaderDone));
    EXPECT_EQ(Title(), "Korvo (fr) (bundle)");
    EXPECT_EQ(LanguageManager::Get(String("greeting"), String("Ann")).ToUTF8(), "Bonjour Ann ! (bundle)");
    EXPECT_EQ(changes, 2);
    Frames(1);
    EXPECT_FALSE(ReravUveruv::GameObject::Find(String(L10n::kLoaderObject))) << "the loader's object is gone";
}

TEST_F(LanguageBundleTest, ABundleAlreadyAtHandIsTheOnlyNotification)
{
    WriteBundles({TableBundle("de")});
    ASSERT_TRUE(StartManager());
    AssetBundleManager::get_instance()->LoadAssetBundle(String(BundleName("de")));
    ASSERT_TRUE(Pump([] { return !AssetBundleManager::get_instance()->get_isLoading(); }));
    changes = 0;
    LanguageManager::SetLanguage(String("DE"));
    EXPECT_EQ(Title(), "Korvo (de)") << "the built-in table until the bundle's arrives";
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(Pump(LoaderDone));
    EXPECT_EQ(Title(), "Korvo (de) (bundle)");
    EXPECT_EQ(changes, 1);
}

TEST_F(LanguageBundleTest, AnAssetOfAnotherKindOrADamagedTableKeepsTheBuiltInTexts)
{
    ContentBundle text{BundleName("de"), {{BundleName("de"), "not a table"}}, {}};
    WriteBundles({text, TableBundle("fr", true)});
    ASSERT_TRUE(StartManager());
    for (const char* code : {"de", "fr"})
    {
        LanguageManager::SetLanguage(String(code));
        ASSERT_TRUE(Pump(LoaderDone)) << code;
        EXPECT_EQ(Title(), std::string("Korvo (") + code + ")");
        EXPECT_TRUE(log->Take(LogType_Warning, "holds no usable language table")) << code;
    }
    LanguageManager::SetLanguage(String("en"));
    ASSERT_TRUE(Pump(LoaderDone));
    EXPECT_EQ(Title(), "Korvo") << "a bundle the manifest does not list is not asked for";
    EXPECT_EQ(server->Requests(BundleName("en")), 0);
}

TEST_F(LanguageBundleTest, OnlyTheNewestOfTwoQuickChangesAppliesItsTable)
{
    WriteBundles({TableBundle("fr"), TableBundle("de")});
    LanguageManager::SetLanguage(String("fr")); // the stored choice
    LanguageManager::SetLanguage(String("de")); // then the account's language
    ASSERT_TRUE(StartManager());
    ASSERT_TRUE(Pump(LoaderDone));
    Frames(3);
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
    EXPECT_EQ(Title(), "Korvo (de) (bundle)");
    EXPECT_EQ(server->Requests(BundleName("fr")), 0) << "the first loader ended before the manager was ready";
}
}
}
