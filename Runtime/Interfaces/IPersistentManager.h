#pragma once
// The persistent manager as the core runtime sees it: path names mapped to serialized files, objects
// read on demand by instance ID. The serialized-file layer installs its manager with
// SetPersistentManagerFactory; until it does, InitPathNamePersistentManager creates the null one,
// which knows no files: every lookup answers "nothing there" and every load fails.

#include <map>
#include <string>

class Object;

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1,
};

class IPersistentManager
{
public:
    virtual ~IPersistentManager() {}

    // Every later request for `from` opens `to` instead.
    virtual void SetPathRemap(const std::string& from, const std::string& to) { m_Remaps[from] = to; }
    // The remapped path, or the path itself.
    virtual std::string RemapPath(const std::string& path) const
    {
        auto it = m_Remaps.find(path);
        return it == m_Remaps.end() ? path : it->second;
    }

    // The object of a loaded instance ID, read from its file when needed; null when none.
    virtual Object* ReadObject(int instanceID, int awakeMode) { return nullptr; }
    virtual Object* PreallocateObjectThreaded(int instanceID) { return nullptr; }
    virtual Object* GetPartiallyLoadedObject(int instanceID) { return nullptr; }
    virtual bool IsObjectAvailable(int instanceID) { return false; }
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) {}
    // 0 (no object) when the path is unknown to this manager.
    virtual int GetInstanceIDFromPathAndFileID(const std::string& path, long long fileID) { return 0; }
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count) {}
    // Non-zero on failure.
    virtual int LoadFileCompletely(const std::string& path) { return 1; }
    virtual void DoneLoadingManagers() {}
    // Reads the object's state again from its file and awakens it; false when it has no file.
    virtual bool ReloadFromDisk(Object& object) { return false; }

private:
    std::map<std::string, std::string> m_Remaps;
};

typedef IPersistentManager* (*PersistentManagerFactory)();
// Installs the factory InitPathNamePersistentManager uses (null: the null manager).
void SetPersistentManagerFactory(PersistentManagerFactory factory);

// Creates the manager; called once by the engine start before any file is opened.
void InitPathNamePersistentManager();
IPersistentManager& GetPersistentManager();
IPersistentManager* GetPersistentManagerPtr();
void CleanupPersistentManager();
