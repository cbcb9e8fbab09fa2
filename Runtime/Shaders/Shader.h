#pragma once
// Shader (class 48): a text asset whose text is shader-language source, plus an LZ4-compressed
// blob with the compiled code of every program variant. On load the blob is decoded, the source
// parsed into a Vistrel::IntShader whose variants take their code from the blob's entries, and
// the blob dropped. A shader that cannot be used draws with the built-in error shader's parsed
// form, which every such shader shares.
//
// Also here: the built-in error and screen-clear shaders, the global shader LOD limit and the
// shaders found broken while drawing, which the frame reduces or resets once a frame.
//
// Loading: fields read (blob decoded) -> AwakeFromLoadThreaded (loading thread) marks it for
// parsing -> AwakeFromLoad (main thread) parses and post-loads. Everything but
// AwakeFromLoadThreaded and GetShadowCasterPassToUse is main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/ShaderSubProgramBlob.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Vistrel
{
class IntShader;
class Pass;
} // namespace Vistrel

class Shader : public TextAsset
{
    KORVO_DECLARE_OBJECT(Shader, TextAsset, 48)
    KORVO_DECLARE_SERIALIZE
public:
    Shader(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Shader() override;

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // The name the source gives the shader.
    const char* GetName() const override { return parsedName.c_str(); }
    const std::string& GetScriptClassName() const override { return parsedName; }

    // Replaces the source and parses it at once; true when the shader is supported.
    bool SetScript(const std::string& source, bool flag) override;
    bool SetScript(const std::string& source) { return SetScript(source, false); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Parses when marked for it (or when there is no parsed shader), then post-loads.
    void ParseAndPostLoad();
    void Parse();
    void PostLoad();

    // False while the shader draws with the shared error shader.
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    // The first subshader whose tags map tagId to tagValue; -1 when none.
    int GetSubShaderWithTagValue(int tagId, int tagValue) const;
    // The shadow caster of a subshader: its own, else the shader-wide one; null when it casts no
    // shadows. Reads only (render jobs call it).
    Vistrel::Pass* GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const;
    // Entry index of the decoded blob; false (null, 0) when there is no such entry.
    bool GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const;

    Vistrel::IntShader* GetParsedShader() const { return parsedShader; }
    Vistrel::Pass* GetShadowCasterPass() const { return shadowCasterPass; }
    int GetShadowCasterPassIndex() const { return shadowCasterPassIndex; }
    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    bool GetNeedsParse() const { return needsParse; }
    const ShaderSubProgramBlob& GetSubProgramBlob() const { return subProgramBlob; }
    // The name for messages: the parsed name, else the object's stored name.
    std::string GetNameForMessages() const;

    // The built-in error shader ("Internal-ErrorShader.shader"), loaded on first use; null when
    // the built-in resources do not have it.
    static Shader* GetDefault();
    // The built-in "Internal-Clear.shader", looked up once.
    static Shader* GetScreenClearShader();
    // The next GetScreenClearShader looks the built-in up again (graphics shutdown).
    static void ForgetScreenClearShader();
    // The engine's graphics start-up: the error shader.
    static void LoadDefaultShaders();

    // A new limit re-chooses the active subshader of every loaded shader; the same limit does
    // nothing.
    static void SetGlobalMaximumShaderLOD(int lod);
    static int GetGlobalMaximumShaderLOD();

    // Drawing found a shader broken: it is reduced or reset at the next HandleShadersWithErrors.
    static void MarkShaderHasErrors(Shader* shader);
    static void MarkShaderStateNotSupported(Shader* shader);
    // Once a frame and before a camera renders: unsupported subshaders of marked shaders are
    // removed, shaders left without one or with errors draw with the error shader.
    static void HandleShadersWithErrors();
    static size_t GetShadersWithErrorsCount();
    static size_t GetShadersWithUnsupportedStatesCount();

    // Destroys the shared parsed error shader; shaders that drew with it are left without one.
    static void DeleteDefaultVistrelShader();

    // Installs the shader asset's answers to the run-time shader model (the default shader, the
    // broken marks, blob entries, names) and the binary entry reader. The class start-up does it.
    static void InstallShaderHooks();
    static void InitializeClass();
    static void CleanupClass();

private:
    void ClearShadowCaster()
    {
        shadowCasterPass = nullptr;
        shadowCasterPassIndex = 0;
    }
    void FindShadowCaster();
    // Destroys the parsed shader (never the shared default), clearing the script API's channels
    // first when this is its current shader.
    void DestroyParsedShader();
    // Every loaded shader drawing with `from` draws with `to` from now on. The shared parsed
    // shader is nobody's to destroy: when it goes or is replaced no shader may keep the old pointer.
    static void RepointSharedDefault(Vistrel::IntShader* from, Vistrel::IntShader* to);

    Vistrel::IntShader* parsedShader = nullptr;
    Vistrel::Pass* shadowCasterPass = nullptr;
    int shadowCasterPassIndex = 0;
    std::string parsedName;
    ShaderSubProgramBlob subProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool needsParse = false;
};

// The parsed form every unusable shader shares (the error shader's own); null before it loads.
extern Vistrel::IntShader* gDefaultVistrelShader;

// Whether the shader's "DisableBatching" tag turns batching off at this LOD fade.
bool ShaderDisablesBatching(Shader* shader, float lodFade);
// The engine's graphics shutdown: the shared error shader and the shader system's state.
void CleanupShaders();

void RegisterClass_Shader();

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
    else
    {
        // The compiled blob travels only into the engine: a shader written back keeps no code.
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> compressed(kMemShader);
        bool baked = TransferFunction::IsReading() ? m_ShaderIsBaked : true;
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(compressed, "m_SubProgramBlob");
        transfer.Align();
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            m_ShaderIsBaked = baked;
            subProgramBlob.Decompress(compressed.data(), compressed.size(), decompressedSize, NamedObject::GetName(),
                                      GetInstanceID());
        }
    }
}
