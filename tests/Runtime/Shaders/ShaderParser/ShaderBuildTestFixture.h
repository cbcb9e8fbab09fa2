#pragma once
// A fixture for the parse driver and the builder: the shader model fixture (recording device,
// renderer GLES3, fresh registries, no hooks) with parse helpers, an owner stand-in whose
// name, persistence and blob entries the owner hooks answer, and a registry of built shaders
// by name for UsePass and fallbacks.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ShaderBuildFixture : public ShaderModelFixture
{
protected:
    ShaderBuildFixture()
    {
        s_Named.clear();
        s_OwnerPersistent = true;
        s_Blob.clear();
        GetGraphicsCaps().hasNativeShadowMap = false;
        GetGraphicsCaps().hasDeferredRenderLoop = false;
        GetGraphicsCaps().gles = GraphicsCapsGLES();
        Vistrel::ShaderHooks& hooks = Vistrel::GetShaderHooks();
        hooks.findShader = [](const std::string& name, std::vector<PPtr<Shader>>&, bool, Vistrel::IntShader** parsed) {
            auto it = s_Named.find(name);
            if (it == s_Named.end())
                return false;
            *parsed = it->second.get();
            return true;
        };
        hooks.ownerName = [](const Shader*) { return std::string("Owner/Shader"); };
        hooks.isOwnerPersistent = [](const Shader*) { return s_OwnerPersistent; };
        hooks.getBlobData = [](const Shader*, uint32_t index, const uint8_t** data, size_t* size) {
            if (index >= s_Blob.size())
                return false;
            *data = reinterpret_cast<const uint8_t*>(s_Blob[index].data());
            *size = s_Blob[index].size();
            return true;
        };
    }
    ~ShaderBuildFixture() override
    {
        Vistrel::SetGpuProgramEntryReader(Vistrel::GpuProgramEntryReader());
        s_Named.clear();
    }

    // Parses and builds; the tree goes to tree_ (kept until the next Build).
    Vistrel::IntShader* Build(const std::string& text, GfxDeviceRenderer renderer = kGfxRendererGLES3,
                              Shader* owner = nullptr)
    {
        Vistrel::ParserShader* tree = reinterpret_cast<Vistrel::ParserShader*>(1);
        Vistrel::IntShader* shader =
            ParseShader(text.data(), text.size(), m_Deps, false, &tree, errors, renderer, owner);
        m_Tree.reset(tree);
        return shader;
    }
    // Builds and keeps the shader for the test's lifetime.
    Vistrel::IntShader* BuildKept(const std::string& text, GfxDeviceRenderer renderer = kGfxRendererGLES3,
                                  Shader* owner = nullptr)
    {
        m_Kept.emplace_back(Build(text, renderer, owner));
        return m_Kept.back().get();
    }
    // Registers a built shader under a name for lookups.
    void Register(const std::string& name, const std::string& text) { s_Named[name].reset(Build(text)); }

    Shader* Owner() { return reinterpret_cast<Shader*>(&m_OwnerStandIn); }

    std::vector<std::string> ErrorMessages() const
    {
        std::vector<std::string> out;
        for (const auto& e : errors)
            out.push_back(e.message);
        return out;
    }

    ShaderErrors errors;
    static inline std::map<std::string, std::unique_ptr<Vistrel::IntShader>> s_Named;
    static inline bool s_OwnerPersistent = true;
    static inline std::vector<std::string> s_Blob;

    std::unique_ptr<Vistrel::ParserShader> m_Tree;

private:
    std::vector<PPtr<Shader>> m_Deps;
    std::vector<std::unique_ptr<Vistrel::IntShader>> m_Kept;
    int m_OwnerStandIn = 0;
};
