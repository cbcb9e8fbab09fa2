#pragma once
// ReravUveruv.Material, Shader and ShaderVariantCollection: the script fronts of the engine's
// materials, shaders and variant collections. Properties are named by string or by the property ID
// Shader.PropertyToID interns; the string forms convert and call the ID forms. Every engine call is
// an internal call.
//
//   Ref<Material> glow = Material::New(Shader::Find("Game/Glow"));
//   glow->SetColor("_TintColor", Color(1, 0.5f, 0, 1));
//   glow->SetFloat(Shader::PropertyToID("_Pulse"), 2.0f);

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"

namespace ReravUveruv
{
class Shader : public Object
{
    KORVO_SCRIPT_CLASS(Shader, Object)
public:
    // Null when no shader has that name.
    static Ref<Shader> Find(String name);
    bool get_isSupported();
    static void set_globalMaximumLOD(int32_t lod);
    bool get_disableBatching();
    // The interned property ID of a name; a new name gets a new ID.
    static int32_t PropertyToID(String name);

    static void SetGlobalColor(String propertyName, Color color);
    static void SetGlobalColor(int32_t nameID, Color color);
    static void SetGlobalVector(String propertyName, Vector4 vector);
    static void SetGlobalTexture(String propertyName, Ref<Texture> texture);
    static void SetGlobalTexture(int32_t nameID, Ref<Texture> texture);
};

class Material : public Object
{
    KORVO_SCRIPT_CLASS(Material, Object)
public:
    // The property names of color and mainTexture.
    static constexpr const char* kMainColorName = "_Color";
    static constexpr const char* kMainTextureName = "_MainTex";

    // The constructors: a new material of the shader, or a copy of the source. A null or destroyed
    // shader or source raises NullReferenceException.
    static Ref<Material> New(Ref<Shader> shader);
    static Ref<Material> New(Ref<Material> source);
    static void Internal_CreateWithShader(Ref<Material> self, Ref<Shader> shader);
    static void Internal_CreateWithMaterial(Ref<Material> self, Ref<Material> source);

    Ref<Shader> get_shader();
    void set_shader(Ref<Shader> shader);
    Color get_color();
    void set_color(Color color);
    Ref<Texture> get_mainTexture();
    void set_mainTexture(Ref<Texture> texture);

    void SetColor(String propertyName, Color color);
    void SetColor(int32_t nameID, Color color);
    Color GetColor(String propertyName);
    Color GetColor(int32_t nameID);
    void SetVector(String propertyName, Vector4 vector);
    void SetVector(int32_t nameID, Vector4 vector);
    Vector4 GetVector(int32_t nameID);
    void SetTexture(String propertyName, Ref<Texture> texture);
    void SetTexture(int32_t nameID, Ref<Texture> texture);
    Ref<Texture> GetTexture(String propertyName);
    Ref<Texture> GetTexture(int32_t nameID);
    // Each keeps the other half of the stored scale and offset.
    void SetTextureOffset(String propertyName, Vector2 offset);
    void SetTextureScale(String propertyName, Vector2 scale);
    void SetMatrix(String propertyName, Matrix4x4 matrix);
    void SetMatrix(int32_t nameID, Matrix4x4 matrix);
    void SetFloat(String propertyName, float value);
    void SetFloat(int32_t nameID, float value);
    float GetFloat(String propertyName);
    float GetFloat(int32_t nameID);
    void SetInt(String propertyName, int32_t value);
    // The float value rounded toward zero.
    int32_t GetInt(int32_t nameID);
    bool HasProperty(String propertyName);
    bool HasProperty(int32_t nameID);

    int32_t get_passCount();
    // Makes the pass current for immediate drawing; false for a pass the material does not have or
    // the quality level excludes.
    bool SetPass(int32_t pass);
    void set_renderQueue(int32_t queue);

    void EnableKeyword(String keyword);
    void DisableKeyword(String keyword);
    Ref<Array<String>> get_shaderKeywords();
    void set_shaderKeywords(Ref<Array<String>> keywords);
};

class ShaderVariantCollection : public Object
{
    KORVO_SCRIPT_CLASS(ShaderVariantCollection, Object)
public:
    void WarmUp();
};

void RegisterMaterialClasses(ScriptRuntime::ImageBuilder& image);
}
