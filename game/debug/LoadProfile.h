#pragma once
// The load-time profiler: one node per loading step (a bundle download, a server request, a scene
// load) with its start, middle and end on the real-time clock and a byte count, kept in the order
// the names were first recorded. Recording sites test `enabled` first; the log is text on demand.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Game
{
struct ProfileNode
{
    float startTime = 0;
    float middleTime = 0; // the start time until set
    float endTime = 0;
    int32_t byteCount = 0;

    // "start sep middle sep end sep bytes line-end".
    std::string ToString() const;
};

class LoadProfile
{
public:
    using Entry = ProfileNode;
    // Names to nodes in the order of each name's first insertion.
    class Nodes
    {
    public:
        using value_type = std::pair<std::string, ProfileNode>;
        using const_iterator = std::vector<value_type>::const_iterator;
        const_iterator begin() const { return m_Entries.begin(); }
        const_iterator end() const { return m_Entries.end(); }
        size_t size() const { return m_Entries.size(); }
        bool empty() const { return m_Entries.empty(); }
        size_t count(const std::string& name) const { return m_Index.count(name); }
        const_iterator find(const std::string& name) const;
        // std::out_of_range for an absent name.
        const ProfileNode& at(const std::string& name) const;

        ProfileNode* Find(const std::string& name);
        // The node under the name: replaced in its place, or appended.
        ProfileNode& Put(const std::string& name, const ProfileNode& node);
        void Clear();

    private:
        std::vector<value_type> m_Entries;
        std::unordered_map<std::string, size_t> m_Index;
    };

    static inline bool enabled = false;

    static void RecordStart(const std::string& name);
    static void RecordMiddle(const std::string& name);
    static void RecordBytes(const std::string& name, int64_t bytes);
    static void RecordEnd(const std::string& name);
    // The header, then one record per node: "name sep start sep middle sep end sep bytes line-end".
    static std::string GetLog();
    static const Nodes& Entries();
};
}
