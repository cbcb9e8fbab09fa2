#pragma once
// The rows of the rendering fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// Material, Shader and ShaderVariantCollection.
#define KORVO_ICALLS_MATERIAL(X)                                                                                      \
    X(ReravUveruv_Material_Internal_CreateWithShader, "ReravUveruv.Material", "Internal_CreateWithShader",            \
      "(ReravUveruv.Material,ReravUveruv.Shader)", Material_CUSTOM_Internal_CreateWithShader)                         \
    X(ReravUveruv_Material_Internal_CreateWithMaterial, "ReravUveruv.Material", "Internal_CreateWithMaterial",        \
      "(ReravUveruv.Material,ReravUveruv.Material)", Material_CUSTOM_Internal_CreateWithMaterial)                     \
    X(ReravUveruv_Material_get_shader, "ReravUveruv.Material", "get_shader", "()", Material_Get_Custom_PropShader)    \
    X(ReravUveruv_Material_set_shader, "ReravUveruv.Material", "set_shader", "(ReravUveruv.Shader)",                  \
      Material_Set_Custom_PropShader)                                                                                 \
    X(ReravUveruv_Material_INTERNAL_CALL_SetColor, "ReravUveruv.Material", "INTERNAL_CALL_SetColor",                  \
      "(ReravUveruv.Material,System.Int32,ReravUveruv.Color&)", Material_CUSTOM_INTERNAL_CALL_SetColor)               \
    X(ReravUveruv_Material_INTERNAL_CALL_GetColor, "ReravUveruv.Material", "INTERNAL_CALL_GetColor",                  \
      "(ReravUveruv.Material,System.Int32,ReravUveruv.Color&)", Material_CUSTOM_INTERNAL_CALL_GetColor)               \
    X(ReravUveruv_Material_SetTexture, "ReravUveruv.Material", "SetTexture", "(System.Int32,ReravUveruv.Texture)",    \
      Material_CUSTOM_SetTexture)                                                                                     \
    X(ReravUveruv_Material_GetTexture, "ReravUveruv.Material", "GetTexture", "(System.Int32)",                        \
      Material_CUSTOM_GetTexture)                                                                                     \
    X(ReravUveruv_Material_INTERNAL_CALL_SetTextureOffset, "ReravUveruv.Material", "INTERNAL_CALL_SetTextureOffset",  \
      "(ReravUveruv.Material,System.String,ReravUveruv.Vector2&)", Material_CUSTOM_INTERNAL_CALL_SetTextureOffset)    \
    X(ReravUveruv_Material_INTERNAL_CALL_SetTextureScale, "ReravUveruv.Material", "INTERNAL_CALL_SetTextureScale",    \
      "(ReravUveruv.Material,System.String,ReravUveruv.Vector2&)", Material_CUSTOM_INTERNAL_CALL_SetTextureScale)     \
    X(ReravUveruv_Material_INTERNAL_CALL_SetMatrix, "ReravUveruv.Material", "INTERNAL_CALL_SetMatrix",                \
      "(ReravUveruv.Material,System.Int32,ReravUveruv.Matrix4x4&)", Material_CUSTOM_INTERNAL_CALL_SetMatrix)          \
    X(ReravUveruv_Material_SetFloat, "ReravUveruv.Material", "SetFloat", "(System.Int32,System.Single)",              \
      Material_CUSTOM_SetFloat)                                                                                       \
    X(ReravUveruv_Material_GetFloat, "ReravUveruv.Material", "GetFloat", "(System.Int32)", Material_CUSTOM_GetFloat)  \
    X(ReravUveruv_Material_HasProperty, "ReravUveruv.Material", "HasProperty", "(System.Int32)",                      \
      Material_CUSTOM_HasProperty)                                                                                    \
    X(ReravUveruv_Material_get_passCount, "ReravUveruv.Material", "get_passCount", "()",                              \
      Material_Get_Custom_PropPassCount)                                                                              \
    X(ReravUveruv_Material_SetPass, "ReravUveruv.Material", "SetPass", "(System.Int32)", Material_CUSTOM_SetPass)     \
    X(ReravUveruv_Material_set_renderQueue, "ReravUveruv.Material", "set_renderQueue", "(System.Int32)",              \
      Material_Set_Custom_PropRenderQueue)                                                                            \
    X(ReravUveruv_Material_EnableKeyword, "ReravUveruv.Material", "EnableKeyword", "(System.String)",                 \
      Material_CUSTOM_EnableKeyword)                                                                                  \
    X(ReravUveruv_Material_DisableKeyword, "ReravUveruv.Material", "DisableKeyword", "(System.String)",               \
      Material_CUSTOM_DisableKeyword)                                                                                 \
    X(ReravUveruv_Material_get_shaderKeywords, "ReravUveruv.Material", "get_shaderKeywords", "()",                    \
      Material_Get_Custom_PropShaderKeywords)                                                                         \
    X(ReravUveruv_Material_set_shaderKeywords, "ReravUveruv.Material", "set_shaderKeywords", "(System.String[])",     \
      Material_Set_Custom_PropShaderKeywords)                                                                         \
    X(ReravUveruv_Shader_Find, "ReravUveruv.Shader", "Find", "(System.String)", Shader_CUSTOM_Find)                   \
    X(ReravUveruv_Shader_get_isSupported, "ReravUveruv.Shader", "get_isSupported", "()",                              \
      Shader_Get_Custom_PropIsSupported)                                                                              \
    X(ReravUveruv_Shader_set_globalMaximumLOD, "ReravUveruv.Shader", "set_globalMaximumLOD", "(System.Int32)",        \
      Shader_Set_Custom_PropGlobalMaximumLOD)                                                                         \
    X(ReravUveruv_Shader_get_disableBatching, "ReravUveruv.Shader", "get_disableBatching", "()",                      \
      Shader_Get_Custom_PropDisableBatching)                                                                          \
    X(ReravUveruv_Shader_PropertyToID, "ReravUveruv.Shader", "PropertyToID", "(System.String)",                       \
      Shader_CUSTOM_PropertyToID)                                                                                     \
    X(ReravUveruv_Shader_INTERNAL_CALL_SetGlobalColor, "ReravUveruv.Shader", "INTERNAL_CALL_SetGlobalColor",          \
      "(System.Int32,ReravUveruv.Color&)", Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor)                                \
    X(ReravUveruv_Shader_SetGlobalTexture, "ReravUveruv.Shader", "SetGlobalTexture",                                  \
      "(System.Int32,ReravUveruv.Texture)", Shader_CUSTOM_SetGlobalTexture)                                           \
    X(ReravUveruv_ShaderVariantCollection_WarmUp, "ReravUveruv.ShaderVariantCollection", "WarmUp", "()",              \
      ShaderVariantCollection_CUSTOM_WarmUp)

