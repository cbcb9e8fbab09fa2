#include "tools/content/ContentBundles.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// FNV-1a over the text, twice with different offsets: 128 bits, never all zero.
Hash128 ContentHash(const std::string& text)
{
    uint64_t a = 1469598103934665603ull, b = 1099511628211ull ^ 0x9E3779B97F4A7C15ull;
    for (unsigned char c : text)
    {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 0x100000001B3ull + 7;
    }
    return Hash128(a | 1, b);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A bundle named with folders ("audio/intro") goes into those folders, made as needed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        ErrorString(("Writing the bundle file '" + path + "' failed.").c_str());
    return bool(out);
}

// The archive of serialized files, stored in that order, each a node of its own.
std::vector<uint8_t> Archive(const std::vector<std::pair<std::string, const dynamic_array<uint8_t>*>>& files,
                             const std::string& scratch)
{
    ArchiveStorageCreator creator;
    const std::string& first = files.front().first;
    const std::string path = scratch + "/" + first + ".archive";
    bool ok = creator.Initialize(path.c_str(), false, false) && creator.BeginBlock(kCompressionNone, kCompressionLevelNone, 131072);
    uint64_t offset = 0;
    for (const auto& [node, file] : files)
    {
        ok = ok && creator.AppendData(file->data(), file->size()) &&
             creator.AppendRawNode(node.c_str(), ArchiveStorageHeader::kNodeSerializedFile, offset, file->size());
        offset += file->size();
    }
    ok = ok && creator.Finalize();
    std::vector<uint8_t> bytes = ok ? ReadFile(path) : std::vector<uint8_t>();
    std::remove(path.c_str());
    if (bytes.empty())
        ErrorString(("The content bundle " + first + " could not be written.").c_str());
    return bytes;
}

std::string CabName(const std::string& name) { return "CAB-" + Hash128ToString(ContentHash("cab:" + name)); }

