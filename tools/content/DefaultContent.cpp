// The content build step: writes the player's bundled default data with the engine's own classes
// and their Transfer, through the project's serialized-file writer.
//
//   korvo_content <Data folder> [<game Data folder>]
//
// globalgamemanagers          the settings managers at file ID slot + 1 (player settings 1, input
//                             manager 2, tag manager 3, the shader name map 5 (every built-in shader
//                             under its shader name, the diffuse also as "Standard"), graphics settings 7 (its reset values, the built-in deferred shaders), time
//                             manager 8, build settings 11 listing "level0" and OpenGL ES 3,
//                             quality settings 12 (the six built-in levels, the last one current),
//                             initialize-on-load manager 20, the network manager 14 (its reset
//                             values; it runs the script pings), the script manager 6 naming the
//                             engine's, the UI library's and the samples' assemblies)
// globalgamemanagers.assets   the preload data (file ID 1), listing the tag manager and the build
//                             settings in globalgamemanagers and the built-in skin's script in
//                             the built-in resources (references across files)
// level0, sharedassets0.assets  the first scene and its assets (tools/content/DefaultScene.h)
// korvo default resources     the built-in resources (tools/content/BuiltinResources.h)
// two_buttons                 the game's screens, written by their builders (tools/content/ScreenScenes.h)
// AssetBundles/               each screen as a scene bundle named after it, and their manifest
//                             bundle "AssetBundles"
//
// The game Data folder holds the game's start-up content (tools/content/StartupContent.h) with
// its own settings managers (build settings "level0", "login"), built-in resources and the
// labels' font asset "lumitext default font" (DejaVu Sans) and the rich text kit's settings file
// (tools/content/TextKitContent.h), listed in its resources container under the kit's fixed names
// (the settings, the default font, sprite asset and style sheet, the two line-breaking texts), and
// the built-in language tables "languages" (tools/content/LanguageTables.h), listed under their
// resource paths.
//
// Exit status 0 when every file was written, 1 otherwise (the failure is logged).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "ReravUveruv.UI/UILibrary.h"
#include "Samples/DefaultSceneScripts.h"
#include "game/GameClasses.h"
#include "tools/content/BuiltinResources.h"
#include "tools/content/BuiltinSkin.h"
#include "tools/content/ContentAssets.h"
#include "tools/content/DefaultScene.h"
#include "tools/content/LanguageTables.h"
#include "tools/content/ScreenScenes.h"
#include "tools/content/SpaceContent.h"
#include "tools/content/StartupContent.h"
#include "tools/content/TextKitContent.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/features/map/SectorMap.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kOpenGLES3Renderer = 11;

bool Write(SerializedFileWriter& writer, const std::string& dataFolder, const char* name)
{
    const std::string path = dataFolder + "/" + name;
    if (!writer.WriteToFile(path))
    {
        ErrorString("Writing '" + path + "' failed.");
        return false;
    }
    return true;
}

// The shader name map over every built-in shader of the resources file.
bool FillShaderNames(ScriptMapper& mapper, SerializedFileWriter& writer, ReferenceStandIns& standIns)
{
    const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
    for (const BuiltinShaderFile& file : BuiltinShaderFiles())
    {
        const std::string name = ShaderNameOfText(BuiltinShaderText(file));
        if (name.empty())
        {
            ErrorString(std::string("The built-in shader '") + file.file + "' names no shader.");
            return false;
        }
        mapper.GetShaders().Add(standIns.Make<Shader>(writer, resources, BuiltinShaderFileID(file)), name);
    }
    return true;
}

// A resource that lives in another file of the data folder: its path, the file, the object's ID
// there, and the objects of that file the preload data loads with the managers (the scripts the
// resource is read with).
struct ExternalResource
{
    std::string path;
    std::string file;
    int64_t pathID;
    std::vector<int64_t> preloaded;
    std::vector<int64_t> dependencies{}; // loaded with it (a prefab's scripts and objects), by path ID
};

