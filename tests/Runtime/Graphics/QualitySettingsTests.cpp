// The quality settings: the built-in levels, the stored order, the readers of older versions,
// the clamps, the level the player preference picks, and what applying a level hands on.

#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cameratest;
typedef QualitySettings::QualitySetting Level;

namespace
{
class CountingScreenManager : public TestScreenManager
{
public:
    void ReapplyRequestedResolution() override { ++reapplied; }
    int reapplied = 0;
};

class QualitySettingsTest : public GfxDeviceTestFixture
{
protected:
    QualitySettingsTest()
    {
        StartCameraTestWorldOnce();
        InitializeLODGroupManager();
        SetScreenManager(&m_Screen);
        m_Defaults = std::make_unique<UserDefaults>(korvotest::MakeTempDir("quality") + "/prefs.defaults");
        PlayerPrefs::SetUserDefaultsForTests(m_Defaults.get());
    }
    ~QualitySettingsTest() override
    {
        PlayerPrefs::SetUserDefaultsForTests(nullptr);
        for (Object* o : m_Objects)
            DestroySingleObject(o);
        SetScreenManager(nullptr);
        CleanupLODGroupManager();
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisoLimit(Texture::kAnisoEnable);
    }
    QualitySettings* Make()
    {
        QualitySettings* q = ProduceObject<QualitySettings>();
        m_Objects.push_back(q);
        return q;
    }
    // The file's object read into a new manager, checked as a load does.
    QualitySettings* Load(const dynamic_array<uint8_t>& file)
    {
        QualitySettings* q = Make();
        EXPECT_TRUE(ReadFile(file, *q));
        q->CheckConsistency();
        return q;
    }

    CountingScreenManager m_Screen;
    std::unique_ptr<UserDefaults> m_Defaults;
    std::vector<Object*> m_Objects;
};

// Older stored forms, written with their own layouts.
template <bool kStoreSync>
struct LevelV1
{
    Level level;
    bool syncToVBL = false;
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(level.name, "name");
        transfer.Transfer(level.pixelLightCount, "pixelLightCount");
        transfer.Transfer(level.vSyncCount, "vSyncCount");
        if (kStoreSync)
            transfer.Transfer(syncToVBL, "syncToVBL");
        transfer.Align();
    }
};

template <bool kStoreSync>
struct SettingsV5WithOldLevels
{
    int current = 0;
    std::vector<LevelV1<kStoreSync>> levels;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        int stripped = 0;
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

struct SettingsV5
{
    int current = 0;
    std::vector<Level> levels;
    int stripped = 0;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

struct SettingsV4
{
    std::vector<Level> levels;
    bool storeMobile = true;
    int mobile = 1;
    int stripped = 3;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(levels, "m_QualitySettings");
        int standalone = 4, web = 5, editor = 0;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(web, "m_DefaultWebPlayerQuality");
        if (storeMobile)
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

struct SettingsV3
{
    int version = 3;
    std::vector<std::pair<const char*, Level>> records;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        for (auto& record : records)
            transfer.Transfer(record.second, record.first);
        int mobile = 4;
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
    }
};

template <class T>
dynamic_array<uint8_t> FileOf(T& value)
{
    TypeTree tree;
    TreeOf(value, tree);
    return WriteFileWithTree(47, tree, WriteValue(value));
}
} // namespace

TEST_F(QualitySettingsTest, SixBuiltinLevelsAndResetPicksTheLast)
{
    const std::vector<Level> levels = QualitySettings::GetBuiltinLevels();
    ASSERT_EQ(levels.size(), 6u);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int pixelLights[] = {0, 0, 1, 2, 3, 4};
    const float shadowDistances[] = {15, 20, 20, 40, 70, 150};
    const int cascades[] = {1, 1, 1, 2, 2, 4};
    const int antiAliasing[] = {0, 0, 0, 0, 2, 2};
    const int vSync[] = {0, 0, 0, 1, 1, 1};
    const float lodBias[] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(levels[i].name, names[i]);
        EXPECT_EQ(levels[i].pixelLightCount, pixelLights[i]) << i;
        EXPECT_EQ(levels[i].shadowDistance, shadowDistances[i]) << i;
        EXPECT_EQ(levels[i].shadowCascades, cascades[i]) << i;
        EXPECT_EQ(levels[i].antiAliasing, antiAliasing[i]) << i;
        EXPECT_EQ(levels[i].vSyncCount, vSync[i]) << i;
        EXPECT_EQ(levels[i].lodBias, lodBias[i]) << i;
        EXPECT_EQ(levels[i].particleRaycastBudget, budgets[i]) << i;
        EXPECT_EQ(levels[i].shadowProjection, 1) << i;
        EXPECT_EQ(levels[i].asyncUploadBufferSize, 4) << i;
    }
    EXPECT_EQ(levels[0].textureQuality, 1);
    EXPECT_EQ(levels[5].textureQuality, 0);
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
    EXPECT_TRUE(levels[4].softParticles);

