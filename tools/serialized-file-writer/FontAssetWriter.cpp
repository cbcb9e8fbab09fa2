#include "tools/serialized-file-writer/FontAssetWriter.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
std::vector<Object*> s_Objects;
}

bool AddBuiltinFontAsset(SerializedFileWriter& writer, const std::string& fontFile)
{
    std::ifstream in(fontFile, std::ios::binary);
    if (!in)
    {
        ErrorString("The built-in font file '" + fontFile + "' cannot be read.");
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Texture2D* texture = ProduceObject<Texture2D>();
    TextRenderingPrivate::Font* font = ProduceObject<TextRenderingPrivate::Font>();
    if (texture == nullptr || font == nullptr)
    {
        ErrorString("The font classes cannot be produced.");
        return false;
    }
    texture->Reset();
    texture->SetName("Arial.ttf");
    texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, 1);
    font->Reset();
    font->SetName("Arial");
    font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    font->SetFontSize(16);
    font->GetFontNames() = {"Arial"};
    font->GetFontData() = std::move(bytes);
    font->SetTexture(PPtr<Texture>(texture));

    writer.AddObject(*texture, kBuiltinFontTextureFileID);
    writer.AddObject(*font, kBuiltinFontFileID);
    s_Objects.push_back(font);
    s_Objects.push_back(texture);

    // The material's shader is queued by the caller as bytes: a stand-in carries the reference.
    // A world without the material classes (a text test) writes the font without its material.
    Shader* shader = ProduceObject<Shader>();
    Korvo::Material* material = shader != nullptr ? ProduceObject<Korvo::Material>() : nullptr;
    if (material == nullptr)
    {
        if (shader != nullptr)
            DestroySingleObject(shader);
        return true;
    }
    material->SetName("Arial.ttf");
    material->SetShader(shader);
    // Saved as stored: the stand-in has no parsed shader to take the value.
    material->GetSavedProperties().m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Texture = PPtr<Texture>(texture);
    font->SetMaterial(PPtr<Korvo::Material>(material));
    writer.MapExternalObject(shader->GetInstanceID(), 0, kBuiltinFontShaderFileID);
    writer.AddObject(*material, kBuiltinFontMaterialFileID);
    s_Objects.push_back(material);
    s_Objects.push_back(shader);
    return true;
}

void DestroyBuiltinFontObjects()
{
    for (Object* object : s_Objects)
        DestroySingleObject(object);
    s_Objects.clear();
}