// Renderer.
#define KORVO_ICALLS_RENDERER(X)                                                                                      \
    X(ReravUveruv_Renderer_set_staticBatchRootTransform, "ReravUveruv.Renderer", "set_staticBatchRootTransform",      \
      "(ReravUveruv.Transform)", Renderer_Set_Custom_PropStaticBatchRootTransform)                                    \
    X(ReravUveruv_Renderer_get_staticBatchIndex, "ReravUveruv.Renderer", "get_staticBatchIndex", "()",                \
      Renderer_Get_Custom_PropStaticBatchIndex)                                                                       \
    X(ReravUveruv_Renderer_SetSubsetIndex, "ReravUveruv.Renderer", "SetSubsetIndex",                                  \
      "(System.Int32,System.Int32)", Renderer_CUSTOM_SetSubsetIndex)                                                  \
    X(ReravUveruv_Renderer_get_enabled, "ReravUveruv.Renderer", "get_enabled", "()", Renderer_Get_Custom_PropEnabled) \
    X(ReravUveruv_Renderer_set_enabled, "ReravUveruv.Renderer", "set_enabled", "(System.Boolean)",                    \
      Renderer_Set_Custom_PropEnabled)                                                                                \
    X(ReravUveruv_Renderer_set_shadowCastingMode, "ReravUveruv.Renderer", "set_shadowCastingMode",                    \
      "(ReravUveruv.Rendering.ShadowCastingMode)", Renderer_Set_Custom_PropShadowCastingMode)                         \
    X(ReravUveruv_Renderer_set_receiveShadows, "ReravUveruv.Renderer", "set_receiveShadows", "(System.Boolean)",      \
      Renderer_Set_Custom_PropReceiveShadows)                                                                         \
    X(ReravUveruv_Renderer_get_material, "ReravUveruv.Renderer", "get_material", "()",                                \
      Renderer_Get_Custom_PropMaterial)                                                                               \
    X(ReravUveruv_Renderer_set_material, "ReravUveruv.Renderer", "set_material", "(ReravUveruv.Material)",            \
      Renderer_Set_Custom_PropMaterial)                                                                               \
    X(ReravUveruv_Renderer_get_sharedMaterial, "ReravUveruv.Renderer", "get_sharedMaterial", "()",                    \
      Renderer_Get_Custom_PropSharedMaterial)                                                                         \
    X(ReravUveruv_Renderer_set_sharedMaterial, "ReravUveruv.Renderer", "set_sharedMaterial",                          \
      "(ReravUveruv.Material)", Renderer_Set_Custom_PropSharedMaterial)                                               \
    X(ReravUveruv_Renderer_get_materials, "ReravUveruv.Renderer", "get_materials", "()",                              \
      Renderer_Get_Custom_PropMaterials)                                                                              \
    X(ReravUveruv_Renderer_get_sharedMaterials, "ReravUveruv.Renderer", "get_sharedMaterials", "()",                  \
      Renderer_Get_Custom_PropSharedMaterials)                                                                        \
    X(ReravUveruv_Renderer_set_sharedMaterials, "ReravUveruv.Renderer", "set_sharedMaterials",                        \
      "(ReravUveruv.Material[])", Renderer_Set_Custom_PropSharedMaterials)                                            \
    X(ReravUveruv_Renderer_INTERNAL_get_bounds, "ReravUveruv.Renderer", "INTERNAL_get_bounds",                        \
      "(ReravUveruv.Bounds&)", Renderer_CUSTOM_INTERNAL_get_bounds)                                                   \
    X(ReravUveruv_Renderer_get_lightmapIndex, "ReravUveruv.Renderer", "get_lightmapIndex", "()",                      \
      Renderer_Get_Custom_PropLightmapIndex)                                                                          \
    X(ReravUveruv_Renderer_INTERNAL_get_lightmapScaleOffset, "ReravUveruv.Renderer",                                  \
      "INTERNAL_get_lightmapScaleOffset", "(ReravUveruv.Vector4&)", Renderer_CUSTOM_INTERNAL_get_lightmapScaleOffset) \
    X(ReravUveruv_Renderer_INTERNAL_get_realtimeLightmapScaleOffset, "ReravUveruv.Renderer",                          \
      "INTERNAL_get_realtimeLightmapScaleOffset", "(ReravUveruv.Vector4&)",                                           \
      Renderer_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset)                                                       \
    X(ReravUveruv_Renderer_get_isVisible, "ReravUveruv.Renderer", "get_isVisible", "()",                              \
      Renderer_Get_Custom_PropIsVisible)                                                                              \
    X(ReravUveruv_Renderer_get_sortingLayerID, "ReravUveruv.Renderer", "get_sortingLayerID", "()",                    \
      Renderer_Get_Custom_PropSortingLayerID)                                                                         \
    X(ReravUveruv_Renderer_set_sortingLayerID, "ReravUveruv.Renderer", "set_sortingLayerID", "(System.Int32)",        \
      Renderer_Set_Custom_PropSortingLayerID)                                                                         \
    X(ReravUveruv_Renderer_get_sortingOrder, "ReravUveruv.Renderer", "get_sortingOrder", "()",                        \
      Renderer_Get_Custom_PropSortingOrder)                                                                           \
    X(ReravUveruv_Renderer_set_sortingOrder, "ReravUveruv.Renderer", "set_sortingOrder", "(System.Int32)",            \
      Renderer_Set_Custom_PropSortingOrder)

