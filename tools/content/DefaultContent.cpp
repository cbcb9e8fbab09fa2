// The content build step: writes the player's bundled default data with the engine's own classes
// and their Transfer, through the project's serialized-file writer.
//
//   korvo_content <Data folder>
//
// globalgamemanagers          the settings managers at file ID slot + 1 (player settings 1, input
//                             manager 2, tag manager 3, graphics settings 7 (its reset values), time
//                             manager 8, build settings 11 listing "level0", quality settings 12
//                             (the six built-in levels, the last one current), initialize-on-load
//                             manager 20, the script manager 6 naming "ReravUveruv.dll")
// globalgamemanagers.assets   the preload data (file ID 1), listing the tag manager and the build
//                             settings in globalgamemanagers (references across files)
// level0                      the first scene: "World" with "Ground" and "Player", "Player" with
//                             "Pickup"; user tag "Pickup" and user layer 8 "Props"
// sharedassets0.assets        the scene's preload data (file ID 1), listing the shared "Prop"
//                             asset (a game object with its transform, file IDs 2 and 3)
// korvo default resources     the built-in shaders the engine looks up by name:
//                             "Internal-ErrorShader.shader" (file ID 17),
//                             "Internal-BlitCopy.shader" (file ID 66),
//                             "Internal-Clear.shader" (file ID 68) and "UI/UI-Default.shader"
//                             (file ID 10770, the canvas UI's "UI/Default"), compiled from their source
//                             texts (each platform's code in a typed binary entry), and the
//                             built-in dynamic font "Arial.ttf" (file ID 10102, its atlas texture
//                             10103) whose bytes are DejaVu Sans, read from the system's fonts
//
// Exit status 0 when every file was written, 1 otherwise (the failure is logged).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const unsigned kPickupTag = TagManager::kFirstUserTag;
const int kPropsLayer = TagManager::kFirstUserLayer;

struct SceneNode
{
    const char* name;
    int parent; // index into the node list, -1 for a root
    unsigned tag;
    int layer;
};

// Game object i is stored at path ID 2 * i + 1, its transform at 2 * i + 2.
const SceneNode kScene[] = {
    {"World", -1, 0, 0},
    {"Ground", 0, 0, kPropsLayer},
    {"Player", 0, 6, 0},
    {"Pickup", 2, kPickupTag, kPropsLayer},
};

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

bool WriteGlobalManagers(const std::string& dataFolder)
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
    ZamoManager* scripts = ProduceObject<ZamoManager>();
    std::vector<Object*> managers = {player, input, tags, graphics, time, build, quality, onLoad, delayedCalls, scripts};
    for (Object* manager : managers)
        if (manager == nullptr)
        {
            ErrorString("A settings manager class cannot be produced.");
            return false;
        }

    player->companyName = "Korvo";
    player->productName = "Default Scene";
    tags->Reset();
    tags->RegisterTag(kPickupTag, "Pickup");
    tags->RegisterLayer(unsigned(kPropsLayer), "Props");
    time->Reset();
    graphics->SmartReset();
    quality->Reset();
    build->scenes = {"level0"};
    build->m_Version = kSerializedFileEngineVersion;
    // The engine's script assembly first: the engine's script exceptions are looked up there.
    scripts->SetAssemblyNames({kEngineAssemblyName});

    SerializedFileWriter writer;
    writer.AddObject(*player, kPlayerSettings + 1);
    writer.AddObject(*input, kInputManager + 1);
    writer.AddObject(*tags, kTagManager + 1);
    writer.AddObject(*graphics, kGraphicsSettings + 1);
    writer.AddObject(*time, kTimeManager + 1);
    writer.AddObject(*build, kBuildSettings + 1);
    writer.AddObject(*quality, kQualitySettings + 1);
    writer.AddObject(*onLoad, kRuntimeInitializeOnLoadManager + 1);
    writer.AddObject(*delayedCalls, kDelayedCallManager + 1);
    writer.AddObject(*scripts, kZamoManager + 1);
    bool ok = Write(writer, dataFolder, kGlobalGameManagersPath);

    PreloadData* preload = ProduceObject<PreloadData>();
    preload->SetName("");
    preload->m_Assets = {PPtr<Object>(tags), PPtr<Object>(build)};
    SerializedFileWriter assets;
    const int managersFile = assets.AddExternal(FileIdentifier{kGlobalGameManagersPath, {}, 0});
    assets.MapExternalObject(tags->GetInstanceID(), managersFile, kTagManager + 1);
    assets.MapExternalObject(build->GetInstanceID(), managersFile, kBuildSettings + 1);
    assets.AddObject(*preload, 1);
    ok = ok && Write(assets, dataFolder, kGlobalGameManagersAssetPath);

    managers.push_back(preload);
    for (Object* object : managers)
        DestroySingleObject(object);
    return ok;
}

