#include "Runtime/ScriptApi/Material.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include <cmath>

namespace ReravUveruv
{
namespace
{
using MaterialFrontSelfCall = InternalCall<void (*)(ScriptingObject*)>;
using MaterialFrontIntGetCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using MaterialFrontIntSetCall = InternalCall<void (*)(ScriptingObject*, int32_t)>;
using MaterialFrontBoolGetCall = InternalCall<uint8_t (*)(ScriptingObject*)>;
using MaterialFrontStringSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingString*)>;
using MaterialFrontCreateCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;
using MaterialFrontColorCall = InternalCall<void (*)(ScriptingObject*, int32_t, Color&)>;
using MaterialFrontPlacementCall = InternalCall<void (*)(ScriptingObject*, ScriptingString*, Vector2&)>;

// Shader
InternalCall<ScriptingObject* (*)(ScriptingString*)> s_ShaderFind(KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_Find));
MaterialFrontBoolGetCall s_ShaderIsSupported(KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_get_isSupported));
InternalCall<void (*)(int32_t)> s_ShaderSetGlobalMaximumLOD(KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_set_globalMaximumLOD));
MaterialFrontBoolGetCall s_ShaderDisableBatching(KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_get_disableBatching));
InternalCall<int32_t (*)(ScriptingString*)> s_ShaderPropertyToID(KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_PropertyToID));
InternalCall<void (*)(int32_t, Color&)> s_ShaderSetGlobalColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_INTERNAL_CALL_SetGlobalColor));
InternalCall<void (*)(int32_t, ScriptingObject*)> s_ShaderSetGlobalTexture(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Shader_SetGlobalTexture));

// Material
MaterialFrontCreateCall s_MaterialCreateWithShader(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_Internal_CreateWithShader));
MaterialFrontCreateCall s_MaterialCreateWithMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_Internal_CreateWithMaterial));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_MaterialGetShader(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_get_shader));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_MaterialSetShader(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_set_shader));
MaterialFrontColorCall s_MaterialSetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_INTERNAL_CALL_SetColor));
MaterialFrontColorCall s_MaterialGetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_INTERNAL_CALL_GetColor));
InternalCall<void (*)(ScriptingObject*, int32_t, ScriptingObject*)> s_MaterialSetTexture(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_SetTexture));
InternalCall<ScriptingObject* (*)(ScriptingObject*, int32_t)> s_MaterialGetTexture(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_GetTexture));
MaterialFrontPlacementCall s_MaterialSetTextureOffset(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_INTERNAL_CALL_SetTextureOffset));
MaterialFrontPlacementCall s_MaterialSetTextureScale(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_INTERNAL_CALL_SetTextureScale));
InternalCall<void (*)(ScriptingObject*, int32_t, Matrix4x4&)> s_MaterialSetMatrix(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_INTERNAL_CALL_SetMatrix));
InternalCall<void (*)(ScriptingObject*, int32_t, float)> s_MaterialSetFloat(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_SetFloat));
InternalCall<float (*)(ScriptingObject*, int32_t)> s_MaterialGetFloat(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_GetFloat));
InternalCall<uint8_t (*)(ScriptingObject*, int32_t)> s_MaterialHasProperty(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_HasProperty));
MaterialFrontIntGetCall s_MaterialPassCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_get_passCount));
InternalCall<uint8_t (*)(ScriptingObject*, int32_t)> s_MaterialSetPass(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_SetPass));
MaterialFrontIntSetCall s_MaterialSetRenderQueue(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_set_renderQueue));
MaterialFrontStringSetCall s_MaterialEnableKeyword(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_EnableKeyword));
MaterialFrontStringSetCall s_MaterialDisableKeyword(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_DisableKeyword));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_MaterialGetShaderKeywords(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_get_shaderKeywords));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_MaterialSetShaderKeywords(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Material_set_shaderKeywords));

// ShaderVariantCollection
MaterialFrontSelfCall s_VariantCollectionWarmUp(KORVO_ICALL_SIGNATURE(ReravUveruv_ShaderVariantCollection_WarmUp));

template <class T>
Ref<T> AsMaterialFront(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

Ref<Material> NewUnboundMaterialFront() { return ScriptRuntime::New<Material>(); }
}

