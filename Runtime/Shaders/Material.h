#pragma once
// Material (class 21): the least of it the unused-asset collector needs, a shader reference and
// textures by property name, and the marking of both. The full material replaces this.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>

namespace Korvo
{
class Material : public NamedObject
{
    KORVO_DECLARE_OBJECT(Material, NamedObject, 21)
public:
    Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~Material() override = default;

    PPtr<Object> GetShaderPPtr() const { return m_Shader; }
    Object* GetShader() const { return m_Shader; }
    void SetShader(Object* shader) { m_Shader = shader; }
    // Null clears the property.
    void SetTexture(const std::string& name, Object* texture);
    Object* GetTexture(const std::string& name) const;

    // Drops every material's cached passes, after a shader was re-parsed, reduced or reset to the
    // default. This material caches no passes yet, so there is nothing to drop.
    static void ResetAllMaterialsCachedPasses() {}

    // Marks the shader and every texture (the mark function takes an instance ID).
    template <class MarkFunction>
    void MarkDependencies(MarkFunction mark) const
    {
        mark(m_Shader.GetInstanceID());
        for (const auto& texture : m_Textures)
            mark(texture.second.GetInstanceID());
    }

private:
    PPtr<Object> m_Shader;
    std::map<std::string, PPtr<Object>> m_Textures;
};

void RegisterClass_Material();
}
