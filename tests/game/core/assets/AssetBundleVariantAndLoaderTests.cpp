// The variant map, the download-cache clean and the typed loaders, against the content-server
// double; and a whole start served from the cache in a second run.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/config/Config.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/platform/Analytics.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Text = Protocol::Assets;

// The custom payload text of a tracked typed event (its value member).
std::string CustomPayloadOf(const Json::Value& payload)
{
    const Json::Value* value = payload.IsDict() ? payload.AsDict()->Find(Protocol::Analytics::kValueKey) : nullptr;
    return value ? std::string(value->AsText()) : std::string();
}

std::vector<ContentBundle> Variants(std::initializer_list<int> levels, std::vector<ContentBundle> extra = {})
{
    std::vector<ContentBundle> set = {{"plain", {{"note", "plain"}}, {}}};
    for (int level : levels)
        set.push_back({std::string("art.") + Text::kVariantLevelNames[level], {{"ship", Text::kVariantLevelNames[level]}}, {}, true});
    set.insert(set.end(), extra.begin(), extra.end());
    return set;
}

class BundleVariantTest : public ContentWorld
{
protected:
    void Configure(int level)
    {
        AddTextResource("config/assets", std::string("{\"") + Text::kVariantLevelKey + "\":" + std::to_string(level) + "}");
        Config::Init(String("config/assets"));
    }
    static std::map<std::string, std::string> Map()
    {
        std::map<std::string, std::string> out;
        for (const auto& [from, to] : AssetBundleManager::get_instance()->VariantMap())
            out[String(std::u16string_view(from)).ToUTF8()] = String(std::u16string_view(to)).ToUTF8();
        return out;
    }
    static std::string Remap(const char* name) { return AssetBundleManager::get_instance()->RemapVariantName(String(name)).ToUTF8(); }
};

TEST_F(BundleVariantTest, TheHighestLevelNotAboveTheConfiguredOneElseTheLowest)
{
    const struct
    {
        std::initializer_list<int> levels;
        int configured;
        std::map<std::string, std::string> map;
    } kCases[] = {
        {{0, 1, 3}, 2, {{"art", "art.medium"}, {"art.low", "art.medium"}, {"art.medium", "art.medium"}, {"art.ultra", "art.medium"}}},
        {{2, 3}, 1, {{"art", "art.high"}, {"art.high", "art.high"}, {"art.ultra", "art.high"}}},
        // The configured level's own bundle is never a key.
        {{1, 2}, 2, {{"art", "art.high"}, {"art.medium", "art.high"}}},
    };
    for (const auto& c : kCases)
    {
        WriteBundles(Variants(c.levels));
        Configure(c.configured);
        ASSERT_TRUE(StartManager());
        EXPECT_EQ(Map(), c.map) << c.configured;
        EXPECT_EQ(Remap("plain"), "plain");
        AssetBundleManager::get_instance()->UnloadAllBundles();
    }
}

TEST_F(BundleVariantTest, LanguageBundlesOnlyForAnotherLanguageThatTheManifestHas)
{
    WriteBundles(Variants({0, 1, 3}, {{"art.medium_german", {{"ship", "mittel"}}, {}}}));
    Configure(2);
    for (const char* code : {"en", "fr", "de"})
        AddBuiltInLanguage(code);
    const struct
    {
        ISOLanguage language;
        const char* low;
    } kCases[] = {{ISOLanguage::DE, "art.medium_german"}, {ISOLanguage::EN, "art.medium"}, {ISOLanguage::FR, "art.medium"}};
    for (const auto& c : kCases)
    {
        LanguageManager::set_CurrentLanguage(c.language);
        ASSERT_TRUE(StartManager());
        EXPECT_EQ(Remap("art"), "art.medium") << int(c.language);
        EXPECT_EQ(Remap("art.low"), c.low) << int(c.language);
        AssetBundleManager::get_instance()->UnloadAllBundles();
    }

    // The two steps: the base name, then the chosen variant's language bundle.
    LanguageManager::set_CurrentLanguage(ISOLanguage::DE);
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
    Ref<AssetBundleLoadAssetOperation> operation = abm->LoadAssetAsync(String("art.low"), String("ship"));
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    EXPECT_EQ(TextOf(operation->GetAsset()), "mittel");
    EXPECT_EQ(server->Requests("art.medium_german"), 1);
}