    QualitySettings* q = Make();
    EXPECT_TRUE(q->GetQualitySettings().empty());
    EXPECT_EQ(q->GetCurrent().name, "Fastest") << "an empty manager answers with the defaults";
    q->Reset();
    EXPECT_EQ(q->GetCurrentIndex(), 5);
    EXPECT_EQ(q->GetCurrent().name, "Fantastic");
}

TEST_F(QualitySettingsTest, VSyncCountFollowsTheFourSwitchesAndAnAlignment)
{
    QualitySettings* q = Make();
    q->Reset();
    TypeTree tree;
    GenerateTypeTree(*q, &tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    std::vector<std::string> top;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        top.push_back(it.Name());
    EXPECT_EQ(top, (std::vector<std::string>{"m_CurrentQuality", "m_QualitySettings", "m_StrippedMaximumLODLevel"}));

    Level level;
    TypeTree levelTree;
    TreeOf(level, levelTree);
    EXPECT_EQ(levelTree.Root().GetNode().m_Version, 2);
    std::vector<std::string> names;
    uint32_t switchMeta = 0, lastMeta = 0;
    for (TypeTreeIterator it = levelTree.Root().Children(); it; it = it.Next())
    {
        names.push_back(it.Name());
        if (names.back() == "billboardsFaceCameraPosition")
            switchMeta = it.GetNode().m_MetaFlag;
        lastMeta = it.GetNode().m_MetaFlag;
    }
    const std::vector<std::string> expected = {
        "name", "pixelLightCount", "shadows", "shadowResolution", "shadowProjection", "shadowCascades",
        "shadowDistance", "shadowNearPlaneOffset", "shadowCascade2Split", "shadowCascade4Split", "blendWeights",
        "textureQuality", "anisotropicTextures", "antiAliasing", "softParticles", "softVegetation",
        "realtimeReflectionProbes", "billboardsFaceCameraPosition", "vSyncCount", "lodBias", "maximumLODLevel",
        "particleRaycastBudget", "asyncUploadTimeSlice", "asyncUploadBufferSize"};
    EXPECT_EQ(names, expected);
    EXPECT_NE(switchMeta & 0x4000u, 0u) << "aligned after the switches";
    EXPECT_NE(lastMeta & 0x4000u, 0u) << "aligned after the level";

    // Written and read back, with and without type trees.
    q->GetCurrentForEdit().vSyncCount = 2;
    q->GetCurrentForEdit().billboardsFaceCameraPosition = false;
    for (const bool typeTrees : {true, false})
    {
        SerializedFileWriterOptions options;
        options.typeTrees = typeTrees;
        QualitySettings* read = Load(WriteFile(*q, options));
        ASSERT_EQ(read->GetQualitySettings().size(), 6u);
        EXPECT_EQ(read->GetCurrentIndex(), 5);
        EXPECT_EQ(read->GetCurrent().vSyncCount, 2);
        EXPECT_FALSE(read->GetCurrent().billboardsFaceCameraPosition);
        EXPECT_EQ(read->GetQualitySettings()[3].name, "Good");
        EXPECT_EQ(read->GetQualitySettings()[2].anisotropicTextures, 1);
    }
}

TEST_F(QualitySettingsTest, OlderVersionsReadIntoTheCurrentForm)
{
    // Version 4: per-platform defaults after the list; the mobile one is used and six levels get
    // the built-in names.
    SettingsV4 v4;
    for (int i = 0; i < 6; ++i)
    {
        Level level;
        level.name = "level" + std::to_string(i);
        level.pixelLightCount = 10 + i;
        v4.levels.push_back(level);
    }
    QualitySettings* q = Load(FileOf(v4));
    ASSERT_EQ(q->GetQualitySettings().size(), 6u);
    EXPECT_EQ(q->GetCurrentIndex(), 1);
    EXPECT_EQ(q->GetQualitySettings()[4].name, "Beautiful");
    EXPECT_EQ(q->GetQualitySettings()[4].pixelLightCount, 14);
    EXPECT_EQ(q->GetStrippedMaximumLODLevel(), 3);
    v4.storeMobile = false;
    v4.levels.resize(4);
    q = Load(FileOf(v4));
    EXPECT_EQ(q->GetCurrentIndex(), 2) << "no stored mobile default";
    EXPECT_EQ(q->GetQualitySettings()[0].name, "level0") << "only six levels are renamed";

    // Version 3: named records; a missing "Good" keeps the built-in one at index 3.
    SettingsV3 v3;
    for (const char* name : {"Fastest", "Fast", "Simple", "Beautiful", "Fantastic"})
    {
        Level level;
        level.name = std::string("stored ") + name;
        level.pixelLightCount = 7;
        v3.records.push_back({name, level});
    }
    q = Load(FileOf(v3));
    ASSERT_EQ(q->GetQualitySettings().size(), 6u);
    EXPECT_EQ(q->GetCurrentIndex(), 4);
    const Level good = QualitySettings::GetBuiltinLevels()[3];
    EXPECT_EQ(q->GetQualitySettings()[3].name, "Good");
    EXPECT_EQ(q->GetQualitySettings()[3].pixelLightCount, good.pixelLightCount);
    EXPECT_EQ(q->GetQualitySettings()[3].shadowDistance, good.shadowDistance);
    EXPECT_EQ(q->GetQualitySettings()[4].pixelLightCount, 7);
    EXPECT_EQ(q->GetQualitySettings()[4].name, "Beautiful") << "renamed as a version-4 list";
    EXPECT_EQ(q->GetQualitySettings()[4].shadowProjection, 1);

    // Version 2: the same, with close-fit cascades everywhere.
    v3.version = 2;
    q = Load(FileOf(v3));
    for (const Level& level : q->GetQualitySettings())
        EXPECT_EQ(level.shadowProjection, 0) << level.name;

    // Levels of version 1: the vertical-sync switch becomes the count.
    SettingsV5WithOldLevels<true> v5;
    v5.levels.resize(2);
    v5.levels[0].syncToVBL = true;
    v5.levels[1].syncToVBL = false;
    v5.levels[1].level.vSyncCount = 2;
    q = Load(FileOf(v5));
    ASSERT_EQ(q->GetQualitySettings().size(), 2u);
    EXPECT_EQ(q->GetQualitySettings()[0].vSyncCount, 1);
    EXPECT_EQ(q->GetQualitySettings()[1].vSyncCount, 0);
    SettingsV5WithOldLevels<false> withoutSwitch;
    withoutSwitch.levels.resize(2);
    withoutSwitch.levels[1].level.vSyncCount = 2;
    q = Load(FileOf(withoutSwitch));
    EXPECT_EQ(q->GetQualitySettings()[1].vSyncCount, 2) << "no switch stored: the count stays";
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryLevelAndTheIndex)
{
    QualitySettings* q = Make();
    q->CheckConsistency();
    ASSERT_EQ(q->GetQualitySettings().size(), 1u) << "an empty list becomes one Good level";
    EXPECT_EQ(q->GetCurrent().name, "Good");
    EXPECT_EQ(q->GetCurrentIndex(), 0);

    const struct
    {
        int cascades, antiAliasing, blendWeights, maximumLOD, textureQuality;
        float lodBias;
        int cascadesOut, antiAliasingOut, blendWeightsOut, maximumLODOut, textureQualityOut;
        float lodBiasOut;
    } cases[] = {
        {3, 1, 3, 9, 12, -1.0f, 2, 0, 2, 7, 10, 0.0f},  {5, 3, 5, -1, -3, 0.0f, 4, 2, 4, 0, 0, 0.0f},
        {0, 6, 0, 3, 4, 0.5f, 1, 4, 1, 3, 4, 0.5f},     {2, 16, 4, 7, 10, 2.0f, 2, 8, 4, 7, 10, 2.0f},
        {1, 8, 1, 0, 0, 1e-3f, 1, 8, 1, 0, 0, 1e-3f},   {4, 2, 2, 0, 0, 1.0f, 4, 2, 2, 0, 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        Level& level = q->GetCurrentForEdit();
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.blendWeights = c.blendWeights;
        level.maximumLODLevel = c.maximumLOD;
        level.textureQuality = c.textureQuality;
        level.lodBias = c.lodBias;
        level.shadows = 9;
        level.shadowDistance = -3.0f;
        level.vSyncCount = 5;
        level.pixelLightCount = -2;
        q->CheckConsistency();
        const Level& out = q->GetCurrent();
        EXPECT_EQ(out.shadowCascades, c.cascadesOut) << c.cascades;
        EXPECT_EQ(out.antiAliasing, c.antiAliasingOut) << c.antiAliasing;
        EXPECT_EQ(out.blendWeights, c.blendWeightsOut) << c.blendWeights;
        EXPECT_EQ(out.maximumLODLevel, c.maximumLODOut) << c.maximumLOD;
        EXPECT_EQ(out.textureQuality, c.textureQualityOut) << c.textureQuality;
        EXPECT_EQ(out.lodBias, c.lodBiasOut) << c.lodBias;
        EXPECT_EQ(out.shadows, 2);
        EXPECT_EQ(out.shadowDistance, 0.0f);
        EXPECT_EQ(out.vSyncCount, 2);
        EXPECT_EQ(out.pixelLightCount, 0);
    }

    // A stored index beyond the list, or negative, is clamped into it.
    SettingsV5 stored;
    stored.levels.resize(2);
    stored.current = 9;
    EXPECT_EQ(Load(FileOf(stored))->GetCurrentIndex(), 1);
    stored.current = -4;
    EXPECT_EQ(Load(FileOf(stored))->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, ThePlayerPreferencePicksTheLevelAtLoad)
{
    const struct
    {
        bool stored;
        int preference, levels, index;
    } cases[] = {{true, 10, 4, 3}, {true, -2, 4, 0}, {true, 1, 6, 1}, {false, 0, 6, 2}};
    for (const auto& c : cases)
    {
        if (c.stored)
            PlayerPrefs::SetInt("KorvoGraphicsQuality", c.preference);
        else
            PlayerPrefs::DeleteKey("KorvoGraphicsQuality");
        SettingsV5 stored;
        stored.levels = QualitySettings::GetBuiltinLevels();
        stored.levels.resize(size_t(c.levels));
        stored.current = 2;
        QualitySettings* q = Load(FileOf(stored));
        q->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(q->GetCurrentIndex(), c.index) << c.preference << " of " << c.levels;
    }
}

TEST_F(QualitySettingsTest, ApplyingHandsTheLevelToTexturesAndTheLODManager)
{
    QualitySettings* q = Make();
    q->Reset();
    Level& level = q->GetCurrentForEdit();
    level.anisotropicTextures = Texture::kAnisoForceEnable;
    level.textureQuality = 2;
    level.lodBias = 1.25f;
    level.maximumLODLevel = 0;
    q->ApplySettings(-1, false);
    int minAniso = 0, maxAniso = 0;
    TextureSettings::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 9);
    EXPECT_EQ(maxAniso, 16);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    EXPECT_EQ(GetLODGroupManager().GetLODBias(), 1.25f);
    // The world plays in the player: the stripped maximum LOD level is the floor.
    SettingsV5 stored;
    stored.levels = QualitySettings::GetBuiltinLevels();
    stored.stripped = 2;
    QualitySettings* loaded = Load(FileOf(stored));
    loaded->ApplySettings(-1, false);
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 2);
    loaded->GetCurrentForEdit().maximumLODLevel = 5;
    loaded->ApplySettings(-1, false);
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 5);

    // Expensive settings: only a change of anti-aliasing or vertical sync reapplies the resolution.
    q->SetAntiAliasing(q->GetCurrent().antiAliasing);
    EXPECT_EQ(m_Screen.reapplied, 0) << "the current value re-applies nothing";
    q->SetAntiAliasing(3);
    EXPECT_EQ(q->GetCurrent().antiAliasing, 2) << "checked";
    EXPECT_EQ(m_Screen.reapplied, 1) << "another value is stored, checked and applied";
    q->SetAntiAliasing(4);
    EXPECT_EQ(m_Screen.reapplied, 2);
    q->ApplySettings(5, true);
    EXPECT_EQ(m_Screen.reapplied, 2) << "the same level";
    q->ApplySettings(0, true);
    EXPECT_EQ(m_Screen.reapplied, 3) << "Fastest has no anti-aliasing and no vertical sync";
    q->ApplySettings(0, false);
    q->ApplySettings(-1, true);
    EXPECT_EQ(m_Screen.reapplied, 3) << "without the flag, or without a previous level";

    q->SetLODBias(0.5f);
    EXPECT_EQ(GetLODGroupManager().GetLODBias(), 0.5f);
    q->SetMasterTextureLimit(1);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    q->SetShadowDistanceTemporarily(-5.0f);
    EXPECT_EQ(q->GetShadowDistanceForRendering(), 0.0f);
    q->SetShadowDistanceTemporarily(33.0f);
    EXPECT_EQ(q->GetShadowDistanceForRendering(), 33.0f);
}

