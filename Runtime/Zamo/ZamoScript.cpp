#include "Runtime/Zamo/ZamoScript.h"

#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

KORVO_IMPLEMENT_CLASS(ZamoScript, false)
KORVO_IMPLEMENT_SERIALIZE(ZamoScript)

namespace
{
AtomicWord<uint32_t> s_ScriptAssetsChanged{1};
}

void NoteScriptAssetsChanged()
{
    // Never 0, the value of an index that remembers nothing.
    if (s_ScriptAssetsChanged.fetch_add(1, kAtomicRelaxed) + 1 == 0)
        s_ScriptAssetsChanged.fetch_add(1, kAtomicRelaxed);
}

uint32_t ScriptAssetsChanged() { return s_ScriptAssetsChanged.load(kAtomicRelaxed); }

ZamoScript::~ZamoScript()
{
    NoteScriptAssetsChanged();
    if (m_ScriptCache)
        m_ScriptCache->Release();
}

void ZamoScript::MainThreadCleanup()
{
    NoteScriptAssetsChanged();
    if (m_ScriptCache)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    TextAsset::MainThreadCleanup();
}

void ZamoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeFromLoad(mode);
    if ((int(mode) & kDidLoadThreadedAwakeMode) == 0)
        RebuildFromAwake();
}

void ZamoScript::AwakeFromLoadThreaded() { RebuildFromAwake(); }

std::string ZamoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

ScriptingClass* ZamoScript::GetClass() const { return m_ScriptCache ? m_ScriptCache->klass : nullptr; }

int ZamoScript::GetScriptType() const { return m_ScriptCache ? int(m_ScriptCache->scriptType) : kScriptTypeNotInitialized; }

void ZamoScript::Rebuild(ScriptingClass* klass)
{
    NoteScriptAssetsChanged();
    ZamoScriptCache* previous = m_ScriptCache;
    m_ScriptCache = nullptr;
    if (previous)
        previous->Release();
    m_ScriptCache = AcquireZamoScriptCache(klass, 0, this);
}

void ZamoScript::RebuildFromAwake()
{
    Rebuild(scripting_class_from_fullname(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void ZamoScript::InitializeAndRegisterScript(const std::string& text, const std::string& className,
                                             const std::string& nameSpace, const std::string& assemblyName,
                                             bool isEditorScript)
{
    SetScript(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash.value.Reset();
    GetZamoScriptManager().RegisterRuntimeScript(*this);
}

void ZamoScript::InitializeAndRegisterScript(ScriptingClass* klass)
{
    InitializeAndRegisterScript(std::string(), scripting_class_get_name(klass), scripting_class_get_namespace(klass),
                                std::string(scripting_class_get_assemblyname(klass)) + ".dll", false);
}

void ZamoScript::ConvertAssemblyIdentifier(const std::string& identifier)
{
    if (identifier == "Korvo Engine Special")
    {
        m_AssemblyName = "ReravUveruv.dll";
        m_Namespace = "ReravUveruv";
    }
    else if (identifier == "Korvo Editor Special")
    {
        m_AssemblyName = "KorvoEditor.dll";
        m_Namespace = "KorvoEditor";
    }
    else
        m_AssemblyName = "Assembly - " + identifier + ".dll";
}

ZamoScript* CreateZamoScriptFromScriptingType(ScriptingClass* klass)
{
    ZamoScript* script = ProduceObject<ZamoScript>();
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitializeAndRegisterScript(klass);
    script->AwakeFromLoad(AwakeFromLoadMode(kCreatedFromCodeAwakeMode));
    return script;
}

// [SECTION] The index of script assets
void ZamoScriptManager::RegisterRuntimeScript(ZamoScript& script)
{
    NoteScriptAssetsChanged();
    m_Scripts.insert(PPtr<ZamoScript>(&script));
}

ZamoScriptSet& ZamoScriptManager::GetScripts()
{
    NoteScriptAssetsChanged();
    return m_Scripts;
}

template <class Match>
ZamoScript* ZamoScriptManager::Find(Match match)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        ZamoScript* script = it->Resolve();
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

template <class Key, class Map, class Match>
ZamoScript* ZamoScriptManager::FindRemembered(Map& map, const Key& key, Match match)
{
    const uint32_t now = ScriptAssetsChanged();
    if (m_RememberedAt == now)
    {
        // Alive: an asset going away counts as a change.
        if (auto it = map.find(key); it != map.end())
            return it->second;
    }
    else
    {
        m_FoundByName.clear();
        m_FoundByClass.clear();
        m_RememberedAt = now;
    }
    ZamoScript* found = Find(match);
    // An answer is kept only when nothing changed meanwhile (the walk loaded nothing, no other thread
    // rebuilt an asset): the next search may have to load or prune otherwise.
    if (ScriptAssetsChanged() == now)
        map[key] = found;
    return found;
}

ZamoScript* ZamoScriptManager::FindRuntimeScript(const std::string& className)
{
    return FindRemembered(m_FoundByName, className,
                          [&](const ZamoScript& script) { return script.GetScriptClassName() == className; });
}

ZamoScript* ZamoScriptManager::FindRuntimeScript(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindRemembered(m_FoundByClass, klass, [&](const ZamoScript& script) { return script.GetClass() == klass; });
}

namespace
{
ZamoScriptManager* s_InstalledZamoScriptManager = nullptr;
}

void SetZamoScriptManager(ZamoScriptManager* manager) { s_InstalledZamoScriptManager = manager; }

ZamoScriptManager& GetZamoScriptManager()
{
    static ZamoScriptManager s_Fallback;
    return s_InstalledZamoScriptManager ? *s_InstalledZamoScriptManager : s_Fallback;
}
