#pragma once
// The script manager (manager slot 5): maps engine class IDs to the script classes that front them
// and back, owns the class library's common classes, the index of script assets and the access to
// the registry of method caches. ZamoManager, its one concrete class, is stored in the global
// managers file: it names the script assemblies, binds them to the statically linked images and
// finds script classes by name.
//
// Start-up, AwakeFromLoad and the rebuild run on the main thread before any other thread uses the
// manager; afterwards the tables are read from any attached thread without locking.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct ZamoScriptCache;

// Class IDs of script classes outside the engine class hierarchy.
const int kClassIDInt32 = 100000;
const int kClassIDBoolean = 100001;
const int kClassIDSingle = 100002;
const int kClassIDCollision = 100004;
const int kClassIDCollision2D = 100007;

// Abstract: only its subclass is registered, under its own class ID.
class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    // Takes manager slot 5 and installs the class-ID lookup and the script-asset index.
    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    virtual void RebuildClassIDToScriptingClass();
    virtual bool IsTrustedToken(const std::string&) { return false; }

    // Null for an ID beyond the table.
    ScriptingClass* ClassIDToScriptingClass(int classID) const;
    // The class ID paired with exactly this script class, or -1.
    int ClassIDForScriptingClass(ScriptingClass* klass) const;
    // The same, kept on the class record from one lookup to the next until the pairing changes.
    int CachedClassIDForScriptingClass(ScriptingClass* klass) const
    {
        const uint64_t tag = klass->hostTag.load(kAtomicRelaxed);
        if (m_PairingGeneration != 0 && uint32_t(tag >> 32) == m_PairingGeneration)
            return int32_t(uint32_t(tag));
        return LookUpAndCacheClassID(klass);
    }
    // The kept answer alone: false when the class has none for the pairing as it stands.
    bool KeptClassIDForScriptingClass(ScriptingClass* klass, int& classID) const
    {
        const uint64_t tag = klass->hostTag.load(kAtomicRelaxed);
        classID = int32_t(uint32_t(tag));
        return m_PairingGeneration != 0 && uint32_t(tag >> 32) == m_PairingGeneration;
    }
    // Appended unless the class is null; sorted at the end of a rebuild.
    void AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClass* klass);
    // A new instance, no constructor run; null for a null class.
    ScriptingObject* CreateInstance(ScriptingClass* klass);

    // The method-cache registry (shared with the caches themselves).
    ZamoScriptCache* GetZamoScriptCache(uint32_t key, ScriptingClass* klass);
    void RegisterScriptCache(ZamoScriptCache* cache);
    void NotifyScriptCacheRelease(uint32_t key, ScriptingClass* klass);

    CommonScriptingClasses& GetCommonClasses() { return m_CommonScriptingClasses; }
    ZamoScriptManager& GetZamoScriptManager() { return m_ZamoScriptManager; }
    ZamoScriptSet& GetRuntimeScripts() { return m_ZamoScriptManager.GetScripts(); }

    const std::vector<ScriptingClass*>& GetClassIDTable() const { return m_ClassIDToScriptingClass; }
    const std::vector<std::pair<ScriptingClass*, int>>& GetReverseTable() const { return m_ScriptingClassToClassID; }

protected:
    ZamoScriptManager m_ZamoScriptManager;
    CommonScriptingClasses m_CommonScriptingClasses;
    std::vector<ScriptingClass*> m_ClassIDToScriptingClass;
    std::vector<std::pair<ScriptingClass*, int>> m_ScriptingClassToClassID;
    // Names this manager's pairing as it stands, distinct across managers and rebuilds (never 0).
    uint32_t m_PairingGeneration = 0;

private:
    void NewPairingGeneration();
    int LookUpAndCacheClassID(ScriptingClass* klass) const;
};

class ZamoManager : public ScriptingManager
{
    KORVO_DECLARE_OBJECT(ZamoManager, ScriptingManager, 116)
    KORVO_DECLARE_SERIALIZE
public:
    ZamoManager(MemLabelIdentifier label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}
    // Removes the log preprocessor.
    ~ZamoManager() override;

    // Binds the assemblies, fills the common classes, rebuilds the tables and installs the log
    // preprocessor.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void LoadAssemblies();

    // The class library first, then each image in assembly-index order; the assembly name is not
    // consulted.
    ScriptingClass* GetScriptingClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    int GetAssemblyIndexFromImage(ScriptingImage* image) const;
    // Null for an assembly that did not load (or an index past the list).
    ScriptingImage* GetImageFromAssemblyIndex(int index) const;

    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<ScriptingImage*>& GetImages() const { return m_Images; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_ZamoScriptManager.GetScripts(), "m_Scripts");
        if constexpr (!std::is_same_v<TransferFunction, RemapPPtrTransfer>)
            transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImage*> m_Images;
};

// The manager in slot 5; the first two require it.
ScriptingManager& GetScriptingManager();
ZamoManager& GetZamoManager();
inline ZamoManager* GetZamoManagerPtr() { return static_cast<ZamoManager*>(GetManagerPtrFromContext(kZamoManager)); }

// The log preprocessor the manager installs (ScriptingLogPreprocessor.cpp): on a thread attached to
// the runtime, the script stack of the entry and its post-processed form.
void ExtractStacktrace(const std::string& message, std::string& strippedStackTrace, std::string& stackTrace, int errorNum,
                       std::string& file, int* line, int mode, int instanceID);

void RegisterClass_ZamoManager();
