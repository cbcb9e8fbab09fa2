#include "tools/content/BuiltinResources.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/content/BuiltinSkin.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace
{
const int kShaderClassID = 48;
const int kTextureClassID = 28;
const int kMaterialClassID = 21;
}

const std::vector<BuiltinShaderFile>& BuiltinShaderFiles()
{
    static const std::vector<BuiltinShaderFile> s_Files = {
        {"Internal-ErrorShader", "Internal-ErrorShader.shader", 0},
        {"Camera-DepthNormalTexture", "Camera-DepthNormalTexture.shader", 0},
        {"Internal-PrePassCollectShadows", "Internal-PrePassCollectShadows.shader", 0},
        {"Internal-CombineDepthNormals", "Internal-CombineDepthNormals.shader", 0},
        {"Internal-BlitCopy", "Internal-BlitCopy.shader", 0},
        {"Internal-Clear", "Internal-Clear.shader", 0},
        {"Internal-Colored", "Internal-Colored.shader", 0},
        {"Internal-Halo", "Internal-Halo.shader", 0},
        {"Internal-Flare", "Internal-Flare.shader", 0},
        {"Internal-GUITexture", "Internal-GUITexture.shader", 0},
        {"Internal-GUITextureClip", "Internal-GUITextureClip.shader", 0},
        {"Internal-GUITextureClipText", "Internal-GUITextureClipText.shader", 0},
        {"Internal-GUITextureBlit", "Internal-GUITextureBlit.shader", 0},
        {"Font", "Font.shader", 0},
        {"Sprites-Default", "Sprites-Default.shader", 0},
        {"UI-Default", "UI/UI-Default.shader", 0},
        {"UI-DefaultFont", "UI/UI-DefaultFont.shader", 0},
        {"Normal-Diffuse", "Normal-Diffuse.shader", 0},
        // The GPU convolution's shaders are found by their shader names only.
        {"Internal-CubeCopy", nullptr, 12100},
        {"Internal-CubeBlur", nullptr, 12101},
        {"Internal-CubeBlend", nullptr, 12102},
        // The deferred paths' lighting and reflections, found through the graphics settings and by
        // their names.
        {"Internal-PrePassLighting", nullptr, 12103},
        {"Internal-DeferredShading", nullptr, 12104},
        {"Internal-DeferredReflections", nullptr, 12105},
        // The GI debug overlays' shaders, found by their shader names.
        {"GIDebug-TextureUV", nullptr, 12106},
        {"Unlit-Color", nullptr, 12107},
        {"GIDebug-UV1sAsPositions", nullptr, 12108},
        // The default material's shader: the diffuse under the name that material looks up.
        {"Normal-Diffuse", nullptr, 12109, "Standard"},
    };
    return s_Files;
}

int64_t BuiltinShaderFileID(const BuiltinShaderFile& shader)
{
    return shader.resourceName != nullptr ? GetBuiltinResourceFileID(kShaderClassID, shader.resourceName)
                                          : shader.ownFileID;
}

std::string ReadBuiltinShaderText(const std::string& file)
{
    return ReadContentFile(std::string(KORVO_BUILTIN_SHADERS_DIR) + "/" + file + ".shader");
}

std::string BuiltinShaderText(const BuiltinShaderFile& shader)
{
    const std::string text = ReadBuiltinShaderText(shader.file);
    if (shader.shaderName == nullptr)
        return text;
    static const std::regex kName("(^|\\n)Shader \"[^\"]+\"");
    return std::regex_replace(text, kName, std::string("$1Shader \"") + shader.shaderName + "\"",
                              std::regex_constants::format_first_only);
}

std::string ShaderNameOfText(const std::string& text)
{
    static const std::regex kName("(^|\\n)Shader \"([^\"]+)\"");
    std::smatch m;
    return std::regex_search(text, m, kName) ? m[2].str() : std::string();
}

Texture2D* MakeSoftSpotCookie()
{
    return MakeComputedTexture("Soft.psd", 128, 128, kTexFormatAlpha8, kTexWrapClamp, [](float u, float v) {
        // Opaque to a third of the radius, then a smooth fall to nothing a texel inside the rim.
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) / (0.5f - 1.0f / 128.0f);
        const float t = std::clamp((r - 0.3f) / 0.7f, 0.0f, 1.0f);
        return ColorRGBAf(1, 1, 1, 1.0f - t * t * (3.0f - 2.0f * t));
    });
}

bool WriteBuiltinResources(const std::string& dataFolder)
{
    SerializedFileWriter writer;
    for (const BuiltinShaderFile& shader : BuiltinShaderFiles())
    {
        const int64_t fileID = BuiltinShaderFileID(shader);
        if (fileID == 0)
        {
            ErrorString(std::string("The built-in table has no shader row '") + shader.resourceName + "'.");
            return false;
        }
        if (!AddBakedShader(writer, fileID, shader.file, BuiltinShaderText(shader)))
            return false;
    }

    ReferenceStandIns standIns;
    std::vector<Object*> objects;
    Texture2D* cookie = MakeSoftSpotCookie();
    if (cookie == nullptr)
        return false;
    objects.push_back(cookie);
    writer.AddObject(*cookie, GetBuiltinResourceFileID(kTextureClassID, "Soft.psd"));

    // The sprites' material over the sprite shader, queued above as bytes.
    Korvo::Material* sprites = MakeContentMaterial(
        "Sprites-Default", *standIns.Make<Shader>(writer, 0, GetBuiltinResourceFileID(kShaderClassID, "Sprites-Default.shader")));
    objects.push_back(sprites);
    writer.AddObject(*sprites, GetBuiltinResourceFileID(kMaterialClassID, "Sprites-Default.mat"));

    // The skin first among the objects: it goes before its textures and script.
    std::vector<Object*> skin;
    bool ok = AddBuiltinSkin(writer, skin);
    objects.insert(objects.begin(), skin.begin(), skin.end());

    ok = ok && AddBuiltinFontAsset(writer, KORVO_BUILTIN_FONT_FILE);
    if (ok && !writer.WriteToFile(dataFolder + "/korvo default resources"))
    {
        ErrorString("Writing '" + dataFolder + "/korvo default resources' failed.");
        ok = false;
    }
    DestroyBuiltinFontObjects();
    for (Object* object : objects)
        DestroySingleObject(object);
    return ok;
}