// With resources: a resources container holding each (path, text) as a text asset, and each
// external resource as a reference into its file.
// With `audio` the settings hold an audio manager of the default settings, so the player runs audio.
bool WriteGlobalManagers(const std::string& dataFolder, ZamoManager& scripts, const std::vector<std::string>& scenes,
                         const char* productName, const std::vector<std::pair<std::string, std::string>>& resources = {},
                         const std::vector<ExternalResource>& externals = {}, bool audio = false,
                         const std::vector<BundledShader>& bundledShaders = {})
{
    PlayerSettings* player = ProduceObject<PlayerSettings>();
    InputManager* input = ProduceObject<InputManager>();
    TagManager* tags = ProduceObject<TagManager>();
    GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
    TimeManager* time = ProduceObject<TimeManager>();
    BuildSettings* build = ProduceObject<BuildSettings>();
    QualitySettings* quality = ProduceObject<QualitySettings>();
    RuntimeInitializeOnLoadManager* onLoad = ProduceObject<RuntimeInitializeOnLoadManager>();
    DelayedCallManager* delayedCalls = ProduceObject<DelayedCallManager>();
    NetworkManager* network = ProduceObject<NetworkManager>();
    ScriptMapper* shaders = ProduceObject<ScriptMapper>();
    std::vector<Object*> managers = {player, input, tags, graphics, time, build, quality, onLoad, delayedCalls, network, shaders};
    AudioManager* audioManager = audio ? ProduceObject<AudioManager>() : nullptr;
    if (audio)
        managers.push_back(audioManager);
    for (Object* manager : managers)
        if (manager == nullptr)
        {
            ErrorString("A settings manager class cannot be produced.");
            return false;
        }

    player->companyName = "Korvo";
    player->productName = productName;
    tags->Reset();
    tags->RegisterTag(kDefaultScenePickupTag, "Pickup");
    tags->RegisterLayer(unsigned(kDefaultScenePropsLayer), "Props");
    tags->RegisterLayer(unsigned(kSectorMapLayer), Game::SectorMapNames::kMapLayer);
    time->Reset();
    if (audioManager != nullptr)
        audioManager->Reset();
    graphics->SmartReset();
    quality->Reset();
    // The current level as a phone's: one shadow cascade over the scene's reach, no multisampling.
    QualitySettings::QualitySetting& level = quality->GetCurrentForEdit();
    level.shadowCascades = 1;
    level.shadowDistance = 25.0f;
    level.antiAliasing = 0;
    build->scenes = scenes;
    build->m_Version = kSerializedFileEngineVersion;
    // The bundled shaders' lit programs are OpenGL ES 3 ones.
    build->m_GraphicsAPIs = {kOpenGLES3Renderer};

    SerializedFileWriter writer;
    ReferenceStandIns standIns;
    ResourceManager* container = nullptr;
    std::vector<Object*> texts;
    const auto key = [](std::string path) {
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return path;
    };
    if ((!resources.empty() || !externals.empty()) && (container = ProduceObject<ResourceManager>()) != nullptr)
    {
        managers.push_back(container);
        int64_t pathID = 100; // past the managers' slots
        for (const auto& [path, text] : resources)
        {
            TextAsset* asset = ProduceObject<TextAsset>();
            asset->SetName(path.c_str());
            asset->SetScript(text);
            container->GetContainer().emplace(key(path), PPtr<Object>(asset));
            writer.AddObject(*asset, pathID++);
            texts.push_back(asset);
        }
        for (const ExternalResource& external : externals)
        {
            const int file = writer.AddExternal(FileIdentifier{external.file, {}, 0});
            TextAsset* standIn = standIns.Make<TextAsset>(writer, file, external.pathID);
            container->GetContainer().emplace(key(external.path), PPtr<Object>(standIn));
            if (external.dependencies.empty())
                continue;
            ResourceManager::Dependency record;
            record.object = PPtr<Object>(standIn);
            for (int64_t pathID : external.dependencies)
                record.dependencies.push_back(PPtr<Object>(standIns.Make<TextAsset>(writer, file, pathID)));
            container->GetDependentAssets().push_back(std::move(record));
        }
        writer.AddObject(*container, kResourceManager + 1);
    }
    // The shader bundle's own shaders by name: found once the bundle has loaded them.
    if (!bundledShaders.empty())
    {
        const int bundle = writer.AddExternal(FileIdentifier{ContentBundleFilePath(Game::Protocol::Assets::kShaderBundle), {}, 0});
        for (const BundledShader& shader : bundledShaders)
            shaders->GetShaders().Add(standIns.Make<Shader>(writer, bundle, shader.pathID), shader.name);
    }
    if (!FillShaderNames(*shaders, writer, standIns))
    {
        for (Object* object : managers)
            DestroySingleObject(object);
        for (Object* object : texts)
            DestroySingleObject(object);
        return false;
    }
    // The deferred paths draw their lights and reflections with the built-in shaders.
    const std::pair<BuiltinShaderType, const char*> builtinShaders[] = {
        {kBuiltinShaderDeferred, "Hidden/Internal-DeferredShading"},
        {kBuiltinShaderDeferredReflections, "Hidden/Internal-DeferredReflections"},
        {kBuiltinShaderLegacyDeferred, "Hidden/Internal-PrePassLighting"}};
    for (const auto& [type, name] : builtinShaders)
        graphics->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(shaders->GetShaders().Find(name));
    writer.AddObject(*shaders, kScriptMapper + 1);
    writer.AddObject(*player, kPlayerSettings + 1);
    writer.AddObject(*input, kInputManager + 1);
    writer.AddObject(*tags, kTagManager + 1);
    writer.AddObject(*graphics, kGraphicsSettings + 1);
    writer.AddObject(*time, kTimeManager + 1);
    writer.AddObject(*build, kBuildSettings + 1);
    writer.AddObject(*quality, kQualitySettings + 1);
    writer.AddObject(*onLoad, kRuntimeInitializeOnLoadManager + 1);
    writer.AddObject(*delayedCalls, kDelayedCallManager + 1);
    network->Reset();
    writer.AddObject(*network, kNetworkManager + 1);
    writer.AddObject(scripts, kZamoManager + 1);
    if (audioManager != nullptr)
        writer.AddObject(*audioManager, kAudioManager + 1);
    bool ok = Write(writer, dataFolder, kGlobalGameManagersPath);

    PreloadData* preload = ProduceObject<PreloadData>();
    preload->SetName("");
    preload->m_Assets = {PPtr<Object>(tags), PPtr<Object>(build)};
    SerializedFileWriter assets;
    ReferenceStandIns preloadStandIns;
    for (const ExternalResource& external : externals)
    {
        const int file = assets.AddExternal(FileIdentifier{external.file, {}, 0});
        for (int64_t pathID : external.preloaded)
            preload->m_Assets.push_back(PPtr<Object>(preloadStandIns.Make<TextAsset>(assets, file, pathID)));
    }
    // The built-in skin's script loads with the managers: the skin, read later, finds its class.
    const int resourcesFile = assets.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
    preload->m_Assets.push_back(PPtr<Object>(preloadStandIns.Make<TextAsset>(assets, resourcesFile, kBuiltinSkinScriptFileID)));
    const int managersFile = assets.AddExternal(FileIdentifier{kGlobalGameManagersPath, {}, 0});
    assets.MapExternalObject(tags->GetInstanceID(), managersFile, kTagManager + 1);
    assets.MapExternalObject(build->GetInstanceID(), managersFile, kBuildSettings + 1);
    assets.AddObject(*preload, 1);
    ok = ok && Write(assets, dataFolder, kGlobalGameManagersAssetPath);

    managers.push_back(preload);
    for (Object* object : managers)
        DestroySingleObject(object);
    for (Object* object : texts)
        DestroySingleObject(object);
    return ok;
}