TEST_F(BundleVariantTest, OutOfRangeLevelsFallBackAndAManifestWithoutVariantsStillEndsReady)
{
    WriteBundles(Variants({0, 1, 2, 3}));
    for (int level : {-1, 4, 70})
    {
        Configure(level);
        EXPECT_EQ(AssetBundleManager::get_variantLevel(), 2) << level;
    }
    Configure(1);
    EXPECT_EQ(AssetBundleManager::get_variantLevel(), 1);
    Configure(9);
    AssetBundleManager::set_variantLevel(0);
    EXPECT_EQ(AssetBundleManager::get_variantLevel(), 0);
    ASSERT_TRUE(StartManager());
    EXPECT_EQ(Remap("art"), "art.low");
    // The map is not cleared between builds: a rebuild at level 3 keeps what it does not overwrite.
    AssetBundleManager::set_variantLevel(3);
    EXPECT_TRUE(log->Take(LogType_Error, Text::kVariantLevelChanged));
    EXPECT_EQ(Remap("art"), "art.ultra");
    EXPECT_EQ(Remap("art.ultra"), "art.low") << "kept from the first build";
    AssetBundleManager::get_instance()->UnloadAllBundles();

    WriteBundles({{"plain", {{"note", "plain"}}, {}}});
    ASSERT_TRUE(StartManager());
    EXPECT_TRUE(Map().empty());
    EXPECT_TRUE(log->Take(LogType_Error, Text::kNoVariants));
}

// [SECTION] Cache clean

class CacheCleanTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        WriteBundles(StandardBundles());
    }
    static Ref<AssetConfig> Generation(int id)
    {
        Ref<AssetConfig> config = AssetConfig::New();
        config->cacheCleanId = id;
        return config;
    }
    static int Marker() { return ReravUveruv::PlayerPrefs::GetInt(AssetBundleManager::CacheCleanIdKey(), 0); }
    bool CacheFonts()
    {
        Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
        abm->PreloadBundle(String("fonts"), true);
        return Pump([&] { return !abm->get_isLoading(); });
    }
    bool FontsCached()
    {
        Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
        return ReravUveruv::Caching::IsVersionCached(String(abm->GetBaseDownloadURL().ToUTF8() + "fonts"),
                                                     abm->get_assetBundleManifest()->GetAssetBundleHash(String("fonts")));
    }
};

TEST_F(CacheCleanTest, TheMarkerDecidesAndIsKeptPerClientVersion)
{
    EXPECT_EQ(AssetBundleManager::CacheCleanIdKey().ToUTF8(), "asset_cache_clean_local-build");
    const struct
    {
        int stored; // -1: none
        int generation;
        bool clean;
    } kCases[] = {{-1, 3, true}, {2, 3, true}, {3, 3, false}, {5, 3, false}, {-1, 0, false}, {-1, -4, false}, {0, INT_MAX, true}};
    for (const auto& c : kCases)
    {
        ReravUveruv::PlayerPrefs::DeleteKey(AssetBundleManager::CacheCleanIdKey());
        if (c.stored >= 0)
            ReravUveruv::PlayerPrefs::SetInt(AssetBundleManager::CacheCleanIdKey(), c.stored);
        EXPECT_EQ(AssetBundleManager::ShouldCleanCache(Generation(c.generation)), c.clean) << c.stored << " " << c.generation;
    }

    // A new client version starts at 0.
    ReravUveruv::PlayerPrefs::SetInt(AssetBundleManager::CacheCleanIdKey(), 7);
    AddTextResource(Protocol::Startup::kBuildInfoResource, "version=2.0");
    BuildVersion::Load();
    EXPECT_EQ(AssetBundleManager::CacheCleanIdKey().ToUTF8(), "asset_cache_clean_2.0");
    EXPECT_EQ(Marker(), 0);
    EXPECT_TRUE(AssetBundleManager::ShouldCleanCache(Generation(1)));
}

