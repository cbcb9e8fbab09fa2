#include "Runtime/Graphics/Substance/SubstanceData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <new>

Object* SubstanceArchive::PRODUCE(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }

void SubstanceArchive::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "SubstanceArchive", sizeof(SubstanceArchive), nullptr,
                          true);
}

void RegisterClass_SubstanceArchive()
{
    RegisterInitializeClassCallback(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, nullptr, nullptr,
                                    nullptr);
}

namespace
{
// A 32-byte aligned copy under the substance label, with a terminating zero past size.
uint8_t* CopyLinkedBytes(const uint8_t* bytes, size_t size)
{
    void* memory = malloc_internal(size + 1, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                   __LINE__);
    if (memory == nullptr)
        return nullptr;
    if (size != 0)
        std::memcpy(memory, bytes, size);
    static_cast<uint8_t*>(memory)[size] = 0;
    return static_cast<uint8_t*>(memory);
}
} // namespace

uint8_t* CopySubstanceLinkedBytes(const uint8_t* bytes, size_t size) { return CopyLinkedBytes(bytes, size); }

SubstanceArchiveData* SubstanceArchiveData::Create(const void* packageBytes, size_t packageSize)
{
    return KORVO_NEW(SubstanceArchiveData, kMemSubstance)(packageBytes, packageSize);
}

SubstanceArchiveData::SubstanceArchiveData(const void* packageBytes, size_t packageSize)
{
    if (packageBytes != nullptr && packageSize != 0)
    {
        m_PackageBytes = static_cast<char*>(KORVO_MALLOC(kMemSubstance, packageSize));
        std::memcpy(m_PackageBytes, packageBytes, packageSize);
        m_PackageSize = packageSize;
    }
}

SubstanceArchiveData::~SubstanceArchiveData()
{
    for (auto& copy : m_LinkedCopies)
        KORVO_FREE(kMemSubstance, copy.second);
    if (m_PackageBytes != nullptr)
        KORVO_FREE(kMemSubstance, m_PackageBytes);
}

bool SubstanceArchiveData::SaveLinkedBinaryData(const KorvoStr& name, const uint8_t* bytes, size_t size)
{
    if (m_LinkedCopies.count(name) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    uint8_t* copy = CopyLinkedBytes(bytes, size);
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    m_LinkedCopies[name] = copy;
    return true;
}

bool SubstanceArchiveData::IsCloneDataAvailable(const KorvoStr& name) const { return m_LinkedCopies.count(name) != 0; }

const uint8_t* SubstanceArchiveData::GetLinkedBinaryData(const KorvoStr& name) const
{
    auto found = m_LinkedCopies.find(name);
    return found != m_LinkedCopies.end() ? found->second : nullptr;
}

SubstanceData* SubstanceData::Create()
{
    void* memory = malloc_internal(sizeof(SubstanceData), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    SubstanceData* data = new (memory) SubstanceData();
    data->Init();
    return data;
}

void SubstanceData::Init()
{
    linkedGraph = nullptr;
    handle = nullptr;
    archiveOwned = false;
    activeCacheSize = 0;
    inactiveCacheSize = 4;
    m_RefCount.store(0);
    m_LoadingMaterials.store(0);
}

void SubstanceData::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
    {
        system->NotifySubstanceDataDestroyed(this);
        if (handle != nullptr)
            system->ReleaseSubstanceHandle(handle);
    }
    else if (handle != nullptr)
        substanceHandleRelease(handle);
    handle = nullptr;
    if (!archiveOwned && linkedGraph != nullptr)
        KORVO_FREE(kMemSubstance, linkedGraph);
    linkedGraph = nullptr;
    this->~SubstanceData();
    KORVO_FREE(kMemSubstance, this);
}