// The labels' font of the start-up content: DejaVu Sans as the rich text kit's font asset.
bool WriteStartupFont(const std::string& dataFolder)
{
    std::ifstream shaderIn(KORVO_TEXT_SHADER_FILE);
    const std::string shaderText((std::istreambuf_iterator<char>(shaderIn)), std::istreambuf_iterator<char>());
    FontAssetGenerator::Options options;
    options.fontFile = KORVO_BUILTIN_FONT_FILE;
    options.outputFile = dataFolder + "/" + kStartupFontFile;
    options.name = "Default";
    FontAssetGenerator::GeneratedFont font;
    std::string error = shaderText.empty() ? std::string("the kit's shader cannot be read: ") + KORVO_TEXT_SHADER_FILE : "";
    if (error.empty() && FontAssetGenerator::RasterizeFont(options, font, error) &&
        FontAssetGenerator::WriteFontAssetFile(options, font, shaderText, error))
        return true;
    ErrorString("The labels' font asset: " + error + ".");
    return false;
}
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        fprintf(stderr, "usage: korvo_content <Data folder> [<game Data folder>]\n");
        return 1;
    }
    const std::string dataFolder = argv[1];
    // The script runtime with the images the scene's components come from, as the player has them.
    InstallScriptRuntime();
    Scripting::InitializeScriptRuntimeFromMain(dataFolder.c_str(), dataFolder.c_str(), 0, nullptr);
    ReravUveruv::UI::RegisterUILibraryClasses();
    KorvoSamples::RegisterSampleClasses();
    Game::RegisterGameClasses();
    RuntimeInitialize();
    EngineCore& core = InstallEngineCore();
    InitPathNamePersistentManager();
    bool ok = core.InitializeEngineNoGraphics();

    // The engine's script assembly first: the engine's script exceptions are looked up there.
    ZamoManager* scripts = ProduceObject<ZamoManager>();
    scripts->SetAssemblyNames(
        {kEngineAssemblyName, ReravUveruv::UI::kUILibraryImageName, KorvoSamples::kSamplesImageName, Game::kGameImageName});
    scripts->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The game's text kit content first: the labels of every scene written below wake with its font.
    const std::string gameFolder = argc == 3 ? argv[2] : "";
    if (!gameFolder.empty())
        ok = ok && WriteStartupFont(gameFolder) && WriteTextKitSettings(gameFolder) && InstallTextKitResources(gameFolder);
    ok = ok && WriteBuiltinResources(dataFolder) && WriteGlobalManagers(dataFolder, *scripts, {"level0"}, "Default Scene") &&
         WriteDefaultScene(dataFolder) && WriteScreenScenes(dataFolder);
    if (!gameFolder.empty())
    {
        namespace TextResource = Game::Protocol::Text::Resource;
        const std::vector<int64_t> fontScripts = {FontAssetGenerator::kFontAssetScriptPathID};
        const std::vector<int64_t> settingsScripts = {kTextSettingsScriptPathID, kTextSpriteAssetScriptPathID, kTextStyleSheetScriptPathID};
        std::vector<ExternalResource> externals = {
            {TextResource::kDefaultFont, kStartupFontFile, FontAssetGenerator::kFontAssetPathID, fontScripts},
            {TextResource::kLeadingCharacters, kStartupFontFile, FontAssetGenerator::kLeadingCharactersPathID, {}},
            {TextResource::kFollowingCharacters, kStartupFontFile, FontAssetGenerator::kFollowingCharactersPathID, {}},
            {TextResource::kSettings, kTextSettingsFile, kTextSettingsPathID, settingsScripts},
            {TextResource::kDefaultSpriteAsset, kTextSettingsFile, kTextSpriteAssetPathID, {}},
            {TextResource::kDefaultStyleSheet, kTextSettingsFile, kTextStyleSheetPathID, {}}};
        for (const BuiltInLanguage& language : BuiltInLanguages())
            externals.push_back({language.resourcePath, kLanguageTablesFile, language.pathID, {kLanguageTableScriptPathID}});
        const std::vector<SpacePrefab> prefabs = ok ? WriteSpaceResources(gameFolder) : std::vector<SpacePrefab>();
        ok = ok && !prefabs.empty();
        for (const SpacePrefab& prefab : prefabs)
        {
            std::vector<int64_t> dependencies = prefab.scripts;
            dependencies.insert(dependencies.end(), prefab.objects.begin(), prefab.objects.end());
            externals.push_back({prefab.path, kSpaceResourcesFile, prefab.pathID, prefab.scripts, dependencies});
        }
        ok = ok && WriteBuiltinResources(gameFolder) &&
             WriteGlobalManagers(gameFolder, *scripts, {Game::Screens::kFirstScene, Game::Screens::kLoginScene}, "Korvo",
                                 StartupConfigResources(), externals, true, BundledShaders()) &&
             WriteLanguageTables(gameFolder) && WriteStartupScenesAndBundles(gameFolder);
        RemoveTextKitResources(gameFolder);
    }
    DestroySingleObject(scripts);
    core.CleanupEngine();
    CleanupPersistentManager();
    RuntimeCleanup();
    Scripting::CleanupScriptRuntime();
    return ok ? 0 : 1;
}
