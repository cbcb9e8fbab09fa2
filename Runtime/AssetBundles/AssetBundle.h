#pragma once
// AssetBundle (class 142): the table of contents of one loaded bundle. Its assets by path, the run
// of preload-table objects each needs, the bundle's name and the bundles it depends on.
//
// m_NameContainer (assets by short name) and m_AssetLookup (asset instance ID -> its entry) are
// derived from m_Container after every transfer and never stored. A preload range that is negative
// or reaches past m_PreloadTable is dropped when they are rebuilt (the entry keeps an empty range
// and one warning is logged), so the lookups never index outside the table.
//
// No lock: the object is filled while its file is read and only read afterwards.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/Utilities/ConstantString.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class ArchiveStorageReader;

class AssetBundle : public NamedObject
{
    KORVO_DECLARE_OBJECT(AssetBundle, NamedObject, 142)
    KORVO_DECLARE_SERIALIZE
public:
    static const char* const kAssetBundleRootPath; // "archive:/"

    struct AssetInfo
    {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(preloadIndex, "preloadIndex");
            transfer.Transfer(preloadSize, "preloadSize");
            transfer.Transfer(asset, "asset");
        }
    };

    typedef std::multimap<std::string, AssetInfo> AssetMap;
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> range;

    AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // The entries that match a name: the exact key (ASCII lower-cased, "\" as "/"); for a name
    // without "/", the first key in key order whose file name equals it (names with an extension),
    // or every asset of that short name (names without one). Empty when nothing matches.
    range GetPathRange(const std::string& name) const;
    range GetAll() const { return range(m_Container.begin(), m_Container.end()); }
    // Appends the instance IDs of the asset's preload range; false (list untouched) when the
    // asset is not in the container.
    bool GetPreloadData(int instanceID, std::vector<int>& list) const;
    void BuildLookupAndNameContainerFromPathContainer();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetMap m_NameContainer;
    std::unordered_map<int, const AssetInfo*> m_AssetLookup;
    ArchiveStorageReader* m_ArchiveStorage = nullptr; // owned (one reference) and mounted while set
    std::string m_StorageFolder;
    bool m_StorageFolderIsCached = false;
    ConstantString m_AssetBundleName;
    std::vector<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    void TransferFields(SafeBinaryRead& transfer);
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

template <class TransferFunction>
void AssetBundle::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TransferFields(transfer);
    if constexpr (!TransferFunction::IsWriting() && !std::is_same_v<TransferFunction, ProxyTransfer>)
        BuildLookupAndNameContainerFromPathContainer();
}

// A name as the bundle lookups compare it: ASCII letters lower-cased, every "\\" turned into "/",
// other bytes unchanged.
std::string ToAssetBundleLookupName(const std::string& name);

// Hands back the folder that held a bundle's converted archive once nothing uses it: a download
// cache entry stops counting as loaded, any other folder (one in memory) is deleted with its
// content. Nothing for an empty path.
void ReleaseAssetBundleStorageFolder(const std::string& folder, bool cached);

void RegisterClass_AssetBundle();
