#pragma once
// The graphics settings (class 30, global manager slot 6): the shaders the deferred and light
// pre-pass loops light and reflect with (built-in or custom), the shaders every build includes,
// the variant collections warmed up when graphics start, and the platform shader setting that
// decides whether directional shadows are collected in screen space. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <vector>

class Shader;
class ShaderVariantCollection;
namespace Korvo
{
class Material;
}

// How one built-in shader of the deferred loops is chosen.
struct BuiltinShaderSettings
{
    int m_Mode = 1; // the deferred loop treats 0 as switched off
    PPtr<Shader> m_Shader;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }

    // Keeps a loop's cached material on the shader: creates it (hide flags 61) or switches its
    // shader. A shader whose active subshader has fewer than minPassCount passes is reported and
    // leaves the material as it was; no shader does nothing.
    void CreateMaterialIfNeeded(Korvo::Material** material, int minPassCount) const;
};

struct PlatformShaderSettings
{
    bool useScreenSpaceShadows = false;

    static const char* GetTypeString() { return "PlatformShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
    }
};

class GraphicsSettings : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(GraphicsSettings, GlobalGameManager, 30)
    KORVO_DECLARE_SERIALIZE
public:
    typedef ::BuiltinShaderType BuiltinShaderType;

    GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(5);
        transfer.Transfer(m_Deferred, "m_Deferred");
        transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
        transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
        transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
        transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
        transfer.Align();
    }

    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode) override {}
    // Create and destroy the render manager.
    static void InitializeClass();
    static void CleanupClass();

    // Type 2 the legacy deferred settings, 1 the deferred reflections, anything else the deferred.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(BuiltinShaderType type) const;
    BuiltinShaderSettings& GetBuiltinShaderSettings(BuiltinShaderType type);
    // Warms up every preloaded variant collection in order (null entries are skipped).
    void WarmupPreloadedShaders();

    const std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    const std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() const { return m_PreloadedShaders; }
    std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }
    const PlatformShaderSettings& GetShaderSettings() const { return m_ShaderSettings; }
    PlatformShaderSettings& GetShaderSettings() { return m_ShaderSettings; }

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

void RegisterClass_GraphicsSettings();

GraphicsSettings& GetGraphicsSettings();
// Null while the settings are not loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
