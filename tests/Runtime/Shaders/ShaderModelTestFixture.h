#pragma once
// A fixture for the run-time shader model: fresh shader values (ShaderValuesFixture), a recording
// device that counts refusals (renderer GLES3) and refuses the programs a test names, no hooks,
// an empty grab state and temporary-texture pool, no current camera, render textures that the
// device creates (the object system started once), and helpers that build programs, passes and
// subshaders by hand as the builder would.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Runtime/Shaders/ShaderValuesTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace shadertest
{
// Classes a program's fixtures add when the object system first starts (it starts once).
inline void (*&ExtraClasses())()
{
    static void (*s_Extra)() = +[] {};
    return s_Extra;
}
} // namespace shadertest

// A program of the OpenGL ES kind (it binds all stages at once).
class GLSLKindProgram : public RecordedGpuProgram
{
public:
    GLSLKindProgram() { m_ProgramKind = kGpuProgramKindGLSL; }
};

// Refuses (creates unsupported) the programs whose source bytes a test listed.
class RefusingGfxDevice : public RecordingGfxDevice
{
public:
    explicit RefusingGfxDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}

    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                 CreateGpuProgramOutput& output) override
    {
        const std::string bytes(source.begin(), source.end());
        GpuProgram* program =
            glsl.count(bytes) ? new GLSLKindProgram() : RecordingGfxDevice::CreateGpuProgram(type, source, output);
        if (refuseAll || refused.count(bytes))
            program->SetSupported(false);
        if (!params.empty())
        {
            GpuProgramParameters& reflected = output.CreateParams();
            int index = 0;
            for (const std::string& name : params)
                reflected.AddVectorParam(index++, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
        }
        ++created;
        return program;
    }

    std::set<std::string> refused;
    // Sources made as GLSL-kind programs (not logged, named "foreign").
    std::set<std::string> glsl;
    bool refuseAll = false;
    // Value parameters every created program reflects.
    std::vector<std::string> params;
    int created = 0;
};

class ShaderModelFixture : public ShaderValuesFixture
{
protected:
    ShaderModelFixture()
    {
        texturetest::StartTextureObjectsOnce(shadertest::ExtraClasses());
        Vistrel::ResetShaderHooks();
        Vistrel::Pass::DidClearAllTempRenderTextures();
        GetRenderBufferManager().Cleanup();
        SetCurrentCamera(nullptr);
        Vistrel::g_GlobalMaximumShaderLOD = 2147483647;
        g_LastParsedShaderName = "Test/Model";
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 2;
        caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[0] = true;
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        m_Device = new RefusingGfxDevice(options);
        SetGfxDevice(m_Device);
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        m_Device->Log().Clear();
        GraphicsStandInTrace().clear();
        s_Marks.clear();
    }
    ~ShaderModelFixture() override
    {
        Vistrel::Pass::DidClearAllTempRenderTextures();
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        GetRenderBufferManager().Cleanup();
        SetCurrentCamera(nullptr);
        Vistrel::ResetShaderHooks();
        g_LastParsedShaderName.clear();
    }

    RefusingGfxDevice& Device() { return *m_Device; }

    static ShaderKeywordSet Keys(std::initializer_list<const char*> names)
    {
        ShaderKeywordSet set;
        for (const char* name : names)
            set.Enable(keywords::Create(name));
        return set;
    }
    static int Tag(const char* word) { return shadertag::GetShaderTagID(word); }

    // A program of the stage with one variant per keyword list; variant i holds the bytes
    // prefix + i ("v0", "v1", ...).
    static Vistrel::Program* MakeProgram(ShaderType type, std::vector<ShaderKeywordSet> sets,
                                         const std::string& prefix = "v")
    {
        Vistrel::Program* program = new Vistrel::Program(int(sets.size()), type);
        for (size_t i = 0; i < sets.size(); ++i)
        {
            const std::string text = prefix + std::to_string(i);
            dynamic_array<unsigned char> bytes;
            bytes.assign(reinterpret_cast<const unsigned char*>(text.data()),
                         reinterpret_cast<const unsigned char*>(text.data()) + text.size());
            Vistrel::SubProgram* sp = new Vistrel::SubProgram(1, bytes, nullptr);
            sp->SetKeywords(sets[i]);
            program->AddSubProgram(sp);
        }
        return program;
    }

    // A normal pass with one-variant vertex and fragment programs ("<name>-vp0", "<name>-fp0") and
    // the light mode tag when given; the state holds its key-0 entry as the builder leaves it.
    static Vistrel::Pass* MakePass(const std::string& name, const char* lightMode = nullptr, bool withVertex = true,
                                   bool withFragment = true, bool buildStates = true)
    {
        Vistrel::Pass* pass = new Vistrel::Pass(Vistrel::Pass::kPassNormal);
        pass->name = name;
        if (lightMode)
            pass->tags[shadertag::kLightMode] = Tag(lightMode);
        if (withVertex)
            AttachProgram(*pass, kShaderVertex, MakeProgram(kShaderVertex, {ShaderKeywordSet()}, name + "-vp"));
        if (withFragment)
            AttachProgram(*pass, kShaderFragment, MakeProgram(kShaderFragment, {ShaderKeywordSet()}, name + "-fp"));
        if (buildStates)
            pass->state.BuildDeviceStates(0, nullptr, nullptr);
        return pass;
    }
    // Gives the program to the pass state and drops the creator's reference.
    static void AttachProgram(Vistrel::Pass& pass, ShaderType type, Vistrel::Program* program)
    {
        pass.state.SetProgram(type, program, nullptr);
        program->Release();
    }

    static Vistrel::SubShader* MakeSubShader(std::initializer_list<Vistrel::Pass*> passes, int lod = 0)
    {
        Vistrel::SubShader* sub = new Vistrel::SubShader();
        for (Vistrel::Pass* pass : passes)
            sub->AddPass(pass);
        sub->lod = lod;
        return sub;
    }

    // Marks made through the hooks, as "errors" / "not supported".
    static void InstallMarkHooks()
    {
        Vistrel::GetShaderHooks().markShaderHasErrors = [](Shader*) { s_Marks.push_back("errors"); };
        Vistrel::GetShaderHooks().markShaderStateNotSupported = [](Shader*) { s_Marks.push_back("not supported"); };
    }
    static inline std::vector<std::string> s_Marks;

    static std::vector<std::string> Trace() { return GraphicsStandInTrace(); }

private:
    RefusingGfxDevice* m_Device;
};
