#include "Runtime/Camera/RenderNodeUtility.h"

#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// A built-in texture slot, resolved once by name.
struct BuiltinLightmapTexture
{
    explicit BuiltinLightmapTexture(const char* textureName) : name(textureName)
    {
        if (!IsTexEnvBuiltinParam(textureName, &index))
            index = -1;
    }
    int index = -1;
    Vistrel::FastPropertyName name;
};

struct LightmapBindings
{
    ShaderKeyword lightmapOn = keywords::Create("LIGHTMAP_ON");
    ShaderKeyword lightmapOff = keywords::Create("LIGHTMAP_OFF");
    ShaderKeyword dirOff = keywords::Create("DIRLIGHTMAP_OFF");
    ShaderKeyword dirCombined = keywords::Create("DIRLIGHTMAP_COMBINED");
    ShaderKeyword dirSeparate = keywords::Create("DIRLIGHTMAP_SEPARATE");
    ShaderKeyword dynamicOn = keywords::Create("DYNAMICLIGHTMAP_ON");
    ShaderKeyword dynamicOff = keywords::Create("DYNAMICLIGHTMAP_OFF");
    BuiltinLightmapTexture lightmap{"korvo_Lightmap"};
    BuiltinLightmapTexture lightmapInd{"korvo_LightmapInd"};
    BuiltinLightmapTexture dynamicLightmap{"korvo_DynamicLightmap"};
    BuiltinLightmapTexture dynamicDirectionality{"korvo_DynamicDirectionality"};
    BuiltinLightmapTexture dynamicNormal{"korvo_DynamicNormal"};
};

const LightmapBindings& Bindings()
{
    static const LightmapBindings s_Bindings;
    return s_Bindings;
}

const Vistrel::FastPropertyName kLightmapHDR("korvo_Lightmap_HDR");
const Vistrel::FastPropertyName kDynamicLightmapHDR("korvo_DynamicLightmap_HDR");

void BindBuiltinTexture(const BuiltinLightmapTexture& slot, TextureID texture)
{
    if (slot.index < 0)
        return;
    GetGfxDevice().m_BuiltinParamValues.texEnvs[slot.index].SetTextureInfo(texture, kTexDim2D, slot.name);
}

// Enables on or off, as the flag picks, and disables the other.
void SelectKeyword(ShaderKeywordSet& set, bool flag, ShaderKeyword on, ShaderKeyword off)
{
    set.Enable(flag ? on : off);
    set.Disable(flag ? off : on);
}
} // namespace

int CalculateSubShaderIndexToUse(const Shader& shader, const Shader* replacementShader, int replacementTagID,
                                 int overrideTag)
{
    if (replacementShader == nullptr || replacementTagID < 0)
        return replacementShader != nullptr ? 0 : shader.GetActiveSubShaderIndex();
    if (overrideTag < 0)
    {
        const Vistrel::IntShader* parsed = shader.GetParsedShader();
        overrideTag = parsed != nullptr ? parsed->GetTag(replacementTagID, true) : -1;
        if (overrideTag < 0)
            return -1;
    }
    return replacementShader->GetSubShaderWithTagValue(replacementTagID, overrideTag);
}

void SetupObjectLightmaps(const LightmapTables& tables, LightmapIndices indices, ShaderPassContext& passContext)
{
    const LightmapBindings& k = Bindings();
    ShaderKeywordSet& set = passContext.keywords;
    const bool baked = indices.baked <= 0xFFFD;
    const bool realtime = indices.realtime != 0xFFFF;
    const int mode = tables.GetLightmapsMode();

    ShaderKeyword dir = k.dirOff;
    if (baked || realtime)
        dir = mode == 1 ? k.dirCombined : mode == 2 ? k.dirSeparate : k.dirOff;
    set.Disable(k.dirOff);
    set.Disable(k.dirCombined);
    set.Disable(k.dirSeparate);
    set.Enable(dir);

    SelectKeyword(set, baked, k.lightmapOn, k.lightmapOff);
    if (baked)
    {
        TextureID color = 0, direction = 0;
        tables.GetBakedLightmap(indices.baked, color, direction);
        BindBuiltinTexture(k.lightmap, color);
        BindBuiltinTexture(k.lightmapInd, direction);
    }

    SelectKeyword(set, realtime, k.dynamicOn, k.dynamicOff);
    if (realtime)
    {
        TextureID color = 0, directionality = 0, normal = 0;
        tables.GetRealtimeLightmap(indices.realtime, color, directionality, normal);
        BindBuiltinTexture(k.dynamicLightmap, color);
        if (mode != 0)
            BindBuiltinTexture(k.dynamicDirectionality, directionality);
        if (mode == 2)
            BindBuiltinTexture(k.dynamicNormal, normal);
    }
}

void SetupLightmaps(const LightmapTables& tables, ShaderPassContext& passContext)
{
    passContext.properties.SetVector(kLightmapHDR, tables.GetLightmapDecodeValues(), false);
    passContext.properties.SetVector(kDynamicLightmapHDR, tables.GetRealtimeLightmapDecodeValues(), false);
}
