#pragma once
// The shared data of procedural materials: SubstanceArchiveData (a package's bytes and its linked
// graphs kept for clones, held by the package asset and by every material that uses it) and
// SubstanceData (one linked graph and its kit handle, shared by the materials of one link).
// SubstanceArchive is the package asset's interface: an asset that hands out its archive data.

#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

typedef std::string KorvoStr;

// Budget indices of the kit's memory (GetProceduralMemoryBudget).
typedef int32_t ProceduralCacheSize;

class SubstanceArchiveData : public ThreadSharedObject
{
public:
    // Made under the substance label, with one reference; Release(kMemSubstance) frees it.
    static SubstanceArchiveData* Create(const void* packageBytes, size_t packageSize);
    SubstanceArchiveData(const void* packageBytes, size_t packageSize);
    ~SubstanceArchiveData() override;
    void Release() const { ThreadSharedObject::Release(kMemSubstance); }

    // A copy of the linked graph under name; false (with a warning) when one is stored already or
    // memory runs out.
    bool SaveLinkedBinaryData(const KorvoStr& name, const uint8_t* bytes, size_t size);
    bool IsCloneDataAvailable(const KorvoStr& name) const;
    const uint8_t* GetLinkedBinaryData(const KorvoStr& name) const;

    const char* GetPackageBytes() const { return m_PackageBytes; }
    size_t GetPackageSize() const { return m_PackageSize; }

    // State of the link in progress (worker thread).
    bool pushed = false;
    std::set<KorvoStr> pushedPrototypes;

private:
    std::map<KorvoStr, uint8_t*> m_LinkedCopies;
    char* m_PackageBytes = nullptr;
    size_t m_PackageSize = 0;
};

class SubstanceData
{
public:
    static SubstanceData* Create();
    void Init();
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // At 0: the system forgets it, the handle is released and the linked graph freed unless the
    // package owns it.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    void OnMaterialBeginLoading() { m_LoadingMaterials.fetch_add(1, std::memory_order_relaxed); }
    void OnMaterialFinishedLoading() { m_LoadingMaterials.fetch_sub(1, std::memory_order_relaxed); }
    int GetLoadingMaterials() const { return m_LoadingMaterials.load(std::memory_order_relaxed); }

    uint8_t* linkedGraph = nullptr;
    SubstanceHandle_* handle = nullptr;
    bool archiveOwned = false;
    ProceduralCacheSize activeCacheSize = 0;
    ProceduralCacheSize inactiveCacheSize = 4;

private:
    std::atomic<int> m_RefCount{0};
    std::atomic<int> m_LoadingMaterials{0};
};

// The package asset: whatever loads a package gives its archive data through this.
class SubstanceArchive : public NamedObject
{
    KORVO_DECLARE_OBJECT(SubstanceArchive, NamedObject, 184)
public:
    SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    virtual SubstanceArchiveData* GetArchiveData() = 0;
};

void RegisterClass_SubstanceArchive();

// A 32-byte aligned copy (label kMemSubstance) of a linked graph, zero-terminated past size; null
// when memory runs out.
uint8_t* CopySubstanceLinkedBytes(const uint8_t* bytes, size_t size);
