#pragma once
// Old field names: for (type name, current field name) the set of names the field was stored
// under before. The tolerant reader falls back to them when a field is not found by its own name.
//
// The global table is filled during engine initialisation and only read afterwards, so lookups
// take no lock.

#include <cstring>
#include <map>
#include <set>
#include <utility>

struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

struct smaller_cstring_pair
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = strcmp(a.first, b.first);
        return first != 0 ? first < 0 : strcmp(a.second, b.second) < 0;
    }
};

class AllowNameConversions
{
public:
    typedef std::set<const char*, smaller_cstring> OldNames;

    // copyNames: the table keeps its own copies of the names it is given.
    explicit AllowNameConversions(bool copyNames = false) : m_CopyNames(copyNames) {}
    ~AllowNameConversions();
    AllowNameConversions(const AllowNameConversions&) = delete;
    AllowNameConversions& operator=(const AllowNameConversions&) = delete;

    void Add(const char* typeName, const char* oldName, const char* newName);
    const OldNames* Find(const char* typeName, const char* name) const;

private:
    const char* Keep(const char* text);

    std::map<std::pair<const char*, const char*>, OldNames, smaller_cstring_pair> m_Table;
    std::set<const char*, smaller_cstring> m_Copies;
    bool m_CopyNames;
};

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName,
                                 const char* newName);
// The old names of (typeName, name), or null (also for a null table).
const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* name);
const AllowNameConversions* GetGlobalAllowNameConversions();

// Creates the global table with the engine classes' renamed fields; the static registry runs them.
void InitializeGlobalNameConversion();
void CleanupGlobalNameConversion();
