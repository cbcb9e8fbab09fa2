#pragma once
// ZamoScript (class 115): the asset that stands for one script class. It holds no code: it names
// the class by assembly, namespace and name, carries the class's execution order, and once awake
// holds the class's shared method cache.
//
// ZamoScriptManager is the index of script assets: the script list the script manager reads from
// the global managers file, plus every asset created at run time, ordered by instance ID.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializedHash128.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

struct ZamoScriptCache;

// Awake modes a script asset tells apart.
const int kDidLoadThreadedAwakeMode = 2;
const int kCreatedFromCodeAwakeMode = 4;

class ZamoScript : public TextAsset
{
    KORVO_DECLARE_OBJECT(ZamoScript, TextAsset, 115)
    KORVO_DECLARE_SERIALIZE
public:
    ZamoScript(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~ZamoScript() override;

    // Releases the method cache.
    void MainThreadCleanup() override;
    // Resolves the class unless the load ran on the loading thread (which did so already).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    const std::string& GetScriptClassName() const override { return m_ClassName; }
    // "Game.UI.Panel", or the class name alone without a namespace.
    std::string GetScriptFullClassName() const;
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash.value; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash.value = hash; }

    // The class of the method cache; null without a cache.
    ScriptingClass* GetClass() const;
    // The cache's script type; -1 without a cache.
    int GetScriptType() const;
    ZamoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Swaps the cache for the class's (possibly with a null class).
    void Rebuild(ScriptingClass* klass);
    // Looks the stored names up in the script runtime and rebuilds with the result.
    void RebuildFromAwake();

    void InitializeAndRegisterScript(const std::string& text, const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName, bool isEditorScript);
    // An empty text, the class's names, its assembly with ".dll", not an editor script.
    void InitializeAndRegisterScript(ScriptingClass* klass);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int m_ExecutionOrder = 0;
    SerializedHash128 m_PropertiesHash;
    ZamoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;

    void ConvertAssemblyIdentifier(const std::string& identifier);
};

void NoteScriptAssetsChanged();

template <class TransferFunction>
void ZamoScript::Transfer(TransferFunction& transfer)
{
    NoteScriptAssetsChanged(); // a read may give the asset other names
    transfer.SetVersion(4);
    NamedObject::Transfer(transfer); // the text of the text-asset base is not stored
    if constexpr (!std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
        transfer.Transfer(m_ClassName, "m_ClassName", 16); // a string pads itself to 4 bytes
        transfer.Transfer(m_Namespace, "m_Namespace", 16);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            std::string identifier = m_AssemblyName;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            ConvertAssemblyIdentifier(identifier);
        }
    }
}

// A new runtime asset for the class, registered and awake (its class resolved at once).
ZamoScript* CreateZamoScriptFromScriptingType(ScriptingClass* klass);

struct ZamoScriptInstanceIDLess
{
    bool operator()(const PPtr<ZamoScript>& a, const PPtr<ZamoScript>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};
using ZamoScriptSet = std::set<PPtr<ZamoScript>, ZamoScriptInstanceIDLess>;

class ZamoScriptManager
{
public:
    // Inserting an asset already present changes nothing.
    void RegisterRuntimeScript(ZamoScript& script);
    // The first asset, in instance-ID order, whose class name equals className exactly (namespace
    // not considered). References that no longer resolve leave the set on the way.
    ZamoScript* FindRuntimeScript(const std::string& className);
    // The first asset whose class is klass; null for a null class.
    ZamoScript* FindRuntimeScript(ScriptingClass* klass);

    // Handing out the set for changes counts as a change of the index.
    ZamoScriptSet& GetScripts();
    const ZamoScriptSet& GetScripts() const { return m_Scripts; }

private:
    template <class Match>
    ZamoScript* Find(Match match);
    // The answers of earlier searches, by key, while no script asset and no set entry has changed
    // since (ScriptAssetsChanged): a search then has nothing to load or prune on its way and finds
    // what it found before, so it is answered by one hash lookup.
    template <class Key, class Map, class Match>
    ZamoScript* FindRemembered(Map& map, const Key& key, Match match);
    ZamoScriptSet m_Scripts;
    uint32_t m_RememberedAt = 0;
    std::unordered_map<std::string, ZamoScript*> m_FoundByName;
    std::unordered_map<ScriptingClass*, ZamoScript*> m_FoundByClass;
};

// Counts the changes that can alter what a search of the index finds: registrations, changes of the
// set, a script asset's class or name changing, a script asset going away. Any thread.
void NoteScriptAssetsChanged();
uint32_t ScriptAssetsChanged();

// The script manager installs the index it holds; until then (and in tests) a process-wide one.
void SetZamoScriptManager(ZamoScriptManager* manager);
ZamoScriptManager& GetZamoScriptManager();

void RegisterClass_ZamoScript();