TEST_F(CacheCleanTest, ACleanEmptiesTheCacheOncePerGenerationAndReportsAfterTheAccountLoads)
{
    ASSERT_TRUE(StartManager());
    ASSERT_TRUE(CacheFonts());
    ASSERT_TRUE(FontsCached());
    Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
    abm->CleanCacheIfNecessary(Generation(INT_MAX));
    EXPECT_FALSE(FontsCached());
    EXPECT_EQ(Marker(), INT_MAX);
    EXPECT_TRUE(TrackedPayloads().empty()) << "waits for the account";
    Account::OnLoaded()();
    ASSERT_EQ(TrackedPayloads().size(), 1u);
    EXPECT_EQ(CustomPayloadOf(TrackedPayloads()[0]), R"({"success":true})");
    Account::OnLoaded()();
    EXPECT_EQ(TrackedPayloads().size(), 1u) << "one shot";

    ASSERT_TRUE(CacheFonts());
    abm->CleanCacheIfNecessary(Generation(INT_MAX));
    EXPECT_TRUE(FontsCached()) << "that generation is done";
}

TEST_F(CacheCleanTest, ARefusedCleanKeepsTheMarkerAndReportsTheError)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
    abm->LoadAssetBundle(String("fonts")); // a bundle of the cache in use
    ASSERT_TRUE(Pump([&] { return !abm->get_isLoading(); }));
    ReravUveruv::PlayerPrefs::SetInt(AssetBundleManager::CacheCleanIdKey(), 1);
    abm->CleanCacheIfNecessary(Generation(2));
    EXPECT_EQ(Marker(), 1);
    EXPECT_TRUE(FontsCached());
    EXPECT_TRUE(log->Take(LogType_Error, Text::kCacheCleanFailed));
    Account::OnLoaded()();
    ASSERT_EQ(TrackedPayloads().size(), 1u);
    EXPECT_EQ(CustomPayloadOf(TrackedPayloads()[0]), std::string(R"({"error":")") + Text::kCacheCleanRefused + "\"}");
}

TEST_F(CacheCleanTest, InitCleansThenStarts)
{
    Ref<AssetConfig> config = Config();
    config->cacheCleanId = 3;
    Ref<AssetBundleManager> abm = AssetBundleManager::get_instance();
    abm->Init(config);
    EXPECT_EQ(Marker(), 3);
    ASSERT_TRUE(Pump([&] { return abm->get_isReady(); }));
}

// [SECTION] Typed loaders

class BundleLoaderTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        WriteBundles(StandardBundles());
        ASSERT_TRUE(StartManager());
        abm = AssetBundleManager::get_instance();
    }
    void TearDown() override
    {
        abm = nullptr;
        ContentWorld::TearDown();
    }
    Ref<AssetBundleManager> abm;
};

TEST_F(BundleLoaderTest, SynchronousLoadersReadLoadedBundlesAndNeverWait)
{
    using ReravUveruv::TextAsset;
    EXPECT_EQ(abm->GetAssetFromLoadedBundle<TextAsset>(String("ui"), String("title")), nullptr);
    EXPECT_TRUE(log->Take(LogType_Error, Text::kAssetNotLoaded));
    EXPECT_EQ(abm->GetAllAssetsFromLoadedBundle<TextAsset>(String("ui")), nullptr);
    EXPECT_TRUE(log->Take(LogType_Error, Text::kAssetNotLoaded));
    EXPECT_EQ(abm->LoadAssetFromCachedBundle<TextAsset>(String("ui"), String("title")), nullptr);

    abm->LoadAssetBundle(String("ui"));
    ASSERT_TRUE(Pump([&] { return !abm->get_isLoading(); }));
    EXPECT_EQ(abm->GetAssetFromLoadedBundle<TextAsset>(String("ui"), String("title"))->get_text().ToUTF8(), "Korvo");
    EXPECT_EQ(abm->LoadAssetFromCachedBundle<TextAsset>(String("ui"), String("button"))->get_text().ToUTF8(), "Press");
    EXPECT_TRUE(log->Take(LogType_Log, Text::kLoadTraceFound));
    EXPECT_EQ(abm->LoadAssetFromCachedBundle<TextAsset>(String("ui"), String("absent")), nullptr);
    Ref<ScriptRuntime::Array<Ref<TextAsset>>> all = abm->GetAllAssetsFromLoadedBundle<TextAsset>(String("ui"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->GetLength(), 2u);
    EXPECT_EQ(abm->GetAssetFromLoadedBundle<ReravUveruv::Sprite>(String("ui"), String("title")), nullptr) << "not a sprite";
}

TEST_F(BundleLoaderTest, ConvertObjectMakesComponentsOnlyOfStrictComponentTypes)
{
    Ref<ReravUveruv::GameObject> holder = Make("holder");
    const Ref<ReravUveruv::Object> object(holder.Get());
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::Transform>(object).Get(), holder->get_transform().Get());
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::Behaviour>(object), nullptr) << "a component it lacks";
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::Component>(object), nullptr) << "Component itself does not count";
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::GameObject>(object).Get(), holder.Get());
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::Sprite>(object), nullptr);
    EXPECT_EQ(AssetBundleManager::ConvertObject<ReravUveruv::Transform>(nullptr), nullptr);
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>> objects = ScriptRuntime::NewArray<Ref<ReravUveruv::Object>>(2);
    (*objects)[0] = object;
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::Transform>>> converted = AssetBundleManager::ConvertObjects<ReravUveruv::Transform>(objects);
    ASSERT_EQ(converted->GetLength(), 2u);
    EXPECT_TRUE((*converted)[0]);
    EXPECT_FALSE((*converted)[1]);
}