// SkinnedMeshRenderer.
#define KORVO_ICALLS_SKINNED_MESH_RENDERER(X)                                                                         \
    X(ReravUveruv_SkinnedMeshRenderer_get_bones, "ReravUveruv.SkinnedMeshRenderer", "get_bones", "()",                \
      SkinnedMeshRenderer_Get_Custom_PropBones)                                                                       \
    X(ReravUveruv_SkinnedMeshRenderer_set_bones, "ReravUveruv.SkinnedMeshRenderer", "set_bones",                      \
      "(ReravUveruv.Transform[])", SkinnedMeshRenderer_Set_Custom_PropBones)                                          \
    X(ReravUveruv_SkinnedMeshRenderer_get_rootBone, "ReravUveruv.SkinnedMeshRenderer", "get_rootBone", "()",          \
      SkinnedMeshRenderer_Get_Custom_PropRootBone)                                                                    \
    X(ReravUveruv_SkinnedMeshRenderer_set_rootBone, "ReravUveruv.SkinnedMeshRenderer", "set_rootBone",                \
      "(ReravUveruv.Transform)", SkinnedMeshRenderer_Set_Custom_PropRootBone)                                         \
    X(ReravUveruv_SkinnedMeshRenderer_get_quality, "ReravUveruv.SkinnedMeshRenderer", "get_quality", "()",            \
      SkinnedMeshRenderer_Get_Custom_PropQuality)                                                                     \
    X(ReravUveruv_SkinnedMeshRenderer_set_quality, "ReravUveruv.SkinnedMeshRenderer", "set_quality",                  \
      "(ReravUveruv.SkinQuality)", SkinnedMeshRenderer_Set_Custom_PropQuality)                                        \
    X(ReravUveruv_SkinnedMeshRenderer_get_sharedMesh, "ReravUveruv.SkinnedMeshRenderer", "get_sharedMesh", "()",      \
      SkinnedMeshRenderer_Get_Custom_PropSharedMesh)                                                                  \
    X(ReravUveruv_SkinnedMeshRenderer_set_sharedMesh, "ReravUveruv.SkinnedMeshRenderer", "set_sharedMesh",            \
      "(ReravUveruv.Mesh)", SkinnedMeshRenderer_Set_Custom_PropSharedMesh)                                            \
    X(ReravUveruv_SkinnedMeshRenderer_get_updateWhenOffscreen, "ReravUveruv.SkinnedMeshRenderer",                     \
      "get_updateWhenOffscreen", "()", SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen)                        \
    X(ReravUveruv_SkinnedMeshRenderer_set_updateWhenOffscreen, "ReravUveruv.SkinnedMeshRenderer",                     \
      "set_updateWhenOffscreen", "(System.Boolean)", SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen)          \
    X(ReravUveruv_SkinnedMeshRenderer_INTERNAL_get_localBounds, "ReravUveruv.SkinnedMeshRenderer",                    \
      "INTERNAL_get_localBounds", "(ReravUveruv.Bounds&)", SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds)       \
    X(ReravUveruv_SkinnedMeshRenderer_INTERNAL_set_localBounds, "ReravUveruv.SkinnedMeshRenderer",                    \
      "INTERNAL_set_localBounds", "(ReravUveruv.Bounds&)", SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds)       \
    X(ReravUveruv_SkinnedMeshRenderer_BakeMesh, "ReravUveruv.SkinnedMeshRenderer", "BakeMesh", "(ReravUveruv.Mesh)",  \
      SkinnedMeshRenderer_CUSTOM_BakeMesh)                                                                            \
    X(ReravUveruv_SkinnedMeshRenderer_GetBlendShapeWeight, "ReravUveruv.SkinnedMeshRenderer", "GetBlendShapeWeight",  \
      "(System.Int32)", SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight)                                               \
    X(ReravUveruv_SkinnedMeshRenderer_SetBlendShapeWeight, "ReravUveruv.SkinnedMeshRenderer", "SetBlendShapeWeight",  \
      "(System.Int32,System.Single)", SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight)

