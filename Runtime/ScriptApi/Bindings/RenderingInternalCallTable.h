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

// RenderTexture, and the colour space of QualitySettings that script-made render textures read.
#define KORVO_ICALLS_RENDER_TEXTURE(X)                                                                                \
    X(ReravUveruv_RenderTexture_Internal_CreateRenderTexture, "ReravUveruv.RenderTexture",                            \
      "Internal_CreateRenderTexture", "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_Internal_CreateRenderTexture) \
    X(ReravUveruv_RenderTexture_set_depth, "ReravUveruv.RenderTexture", "set_depth", "(System.Int32)",                \
      RenderTexture_Set_Custom_PropDepth)                                                                             \
    X(ReravUveruv_RenderTexture_set_format, "ReravUveruv.RenderTexture", "set_format",                                \
      "(ReravUveruv.RenderTextureFormat)", RenderTexture_Set_Custom_PropFormat)                                       \
    X(ReravUveruv_RenderTexture_Internal_SetSRGBReadWrite, "ReravUveruv.RenderTexture", "Internal_SetSRGBReadWrite",  \
      "(ReravUveruv.RenderTexture,System.Boolean)", RenderTexture_CUSTOM_Internal_SetSRGBReadWrite)                   \
    X(ReravUveruv_RenderTexture_GetTemporary, "ReravUveruv.RenderTexture", "GetTemporary",                            \
      "(System.Int32,System.Int32,System.Int32,ReravUveruv.RenderTextureFormat,ReravUveruv.RenderTextureReadWrite,"   \
      "System.Int32)",                                                                                                \
      RenderTexture_CUSTOM_GetTemporary)                                                                              \
    X(ReravUveruv_RenderTexture_ReleaseTemporary, "ReravUveruv.RenderTexture", "ReleaseTemporary",                    \
      "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_ReleaseTemporary)                                           \
    X(ReravUveruv_RenderTexture_Internal_GetWidth, "ReravUveruv.RenderTexture", "Internal_GetWidth",                  \
      "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_Internal_GetWidth)                                          \
    X(ReravUveruv_RenderTexture_Internal_SetWidth, "ReravUveruv.RenderTexture", "Internal_SetWidth",                  \
      "(ReravUveruv.RenderTexture,System.Int32)", RenderTexture_CUSTOM_Internal_SetWidth)                             \
    X(ReravUveruv_RenderTexture_Internal_GetHeight, "ReravUveruv.RenderTexture", "Internal_GetHeight",                \
      "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_Internal_GetHeight)                                         \
    X(ReravUveruv_RenderTexture_Internal_SetHeight, "ReravUveruv.RenderTexture", "Internal_SetHeight",                \
      "(ReravUveruv.RenderTexture,System.Int32)", RenderTexture_CUSTOM_Internal_SetHeight)                            \
    X(ReravUveruv_RenderTexture_set_isPowerOfTwo, "ReravUveruv.RenderTexture", "set_isPowerOfTwo",                    \
      "(System.Boolean)", RenderTexture_Set_Custom_PropIsPowerOfTwo)                                                  \
    X(ReravUveruv_RenderTexture_get_format, "ReravUveruv.RenderTexture", "get_format", "()",                          \
      RenderTexture_Get_Custom_PropFormat)                                                                            \
    X(ReravUveruv_RenderTexture_INTERNAL_CALL_Create, "ReravUveruv.RenderTexture", "INTERNAL_CALL_Create",            \
      "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_INTERNAL_CALL_Create)                                       \
    X(ReravUveruv_RenderTexture_INTERNAL_CALL_DiscardContents, "ReravUveruv.RenderTexture",                           \
      "INTERNAL_CALL_DiscardContents", "(ReravUveruv.RenderTexture)", RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents) \
    X(ReravUveruv_RenderTexture_INTERNAL_CALL_MarkRestoreExpected, "ReravUveruv.RenderTexture",                       \
      "INTERNAL_CALL_MarkRestoreExpected", "(ReravUveruv.RenderTexture)",                                              \
      RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected)                                                         \
    X(ReravUveruv_RenderTexture_GetColorBuffer, "ReravUveruv.RenderTexture", "GetColorBuffer",                        \
      "(ReravUveruv.RenderBuffer&)", RenderTexture_CUSTOM_GetColorBuffer)                                             \
    X(ReravUveruv_RenderTexture_GetDepthBuffer, "ReravUveruv.RenderTexture", "GetDepthBuffer",                        \
      "(ReravUveruv.RenderBuffer&)", RenderTexture_CUSTOM_GetDepthBuffer)                                             \
    X(ReravUveruv_RenderTexture_get_active, "ReravUveruv.RenderTexture", "get_active", "()",                          \
      RenderTexture_Get_Custom_PropActive)                                                                            \
    X(ReravUveruv_RenderTexture_set_active, "ReravUveruv.RenderTexture", "set_active", "(ReravUveruv.RenderTexture)", \
      RenderTexture_Set_Custom_PropActive)                                                                            \
    X(ReravUveruv_RenderTexture_Internal_GetTexelOffset, "ReravUveruv.RenderTexture", "Internal_GetTexelOffset",      \
      "(ReravUveruv.RenderTexture,ReravUveruv.Vector2&)", RenderTexture_CUSTOM_Internal_GetTexelOffset)               \
    X(ReravUveruv_QualitySettings_get_activeColorSpace, "ReravUveruv.QualitySettings", "get_activeColorSpace", "()",  \
      QualitySettings_Get_Custom_PropActiveColorSpace)                                                                \
    X(ReravUveruv_QualitySettings_set_masterTextureLimit, "ReravUveruv.QualitySettings", "set_masterTextureLimit",    \
      "(System.Int32)", QualitySettings_Set_Custom_PropMasterTextureLimit)                                            \
    X(ReravUveruv_QualitySettings_get_lodBias, "ReravUveruv.QualitySettings", "get_lodBias", "()",                    \
      QualitySettings_Get_Custom_PropLodBias)                                                                         \
    X(ReravUveruv_QualitySettings_set_lodBias, "ReravUveruv.QualitySettings", "set_lodBias", "(System.Single)",       \
      QualitySettings_Set_Custom_PropLodBias)                                                                         \
    X(ReravUveruv_QualitySettings_set_antiAliasing, "ReravUveruv.QualitySettings", "set_antiAliasing",                \
      "(System.Int32)", QualitySettings_Set_Custom_PropAntiAliasing)

// GL, Graphics and Gizmos.
#define KORVO_ICALLS_GL_GRAPHICS(X)                                                                                    \
    X(ReravUveruv_GL_Vertex3, "ReravUveruv.GL", "Vertex3",                                                             \
      "(System.Single,System.Single,System.Single)", GL_CUSTOM_Vertex3)                                                \
    X(ReravUveruv_GL_INTERNAL_CALL_Color, "ReravUveruv.GL", "INTERNAL_CALL_Color",                                     \
      "(ReravUveruv.Color&)", GL_CUSTOM_INTERNAL_CALL_Color)                                                           \
    X(ReravUveruv_GL_INTERNAL_CALL_TexCoord, "ReravUveruv.GL", "INTERNAL_CALL_TexCoord",                               \
      "(ReravUveruv.Vector3&)", GL_CUSTOM_INTERNAL_CALL_TexCoord)                                                      \
    X(ReravUveruv_GL_TexCoord2, "ReravUveruv.GL", "TexCoord2",                                                         \
      "(System.Single,System.Single)", GL_CUSTOM_TexCoord2)                                                            \
    X(ReravUveruv_GL_Begin, "ReravUveruv.GL", "Begin",                                                                 \
      "(System.Int32)", GL_CUSTOM_Begin)                                                                               \
    X(ReravUveruv_GL_End, "ReravUveruv.GL", "End",                                                                     \
      "()", GL_CUSTOM_End)                                                                                             \
    X(ReravUveruv_GL_LoadOrtho, "ReravUveruv.GL", "LoadOrtho",                                                         \
      "()", GL_CUSTOM_LoadOrtho)                                                                                       \
    X(ReravUveruv_GL_LoadPixelMatrixArgs, "ReravUveruv.GL", "LoadPixelMatrixArgs",                                     \
      "(System.Single,System.Single,System.Single,System.Single)", GL_CUSTOM_LoadPixelMatrixArgs)                      \
    X(ReravUveruv_GL_INTERNAL_CALL_Viewport, "ReravUveruv.GL", "INTERNAL_CALL_Viewport",                               \
      "(ReravUveruv.Rect&)", GL_CUSTOM_INTERNAL_CALL_Viewport)                                                         \
    X(ReravUveruv_GL_INTERNAL_CALL_LoadProjectionMatrix, "ReravUveruv.GL", "INTERNAL_CALL_LoadProjectionMatrix",       \
      "(ReravUveruv.Matrix4x4&)", GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix)                                        \
    X(ReravUveruv_GL_LoadIdentity, "ReravUveruv.GL", "LoadIdentity",                                                   \
      "()", GL_CUSTOM_LoadIdentity)                                                                                    \
    X(ReravUveruv_GL_INTERNAL_CALL_MultMatrix, "ReravUveruv.GL", "INTERNAL_CALL_MultMatrix",                           \
      "(ReravUveruv.Matrix4x4&)", GL_CUSTOM_INTERNAL_CALL_MultMatrix)                                                  \
    X(ReravUveruv_GL_PushMatrix, "ReravUveruv.GL", "PushMatrix",                                                       \
      "()", GL_CUSTOM_PushMatrix)                                                                                      \
    X(ReravUveruv_GL_PopMatrix, "ReravUveruv.GL", "PopMatrix",                                                         \
      "()", GL_CUSTOM_PopMatrix)                                                                                       \
    X(ReravUveruv_GL_INTERNAL_CALL_GetGPUProjectionMatrix, "ReravUveruv.GL", "INTERNAL_CALL_GetGPUProjectionMatrix",   \
      "(ReravUveruv.Matrix4x4&,System.Boolean,ReravUveruv.Matrix4x4&)", GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix) \
    X(ReravUveruv_GL_INTERNAL_CALL_Internal_Clear, "ReravUveruv.GL", "INTERNAL_CALL_Internal_Clear",                   \
      "(System.Boolean,System.Boolean,ReravUveruv.Color&,System.Single)", GL_CUSTOM_INTERNAL_CALL_Internal_Clear)      \
    X(ReravUveruv_GL_ClearWithSkybox, "ReravUveruv.GL", "ClearWithSkybox",                                             \
      "(System.Boolean,ReravUveruv.Camera)", GL_CUSTOM_ClearWithSkybox)                                                \
    X(ReravUveruv_Graphics_DrawTexture, "ReravUveruv.Graphics", "DrawTexture",                                         \
      "(ReravUveruv.InternalDrawTextureArguments&)", Graphics_CUSTOM_DrawTexture)                                      \
    X(ReravUveruv_Graphics_Blit, "ReravUveruv.Graphics", "Blit",                                                       \
      "(ReravUveruv.Texture,ReravUveruv.RenderTexture)", Graphics_CUSTOM_Blit)                                         \
    X(ReravUveruv_Graphics_Internal_BlitMaterial, "ReravUveruv.Graphics", "Internal_BlitMaterial",                     \
      "(ReravUveruv.Texture,ReravUveruv.RenderTexture,ReravUveruv.Material,System.Int32,System.Boolean)", Graphics_CUSTOM_Internal_BlitMaterial) \
    X(ReravUveruv_Graphics_Internal_BlitMultiTap, "ReravUveruv.Graphics", "Internal_BlitMultiTap",                     \
      "(ReravUveruv.Texture,ReravUveruv.RenderTexture,ReravUveruv.Material,ReravUveruv.Vector2[])", Graphics_CUSTOM_Internal_BlitMultiTap) \
    X(ReravUveruv_Graphics_Internal_SetNullRT, "ReravUveruv.Graphics", "Internal_SetNullRT",                           \
      "()", Graphics_CUSTOM_Internal_SetNullRT)                                                                        \
    X(ReravUveruv_Graphics_Internal_SetRTSimple, "ReravUveruv.Graphics", "Internal_SetRTSimple",                       \
      "(ReravUveruv.RenderBuffer&,ReravUveruv.RenderBuffer&,System.Int32,ReravUveruv.CubemapFace)", Graphics_CUSTOM_Internal_SetRTSimple) \
    X(ReravUveruv_Gizmos_INTERNAL_CALL_DrawSphere, "ReravUveruv.Gizmos", "INTERNAL_CALL_DrawSphere",                   \
      "(ReravUveruv.Vector3&,System.Single)", Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere)                                  \
    X(ReravUveruv_Gizmos_INTERNAL_set_color, "ReravUveruv.Gizmos", "INTERNAL_set_color",                               \
      "(ReravUveruv.Color&)", Gizmos_CUSTOM_INTERNAL_set_color)
// Mesh, MeshFilter and MeshRenderer.
#define KORVO_ICALLS_MESH(X) \
    X(ReravUveruv_Mesh_Internal_Create, "ReravUveruv.Mesh", "Internal_Create", "(ReravUveruv.Mesh)", Mesh_CUSTOM_Internal_Create) \
    X(ReravUveruv_Mesh_Clear, "ReravUveruv.Mesh", "Clear", "(System.Boolean)", Mesh_CUSTOM_Clear) \
    X(ReravUveruv_Mesh_get_canAccess, "ReravUveruv.Mesh", "get_canAccess", "()", Mesh_Get_Custom_PropCanAccess) \
    X(ReravUveruv_Mesh_get_vertexCount, "ReravUveruv.Mesh", "get_vertexCount", "()", Mesh_Get_Custom_PropVertexCount) \
    X(ReravUveruv_Mesh_get_subMeshCount, "ReravUveruv.Mesh", "get_subMeshCount", "()", Mesh_Get_Custom_PropSubMeshCount) \
    X(ReravUveruv_Mesh_get_vertices, "ReravUveruv.Mesh", "get_vertices", "()", Mesh_Get_Custom_PropVertices) \
    X(ReravUveruv_Mesh_set_vertices, "ReravUveruv.Mesh", "set_vertices", "(ReravUveruv.Vector3[])", Mesh_Set_Custom_PropVertices) \
    X(ReravUveruv_Mesh_SetVerticesInternal, "ReravUveruv.Mesh", "SetVerticesInternal", "(System.Object)", Mesh_CUSTOM_SetVerticesInternal) \
    X(ReravUveruv_Mesh_get_normals, "ReravUveruv.Mesh", "get_normals", "()", Mesh_Get_Custom_PropNormals) \
    X(ReravUveruv_Mesh_set_normals, "ReravUveruv.Mesh", "set_normals", "(ReravUveruv.Vector3[])", Mesh_Set_Custom_PropNormals) \
    X(ReravUveruv_Mesh_SetNormalsInternal, "ReravUveruv.Mesh", "SetNormalsInternal", "(System.Object)", Mesh_CUSTOM_SetNormalsInternal) \
    X(ReravUveruv_Mesh_get_tangents, "ReravUveruv.Mesh", "get_tangents", "()", Mesh_Get_Custom_PropTangents) \
    X(ReravUveruv_Mesh_set_tangents, "ReravUveruv.Mesh", "set_tangents", "(ReravUveruv.Vector4[])", Mesh_Set_Custom_PropTangents) \
    X(ReravUveruv_Mesh_SetTangentsInternal, "ReravUveruv.Mesh", "SetTangentsInternal", "(System.Object)", Mesh_CUSTOM_SetTangentsInternal) \
    X(ReravUveruv_Mesh_get_uv, "ReravUveruv.Mesh", "get_uv", "()", Mesh_Get_Custom_PropUv) \
    X(ReravUveruv_Mesh_set_uv, "ReravUveruv.Mesh", "set_uv", "(ReravUveruv.Vector2[])", Mesh_Set_Custom_PropUv) \
    X(ReravUveruv_Mesh_get_uv2, "ReravUveruv.Mesh", "get_uv2", "()", Mesh_Get_Custom_PropUv2) \
    X(ReravUveruv_Mesh_set_uv2, "ReravUveruv.Mesh", "set_uv2", "(ReravUveruv.Vector2[])", Mesh_Set_Custom_PropUv2) \
    X(ReravUveruv_Mesh_ExtractListData, "ReravUveruv.Mesh", "ExtractListData", "(System.Object)", Mesh_CUSTOM_ExtractListData) \
    X(ReravUveruv_Mesh_SetUVsInternal, "ReravUveruv.Mesh", "SetUVsInternal", "(System.Array,System.Int32,System.Int32,System.Int32)", Mesh_CUSTOM_SetUVsInternal) \
    X(ReravUveruv_Mesh_GetUVsInternal, "ReravUveruv.Mesh", "GetUVsInternal", "(System.Array,System.Int32,System.Int32)", Mesh_CUSTOM_GetUVsInternal) \
    X(ReravUveruv_Mesh_CheckCanAccessUVChannel, "ReravUveruv.Mesh", "CheckCanAccessUVChannel", "(System.Int32)", Mesh_CUSTOM_CheckCanAccessUVChannel) \
    X(ReravUveruv_Mesh_ResizeList, "ReravUveruv.Mesh", "ResizeList", "(System.Object,System.Int32)", Mesh_CUSTOM_ResizeList) \
    X(ReravUveruv_Mesh_INTERNAL_get_bounds, "ReravUveruv.Mesh", "INTERNAL_get_bounds", "(ReravUveruv.Bounds&)", Mesh_CUSTOM_INTERNAL_get_bounds) \
    X(ReravUveruv_Mesh_INTERNAL_set_bounds, "ReravUveruv.Mesh", "INTERNAL_set_bounds", "(ReravUveruv.Bounds&)", Mesh_CUSTOM_INTERNAL_set_bounds) \
    X(ReravUveruv_Mesh_set_colors, "ReravUveruv.Mesh", "set_colors", "(ReravUveruv.Color[])", Mesh_Set_Custom_PropColors) \
    X(ReravUveruv_Mesh_get_colors32, "ReravUveruv.Mesh", "get_colors32", "()", Mesh_Get_Custom_PropColors32) \
    X(ReravUveruv_Mesh_set_colors32, "ReravUveruv.Mesh", "set_colors32", "(ReravUveruv.Color32[])", Mesh_Set_Custom_PropColors32) \
    X(ReravUveruv_Mesh_SetColors32Internal, "ReravUveruv.Mesh", "SetColors32Internal", "(System.Object)", Mesh_CUSTOM_SetColors32Internal) \
    X(ReravUveruv_Mesh_RecalculateBounds, "ReravUveruv.Mesh", "RecalculateBounds", "()", Mesh_CUSTOM_RecalculateBounds) \
    X(ReravUveruv_Mesh_Optimize, "ReravUveruv.Mesh", "Optimize", "()", Mesh_CUSTOM_Optimize) \
    X(ReravUveruv_Mesh_get_triangles, "ReravUveruv.Mesh", "get_triangles", "()", Mesh_Get_Custom_PropTriangles) \
    X(ReravUveruv_Mesh_set_triangles, "ReravUveruv.Mesh", "set_triangles", "(System.Int32[])", Mesh_Set_Custom_PropTriangles) \
    X(ReravUveruv_Mesh_SetTrianglesInternal, "ReravUveruv.Mesh", "SetTrianglesInternal", "(System.Object,System.Int32)", Mesh_CUSTOM_SetTrianglesInternal) \
    X(ReravUveruv_Mesh_GetIndices, "ReravUveruv.Mesh", "GetIndices", "(System.Int32)", Mesh_CUSTOM_GetIndices) \
    X(ReravUveruv_Mesh_SetIndices, "ReravUveruv.Mesh", "SetIndices", "(System.Int32[],ReravUveruv.MeshTopology,System.Int32)", Mesh_CUSTOM_SetIndices) \
    X(ReravUveruv_Mesh_MarkDynamic, "ReravUveruv.Mesh", "MarkDynamic", "()", Mesh_CUSTOM_MarkDynamic) \
    X(ReravUveruv_MeshFilter_set_mesh, "ReravUveruv.MeshFilter", "set_mesh", "(ReravUveruv.Mesh)", MeshFilter_Set_Custom_PropMesh) \
    X(ReravUveruv_MeshFilter_get_sharedMesh, "ReravUveruv.MeshFilter", "get_sharedMesh", "()", MeshFilter_Get_Custom_PropSharedMesh) \
    X(ReravUveruv_MeshFilter_set_sharedMesh, "ReravUveruv.MeshFilter", "set_sharedMesh", "(ReravUveruv.Mesh)", MeshFilter_Set_Custom_PropSharedMesh) \
    X(ReravUveruv_MeshRenderer_get_additionalVertexStreams, "ReravUveruv.MeshRenderer", "get_additionalVertexStreams", "()", MeshRenderer_Get_Custom_PropAdditionalVertexStreams) \
    X(ReravUveruv_MeshRenderer_set_additionalVertexStreams, "ReravUveruv.MeshRenderer", "set_additionalVertexStreams", "(ReravUveruv.Mesh)", MeshRenderer_Set_Custom_PropAdditionalVertexStreams)
// Sprite, SpriteRenderer, Sprites.DataUtility and SortingLayer.
#define KORVO_ICALLS_SPRITES(X)                                                                                       \
    X(ReravUveruv_Sprite_INTERNAL_CALL_Create, "ReravUveruv.Sprite", "INTERNAL_CALL_Create",                          \
      "(ReravUveruv.Texture2D,ReravUveruv.Rect&,ReravUveruv.Vector2&,System.Single,System.UInt32,"                     \
      "ReravUveruv.SpriteMeshType,ReravUveruv.Vector4&)",                                                             \
      Sprite_CUSTOM_INTERNAL_CALL_Create)                                                                             \
    X(ReravUveruv_Sprite_INTERNAL_get_rect, "ReravUveruv.Sprite", "INTERNAL_get_rect", "(ReravUveruv.Rect&)",         \
      Sprite_CUSTOM_INTERNAL_get_rect)                                                                                \
    X(ReravUveruv_Sprite_get_pixelsPerUnit, "ReravUveruv.Sprite", "get_pixelsPerUnit", "()",                          \
      Sprite_Get_Custom_PropPixelsPerUnit)                                                                            \
    X(ReravUveruv_Sprite_get_texture, "ReravUveruv.Sprite", "get_texture", "()", Sprite_Get_Custom_PropTexture)       \
    X(ReravUveruv_Sprite_INTERNAL_get_textureRect, "ReravUveruv.Sprite", "INTERNAL_get_textureRect",                  \
      "(ReravUveruv.Rect&)", Sprite_CUSTOM_INTERNAL_get_textureRect)                                                  \
    X(ReravUveruv_Sprite_INTERNAL_get_border, "ReravUveruv.Sprite", "INTERNAL_get_border", "(ReravUveruv.Vector4&)",  \
      Sprite_CUSTOM_INTERNAL_get_border)                                                                              \
    X(ReravUveruv_SpriteRenderer_SetSprite_INTERNAL, "ReravUveruv.SpriteRenderer", "SetSprite_INTERNAL",              \
      "(ReravUveruv.Sprite)", SpriteRenderer_CUSTOM_SetSprite_INTERNAL)                                               \
    X(ReravUveruv_SpriteRenderer_INTERNAL_set_color, "ReravUveruv.SpriteRenderer", "INTERNAL_set_color",              \
      "(ReravUveruv.Color&)", SpriteRenderer_CUSTOM_INTERNAL_set_color)                                               \
    X(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetInnerUV, "ReravUveruv.Sprites.DataUtility",                    \
      "INTERNAL_CALL_GetInnerUV", "(ReravUveruv.Sprite,ReravUveruv.Vector4&)",                                         \
      DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV)                                                                    \
    X(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetOuterUV, "ReravUveruv.Sprites.DataUtility",                    \
      "INTERNAL_CALL_GetOuterUV", "(ReravUveruv.Sprite,ReravUveruv.Vector4&)",                                         \
      DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV)                                                                    \
    X(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetPadding, "ReravUveruv.Sprites.DataUtility",                    \
      "INTERNAL_CALL_GetPadding", "(ReravUveruv.Sprite,ReravUveruv.Vector4&)",                                         \
      DataUtility_CUSTOM_INTERNAL_CALL_GetPadding)                                                                    \
    X(ReravUveruv_Sprites_DataUtility_Internal_GetMinSize, "ReravUveruv.Sprites.DataUtility", "Internal_GetMinSize",  \
      "(ReravUveruv.Sprite,ReravUveruv.Vector2&)", DataUtility_CUSTOM_Internal_GetMinSize)                            \
    X(ReravUveruv_SortingLayer_GetLayerValueFromID, "ReravUveruv.SortingLayer", "GetLayerValueFromID",                \
      "(System.Int32)", SortingLayer_CUSTOM_GetLayerValueFromID)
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

// StaticBatchingUtility (the engine half of static batching).
#define KORVO_ICALLS_STATIC_BATCHING(X)                                                                               \
    X(ReravUveruv_StaticBatchingUtility_InternalCombineVertices, "ReravUveruv.StaticBatchingUtility",                 \
      "InternalCombineVertices", "(ReravUveruv.MeshSubsetCombineUtility/MeshInstance[],System.String)",               \
      StaticBatchingUtility_CUSTOM_InternalCombineVertices)                                                           \
    X(ReravUveruv_StaticBatchingUtility_InternalCombineIndices, "ReravUveruv.StaticBatchingUtility",                  \
      "InternalCombineIndices", "(ReravUveruv.MeshSubsetCombineUtility/SubMeshInstance[],ReravUveruv.Mesh)",          \
      StaticBatchingUtility_CUSTOM_InternalCombineIndices)

// Camera and CullingGroup.
#define KORVO_ICALLS_CAMERA(X) \
    X(ReravUveruv_Camera_get_fieldOfView, "ReravUveruv.Camera", "get_fieldOfView", "()", Camera_Get_Custom_PropFieldOfView) \
    X(ReravUveruv_Camera_set_fieldOfView, "ReravUveruv.Camera", "set_fieldOfView", "(System.Single)", Camera_Set_Custom_PropFieldOfView) \
    X(ReravUveruv_Camera_get_nearClipPlane, "ReravUveruv.Camera", "get_nearClipPlane", "()", Camera_Get_Custom_PropNearClipPlane) \
    X(ReravUveruv_Camera_get_farClipPlane, "ReravUveruv.Camera", "get_farClipPlane", "()", Camera_Get_Custom_PropFarClipPlane) \
    X(ReravUveruv_Camera_set_renderingPath, "ReravUveruv.Camera", "set_renderingPath", "(ReravUveruv.RenderingPath)", Camera_Set_Custom_PropRenderingPath) \
    X(ReravUveruv_Camera_get_hdr, "ReravUveruv.Camera", "get_hdr", "()", Camera_Get_Custom_PropHdr) \
    X(ReravUveruv_Camera_get_orthographicSize, "ReravUveruv.Camera", "get_orthographicSize", "()", Camera_Get_Custom_PropOrthographicSize) \
    X(ReravUveruv_Camera_set_orthographicSize, "ReravUveruv.Camera", "set_orthographicSize", "(System.Single)", Camera_Set_Custom_PropOrthographicSize) \
    X(ReravUveruv_Camera_get_opaqueSortMode, "ReravUveruv.Camera", "get_opaqueSortMode", "()", Camera_Get_Custom_PropOpaqueSortMode) \
    X(ReravUveruv_Camera_get_depth, "ReravUveruv.Camera", "get_depth", "()", Camera_Get_Custom_PropDepth) \
    X(ReravUveruv_Camera_get_aspect, "ReravUveruv.Camera", "get_aspect", "()", Camera_Get_Custom_PropAspect) \
    X(ReravUveruv_Camera_get_cullingMask, "ReravUveruv.Camera", "get_cullingMask", "()", Camera_Get_Custom_PropCullingMask) \
    X(ReravUveruv_Camera_set_cullingMask, "ReravUveruv.Camera", "set_cullingMask", "(System.Int32)", Camera_Set_Custom_PropCullingMask) \
    X(ReravUveruv_Camera_get_eventMask, "ReravUveruv.Camera", "get_eventMask", "()", Camera_Get_Custom_PropEventMask) \
    X(ReravUveruv_Camera_INTERNAL_get_backgroundColor, "ReravUveruv.Camera", "INTERNAL_get_backgroundColor", "(ReravUveruv.Color&)", Camera_CUSTOM_INTERNAL_get_backgroundColor) \
    X(ReravUveruv_Camera_INTERNAL_set_backgroundColor, "ReravUveruv.Camera", "INTERNAL_set_backgroundColor", "(ReravUveruv.Color&)", Camera_CUSTOM_INTERNAL_set_backgroundColor) \
    X(ReravUveruv_Camera_INTERNAL_get_pixelRect, "ReravUveruv.Camera", "INTERNAL_get_pixelRect", "(ReravUveruv.Rect&)", Camera_CUSTOM_INTERNAL_get_pixelRect) \
    X(ReravUveruv_Camera_get_targetTexture, "ReravUveruv.Camera", "get_targetTexture", "()", Camera_Get_Custom_PropTargetTexture) \
    X(ReravUveruv_Camera_set_targetTexture, "ReravUveruv.Camera", "set_targetTexture", "(ReravUveruv.RenderTexture)", Camera_Set_Custom_PropTargetTexture) \
    X(ReravUveruv_Camera_get_pixelWidth, "ReravUveruv.Camera", "get_pixelWidth", "()", Camera_Get_Custom_PropPixelWidth) \
    X(ReravUveruv_Camera_get_pixelHeight, "ReravUveruv.Camera", "get_pixelHeight", "()", Camera_Get_Custom_PropPixelHeight) \
    X(ReravUveruv_Camera_INTERNAL_get_worldToCameraMatrix, "ReravUveruv.Camera", "INTERNAL_get_worldToCameraMatrix", "(ReravUveruv.Matrix4x4&)", Camera_CUSTOM_INTERNAL_get_worldToCameraMatrix) \
    X(ReravUveruv_Camera_INTERNAL_get_projectionMatrix, "ReravUveruv.Camera", "INTERNAL_get_projectionMatrix", "(ReravUveruv.Matrix4x4&)", Camera_CUSTOM_INTERNAL_get_projectionMatrix) \
    X(ReravUveruv_Camera_INTERNAL_set_projectionMatrix, "ReravUveruv.Camera", "INTERNAL_set_projectionMatrix", "(ReravUveruv.Matrix4x4&)", Camera_CUSTOM_INTERNAL_set_projectionMatrix) \
    X(ReravUveruv_Camera_INTERNAL_CALL_ResetProjectionMatrix, "ReravUveruv.Camera", "INTERNAL_CALL_ResetProjectionMatrix", "(ReravUveruv.Camera)", Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix) \
    X(ReravUveruv_Camera_get_clearFlags, "ReravUveruv.Camera", "get_clearFlags", "()", Camera_Get_Custom_PropClearFlags) \
    X(ReravUveruv_Camera_set_clearFlags, "ReravUveruv.Camera", "set_clearFlags", "(ReravUveruv.CameraClearFlags)", Camera_Set_Custom_PropClearFlags) \
    X(ReravUveruv_Camera_INTERNAL_CALL_WorldToScreenPoint, "ReravUveruv.Camera", "INTERNAL_CALL_WorldToScreenPoint", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint) \
    X(ReravUveruv_Camera_INTERNAL_CALL_WorldToViewportPoint, "ReravUveruv.Camera", "INTERNAL_CALL_WorldToViewportPoint", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint) \
    X(ReravUveruv_Camera_INTERNAL_CALL_ViewportToWorldPoint, "ReravUveruv.Camera", "INTERNAL_CALL_ViewportToWorldPoint", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint) \
    X(ReravUveruv_Camera_INTERNAL_CALL_ScreenToWorldPoint, "ReravUveruv.Camera", "INTERNAL_CALL_ScreenToWorldPoint", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint) \
    X(ReravUveruv_Camera_INTERNAL_CALL_ScreenToViewportPoint, "ReravUveruv.Camera", "INTERNAL_CALL_ScreenToViewportPoint", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint) \
    X(ReravUveruv_Camera_INTERNAL_CALL_ScreenPointToRay, "ReravUveruv.Camera", "INTERNAL_CALL_ScreenPointToRay", "(ReravUveruv.Camera,ReravUveruv.Vector3&,ReravUveruv.Ray&)", Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay) \
    X(ReravUveruv_Camera_get_main, "ReravUveruv.Camera", "get_main", "()", Camera_Get_Custom_PropMain) \
    X(ReravUveruv_Camera_get_current, "ReravUveruv.Camera", "get_current", "()", Camera_Get_Custom_PropCurrent) \
    X(ReravUveruv_Camera_get_allCameras, "ReravUveruv.Camera", "get_allCameras", "()", Camera_Get_Custom_PropAllCameras) \
    X(ReravUveruv_Camera_get_allCamerasCount, "ReravUveruv.Camera", "get_allCamerasCount", "()", Camera_Get_Custom_PropAllCamerasCount) \
    X(ReravUveruv_Camera_GetAllCameras, "ReravUveruv.Camera", "GetAllCameras", "(ReravUveruv.Camera[])", Camera_CUSTOM_GetAllCameras) \
    X(ReravUveruv_Camera_Render, "ReravUveruv.Camera", "Render", "()", Camera_CUSTOM_Render) \
    X(ReravUveruv_Camera_set_useOcclusionCulling, "ReravUveruv.Camera", "set_useOcclusionCulling", "(System.Boolean)", Camera_Set_Custom_PropUseOcclusionCulling) \
    X(ReravUveruv_Camera_CopyFrom, "ReravUveruv.Camera", "CopyFrom", "(ReravUveruv.Camera)", Camera_CUSTOM_CopyFrom) \
    X(ReravUveruv_Camera_get_depthTextureMode, "ReravUveruv.Camera", "get_depthTextureMode", "()", Camera_Get_Custom_PropDepthTextureMode) \
    X(ReravUveruv_Camera_set_depthTextureMode, "ReravUveruv.Camera", "set_depthTextureMode", "(ReravUveruv.DepthTextureMode)", Camera_Set_Custom_PropDepthTextureMode) \
    X(ReravUveruv_Camera_INTERNAL_CALL_RaycastTry, "ReravUveruv.Camera", "INTERNAL_CALL_RaycastTry", "(ReravUveruv.Camera,ReravUveruv.Ray&,System.Single,System.Int32,ReravUveruv.QueryTriggerInteraction)", Camera_CUSTOM_INTERNAL_CALL_RaycastTry) \
    X(ReravUveruv_Camera_INTERNAL_CALL_RaycastTry2D, "ReravUveruv.Camera", "INTERNAL_CALL_RaycastTry2D", "(ReravUveruv.Camera,ReravUveruv.Ray&,System.Single,System.Int32)", Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D) \
    X(ReravUveruv_GUILayer_INTERNAL_CALL_HitTest, "ReravUveruv.GUILayer", "INTERNAL_CALL_HitTest", "(ReravUveruv.GUILayer,ReravUveruv.Vector3&)", GUILayer_CUSTOM_INTERNAL_CALL_HitTest) \
    X(ReravUveruv_CullingGroup_Dispose, "ReravUveruv.CullingGroup", "Dispose", "()", CullingGroup_CUSTOM_Dispose) \
    X(ReravUveruv_CullingGroup_FinalizerFailure, "ReravUveruv.CullingGroup", "FinalizerFailure", "()", CullingGroup_CUSTOM_FinalizerFailure)

// Rendering.CommandBuffer (the handle of an engine command buffer; not on the published surface).
#define KORVO_ICALLS_COMMAND_BUFFER(X)                                                                                \
    X(ReravUveruv_Rendering_CommandBuffer_InitBuffer, "ReravUveruv.Rendering.CommandBuffer", "InitBuffer",            \
      "(ReravUveruv.Rendering.CommandBuffer)", CommandBuffer_CUSTOM_InitBuffer)                                      \
    X(ReravUveruv_Rendering_CommandBuffer_ReleaseBuffer, "ReravUveruv.Rendering.CommandBuffer", "ReleaseBuffer", "()", \
      CommandBuffer_CUSTOM_ReleaseBuffer)                                                                             \
    X(ReravUveruv_Rendering_CommandBuffer_get_name, "ReravUveruv.Rendering.CommandBuffer", "get_name", "()",          \
      CommandBuffer_Get_Custom_PropName)                                                                              \
    X(ReravUveruv_Rendering_CommandBuffer_set_name, "ReravUveruv.Rendering.CommandBuffer", "set_name",                \
      "(System.String)", CommandBuffer_Set_Custom_PropName)

// Light, LineRenderer.SetPosition, ReflectionProbe and RenderSettings.
#define KORVO_ICALLS_LIGHTING(X)                                                                                      \
    X(ReravUveruv_Light_get_type, "ReravUveruv.Light", "get_type", "()", Light_Get_Custom_PropType)                   \
    X(ReravUveruv_Light_set_type, "ReravUveruv.Light", "set_type", "(ReravUveruv.LightType)",                         \
      Light_Set_Custom_PropType)                                                                                      \
    X(ReravUveruv_Light_INTERNAL_get_color, "ReravUveruv.Light", "INTERNAL_get_color", "(ReravUveruv.Color&)",        \
      Light_CUSTOM_INTERNAL_get_color)                                                                                \
    X(ReravUveruv_Light_INTERNAL_set_color, "ReravUveruv.Light", "INTERNAL_set_color", "(ReravUveruv.Color&)",        \
      Light_CUSTOM_INTERNAL_set_color)                                                                                \
    X(ReravUveruv_Light_get_intensity, "ReravUveruv.Light", "get_intensity", "()", Light_Get_Custom_PropIntensity)    \
    X(ReravUveruv_Light_set_intensity, "ReravUveruv.Light", "set_intensity", "(System.Single)",                       \
      Light_Set_Custom_PropIntensity)                                                                                 \
    X(ReravUveruv_Light_get_range, "ReravUveruv.Light", "get_range", "()", Light_Get_Custom_PropRange)                \
    X(ReravUveruv_Light_set_range, "ReravUveruv.Light", "set_range", "(System.Single)", Light_Set_Custom_PropRange)   \
    X(ReravUveruv_LineRenderer_INTERNAL_CALL_SetPosition, "ReravUveruv.LineRenderer", "INTERNAL_CALL_SetPosition",    \
      "(ReravUveruv.LineRenderer,System.Int32,ReravUveruv.Vector3&)", LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition) \
    X(ReravUveruv_ReflectionProbe_set_hdr, "ReravUveruv.ReflectionProbe", "set_hdr", "(System.Boolean)", ReflectionProbe_Set_Custom_PropHdr) \
    X(ReravUveruv_ReflectionProbe_set_nearClipPlane, "ReravUveruv.ReflectionProbe", "set_nearClipPlane", "(System.Single)", ReflectionProbe_Set_Custom_PropNearClipPlane) \
    X(ReravUveruv_ReflectionProbe_set_farClipPlane, "ReravUveruv.ReflectionProbe", "set_farClipPlane", "(System.Single)", ReflectionProbe_Set_Custom_PropFarClipPlane) \
    X(ReravUveruv_ReflectionProbe_set_resolution, "ReravUveruv.ReflectionProbe", "set_resolution", "(System.Int32)", ReflectionProbe_Set_Custom_PropResolution) \
    X(ReravUveruv_ReflectionProbe_get_cullingMask, "ReravUveruv.ReflectionProbe", "get_cullingMask", "()", ReflectionProbe_Get_Custom_PropCullingMask) \
    X(ReravUveruv_ReflectionProbe_set_cullingMask, "ReravUveruv.ReflectionProbe", "set_cullingMask", "(System.Int32)", ReflectionProbe_Set_Custom_PropCullingMask) \
    X(ReravUveruv_ReflectionProbe_set_clearFlags, "ReravUveruv.ReflectionProbe", "set_clearFlags", "(ReravUveruv.Rendering.ReflectionProbeClearFlags)", ReflectionProbe_Set_Custom_PropClearFlags) \
    X(ReravUveruv_ReflectionProbe_INTERNAL_set_backgroundColor, "ReravUveruv.ReflectionProbe", "INTERNAL_set_backgroundColor", "(ReravUveruv.Color&)", ReflectionProbe_CUSTOM_INTERNAL_set_backgroundColor) \
    X(ReravUveruv_ReflectionProbe_set_mode, "ReravUveruv.ReflectionProbe", "set_mode", "(ReravUveruv.Rendering.ReflectionProbeMode)", ReflectionProbe_Set_Custom_PropMode) \
    X(ReravUveruv_ReflectionProbe_set_refreshMode, "ReravUveruv.ReflectionProbe", "set_refreshMode", "(ReravUveruv.Rendering.ReflectionProbeRefreshMode)", ReflectionProbe_Set_Custom_PropRefreshMode) \
    X(ReravUveruv_ReflectionProbe_set_timeSlicingMode, "ReravUveruv.ReflectionProbe", "set_timeSlicingMode", "(ReravUveruv.Rendering.ReflectionProbeTimeSlicingMode)", ReflectionProbe_Set_Custom_PropTimeSlicingMode) \
    X(ReravUveruv_ReflectionProbe_RenderProbe, "ReravUveruv.ReflectionProbe", "RenderProbe", "(ReravUveruv.RenderTexture)", ReflectionProbe_CUSTOM_RenderProbe) \
    X(ReravUveruv_RenderSettings_INTERNAL_set_ambientLight, "ReravUveruv.RenderSettings", "INTERNAL_set_ambientLight", "(ReravUveruv.Color&)", RenderSettings_CUSTOM_INTERNAL_set_ambientLight) \
    X(ReravUveruv_RenderSettings_get_skybox, "ReravUveruv.RenderSettings", "get_skybox", "()", RenderSettings_Get_Custom_PropSkybox) \
    X(ReravUveruv_RenderSettings_set_skybox, "ReravUveruv.RenderSettings", "set_skybox", "(ReravUveruv.Material)", RenderSettings_Set_Custom_PropSkybox) \
    X(ReravUveruv_RenderSettings_get_fog, "ReravUveruv.RenderSettings", "get_fog", "()", RenderSettings_Get_Custom_PropFog) \
    X(ReravUveruv_RenderSettings_set_fog, "ReravUveruv.RenderSettings", "set_fog", "(System.Boolean)", RenderSettings_Set_Custom_PropFog) \
    X(ReravUveruv_RenderSettings_INTERNAL_get_fogColor, "ReravUveruv.RenderSettings", "INTERNAL_get_fogColor", "(ReravUveruv.Color&)", RenderSettings_CUSTOM_INTERNAL_get_fogColor) \
    X(ReravUveruv_RenderSettings_INTERNAL_set_fogColor, "ReravUveruv.RenderSettings", "INTERNAL_set_fogColor", "(ReravUveruv.Color&)", RenderSettings_CUSTOM_INTERNAL_set_fogColor) \
    X(ReravUveruv_RenderSettings_get_fogDensity, "ReravUveruv.RenderSettings", "get_fogDensity", "()", RenderSettings_Get_Custom_PropFogDensity) \
    X(ReravUveruv_RenderSettings_set_fogDensity, "ReravUveruv.RenderSettings", "set_fogDensity", "(System.Single)", RenderSettings_Set_Custom_PropFogDensity) \
    X(ReravUveruv_RenderSettings_get_fogStartDistance, "ReravUveruv.RenderSettings", "get_fogStartDistance", "()", RenderSettings_Get_Custom_PropFogStartDistance) \
    X(ReravUveruv_RenderSettings_set_fogStartDistance, "ReravUveruv.RenderSettings", "set_fogStartDistance", "(System.Single)", RenderSettings_Set_Custom_PropFogStartDistance)