// [SECTION] Shader
Ref<Shader> Shader::Find(String name) { return AsMaterialFront<Shader>(s_ShaderFind(name.Get())); }
bool Shader::get_isSupported() { return s_ShaderIsSupported(this) != 0; }
void Shader::set_globalMaximumLOD(int32_t lod) { s_ShaderSetGlobalMaximumLOD(lod); }
bool Shader::get_disableBatching() { return s_ShaderDisableBatching(this) != 0; }
int32_t Shader::PropertyToID(String name) { return s_ShaderPropertyToID(name.Get()); }
void Shader::SetGlobalColor(String propertyName, Color color) { SetGlobalColor(PropertyToID(propertyName), color); }
void Shader::SetGlobalColor(int32_t nameID, Color color) { s_ShaderSetGlobalColor(nameID, color); }
void Shader::SetGlobalVector(String propertyName, Vector4 vector) { SetGlobalColor(propertyName, Color(vector)); }
void Shader::SetGlobalTexture(String propertyName, Ref<Texture> texture)
{
    SetGlobalTexture(PropertyToID(propertyName), texture);
}
void Shader::SetGlobalTexture(int32_t nameID, Ref<Texture> texture) { s_ShaderSetGlobalTexture(nameID, texture.Get()); }

// [SECTION] Material
Ref<Material> Material::New(Ref<Shader> shader)
{
    Ref<Material> self = NewUnboundMaterialFront();
    Internal_CreateWithShader(self, shader);
    return self;
}

Ref<Material> Material::New(Ref<Material> source)
{
    Ref<Material> self = NewUnboundMaterialFront();
    Internal_CreateWithMaterial(self, source);
    return self;
}

void Material::Internal_CreateWithShader(Ref<Material> self, Ref<Shader> shader)
{
    s_MaterialCreateWithShader(self.Get(), shader.Get());
}

void Material::Internal_CreateWithMaterial(Ref<Material> self, Ref<Material> source)
{
    s_MaterialCreateWithMaterial(self.Get(), source.Get());
}

Ref<Shader> Material::get_shader() { return AsMaterialFront<Shader>(s_MaterialGetShader(this)); }
void Material::set_shader(Ref<Shader> shader) { s_MaterialSetShader(this, shader.Get()); }
Color Material::get_color() { return GetColor(kMainColorName); }
void Material::set_color(Color color) { SetColor(kMainColorName, color); }
Ref<Texture> Material::get_mainTexture() { return GetTexture(kMainTextureName); }
void Material::set_mainTexture(Ref<Texture> texture) { SetTexture(kMainTextureName, texture); }

void Material::SetColor(String propertyName, Color color) { SetColor(Shader::PropertyToID(propertyName), color); }
void Material::SetColor(int32_t nameID, Color color) { s_MaterialSetColor(this, nameID, color); }
Color Material::GetColor(String propertyName) { return GetColor(Shader::PropertyToID(propertyName)); }
Color Material::GetColor(int32_t nameID)
{
    Color result;
    s_MaterialGetColor(this, nameID, result);
    return result;
}
void Material::SetVector(String propertyName, Vector4 vector) { SetColor(propertyName, Color(vector)); }
void Material::SetVector(int32_t nameID, Vector4 vector)
{
    Color color(vector);
    s_MaterialSetColor(this, nameID, color);
}
Vector4 Material::GetVector(int32_t nameID)
{
    Color result;
    s_MaterialGetColor(this, nameID, result);
    return Vector4(result);
}

void Material::SetTexture(String propertyName, Ref<Texture> texture)
{
    SetTexture(Shader::PropertyToID(propertyName), texture);
}
void Material::SetTexture(int32_t nameID, Ref<Texture> texture) { s_MaterialSetTexture(this, nameID, texture.Get()); }
Ref<Texture> Material::GetTexture(String propertyName) { return GetTexture(Shader::PropertyToID(propertyName)); }
Ref<Texture> Material::GetTexture(int32_t nameID) { return AsMaterialFront<Texture>(s_MaterialGetTexture(this, nameID)); }
void Material::SetTextureOffset(String propertyName, Vector2 offset)
{
    s_MaterialSetTextureOffset(this, propertyName.Get(), offset);
}
void Material::SetTextureScale(String propertyName, Vector2 scale)
{
    s_MaterialSetTextureScale(this, propertyName.Get(), scale);
}
void Material::SetMatrix(String propertyName, Matrix4x4 matrix) { SetMatrix(Shader::PropertyToID(propertyName), matrix); }
void Material::SetMatrix(int32_t nameID, Matrix4x4 matrix) { s_MaterialSetMatrix(this, nameID, matrix); }

