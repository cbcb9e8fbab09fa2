#include "Runtime/Export/Graphics/MaterialInternalCalls.h"

#include "Runtime/Camera/RenderPassOptions.h"
#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Utilities/Word.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>
#include <vector>

namespace
{
typedef Vistrel::FastPropertyName MaterialCallPropertyName;

Korvo::Material& MaterialOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<Korvo::Material>(self).GetReference();
}

MaterialCallPropertyName MaterialCallProperty(int32_t nameID)
{
    MaterialCallPropertyName name;
    name.index = nameID;
    return name;
}

Texture* TextureArgument(ScriptingObject* texture)
{
    return ReadOnlyScriptingObjectOfType<Texture>(texture).GetPtr();
}

// Binds the script constructor's wrapper to a new material, then applies the property drawers.
void BindCreatedMaterial(ScriptingObject* self, Korvo::Material* material)
{
    if (material == nullptr)
        return;
    ScriptingObjectOfType<Korvo::Material>(self).Bind(material);
    material->ApplyMaterialPropertyDrawers();
}

// Reads the stored scale and offset of the named texture property, lets `change` replace one half
// and writes both back.
template <class Change>
void ChangeTexturePlacement(ScriptingObject* self, ScriptingString* name, Change change)
{
    Korvo::Material& material = MaterialOfSelf(self);
    ICallString text(name);
    const MaterialCallPropertyName property = MaterialCallProperty(ScriptingStringToProperty(text));
    const Vector4f stored = material.GetTextureScaleAndOffset(property);
    Vector2f scale(stored.x, stored.y);
    Vector2f offset(stored.z, stored.w);
    change(scale, offset);
    material.SetTextureScaleAndOffset(property, scale, offset);
}
} // namespace

// [SECTION] Material

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObject* self, ScriptingObject* shader)
{
    Shader& source = ReadOnlyScriptingObjectOfType<Shader>(shader).GetReference();
    BindCreatedMaterial(self, Korvo::Material::CreateMaterial(source, 0, true));
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObject* self, ScriptingObject* source)
{
    const Korvo::Material& original = ReadOnlyScriptingObjectOfType<Korvo::Material>(source).GetReference();
    BindCreatedMaterial(self, Korvo::Material::CreateMaterial(original, 0, true));
}

ScriptingObject* Material_Get_Custom_PropShader(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(MaterialOfSelf(self).GetShader());
}

void Material_Set_Custom_PropShader(ScriptingObject* self, ScriptingObject* shader)
{
    Korvo::Material& material = MaterialOfSelf(self);
    material.SetShader(ReadOnlyScriptingObjectOfType<Shader>(shader).GetPtr());
}

void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObject* self, int32_t nameID, ReravUveruv::Color& color)
{
    MaterialOfSelf(self).SetColor(MaterialCallProperty(nameID), ColorRGBAf(color.r, color.g, color.b, color.a));
}

void Material_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObject* self, int32_t nameID, ReravUveruv::Color& result)
{
    const ColorRGBAf color = MaterialOfSelf(self).GetColor(MaterialCallProperty(nameID));
    result = ReravUveruv::Color(color.r, color.g, color.b, color.a);
}

void Material_CUSTOM_SetTexture(ScriptingObject* self, int32_t nameID, ScriptingObject* texture)
{
    Korvo::Material& material = MaterialOfSelf(self);
    material.SetTexture(MaterialCallProperty(nameID), TextureArgument(texture));
}

ScriptingObject* Material_CUSTOM_GetTexture(ScriptingObject* self, int32_t nameID)
{
    return Scripting::ScriptingWrapperFor(MaterialOfSelf(self).GetTexture(MaterialCallProperty(nameID)));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObject* self, ScriptingString* name,
                                                    ReravUveruv::Vector2& offset)
{
    const Vector2f value(offset.x, offset.y);
    ChangeTexturePlacement(self, name, [&](Vector2f&, Vector2f& storedOffset) { storedOffset = value; });
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObject* self, ScriptingString* name,
                                                   ReravUveruv::Vector2& scale)
{
    const Vector2f value(scale.x, scale.y);
    ChangeTexturePlacement(self, name, [&](Vector2f& storedScale, Vector2f&) { storedScale = value; });
}

void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObject* self, int32_t nameID, ReravUveruv::Matrix4x4& matrix)
{
    MaterialOfSelf(self).SetMatrix(MaterialCallProperty(nameID), ReravUveruv::ToNative(matrix));
}

