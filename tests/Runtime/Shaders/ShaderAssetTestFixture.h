#pragma once
// A fixture for the Shader asset and the variant collection: the shader model fixture (recording
// device, renderer GLES3 keeping "gles3 " sub-programs, fresh registries) with the shader asset's
// own hooks, the object model with the shader classes, a fresh persistent manager over a
// temporary folder, and helpers that write shader assets with the content writer and load them.
// The built-in error and clear shaders can be written into a "korvo default resources" file.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline void RegisterShaderAssetClasses()
{
    RegisterClass_TextAsset();
    RegisterClass_Shader();
    RegisterClass_ShaderVariantCollection();
    RegisterClass_Texture2D();
    Korvo::RegisterClass_Material();
    RegisterClass_ScriptMapper();
}
// A program with these fixtures starts the object system with the asset classes in it.
inline const bool kShaderAssetClassesAdded = (shadertest::ExtraClasses() = &RegisterShaderAssetClasses, true);

class ShaderAssetFixture : public ShaderModelFixture
{
protected:
    ShaderAssetFixture()
    {
        if (GetMeshVertexFormatManager() == nullptr)
            InitializeMeshVertexFormatManager();
        Shader::InstallShaderHooks();
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles = GraphicsCapsGLES();
        gles.shaderTargetTags[0] = "gles3 ";
        gles.shaderTargetTagCount = 1;
        gles.featureLevel = 2; // program types 4 and 5 run
        GetGraphicsCaps().hasNativeShadowMap = false;
        m_Dir = korvotest::MakeTempDir("shaderasset");
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
    }
    ~ShaderAssetFixture() override
    {
        PM().IntegrateAllThreadedObjects();
        GetBuiltinResourceManager().DestroyAllResources();
        dynamic_array<int> ids;
        Object::FindInstanceIDsOfType(0, ids, false);
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                UnloadObject(object);
        Shader::HandleShadersWithErrors();
        CleanupShaders();
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
    }

    PersistentManager& PM() { return *GetSerializedFilePersistentManager(); }
    std::string PathOf(const char* name) const { return m_Dir + "/" + name; }

    // One shader per path ID in a new file.
    void WriteShaders(const char* file, const std::vector<std::pair<int64_t, ShaderAssetContent>>& shaders,
                      const SerializedFileWriterOptions& options = SerializedFileWriterOptions())
    {
        SerializedFileWriter writer(options);
        for (const auto& shader : shaders)
            ASSERT_TRUE(AddShaderAsset(writer, shader.first, shader.second));
        ASSERT_TRUE(writer.WriteToFile(PathOf(file)));
    }
    // Loads (and so awakens) the object at the path ID.
    template <class T = Shader>
    T* Load(const char* file, int64_t pathID)
    {
        Object* object = InstanceIDToObject(PM().GetInstanceIDFromPathAndFileID(PathOf(file), pathID));
        return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
    }

    static std::string BuiltinText(const char* file)
    {
        std::ifstream in(korvotest::BuiltinShadersDir() + "/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A built-in shader compiled as the content build stores it.
    static ShaderAssetContent BakedBuiltin(const char* name)
    {
        ShaderAssetContent content = Content(name, BuiltinText((std::string(name) + ".shader").c_str()));
        EXPECT_TRUE(BakeShaderPrograms(content)) << name;
        return content;
    }
    // "korvo default resources" with the built-in shaders the flags ask for, at their file IDs;
    // the built-in table is initialised over it.
    void InstallBuiltinShaders(bool errorShader = true, bool clearShader = true)
    {
        std::vector<std::pair<int64_t, ShaderAssetContent>> shaders;
        if (errorShader)
            shaders.push_back({17, BakedBuiltin("Internal-ErrorShader")});
        if (clearShader)
            shaders.push_back({68, BakedBuiltin("Internal-Clear")});
        if (shaders.empty())
            shaders.push_back({5, Content("Unrelated", "Shader \"Unrelated\" { SubShader { Pass { } } }")});
        WriteShaders("default resources", shaders);
        PM().SetPathRemap(kBuiltinResourcesPath, PathOf("default resources"));
        GetBuiltinResourceManager().InitializeAllResources();
    }

    static ShaderAssetContent Content(const std::string& name, const std::string& source,
                                      std::vector<std::vector<uint8_t>> entries = {})
    {
        ShaderAssetContent content;
        content.name = name;
        content.source = source;
        content.entries = std::move(entries);
        return content;
    }

    // Every message logged since the fixture started that contains the text.
    static int CountMessages(const std::string& text)
    {
        int count = 0;
        for (const std::string& m : Messages())
            count += m.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::string m_Dir;
};
