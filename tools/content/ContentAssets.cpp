#include "tools/content/ContentAssets.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

std::string ReadContentFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        ErrorString("The content file '" + path + "' cannot be read.");
        return std::string();
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace
{
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}

Texture2D* MakeComputedTexture(const char* name, int width, int height, TextureFormat format, TextureWrapMode wrap,
                               const std::function<ColorRGBAf(float u, float v)>& pixel)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->Reset();
    texture->SetName(name);
    texture->InitTexture(width, height, format, kTexInitMipmaps);
    ImageReference image;
    if (!texture->GetWriteImageReference(&image, 0, 0))
    {
        ErrorString(std::string("The texture '") + name + "' has no pixels to write.");
        DestroySingleObject(texture);
        return nullptr;
    }
    const int bytesPerPixel = format == kTexFormatAlpha8 ? 1 : format == kTexFormatRGB24 ? 3 : 4;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
        {
            const ColorRGBAf c = pixel((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
            uint8_t* out = row + x * bytesPerPixel;
            if (bytesPerPixel == 1)
                out[0] = ToByte(c.a);
            else
            {
                out[0] = ToByte(c.r);
                out[1] = ToByte(c.g);
                out[2] = ToByte(c.b);
                if (bytesPerPixel == 4)
                    out[3] = ToByte(c.a);
            }
        }
    }
    texture->RebuildMipMap();
    // Settings as stored: nothing is applied to a device here.
    texture->GetSettings().m_WrapMode = wrap;
    texture->GetSettings().m_FilterMode = kTexFilterTrilinear;
    return texture;
}

Korvo::Material* MakeContentMaterial(const char* name, Shader& shader)
{
    Korvo::Material* material = ProduceObject<Korvo::Material>();
    material->SetName(name);
    material->SetShader(&shader);
    return material;
}

void SaveMaterialTexture(Korvo::Material& material, const char* property, Texture* texture, const Vector2f& scale)
{
    KorvoPropertySheet::KorvoTexEnv& env = material.GetSavedProperties().m_TexEnvs[Vistrel::FastPropertyName(property)];
    env.m_Texture = PPtr<Texture>(texture);
    env.m_Scale = scale;
}

void SaveMaterialColor(Korvo::Material& material, const char* property, const ColorRGBAf& color)
{
    material.GetSavedProperties().m_Colors[Vistrel::FastPropertyName(property)] = color;
}

bool AddBakedShader(SerializedFileWriter& writer, int64_t pathID, const std::string& objectName, const std::string& text)
{
    if (text.empty())
        return false;
    ShaderAssetContent content;
    content.name = objectName;
    content.source = text;
    if (!BakeShaderPrograms(content))
    {
        ErrorString("The shader '" + objectName + "' does not bake.");
        return false;
    }
    return AddShaderAsset(writer, pathID, content);
}

ReferenceStandIns::~ReferenceStandIns()
{
    for (Object* object : m_Objects)
        DestroySingleObject(object);
}

void ReferenceStandIns::Map(SerializedFileWriter& writer, Object& object, int localFileIndex, int64_t pathID)
{
    writer.MapExternalObject(object.GetInstanceID(), localFileIndex, pathID);
    m_Objects.push_back(&object);
}

bool AddSceneScripts(SerializedFileWriter& writer, const std::vector<Object*>& objects, int64_t& pathID,
                     std::map<int, int>& scriptTypes)
{
    for (Object* object : objects)
    {
        if (!object->IsDerivedFrom(kScriptBehaviourClassID))
            continue;
        auto* behaviour = static_cast<::ViroZizuvadez*>(object);
        ZamoScript* script = behaviour->GetScript().Resolve();
        if (script == nullptr)
        {
            // A script object without a game object is an asset of its own.
            if (const Korvo::GameObject* go = behaviour->GetGameObjectPtr())
                ErrorString(std::string("A script component of '") + go->GetName() + "' has no script.");
            else
                ErrorString(std::string("The script asset '") + behaviour->GetName() + "' has no script.");
            return false;
        }
        if (scriptTypes.count(script->GetInstanceID()) == 0)
        {
            writer.AddObject(*script, pathID);
            scriptTypes[script->GetInstanceID()] = writer.AddScriptType(0, pathID);
            ++pathID;
        }
    }
    return true;
}

void AddSceneObjects(SerializedFileWriter& writer, const std::vector<Object*>& objects, int64_t& pathID,
                     const std::map<int, int>& scriptTypes)
{
    for (Object* object : objects)
    {
        int scriptType = -1;
        if (object->IsDerivedFrom(kScriptBehaviourClassID))
            scriptType = scriptTypes.at(static_cast<::ViroZizuvadez*>(object)->GetScript().GetInstanceID());
        writer.AddObject(*object, pathID++, scriptType);
    }
}