bool WriteScene(const std::string& dataFolder)
{
    std::vector<Korvo::GameObject*> objects;
    for (const SceneNode& node : kScene)
    {
        Korvo::GameObject* go = CreateGameObject(node.name, "Transform", nullptr);
        if (go == nullptr || go->QueryComponent<Transform>() == nullptr)
        {
            ErrorString(std::string("Creating the scene object '") + node.name + "' failed.");
            return false;
        }
        go->SetTag(node.tag);
        go->SetLayer(node.layer);
        if (node.parent >= 0)
            go->QueryComponent<Transform>()->SetParent(objects[size_t(node.parent)]->QueryComponent<Transform>());
        objects.push_back(go);
    }

    SerializedFileWriter level;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        level.AddObject(*objects[i], int64_t(2 * i + 1));
        level.AddObject(*objects[i]->QueryComponent<Transform>(), int64_t(2 * i + 2));
    }
    bool ok = Write(level, dataFolder, "level0");

    Korvo::GameObject* prop = CreateGameObject("Prop", "Transform", nullptr);
    PreloadData* preload = ProduceObject<PreloadData>();
    if (prop == nullptr || preload == nullptr)
    {
        ErrorString("Creating the shared assets failed.");
        return false;
    }
    preload->SetName("");
    preload->m_Assets = {PPtr<Object>(prop), PPtr<Object>(prop->QueryComponent<Transform>())};
    SerializedFileWriter shared;
    shared.AddObject(*preload, 1);
    shared.AddObject(*prop, 2);
    shared.AddObject(*prop->QueryComponent<Transform>(), 3);
    ok = ok && Write(shared, dataFolder, "sharedassets0.assets");

    DestroySingleObject(preload);
    DestroyGameObjectHierarchy(*prop);
    DestroyGameObjectHierarchy(*objects[0]);
    return ok;
}

bool WriteBuiltinResources(const std::string& dataFolder)
{
    const struct
    {
        int64_t fileID;
        const char* name;
    } kShaders[] = {{17, "Internal-ErrorShader"}, {66, "Internal-BlitCopy"}, {68, "Internal-Clear"}, {10770, "UI-Default"}};
    SerializedFileWriter writer;
    for (const auto& builtin : kShaders)
    {
        const std::string path = std::string(KORVO_BUILTIN_SHADERS_DIR) + "/" + builtin.name + ".shader";
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            ErrorString("The built-in shader '" + path + "' cannot be read.");
            return false;
        }
        ShaderAssetContent content;
        content.name = builtin.name;
        content.source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!BakeShaderPrograms(content) || !AddShaderAsset(writer, builtin.fileID, content))
            return false;
    }
    if (!AddBuiltinFontAsset(writer, KORVO_BUILTIN_FONT_FILE))
        return false;
    const bool ok = Write(writer, dataFolder, "korvo default resources");
    DestroyBuiltinFontObjects();
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: korvo_content <Data folder>\n");
        return 1;
    }
    const std::string dataFolder = argv[1];
    RuntimeInitialize();
    EngineCore& core = InstallEngineCore();
    InitPathNamePersistentManager();
    bool ok = core.InitializeEngineNoGraphics();
    ok = ok && WriteGlobalManagers(dataFolder) && WriteScene(dataFolder) && WriteBuiltinResources(dataFolder);
    core.CleanupEngine();
    CleanupPersistentManager();
    RuntimeCleanup();
    return ok ? 0 : 1;
}
