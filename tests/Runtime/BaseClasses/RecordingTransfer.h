#pragma once
// A test-only transferer with the interface of the real ones: it records every field as
// "path type flags" and, when reading, plays back values prepared by the test.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"

#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class RecordingTransfer
{
public:
    RecordingTransfer(bool reading, int flags = 0, int storedVersion = -1)
        : m_Reading(reading), m_Flags(flags), m_StoredVersion(storedVersion)
    {
    }

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    int GetFlags() const { return m_Flags; }
    void SetVersion(int version) { m_Fields.push_back(Prefix() + "version " + std::to_string(version)); }
    bool IsOldVersion(int version) const { return m_StoredVersion == version; }
    bool IsVersionSmallerOrEqual(int version) const { return m_StoredVersion >= 0 && m_StoredVersion <= version; }
    void Align() { m_Fields.push_back(Prefix() + "align"); }

    template <class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        Record(name, TypeName(static_cast<T*>(nullptr)), metaFlags);
        Enter(name);
        TransferValue(data, name);
        Leave();
    }

    std::vector<std::string> m_Fields;
    std::map<std::string, bool> bools;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<std::string>> stringLists;
    std::vector<SortingLayerEntry> sortingLayers;
    bool hasSortingLayers = false;

private:
    static const char* TypeName(int*) { return "int"; }
    static const char* TypeName(unsigned*) { return "unsigned int"; }
    static const char* TypeName(uint16_t*) { return "UInt16"; }
    static const char* TypeName(int64_t*) { return "SInt64"; }
    static const char* TypeName(bool*) { return "bool"; }
    static const char* TypeName(std::string*) { return "string"; }
    static const char* TypeName(ConstantString*) { return "string"; }
    static const char* TypeName(Korvo::ComponentPair*) { return "pair"; }
    static const char* TypeName(SortingLayerEntry*) { return "SortingLayerEntry"; }
    static const char* TypeName(ImmediatePtr<Korvo::Component>*) { return "PPtr<Component>"; }
    static const char* TypeName(ImmediatePtr<Korvo::GameObject>*) { return "PPtr<GameObject>"; }
    template <class T>
    static const char* TypeName(std::vector<T>*) { return "vector"; }
    template <class T>
    static const char* TypeName(dynamic_array<T>*) { return "vector"; }

    template <class T>
    void TransferValue(T& data, const char*)
    {
        if constexpr (std::is_class_v<T>)
            data.Transfer(*this);
    }
    void TransferValue(bool& data, const char* name)
    {
        if (m_Reading && bools.count(name))
            data = bools[name];
    }
    void TransferValue(std::string& data, const char* name)
    {
        if (m_Reading && strings.count(name))
            data = strings[name];
    }
    void TransferValue(ConstantString& data, const char* name)
    {
        if (m_Reading && strings.count(name))
            data.assign(strings[name].c_str(), kMemString);
    }
    void TransferValue(std::vector<std::string>& data, const char* name)
    {
        if (m_Reading)
            data = stringLists.count(name) ? stringLists[name] : std::vector<std::string>();
        else
            stringLists[name] = data;
    }
    void TransferValue(std::vector<SortingLayerEntry>& data, const char*)
    {
        if (m_Reading && hasSortingLayers)
            data = sortingLayers;
        else if (!m_Reading)
            sortingLayers = data;
        if (!data.empty())
            data.front().Transfer(*this); // one element shows the element layout
    }
    template <class T>
    void TransferValue(dynamic_array<T>& data, const char*)
    {
        T element{};
        if (!data.empty())
            element = data[0];
        element.Transfer(*this); // one element shows the element layout
    }

    void Record(const char* name, const char* type, int flags)
    {
        std::string line = Prefix() + name + " " + type;
        if (flags != 0)
        {
            char hex[16];
            std::snprintf(hex, sizeof(hex), " 0x%x", flags);
            line += hex;
        }
        m_Fields.push_back(line);
    }
    std::string Prefix() const
    {
        std::string p;
        for (const std::string& s : m_Path)
            p += s + ".";
        return p;
    }
    void Enter(const char* name) { m_Path.push_back(name); }
    void Leave() { m_Path.pop_back(); }

    bool m_Reading;
    int m_Flags;
    int m_StoredVersion;
    std::vector<std::string> m_Path;
};
