#pragma once
// What the bundle loads share: the compatibility tests, the prefixes under which a bundle's files
// are mounted, the synchronous loads of named assets (with their forced preloading) and the scene
// names of a scene bundle.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/AssetBundles/AssetBundle.h"

#include <string>
#include <vector>

class Object;

// False, with the reason in `error`, for a bundle built for an incompatible runtime.
bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error);
// For a serialized file already loaded by the persistent manager (whose lock the caller holds):
// a file with type trees passes; otherwise every type's stored hash must equal this build's.
bool TestAssetBundleCompatibility(const std::string& path, const std::string& name, std::string& error);

// "CAB..." and "CustomAssetBundle..." give the path and "/"; "BuildPlayer..." its file name
// without extension and "/"; anything else "".
std::string GetAssetBundlePrefix(const std::string& path);
// "archive:/" followed by the prefix.
std::string GetAbsoluteAssetBundlePrefix(const std::string& path);
void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths);

// The first asset of the name whose script wrapper's class is the type's class or derives from it.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingObject* scriptType);
// Every such asset; an empty name takes the whole bundle.
void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingObject* scriptType,
                                          std::vector<Object*>& out);
// Loads the objects of an entry's preload range and their closure (only the scripts when asked).
void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly);

// For a scene bundle, the file name without extension of each container key, in key order.
void GetAllSceneNamesFromAssetBundle(AssetBundle* bundle, std::vector<std::string>& out);