// Texture and Texture2D.
#define KORVO_ICALLS_TEXTURE(X)                                                                                       \
    X(ReravUveruv_Texture_Internal_GetWidth, "ReravUveruv.Texture", "Internal_GetWidth", "(ReravUveruv.Texture)",     \
      Texture_CUSTOM_Internal_GetWidth)                                                                               \
    X(ReravUveruv_Texture_Internal_GetHeight, "ReravUveruv.Texture", "Internal_GetHeight", "(ReravUveruv.Texture)",   \
      Texture_CUSTOM_Internal_GetHeight)                                                                              \
    X(ReravUveruv_Texture_set_filterMode, "ReravUveruv.Texture", "set_filterMode", "(ReravUveruv.FilterMode)",        \
      Texture_Set_Custom_PropFilterMode)                                                                              \
    X(ReravUveruv_Texture_set_anisoLevel, "ReravUveruv.Texture", "set_anisoLevel", "(System.Int32)",                  \
      Texture_Set_Custom_PropAnisoLevel)                                                                              \
    X(ReravUveruv_Texture_set_wrapMode, "ReravUveruv.Texture", "set_wrapMode", "(ReravUveruv.TextureWrapMode)",       \
      Texture_Set_Custom_PropWrapMode)                                                                                \
    X(ReravUveruv_Texture_INTERNAL_get_texelSize, "ReravUveruv.Texture", "INTERNAL_get_texelSize",                    \
      "(ReravUveruv.Vector2&)", Texture_CUSTOM_INTERNAL_get_texelSize)                                                \
    X(ReravUveruv_Texture2D_Internal_Create, "ReravUveruv.Texture2D", "Internal_Create",                              \
      "(ReravUveruv.Texture2D,System.Int32,System.Int32,ReravUveruv.TextureFormat,System.Boolean,System.Boolean,"      \
      "System.IntPtr)",                                                                                               \
      Texture2D_CUSTOM_Internal_Create)                                                                               \
    X(ReravUveruv_Texture2D_get_format, "ReravUveruv.Texture2D", "get_format", "()", Texture2D_Get_Custom_PropFormat) \
    X(ReravUveruv_Texture2D_get_whiteTexture, "ReravUveruv.Texture2D", "get_whiteTexture", "()",                      \
      Texture2D_Get_Custom_PropWhiteTexture)                                                                          \
    X(ReravUveruv_Texture2D_get_blackTexture, "ReravUveruv.Texture2D", "get_blackTexture", "()",                      \
      Texture2D_Get_Custom_PropBlackTexture)                                                                          \
    X(ReravUveruv_Texture2D_INTERNAL_CALL_SetPixel, "ReravUveruv.Texture2D", "INTERNAL_CALL_SetPixel",                \
      "(ReravUveruv.Texture2D,System.Int32,System.Int32,ReravUveruv.Color&)", Texture2D_CUSTOM_INTERNAL_CALL_SetPixel) \
    X(ReravUveruv_Texture2D_INTERNAL_CALL_GetPixelBilinear, "ReravUveruv.Texture2D",                                  \
      "INTERNAL_CALL_GetPixelBilinear", "(ReravUveruv.Texture2D,System.Single,System.Single,ReravUveruv.Color&)",     \
      Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear)                                                                \
    X(ReravUveruv_Texture2D_SetPixels, "ReravUveruv.Texture2D", "SetPixels",                                          \
      "(System.Int32,System.Int32,System.Int32,System.Int32,ReravUveruv.Color[],System.Int32)",                       \
      Texture2D_CUSTOM_SetPixels)                                                                                     \
    X(ReravUveruv_Texture2D_SetAllPixels32, "ReravUveruv.Texture2D", "SetAllPixels32",                                \
      "(ReravUveruv.Color32[],System.Int32)", Texture2D_CUSTOM_SetAllPixels32)                                        \
    X(ReravUveruv_Texture2D_LoadImage, "ReravUveruv.Texture2D", "LoadImage", "(System.Byte[],System.Boolean)",        \
      Texture2D_CUSTOM_LoadImage)                                                                                     \
    X(ReravUveruv_Texture2D_GetPixels, "ReravUveruv.Texture2D", "GetPixels",                                          \
      "(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)", Texture2D_CUSTOM_GetPixels)               \
    X(ReravUveruv_Texture2D_GetPixels32, "ReravUveruv.Texture2D", "GetPixels32", "(System.Int32)",                    \
      Texture2D_CUSTOM_GetPixels32)                                                                                   \
    X(ReravUveruv_Texture2D_Apply, "ReravUveruv.Texture2D", "Apply", "(System.Boolean,System.Boolean)",               \
      Texture2D_CUSTOM_Apply)                                                                                         \
    X(ReravUveruv_Texture2D_INTERNAL_CALL_ReadPixels, "ReravUveruv.Texture2D", "INTERNAL_CALL_ReadPixels",            \
      "(ReravUveruv.Texture2D,ReravUveruv.Rect&,System.Int32,System.Int32,System.Boolean)",                           \
      Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels)                                                                      \
    X(ReravUveruv_Texture2D_EncodeToPNG, "ReravUveruv.Texture2D", "EncodeToPNG", "()", Texture2D_CUSTOM_EncodeToPNG)
