#include "Runtime/AssetBundles/AssetBundleManifest.h"

#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(AssetBundleManifest, false)
KORVO_IMPLEMENT_SERIALIZE(AssetBundleManifest)

namespace
{
template <class T, class Key>
bool SortByKeyKeepFirst(std::vector<T>& items, Key key)
{
    const auto less = [&](const T& a, const T& b) { return key(a) < key(b); };
    const auto same = [&](const T& a, const T& b) { return key(a) == key(b); };
    bool changed = false;
    if (!std::is_sorted(items.begin(), items.end(), less))
    {
        std::stable_sort(items.begin(), items.end(), less);
        changed = true;
    }
    auto end = std::unique(items.begin(), items.end(), same);
    if (end != items.end())
    {
        items.erase(end, items.end());
        changed = true;
    }
    return changed;
}

template <class T, class Key>
const T* FindByKey(const std::vector<T>& items, int index, Key key)
{
    auto it = std::lower_bound(items.begin(), items.end(), index, [&](const T& e, int k) { return key(e) < k; });
    return it != items.end() && key(*it) == index ? &*it : nullptr;
}
}

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(61);
}

AssetBundleManifest::~AssetBundleManifest() = default;

bool AssetBundleManifest::SortAndDeduplicate()
{
    const auto first = [](const auto& pair) { return pair.first; };
    bool changed = SortByKeyKeepFirst(AssetBundleInfos.items, first);
    changed |= SortByKeyKeepFirst(AssetBundleNames.items, first);
    changed |= SortByKeyKeepFirst(AssetBundlesWithVariant.items, [](int index) { return index; });
    return changed;
}

void AssetBundleManifest::RepairTablesAfterRead()
{
    if (SortAndDeduplicate())
        WarningString(Format("AssetBundleManifest '%s' lists its bundles out of order or more than once; the first "
                             "entry of each index is kept.",
                             GetName()));
}

const char* AssetBundleManifest::FindName(int index) const
{
    const auto* entry = FindByKey(AssetBundleNames.items, index, [](const auto& pair) { return pair.first; });
    return entry != nullptr && entry->second.c_str() != nullptr ? entry->second.c_str() : "";
}

const AssetBundleManifest::AssetBundleInfo* AssetBundleManifest::FindInfo(int index) const
{
    const auto* entry = FindByKey(AssetBundleInfos.items, index, [](const auto& pair) { return pair.first; });
    return entry != nullptr ? &entry->second : nullptr;
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& entry : AssetBundleNames)
        out.push_back(entry.second.c_str() != nullptr ? entry.second.c_str() : "");
    std::sort(out.begin(), out.end());
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const
{
    out.clear();
    for (int index : AssetBundlesWithVariant)
        out.push_back(FindName(index));
    std::sort(out.begin(), out.end());
}

int AssetBundleManifest::GetAssetBundleIndex(const std::string& name) const
{
    const std::string key = ToAssetBundleLookupName(name);
    for (const auto& entry : AssetBundleNames)
    {
        if (entry.second.c_str() != nullptr && key == entry.second.c_str())
            return entry.first;
    }
    return -1;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const
{
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
    {
        WarningString(Format("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str()));
        return Hash128();
    }
    const AssetBundleInfo* info = FindInfo(index);
    return info != nullptr ? info->AssetBundleHash.value : Hash128();
}

void AssetBundleManifest::CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    std::set<int> visited;
    CollectAllDependenciesRecursively(index, visited);
    visited.erase(index);
    for (int dependency : visited)
        out.push_back(FindName(dependency));
    std::sort(out.begin(), out.end());
}

// Each bundle is expanded once; an explicit stack keeps long chains off the thread's stack.
void AssetBundleManifest::CollectAllDependenciesRecursively(int index, std::set<int>& visited) const
{
    std::vector<std::pair<const AssetBundleInfo*, size_t>> stack;
    if (const AssetBundleInfo* info = FindInfo(index))
        stack.push_back({info, 0});
    while (!stack.empty())
    {
        auto& top = stack.back();
        const std::vector<int>& dependencies = top.first->AssetBundleDependencies.items;
        if (top.second == dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int dependency = dependencies[top.second++];
        if (!visited.insert(dependency).second)
            continue;
        if (const AssetBundleInfo* info = FindInfo(dependency))
            stack.push_back({info, 0});
    }
}
