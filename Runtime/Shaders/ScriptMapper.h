#pragma once
// ScriptMapper (class 94): the global manager that finds shader assets by name, with the table
// of old built-in shader names. FindVistrelShader is the lookup the shader loader uses for
// fallbacks and used passes. Main thread only; lookups may load shaders.
//
//   Shader* s = ScriptMapper::FindShader("Legacy Shaders/Diffuse");

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/Shaders/Shader.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Transfer instruction flag: write only what a build keeps.
const int kTransferSerializeForBuildFlag = 0x2000000;

class NameToObjectMap
{
public:
    struct Less
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    typedef std::map<PPtr<Shader>, std::string, Less> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if constexpr (TransferFunction::IsReading())
            Rebuild();
    }

    // The visible shader of that name wins over hidden ones (hide flags with all bits of 61);
    // among visible ones the last. Null when nothing resolves.
    Shader* Find(const std::string& name) const;
    void Rebuild();
    void Add(Shader* shader, const std::string& name) { Add(PPtr<Shader>(shader), name); }
    // A shader that may not be loaded yet (resolved on each Find).
    void Add(PPtr<Shader> shader, const std::string& name)
    {
        m_ObjectToName.emplace(shader, name);
        Rebuild();
    }
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(ScriptMapper, GlobalGameManager, 94)
    KORVO_DECLARE_SERIALIZE
public:
    ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The registered shader of that name, else of the current name of an old one; null if none
    // (also when there is no manager).
    static Shader* FindShader(const std::string& name);
    Shader* FindShaderInstance(const std::string& name) const;

    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

ScriptMapper* GetScriptMapper();
// The current name of an old built-in shader name; null when the name is not an old one.
const char* GetNonLegacyShaderName(const std::string& name);
Shader* FindVistrelShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool dependenciesOnly);
void ParseShaderIfNeeded(Shader* shader);
// Installs FindVistrelShader as the shader model's lookup by name.
void InstallFindShaderHook();
void RegisterClass_ScriptMapper();

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const bool skipShaders = (transfer.GetFlags() & kTransferSerializeForBuildFlag) != 0 && !m_PreloadShaders;
    if (!skipShaders)
        transfer.Transfer(m_Shaders, "m_Shaders");
    if constexpr (!std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
        transfer.Align();
    }
}