void Material::SetFloat(String propertyName, float value) { SetFloat(Shader::PropertyToID(propertyName), value); }
void Material::SetFloat(int32_t nameID, float value) { s_MaterialSetFloat(this, nameID, value); }
float Material::GetFloat(String propertyName) { return GetFloat(Shader::PropertyToID(propertyName)); }
float Material::GetFloat(int32_t nameID) { return s_MaterialGetFloat(this, nameID); }
void Material::SetInt(String propertyName, int32_t value) { SetFloat(propertyName, float(value)); }
int32_t Material::GetInt(int32_t nameID)
{
    // Rounded toward zero; a value no int holds (NaN, beyond the range) saturates instead of
    // converting with undefined behaviour.
    const float value = GetFloat(nameID);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}
bool Material::HasProperty(String propertyName) { return HasProperty(Shader::PropertyToID(propertyName)); }
bool Material::HasProperty(int32_t nameID) { return s_MaterialHasProperty(this, nameID) != 0; }

int32_t Material::get_passCount() { return s_MaterialPassCount(this); }
bool Material::SetPass(int32_t pass) { return s_MaterialSetPass(this, pass) != 0; }
void Material::set_renderQueue(int32_t queue) { s_MaterialSetRenderQueue(this, queue); }
void Material::EnableKeyword(String keyword) { s_MaterialEnableKeyword(this, keyword.Get()); }
void Material::DisableKeyword(String keyword) { s_MaterialDisableKeyword(this, keyword.Get()); }
Ref<Array<String>> Material::get_shaderKeywords()
{
    return Ref<Array<String>>(static_cast<Array<String>*>(s_MaterialGetShaderKeywords(this)));
}
void Material::set_shaderKeywords(Ref<Array<String>> keywords) { s_MaterialSetShaderKeywords(this, keywords.Get()); }

// [SECTION] ShaderVariantCollection
void ShaderVariantCollection::WarmUp() { s_VariantCollectionWarmUp(this); }

void RegisterMaterialClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<Shader>(ns, "Shader")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Shader::Find>("Find")
        .Method<&Shader::get_isSupported>("get_isSupported")
        .Method<&Shader::set_globalMaximumLOD>("set_globalMaximumLOD")
        .Method<&Shader::get_disableBatching>("get_disableBatching")
        .Method<&Shader::PropertyToID>("PropertyToID")
        .Property("isSupported", "get_isSupported")
        .Property("globalMaximumLOD", nullptr, "set_globalMaximumLOD")
        .Property("disableBatching", "get_disableBatching");
    image.Class<Material>(ns, "Material")
        .Method<&Material::get_shader>("get_shader")
        .Method<&Material::set_shader>("set_shader")
        .Method<&Material::get_color>("get_color")
        .Method<&Material::set_color>("set_color")
        .Method<&Material::get_mainTexture>("get_mainTexture")
        .Method<&Material::set_mainTexture>("set_mainTexture")
        .Method<&Material::get_passCount>("get_passCount")
        .Method<&Material::SetPass>("SetPass")
        .Method<&Material::set_renderQueue>("set_renderQueue")
        .Method<&Material::EnableKeyword>("EnableKeyword")
        .Method<&Material::DisableKeyword>("DisableKeyword")
        .Method<&Material::get_shaderKeywords>("get_shaderKeywords")
        .Method<&Material::set_shaderKeywords>("set_shaderKeywords")
        .Property("shader", "get_shader", "set_shader")
        .Property("color", "get_color", "set_color")
        .Property("mainTexture", "get_mainTexture", "set_mainTexture")
        .Property("passCount", "get_passCount")
        .Property("renderQueue", nullptr, "set_renderQueue")
        .Property("shaderKeywords", "get_shaderKeywords", "set_shaderKeywords");
    image.Class<ShaderVariantCollection>(ns, "ShaderVariantCollection")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&ShaderVariantCollection::WarmUp>("WarmUp");
}
}
