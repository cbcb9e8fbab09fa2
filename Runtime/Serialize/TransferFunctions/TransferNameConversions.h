#pragma once
// Old field names: for (type name, current field name) the set of names the field was stored
// under before. The tolerant reader falls back to them when a field is not found by its own name.
//
// The global table takes the engine classes' renames during engine initialisation and the former
// names of script fields whenever a script class's commands are built, which may be on the loading
// thread while another reads: it is guarded by a reader-writer lock, and a lookup's result is used
// under a GlobalNameConversionsReader.

#include <cstring>
#include <map>
#include <set>
#include <shared_mutex>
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
    // As Add, keeping copies of the names whatever the table's setting (names that do not live as
    // long as the table).
    void AddCopies(const char* typeName, const char* oldName, const char* newName);
    const OldNames* Find(const char* typeName, const char* name) const;

private:
    const char* Keep(const char* text, bool copyText);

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
// The global table; a lookup in it is made under a GlobalNameConversionsReader.
const AllowNameConversions* GetGlobalAllowNameConversions();
// Adds a former name of a script field under the class read: the names are copied.
void RegisterScriptFieldFormerName(const char* className, const char* oldName, const char* fieldName);

// Holds the global table's read lock: its sets stay valid while the reader lives.
class GlobalNameConversionsReader
{
public:
    GlobalNameConversionsReader();
    const AllowNameConversions::OldNames* Find(const char* typeName, const char* name) const;

private:
    std::shared_lock<std::shared_mutex> m_Lock;
};

// Creates the global table with the engine classes' renamed fields; the static registry runs them.
void InitializeGlobalNameConversion();
void CleanupGlobalNameConversion();