void Material_CUSTOM_SetFloat(ScriptingObject* self, int32_t nameID, float value)
{
    MaterialOfSelf(self).SetFloat(MaterialCallProperty(nameID), value);
}

float Material_CUSTOM_GetFloat(ScriptingObject* self, int32_t nameID)
{
    return MaterialOfSelf(self).GetFloat(MaterialCallProperty(nameID));
}

uint8_t Material_CUSTOM_HasProperty(ScriptingObject* self, int32_t nameID)
{
    return ToScriptingBool(MaterialOfSelf(self).HasProperty(MaterialCallProperty(nameID)));
}

int32_t Material_Get_Custom_PropPassCount(ScriptingObject* self) { return MaterialOfSelf(self).GetPassCount(); }

uint8_t Material_CUSTOM_SetPass(ScriptingObject* self, int32_t pass)
{
    Korvo::Material& material = MaterialOfSelf(self);
    const int passCount = material.GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringObjectID(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.",
                                   pass, material.GetName(), passCount),
                            material.GetInstanceID());
        return ToScriptingBool(false);
    }
    if (!CheckShouldRenderPass(pass, material))
        return ToScriptingBool(false);
    s_ScriptingCurrentShader = material.GetShaderPPtr().GetInstanceID();
    s_ScriptingCurrentChannels = material.SetPassSlow(pass, g_SharedPassContext, 0, true);
    return ToScriptingBool(s_ScriptingCurrentChannels != nullptr);
}

void Material_Set_Custom_PropRenderQueue(ScriptingObject* self, int32_t queue)
{
    MaterialOfSelf(self).SetCustomRenderQueue(queue);
}

void Material_CUSTOM_EnableKeyword(ScriptingObject* self, ScriptingString* keyword)
{
    Korvo::Material& material = MaterialOfSelf(self);
    material.EnableKeyword(ICallString(keyword).AsUTF8());
}

void Material_CUSTOM_DisableKeyword(ScriptingObject* self, ScriptingString* keyword)
{
    Korvo::Material& material = MaterialOfSelf(self);
    material.DisableKeyword(ICallString(keyword).AsUTF8());
}

ScriptingArray* Material_Get_Custom_PropShaderKeywords(ScriptingObject* self)
{
    std::vector<std::string> names;
    MaterialOfSelf(self).GetShaderKeywordNames(names);
    return StringVectorToScripting(names);
}

void Material_Set_Custom_PropShaderKeywords(ScriptingObject* self, ScriptingArray* keywords)
{
    Korvo::Material& material = MaterialOfSelf(self);
    std::vector<std::string> names;
    StringScriptingToVector(keywords, names);
    material.SetShaderKeywordNames(names);
}

// [SECTION] Shader

ScriptingObject* Shader_CUSTOM_Find(ScriptingString* name)
{
    return Scripting::ScriptingWrapperFor(ScriptMapper::FindShader(ICallString(name).AsUTF8()));
}

uint8_t Shader_Get_Custom_PropIsSupported(ScriptingObject* self)
{
    return ToScriptingBool(ReadOnlyScriptingObjectOfType<Shader>(self).GetReference().IsSupported());
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int32_t lod) { Shader::SetGlobalMaximumShaderLOD(lod); }

uint8_t Shader_Get_Custom_PropDisableBatching(ScriptingObject* self)
{
    const Vistrel::IntShader* parsed = ReadOnlyScriptingObjectOfType<Shader>(self).GetReference().GetParsedShader();
    return ToScriptingBool(parsed != nullptr && parsed->disableBatching != 0);
}

int32_t Shader_CUSTOM_PropertyToID(ScriptingString* name)
{
    ICallString text(name);
    return ScriptingStringToProperty(text);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int32_t nameID, ReravUveruv::Color& color)
{
    g_SharedPassContext.properties.SetVector(MaterialCallProperty(nameID), Vector4f(color.r, color.g, color.b, color.a),
                                             false);
}

void Shader_CUSTOM_SetGlobalTexture(int32_t nameID, ScriptingObject* texture)
{
    g_SharedPassContext.properties.SetTexture(MaterialCallProperty(nameID), TextureArgument(texture));
}

// [SECTION] ShaderVariantCollection

void ShaderVariantCollection_CUSTOM_WarmUp(ScriptingObject* self)
{
    ReadOnlyScriptingObjectOfType<ShaderVariantCollection>(self).GetReference().WarmupShaders();
}