// The bundle object and the assets it lists, written and then destroyed; a scene bundle's scene
// file follows the bundle's file in the archive.
std::vector<uint8_t> WriteBundle(const std::string& name, std::vector<std::pair<std::string, Object*>> assets,
                                 const std::vector<std::string>& dependencies, const std::string& scratch,
                                 const ContentBundle* scene = nullptr, const ContentBundle* content = nullptr)
{
    SerializedFileWriter writer;
    if (content != nullptr && content->objectAssets)
        for (auto& entry : content->objectAssets(writer))
            assets.push_back(std::move(entry));
    // Each prefab's objects, its scripts (once each, in the order of their components) first.
    struct Prefab
    {
        std::string key;
        Korvo::GameObject* root;
        std::vector<ZamoScript*> scripts;
        std::vector<Object*> objects;
    };
    std::vector<Prefab> prefabs;
    std::vector<ZamoScript*> madeScripts;
    if (content != nullptr)
        for (const auto& [assetName, root] : content->prefabs)
        {
            Prefab prefab{ContentAssetKey(name, assetName, ".prefab"), root, {}, {}};
            CollectHierarchy(*root, prefab.objects);
            AttachScriptAssets(prefab.objects, madeScripts);
            for (Object* object : prefab.objects)
                if (object->IsDerivedFrom(kScriptBehaviourClassID))
                    if (ZamoScript* script = static_cast<ViroZizuvadez*>(object)->GetScript();
                        script != nullptr && std::find(prefab.scripts.begin(), prefab.scripts.end(), script) == prefab.scripts.end())
                        prefab.scripts.push_back(script);
            prefabs.push_back(std::move(prefab));
        }
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    bundle->SetName(name.c_str());
    // An entry without a key is a part of the keyed asset before it (a prefab's objects): in that
    // asset's preload range, after the range's scripts, but not in the container.
    const auto scriptOf = [](Object* object) {
        auto* behaviour = dynamic_cast<ViroZizuvadez*>(object);
        return behaviour != nullptr ? static_cast<ZamoScript*>(behaviour->GetScript()) : nullptr;
    };
    for (size_t first = 0; first < assets.size();)
    {
        size_t end = first + 1;
        while (end < assets.size() && assets[end].first.empty())
            ++end;
        // A script asset preloads its script first, so the object finds its class as it loads.
        AssetBundle::AssetInfo info;
        info.preloadIndex = int(bundle->m_PreloadTable.size());
        std::vector<ZamoScript*> scripts;
        for (size_t i = first; i < end; ++i)
            if (ZamoScript* script = scriptOf(assets[i].second); script != nullptr && std::find(scripts.begin(), scripts.end(), script) == scripts.end())
            {
                scripts.push_back(script);
                bundle->m_PreloadTable.push_back(PPtr<Object>(script));
            }
        for (size_t i = first; i < end; ++i)
            bundle->m_PreloadTable.push_back(PPtr<Object>(assets[i].second));
        info.preloadSize = int(bundle->m_PreloadTable.size()) - info.preloadIndex;
        info.asset = PPtr<Object>(assets[first].second);
        bundle->m_Container.emplace(assets[first].first, info);
        first = end;
    }
    for (const Prefab& prefab : prefabs)
    {
        AssetBundle::AssetInfo info;
        info.preloadIndex = int(bundle->m_PreloadTable.size());
        info.preloadSize = int(prefab.scripts.size() + prefab.objects.size());
        for (ZamoScript* script : prefab.scripts)
            bundle->m_PreloadTable.push_back(PPtr<Object>(script));
        for (Object* object : prefab.objects)
            bundle->m_PreloadTable.push_back(PPtr<Object>(object));
        info.asset = PPtr<Object>(prefab.root);
        bundle->m_Container.emplace(prefab.key, info);
    }
    bundle->m_AssetBundleName.assign(name.c_str(), kMemDefault);
    for (const std::string& dependency : dependencies)
        bundle->m_Dependencies.push_back(ConstantString(dependency.c_str(), kMemDefault));
    bundle->m_RuntimeCompatibility = 1;
    if (scene != nullptr)
    {
        bundle->m_IsStreamedSceneAssetBundle = true;
        AssetBundle::AssetInfo info;
        bundle->m_Container.emplace(ContentSceneKey(name, scene->sceneName), info);
    }

    writer.AddObject(*bundle, 1);
    int64_t pathID = 2;
    // A script asset's script goes first, under its own path and with its own script type.
    std::map<ZamoScript*, int> scriptTypes;
    auto scriptTypeOf = [&](ZamoScript* script) {
        auto known = scriptTypes.find(script);
        if (known == scriptTypes.end())
        {
            const int64_t scriptPath = pathID++;
            writer.AddObject(*script, scriptPath);
            known = scriptTypes.emplace(script, writer.AddScriptType(0, scriptPath)).first;
        }
        return known->second;
    };
    for (const auto& entry : assets)
    {
        ZamoScript* script = scriptOf(entry.second);
        if (script == nullptr)
        {
            writer.AddObject(*entry.second, pathID++);
            continue;
        }
        const int scriptType = scriptTypeOf(script);
        writer.AddObject(*entry.second, pathID++, scriptType);
    }
    for (const Prefab& prefab : prefabs)
    {
        for (ZamoScript* script : prefab.scripts)
            scriptTypeOf(script);
        for (Object* object : prefab.objects)
        {
            ZamoScript* script = object->IsDerivedFrom(kScriptBehaviourClassID) ? static_cast<ViroZizuvadez*>(object)->GetScript() : nullptr;
            writer.AddObject(*object, pathID++, script != nullptr ? scriptTypeOf(script) : -1);
        }
    }
    dynamic_array<uint8_t> file;
    const bool written = writer.Write(file);
    // A prefab's hierarchy goes as a whole with its root, after the assets it refers to.
    const auto inHierarchy = [](Object* object) {
        const auto* component = dynamic_cast<Korvo::Component*>(object);
        return dynamic_cast<Korvo::GameObject*>(object) != nullptr || (component != nullptr && component->GetGameObjectPtr() != nullptr);
    };
    std::vector<Korvo::GameObject*> roots;
    for (const auto& [key, asset] : assets)
        if (auto* root = dynamic_cast<Korvo::GameObject*>(asset); root != nullptr && !key.empty())
            roots.push_back(root);
    for (const auto& [key, asset] : assets)
        if (!inHierarchy(asset))
            DestroySingleObject(asset);
    for (Korvo::GameObject* root : roots)
        DestroyObjectHighLevel(root);
    // The prefabs go before the scripts made for them, so no component outlives its script.
    for (const Prefab& prefab : prefabs)
        DestroyObjectHighLevel(prefab.root);
    for (ZamoScript* script : madeScripts)
        DestroySingleObject(script);
    DestroySingleObject(bundle);
    if (!written)
        return std::vector<uint8_t>();
    if (scene == nullptr)
        return Archive({{CabName(name), &file}}, scratch);
    const std::string node = "BuildPlayer-" + scene->sceneName;
    dynamic_array<uint8_t> sceneFile;
    sceneFile.assign(scene->sceneFile.data(), scene->sceneFile.data() + scene->sceneFile.size());
    return Archive({{node + ".sharedAssets", &file}, {node, &sceneFile}}, scratch);
}
}

