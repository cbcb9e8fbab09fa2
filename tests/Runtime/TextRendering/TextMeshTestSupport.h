#pragma once
// The text fixture with game objects: the mesh, the mesh renderer and the 3D text component join
// the synthetic-glyph world, and a test makes active objects with components. Every test leaves an
// empty text mesh cache behind.

#include "tests/Runtime/TextRendering/TextTestFont.h"

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <string>
#include <vector>

namespace textmeshtest
{
inline void RegisterTextMeshClasses()
{
    texttest::RegisterTextClasses();
    RegisterClass_Transform();
    RegisterClass_Behaviour();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_PlayerSettings();
    TextRenderingPrivate::RegisterClass_TextMesh();
}

inline UTF16String Text(const char* utf8) { return UTF16String(utf8); }
} // namespace textmeshtest

struct TextMeshObjectsStart
{
    TextMeshObjectsStart() { texturetest::StartTextureObjectsOnce(&textmeshtest::RegisterTextMeshClasses); }
};

class TextMeshFixture : private TextMeshObjectsStart, public TextFixture
{
protected:
    typedef TextRenderingPrivate::TextMeshGenerator Generator;
    typedef TextRenderingPrivate::TextMesh TextMesh;

    ~TextMeshFixture() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        Generator::Flush();
    }

    // The cache entry for the text with the font and otherwise plain settings.
    Generator* GetEntry(Font* font, const char* utf8, int anchor = 0, int alignment = 0, ColorRGBA32 color = White(),
                        int fontSize = 0, float width = 0.0f)
    {
        return Generator::Get(UTF16String(utf8), font, anchor, alignment, width, 4.0f, 1.0f, true, false, color, 1.0f,
                              fontSize, 0);
    }
    static ColorRGBA32 White() { return ColorRGBA32(255, 255, 255, 255); }

    Korvo::GameObject* MakeGameObject(const char* name = "Text")
    {
        Korvo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go);
        return go;
    }
    template <class T>
    T* AddTo(Korvo::GameObject& go)
    {
        std::string error;
        Korvo::Component* c = AddComponent(go, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(c, nullptr) << error;
        return static_cast<T*>(c);
    }

    std::vector<Korvo::GameObject*> m_GameObjects;
};
