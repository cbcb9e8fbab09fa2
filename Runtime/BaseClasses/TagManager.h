#pragma once
// The tag manager (manager slot 2): tag names, the 32 layer names and the sorting layers.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <map>
#include <string>
#include <vector>

struct SortingLayerEntry
{
    std::string name;
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(TagManager, GlobalGameManager, 78)
    KORVO_DECLARE_SERIALIZE
public:
    enum
    {
        kFirstUserTag = 20000,
        kLastUserTag = 30000,
        kLayerCount = 32,
        kFirstUserLayer = 8,
    };

    TagManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TagManager() override;

    void Reset() override { RegisterDefaultTagsAndLayerMasks(); }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    virtual void Update() {}
    void ThreadedCleanup();

    void RegisterDefaultTagsAndLayerMasks();
    void RegisterTag(unsigned tag, const std::string& name);
    void RegisterLayer(unsigned layer, const std::string& name);

    // 0xFFFFFFFF for an unknown name.
    unsigned StringToTag(const std::string& name) const;
    const std::string& TagToString(unsigned tag) const;
    // -1 for an unknown name.
    int StringToLayer(const std::string& name) const;
    const std::string& LayerToString(unsigned layer) const;

    int GetSortingLayerUniqueIDFromName(const std::string& name) const;
    int GetSortingLayerValueFromUniqueID(int uniqueID) const;
    bool IsSortingLayerUniqueIDValid(int uniqueID) const;
    void AddDefaultLayerIfNeeded();
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RecomputeDefaultSortingLayerIndex();

    std::map<std::string, unsigned> m_StringToTag;
    std::map<unsigned, std::string> m_TagToString;
    std::map<std::string, unsigned> m_StringToLayer;
    std::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

TagManager& GetTagManager();
TagManager* GetTagManagerPtr();

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const bool reading = transfer.IsReading();
    if (reading)
        RegisterDefaultTagsAndLayerMasks();

    // A field absent from the data reads as an empty list, which registers nothing.
    std::vector<std::string> tags;
    if (!reading)
        for (const auto& entry : m_TagToString)
            if (entry.first >= kFirstUserTag && entry.first <= kLastUserTag)
                tags.push_back(entry.second);
    transfer.Transfer(tags, "tags", 0x800);
    if (reading)
    {
        unsigned next = kFirstUserTag;
        for (const std::string& name : tags)
            if (!name.empty())
                RegisterTag(next++, name);
    }

    if (reading && transfer.IsOldVersion(1))
    {
        for (int i = 0; i < kLayerCount; ++i)
        {
            std::string name;
            const std::string field = (i < kFirstUserLayer ? "Builtin Layer " : "User Layer ") + std::to_string(i);
            transfer.Transfer(name, field.c_str());
            if (i >= kFirstUserLayer)
                RegisterLayer(unsigned(i), name);
        }
    }
    else
    {
        std::vector<std::string> layers;
        if (!reading)
            layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", 0x800);
        if (reading)
            for (size_t i = kFirstUserLayer; i < layers.size() && i < size_t(kLayerCount); ++i)
                RegisterLayer(unsigned(i), layers[i]);
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if (reading)
    {
        AddDefaultLayerIfNeeded();
        RecomputeDefaultSortingLayerIndex();
    }
}

void RegisterClass_TagManager();