std::string ContentAssetKey(const std::string& bundle, const std::string& asset, const char* extension)
{
    std::string key = "assets/" + bundle + "/" + asset + extension;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string ContentBundleFilePath(const std::string& bundle)
{
    const std::string cab = CabName(bundle);
    return "archive:/" + cab + "/" + cab;
}

std::string ContentSceneKey(const std::string& bundle, const std::string& scene)
{
    return "assets/" + bundle + "/" + scene + ".unity";
}

std::vector<uint8_t> MakeContentBundle(const ContentBundle& bundle, const std::string& scratchFolder)
{
    if (!bundle.sceneFile.empty())
    {
        if (bundle.sceneName.empty() || !bundle.textAssets.empty() || !bundle.scriptAssets.empty() || bundle.objectAssets ||
            !bundle.prefabs.empty())
        {
            ErrorString(("The scene bundle " + bundle.name + " needs a scene name and holds no other assets.").c_str());
            return std::vector<uint8_t>();
        }
        return WriteBundle(bundle.name, {}, bundle.dependencies, scratchFolder, &bundle);
    }
    std::vector<std::pair<std::string, Object*>> assets;
    for (const auto& [assetName, text] : bundle.textAssets)
    {
        TextAsset* asset = ProduceObject<TextAsset>();
        asset->SetName(assetName.c_str());
        asset->SetScriptDontDirty(text);
        assets.emplace_back(ContentAssetKey(bundle.name, assetName), asset);
    }
    for (const auto& [assetName, asset] : bundle.scriptAssets)
        assets.emplace_back(ContentAssetKey(bundle.name, assetName, ".asset"), asset);
    return WriteBundle(bundle.name, std::move(assets), bundle.dependencies, scratchFolder, nullptr, &bundle);
}

bool WriteContentBundles(const std::string& folder, const std::string& manifestName, const std::vector<ContentBundle>& bundles,
                         ContentBundleSet* out)
{
    ContentBundleSet set;
    AssetBundleManifest* manifest = ProduceObject<AssetBundleManifest>();
    manifest->SetName("AssetBundleManifest");
    std::map<std::string, int> indices;
    auto indexOf = [&](const std::string& name) {
        auto found = indices.find(name);
        if (found != indices.end())
            return found->second;
        const int index = int(indices.size());
        indices.emplace(name, index);
        manifest->AssetBundleNames.insert({index, ConstantString(name.c_str(), kMemDefault)});
        return index;
    };
    for (const ContentBundle& bundle : bundles)
        indexOf(bundle.name);
    bool ok = true;
    for (const ContentBundle& bundle : bundles)
    {
        std::vector<uint8_t> bytes = MakeContentBundle(bundle, folder);
        ok = ok && !bytes.empty() && WriteFile(folder + "/" + bundle.name, bytes);
        std::string identity = bundle.name;
        for (const auto& [assetName, text] : bundle.textAssets)
            identity += "|" + assetName + "=" + text;
        for (const auto& [assetName, asset] : bundle.scriptAssets)
            identity += "|script:" + assetName;
        for (const auto& [assetName, root] : bundle.prefabs)
            identity += "|prefab:" + assetName;
        if (!bundle.objectIdentity.empty())
            identity += "|objects:" + bundle.objectIdentity;
        if (!bundle.sceneFile.empty())
            identity += "|scene:" + bundle.sceneName + "=" + std::string(bundle.sceneFile.begin(), bundle.sceneFile.end());
        const Hash128 hash = ContentHash(identity);
        AssetBundleManifest::AssetBundleInfo info;
        info.AssetBundleHash.value = hash;
        for (const std::string& dependency : bundle.dependencies)
            info.AssetBundleDependencies.items.push_back(indexOf(dependency));
        manifest->AssetBundleInfos.insert({indexOf(bundle.name), info});
        if (bundle.variant)
            manifest->AssetBundlesWithVariant.items.push_back(indexOf(bundle.name));
        set.hashes[bundle.name] = hash;
        set.bytes[bundle.name] = std::move(bytes);
    }
    std::vector<uint8_t> manifestBytes = WriteBundle(manifestName, {{"assetbundlemanifest", manifest}}, {}, folder);
    ok = ok && !manifestBytes.empty() && WriteFile(folder + "/" + manifestName, manifestBytes);
    set.bytes[manifestName] = std::move(manifestBytes);
    if (out)
        *out = std::move(set);
    return ok;
}

void CollectHierarchy(Korvo::GameObject& go, std::vector<Object*>& out)
{
    out.push_back(&go);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        out.push_back(&go.GetComponentAtIndex(i));
    Transform* transform = go.QueryComponent<Transform>();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        CollectHierarchy(transform->GetChild(i).GetGameObject(), out);
}

void AttachScriptAssets(const std::vector<Object*>& objects, std::vector<ZamoScript*>& made)
{
    for (Object* object : objects)
    {
        auto* behaviour = object->IsDerivedFrom(kScriptBehaviourClassID) ? static_cast<::ViroZizuvadez*>(object) : nullptr;
        if (behaviour == nullptr || behaviour->GetScript().Resolve() != nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingClass* klass = behaviour->GetInstance()->GetScriptingClass();
        ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(klass);
        if (script == nullptr)
        {
            script = CreateZamoScriptFromScriptingType(klass);
            if (script == nullptr)
                continue;
            made.push_back(script);
        }
        behaviour->SetScript(PPtr<ZamoScript>(script), behaviour->GetInstance());
    }
}