TEST_F(BundleLoaderTest, LoadAllFromAssetBundleFillsTheListOrEndsAtOnceForAnUnlistedBundle)
{
    using ReravUveruv::TextAsset;
    Ref<ScriptRuntime::List<Ref<TextAsset>>> list = ScriptRuntime::New<ScriptRuntime::List<Ref<TextAsset>>>();
    list->Add(nullptr);
    ScriptRuntime::IEnumeratorRef unlisted = abm->LoadAllFromAssetBundle<TextAsset>(String("nothing"), list);
    EXPECT_FALSE(unlisted->MoveNext()) << "its first poll reports the error";
    EXPECT_EQ(list->Count(), 0);

    ScriptRuntime::IEnumeratorRef listed = abm->LoadAllFromAssetBundle<TextAsset>(String("ui"), list);
    ASSERT_TRUE(Pump([&] { return !listed->MoveNext(); }));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_TRUE((*list)[0] && (*list)[1]);
    EXPECT_GE(log->TakeAll(LogType_Error), 0);
}

TEST_F(BundleLoaderTest, AReferenceLoadsItsAsset)
{
    Ref<AssetBundleReference> reference = AssetBundleReference::New(String("map"), String("sector"));
    Ref<AssetBundleLoadAssetOperation> operation = reference->Load();
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    EXPECT_EQ(TextOf(operation->GetAsset()), "alpha");
}

// [SECTION] A whole start over loopback, then again from the cache

TEST_F(BundleLoaderTest, TheUiBundlesAreServedFromTheCacheInASecondRun)
{
    for (const char* name : {"ui"})
        abm->LoadAssetBundle(String(name));
    ASSERT_TRUE(Pump([&] { return !abm->get_isLoading(); }));
    EXPECT_EQ(server->Requests("ui"), 1);
    EXPECT_EQ(server->Requests("shared"), 1);
    EXPECT_EQ(server->Requests("fonts"), 1);

    // The next start: everything dropped, the manifest asked for again, the bundles from the cache.
    abm->UnloadAllBundles();
    server->ClearCounts();
    ASSERT_TRUE(StartManager());
    abm->LoadAssetBundle(String("ui"));
    ASSERT_TRUE(Pump([&] { return !abm->get_isLoading(); }));
    EXPECT_EQ(server->Requests(Text::kManifestBundle), 1);
    EXPECT_EQ(server->Requests("ui"), 0);
    EXPECT_EQ(server->Requests("shared"), 0);
    EXPECT_EQ(server->Requests("fonts"), 0);
    EXPECT_EQ(abm->GetAssetFromLoadedBundle<ReravUveruv::TextAsset>(String("ui"), String("title"))->get_text().ToUTF8(), "Korvo");
}
}
}
