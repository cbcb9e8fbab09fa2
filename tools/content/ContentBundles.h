#pragma once
// Bundles of the content build: archives ("KorvoFS", one block, stored raw) each holding one
// serialized file "CAB-<name hash>" with the AssetBundle at file ID 1 and the bundle's text assets,
// and the manifest bundle holding the AssetBundleManifest that lists every bundle with its version
// hash, its dependencies and, for names with the variant separator, its variants.
//
//   WriteContentBundles(folder, "AssetBundles", {{"ui", {{"title", "Korvo"}}, {"shared"}}, ...});
//
// A bundle's version hash is taken from its name and its content, so changed content is a new
// version. A bundle with a scene file is a streamed-scene bundle instead: its bundle object (in
// "BuildPlayer-<scene>.sharedAssets", listing "assets/<bundle>/<scene>.unity") and the scene file as
// written ("BuildPlayer-<scene>"), so the engine registers the scene by its name for scene loads.
// Needs the object model with AssetBundle, AssetBundleManifest and TextAsset registered
// and a started file system.

#include "Runtime/Utilities/Hash128.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;
class SerializedFileWriter;
class ZamoScript;
namespace Korvo
{
class GameObject;
}

struct ContentBundle
{
    // Assets made against the bundle's writer (which may map their references into other files),
    // each under its container key; destroyed once written. Entries with an empty key after a
    // keyed one are its parts (a prefab root's hierarchy, which goes with the root): loaded with it.
    using ObjectAssets = std::function<std::vector<std::pair<std::string, Object*>>(SerializedFileWriter& writer)>;

    std::string name;
    std::vector<std::pair<std::string, std::string>> textAssets; // asset name, text
    std::vector<std::string> dependencies;                       // direct, by bundle name
    bool variant = false;                                        // listed among the variant bundles
    std::string sceneName{};                                     // with the scene file: a scene bundle
    std::vector<uint8_t> sceneFile{};                            // a serialized scene file
    // Script assets by asset name: the engine objects of scriptable objects, written with their
    // script assets and destroyed with the bundle's other objects.
    std::vector<std::pair<std::string, Object*>> scriptAssets{};
    ObjectAssets objectAssets{};                                 // beside the text and script assets
    // Prefabs by asset name: each root game object with its hierarchy, under one container key
    // ("<asset>.prefab") whose preload range holds the scripts of its script components first and
    // then every object; destroyed once written.
    std::vector<std::pair<std::string, Korvo::GameObject*>> prefabs{};
    std::string objectIdentity{};                                // what they hold, for the version hash
};

struct ContentBundleSet
{
    std::map<std::string, Hash128> hashes; // by bundle name
    std::map<std::string, std::vector<uint8_t>> bytes; // the archive of each bundle, and of the manifest
};

// Every object under the game object, each game object followed by its components.
void CollectHierarchy(Korvo::GameObject& go, std::vector<Object*>& out);
// Gives each script object (component or asset) that has an instance but no script asset the
// asset of its class, found or made; the made ones go to `made`, for the caller to destroy after
// the objects.
void AttachScriptAssets(const std::vector<Object*>& objects, std::vector<ZamoScript*>& made);

// The container key of an asset: "assets/<bundle>/<asset>.txt" ("<asset>.asset" for a script
// asset), lower case.
std::string ContentAssetKey(const std::string& bundle, const std::string& asset, const char* extension = ".txt");
// The container key of a scene bundle's scene: "assets/<bundle>/<scene>.unity", as named (scene
// loads find the scene by that name).
std::string ContentSceneKey(const std::string& bundle, const std::string& scene);
// The path the engine gives a bundle's serialized file while the bundle is loaded
// ("archive:/CAB-<name hash>/CAB-<name hash>"): other files refer to its objects through it.
std::string ContentBundleFilePath(const std::string& bundle);
// The archive bytes of one bundle; empty (logged) on failure.
std::vector<uint8_t> MakeContentBundle(const ContentBundle& bundle, const std::string& scratchFolder);
// Every bundle and the manifest bundle (under manifestName, its asset "AssetBundleManifest"),
// written to the folder as files named after the bundles; a dependency that names no bundle stays
// in the manifest's lists as a name without a record. False (logged) on failure.
bool WriteContentBundles(const std::string& folder, const std::string& manifestName, const std::vector<ContentBundle>& bundles,
                         ContentBundleSet* out = nullptr);
