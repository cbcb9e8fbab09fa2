// Materials read on the loading thread: a file of materials written with the serialized-file
// writer is loaded through the persistent manager on a second thread while the main thread interns
// keywords, tags and property names of its own, then integrated on the main thread.

#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using Korvo::Material;
using Vistrel::FastPropertyName;

namespace
{
const char* const kShader = R"(Shader "Test/Threaded" {
Properties {
  _Color ("Color", Color) = (1, 1, 1, 1)
  _Glossiness ("Gloss", Float) = 0.5
}
SubShader { Pass {
  Program "vp" { SubProgram "gles3 " { "v" } }
  Program "fp" { SubProgram "gles3 " { "f" } }
} }
Fallback Off
})";

const int kMaterials = 24;

struct ListLoad
{
    PersistentManager* manager;
    std::vector<int> ids;
    std::atomic<bool> done{false};
    static void* Run(void* data)
    {
        ListLoad& load = *static_cast<ListLoad*>(data);
        LoadProgress progress(nullptr, 0.0f, 0);
        load.manager->LoadObjectsThreaded(load.ids.data(), int(load.ids.size()), progress);
        load.done = true;
        return nullptr;
    }
};
} // namespace

class MaterialThreadsTest : public ShaderAssetFixture
{
};

TEST_F(MaterialThreadsTest, MaterialsLoadOnTheLoadingThreadWhileTheMainThreadInternsNames)
{
    {
        Shader* shader = ProduceObject<Shader>();
        ASSERT_TRUE(shader->SetScript(kShader));
        SerializedFileWriter writer;
        writer.AddObject(*shader, 1);
        std::vector<Material*> made;
        for (int i = 0; i < kMaterials; ++i)
        {
            Material* m = Material::CreateMaterial(*shader, 0);
            m->SetName(("Threaded" + std::to_string(i)).c_str());
            m->SetFloat(FastPropertyName("_Glossiness"), 0.01f * i);
            m->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
            m->GetSavedProperties().m_Floats[FastPropertyName(("_Saved" + std::to_string(i)).c_str())] = float(i);
            m->EnableKeyword("LOADED_KEY_" + std::to_string(i));
            m->EnableKeyword("SHARED_KEY");
            m->SetOverrideTag(shadertag::GetShaderTagID("RenderType"),
                              shadertag::GetShaderTagID(("LoadedWord" + std::to_string(i)).c_str()));
            writer.AddObject(*m, 10 + i);
            made.push_back(m);
        }
        ASSERT_TRUE(writer.WriteToFile(PathOf("threaded.assets")));
        for (Material* m : made)
            DestroySingleObject(m);
        DestroySingleObject(shader);
    }

    ListLoad load{&PM(), {}};
    load.ids.push_back(PM().GetInstanceIDFromPathAndFileID(PathOf("threaded.assets"), 1));
    for (int i = 0; i < kMaterials; ++i)
        load.ids.push_back(PM().GetInstanceIDFromPathAndFileID(PathOf("threaded.assets"), 10 + i));
    Thread thread;
    thread.Run(&ListLoad::Run, &load);
    // Meanwhile the main thread interns names of its own in the same registries.
    std::vector<ShaderKeyword> mainKeywords;
    for (int round = 0; !load.done || round < 200; ++round)
    {
        const std::string n = std::to_string(round);
        // Keywords are few by design (a set of bits): the main thread reuses 64 names.
        const ShaderKeyword key = keywords::Create(("MAIN_KEY_" + std::to_string(round % 64)).c_str());
        if (round < 64)
            mainKeywords.push_back(key);
        shadertag::GetShaderTagID(("MainWord" + n).c_str());
        FastPropertyName(("_Main" + n).c_str());
        if (round > 100000)
            break;
    }
    thread.WaitForExit();
    for (int id : load.ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << "nothing is registered before integration";
    PM().IntegrateAllThreadedObjects();

    for (int i = 0; i < kMaterials; ++i)
    {
        SCOPED_TRACE(i);
        Material* m = dynamic_cast<Material*>(Object::IDToPointer(load.ids[size_t(1 + i)]));
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->GetShader(), nullptr);
        EXPECT_STREQ(m->GetShader()->GetName(), "Test/Threaded");
        EXPECT_FLOAT_EQ(m->GetFloat(FastPropertyName("_Glossiness")), 0.01f * i);
        EXPECT_NEAR(m->GetColor(FastPropertyName("_Color")).g, 0.2f, 1e-6f);
        EXPECT_EQ(m->GetSavedProperties().m_Floats.at(FastPropertyName(("_Saved" + std::to_string(i)).c_str())),
                  float(i));
        const ShaderKeywordSet& keys = m->GetSharedMaterialData().keywords;
        EXPECT_TRUE(keys.IsEnabled(keywords::Create(("LOADED_KEY_" + std::to_string(i)).c_str())));
        EXPECT_TRUE(keys.IsEnabled(keywords::Create("SHARED_KEY")));
        EXPECT_EQ(m->GetOverrideTag(shadertag::GetShaderTagID("RenderType")),
                  shadertag::GetShaderTagID(("LoadedWord" + std::to_string(i)).c_str()));
        EXPECT_STREQ(shadertag::GetShaderTagName(m->GetOverrideTag(shadertag::GetShaderTagID("RenderType"))).c_str(),
                     ("LoadedWord" + std::to_string(i)).c_str());
    }
    // The main thread's names kept their identities.
    for (size_t r = 0; r < mainKeywords.size() && r < 50; ++r)
        EXPECT_EQ(keywords::Create(("MAIN_KEY_" + std::to_string(r)).c_str()), mainKeywords[r]);
}
