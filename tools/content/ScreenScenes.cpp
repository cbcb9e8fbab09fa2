#include "tools/content/ScreenScenes.h"

#include "game/ui/screens/AccountScreens.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/TwoButtonScreen.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <fstream>
#include <map>
#include <vector>

namespace
{
Korvo::GameObject* NativeOf(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go)
{
    return go ? static_cast<Korvo::GameObject*>(go->GetCachedPtr()) : nullptr;
}

bool IsUnder(Korvo::GameObject& go, Korvo::GameObject& root)
{
    for (Transform* t = go.QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
        if (&t->GetGameObject() == &root)
            return true;
    return false;
}

// The screen's root objects: the root, then each named object that lies outside every earlier one.
std::vector<Korvo::GameObject*> ScreenRoots(const Game::Screens::BuiltScreen& screen)
{
    std::vector<Korvo::GameObject*> roots;
    auto add = [&](Korvo::GameObject* go) {
        if (go == nullptr)
            return;
        for (Korvo::GameObject* root : roots)
            if (IsUnder(*go, *root))
                return;
        Transform* transform = go->QueryComponent<Transform>();
        while (transform->GetParent() != nullptr)
            transform = transform->GetParent();
        roots.push_back(&transform->GetGameObject());
    };
    add(NativeOf(screen.root));
    for (const auto& [name, go] : screen.named)
        add(NativeOf(go));
    return roots;
}
} // namespace

std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen) { return MakeScreenScene(screen, {}); }

std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen, const std::vector<Object*>& assets)
{
    return MakeScreenScene(screen, assets, nullptr);
}

std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen, const std::vector<Object*>& ownAssets,
                                     const ScreenWriterAssets& writerAssets)
{
    SerializedFileWriter writer;
    std::vector<Object*> assets = ownAssets;
    if (writerAssets)
        for (Object* asset : writerAssets(writer))
            assets.push_back(asset);
    std::vector<Object*> objects;
    for (Korvo::GameObject* root : ScreenRoots(screen))
        CollectHierarchy(*root, objects);
    if (objects.empty())
    {
        ErrorString("A screen has no objects.");
        for (Object* asset : assets)
            DestroySingleObject(asset);
        return {};
    }
    objects.insert(objects.end(), assets.begin(), assets.end());

    // Script components the builder added without a script asset get one for their class.
    std::vector<ZamoScript*> made;
    AttachScriptAssets(objects, made);

    std::map<int, int> scriptTypes;
    int64_t pathID = 1;
    dynamic_array<uint8_t> file;
    bool ok = AddSceneScripts(writer, objects, pathID, scriptTypes);
    if (ok)
    {
        AddSceneObjects(writer, objects, pathID, scriptTypes);
        ok = writer.Write(file);
        if (!ok)
            ErrorString("Writing a screen's scene failed.");
    }
    // The screen goes first, then the scripts made for it, so no component outlives its script.
    for (Korvo::GameObject* root : ScreenRoots(screen))
        DestroyObjectHighLevel(root);
    for (Object* asset : assets)
        DestroySingleObject(asset);
    for (ZamoScript* script : made)
        DestroySingleObject(script);
    return ok ? std::vector<uint8_t>(file.begin(), file.end()) : std::vector<uint8_t>();
}

std::vector<ContentBundle> ScreenBundles()
{
    std::vector<ContentBundle> bundles;
    auto add = [&](const char* scene, const Game::Screens::BuiltScreen& screen) {
        ContentBundle bundle;
        bundle.name = scene;
        bundle.sceneName = scene;
        bundle.sceneFile = MakeScreenScene(screen);
        bundles.push_back(std::move(bundle));
    };
    add(Game::Screens::kTwoButtonScreenScene, Game::Screens::BuildTwoButtonScreen(Game::Screens::ScreenStyle()));
    add(Game::Screens::kSwitchAccountScreenScene, Game::Screens::BuildSwitchAccountScreen(Game::Screens::ScreenStyle()));
    add(Game::Screens::kUpdateAccountScreenScene, Game::Screens::BuildUpdateAccountScreen(Game::Screens::ScreenStyle()));
    add(Game::Screens::kCharacterScreenScene, Game::Screens::BuildCharacterScreen(Game::Screens::ScreenStyle()));
    add(Game::Screens::kErrorPanelScene, Game::Screens::BuildErrorPanel(Game::Screens::ScreenStyle()));
    add(Game::Screens::kNotificationPopupScene, Game::Screens::BuildNotificationPopup(Game::Screens::ScreenStyle()));
    for (const ContentBundle& bundle : bundles)
        if (bundle.sceneFile.empty())
            return {};
    return bundles;
}

bool WriteScreenScenes(const std::string& dataFolder)
{
    const std::vector<ContentBundle> bundles = ScreenBundles();
    if (bundles.empty())
        return false;
    for (const ContentBundle& bundle : bundles)
    {
        const std::string path = dataFolder + "/" + bundle.sceneName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bundle.sceneFile.data()), std::streamsize(bundle.sceneFile.size()));
        if (!out)
        {
            ErrorString("Writing '" + path + "' failed.");
            return false;
        }
    }
    const std::string folder = dataFolder + "/" + kScreenBundleFolder;
    if (!IsDirectoryCreated(folder.c_str()) && !CreateDirectory(folder.c_str()))
    {
        ErrorString("The folder '" + folder + "' cannot be made.");
        return false;
    }
    return WriteContentBundles(folder, kScreenManifestBundle, bundles);
}
