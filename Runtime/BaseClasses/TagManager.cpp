#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/Logging/LogAssert.h"

KORVO_IMPLEMENT_CLASS(TagManager, false)
KORVO_IMPLEMENT_SERIALIZE(TagManager)

namespace
{
const std::string s_Empty;
}

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

TagManager::~TagManager()
{
    ThreadedCleanup();
}

void TagManager::ThreadedCleanup()
{
    m_StringToTag.clear();
    m_TagToString.clear();
    m_StringToLayer.clear();
    for (std::string& name : m_LayerNames)
        name.clear();
}

void TagManager::RegisterDefaultTagsAndLayerMasks()
{
    ThreadedCleanup();
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0});
    m_DefaultSortingLayerIndex = 0;

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

void TagManager::RegisterTag(unsigned tag, const std::string& name)
{
    if (!m_StringToTag.insert(std::make_pair(name, tag)).second && !name.empty())
        DebugStringToFile(("Default GameObject Tag: " + name + " already registered").c_str(), 0, "", __LINE__,
                          kModeLog, GetInstanceID());
    if (!m_TagToString.insert(std::make_pair(tag, name)).second)
        DebugStringToFile(("Default GameObject Tag for name: " + name + " already registered").c_str(), 0, "", __LINE__,
                          kModeLog, GetInstanceID());
}

void TagManager::RegisterLayer(unsigned layer, const std::string& name)
{
    if (layer >= unsigned(kLayerCount))
        return;
    if (!m_StringToLayer.insert(std::make_pair(name, layer)).second && !name.empty())
        DebugStringToFile(("Default GameObject BitMask: " + name + " already registered").c_str(), 0, "", __LINE__,
                          kModeLog, GetInstanceID());
    if (!m_LayerNames[layer].empty())
        DebugStringToFile(("Default GameObject BitMask for name: " + name + " already registered").c_str(), 0, "",
                          __LINE__, kModeLog, GetInstanceID());
    else
        m_LayerNames[layer] = name;
}

unsigned TagManager::StringToTag(const std::string& name) const
{
    auto it = m_StringToTag.find(name);
    return it != m_StringToTag.end() ? it->second : 0xFFFFFFFFu;
}

const std::string& TagManager::TagToString(unsigned tag) const
{
    auto it = m_TagToString.find(tag);
    return it != m_TagToString.end() ? it->second : s_Empty;
}

int TagManager::StringToLayer(const std::string& name) const
{
    auto it = m_StringToLayer.find(name);
    return it != m_StringToLayer.end() ? int(it->second) : -1;
}

const std::string& TagManager::LayerToString(unsigned layer) const
{
    if (layer >= unsigned(kLayerCount))
    {
        ErrorString("Layer index out of bounds");
        return s_Empty;
    }
    return m_LayerNames[layer];
}

int TagManager::GetSortingLayerUniqueIDFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return int(entry.uniqueID);
    return 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(int uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (int(m_SortingLayers[i].uniqueID) == uniqueID)
            return int(i) - m_DefaultSortingLayerIndex;
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(int uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (int(entry.uniqueID) == uniqueID)
            return true;
    return false;
}

void TagManager::AddDefaultLayerIfNeeded()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0});
}

void TagManager::RecomputeDefaultSortingLayerIndex()
{
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = int(i);
            return;
        }
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromContext(kTagManager));
}

TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}
