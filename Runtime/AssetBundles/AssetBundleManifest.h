#pragma once
// AssetBundleManifest (class 290): the names of a set of bundles built together, which of them
// have variants, and each one's version hash and dependencies, all keyed by a bundle index.
//
// The three tables are vectors sorted by index with unique keys. They are stored that way, but
// the data comes from downloads: after every read they are sorted and duplicate indices dropped
// (the first kept, one warning logged), so the lookups by halving stay correct. Queries never
// change the tables; a dangling index gives an empty name or the zero hash.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/Hash128.h"

#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A vector that the map and set transferers fill in stream order (insert appends).
template <class T>
struct ManifestVector
{
    typedef T value_type;
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;
    std::vector<T> items;
    void insert(T element) { items.push_back(std::move(element)); }
    void clear() { items.clear(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
};

template <class K, class V>
struct ManifestPairVector : ManifestVector<std::pair<K, V>>
{
    typedef K key_type;
    typedef V mapped_type;
};

template <class T>
struct SerializeTraits<ManifestVector<T>> : SerializeTraitsMap<ManifestVector<T>, &Korvo::CommonString::gLiteral_set> {};
template <class K, class V>
struct SerializeTraits<ManifestPairVector<K, V>>
    : SerializeTraitsMap<ManifestPairVector<K, V>, &Korvo::CommonString::gLiteral_map> {};

class AssetBundleManifest : public NamedObject
{
    KORVO_DECLARE_OBJECT(AssetBundleManifest, NamedObject, 290)
    KORVO_DECLARE_SERIALIZE
public:
    struct AssetBundleInfo
    {
        SerializedHash128 AssetBundleHash;
        ManifestVector<int> AssetBundleDependencies; // in stored order

        static const char* GetTypeString() { return "AssetBundleInfo"; }
        static constexpr bool kMightContainPPtr = false;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(AssetBundleHash, "AssetBundleHash");
            transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
        }
    };

    AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;

    void GetAllAssetBundles(std::vector<std::string>& out) const;
    void GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const;
    // Lower-cases ASCII letters and turns "\" into "/" before comparing; -1 when absent.
    int GetAssetBundleIndex(const std::string& name) const;
    // The zero hash, with a warning, for a name the manifest does not list.
    Hash128 GetAssetBundleHash(const std::string& name) const;
    void CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const;
    void CollectAllDependenciesRecursively(int index, std::set<int>& visited) const;

    // Sorts the tables by index and drops duplicate indices; true when anything changed.
    bool SortAndDeduplicate();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ManifestPairVector<int, AssetBundleInfo> AssetBundleInfos;
    ManifestPairVector<int, ConstantString> AssetBundleNames;
    ManifestVector<int> AssetBundlesWithVariant;

private:
    void RepairTablesAfterRead();
    const char* FindName(int index) const;
    const AssetBundleInfo* FindInfo(int index) const;
};

template <class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;
    else
    {
        transfer.SetVersion(1);
        transfer.Transfer(AssetBundleNames, "AssetBundleNames");
        transfer.Transfer(AssetBundlesWithVariant, "AssetBundlesWithVariant");
        transfer.Transfer(AssetBundleInfos, "AssetBundleInfos");
        if constexpr (TransferFunction::IsReading())
            RepairTablesAfterRead();
    }
}

void RegisterClass_AssetBundleManifest();