TEST_F(QualitySettingsTest, TruncatedDataIsRefusedAndTheManagerStaysUsable)
{
    QualitySettings* q = Make();
    q->Reset();
    TypeTree tree;
    GenerateTypeTree(*q, &tree);
    dynamic_array<uint8_t> bytes = WriteValue(*q);
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1})
    {
        dynamic_array<uint8_t> truncated = bytes;
        truncated.resize_uninitialized(cut);
        for (const bool typeTrees : {true, false})
        {
            Messages().clear();
            SerializedFileWriterOptions options;
            options.typeTrees = typeTrees;
            SerializedFileWriter writer(options);
            if (typeTrees)
                writer.SetTypeTree(47, tree);
            writer.AddObjectData(1, 47, 47, truncated);
            dynamic_array<uint8_t> file;
            ASSERT_TRUE(writer.Write(file));
            QualitySettings* read = Make();
            ReadFile(file, *read);
            read->CheckConsistency();
            EXPECT_FALSE(Messages().empty()) << "the serialization layer's error, cut at " << cut;
            ASSERT_FALSE(read->GetQualitySettings().empty());
            EXPECT_GE(read->GetCurrentIndex(), 0);
            EXPECT_LT(read->GetCurrentIndex(), int(read->GetQualitySettings().size()));
            read->ApplySettings(-1, false);
        }
    }
}
