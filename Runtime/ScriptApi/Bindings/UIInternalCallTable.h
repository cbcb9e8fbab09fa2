#pragma once
// The rows of the canvas fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// Canvas, CanvasGroup, CanvasRenderer and RectTransformUtility.
#define KORVO_ICALLS_CANVAS(X) \
    X(ReravUveruv_Canvas_get_renderMode, "ReravUveruv.Canvas", "get_renderMode", "()", Canvas_Get_Custom_PropRenderMode) \
    X(ReravUveruv_Canvas_set_renderMode, "ReravUveruv.Canvas", "set_renderMode", "(ReravUveruv.RenderMode)", Canvas_Set_Custom_PropRenderMode) \
    X(ReravUveruv_Canvas_get_isRootCanvas, "ReravUveruv.Canvas", "get_isRootCanvas", "()", Canvas_Get_Custom_PropIsRootCanvas) \
    X(ReravUveruv_Canvas_get_worldCamera, "ReravUveruv.Canvas", "get_worldCamera", "()", Canvas_Get_Custom_PropWorldCamera) \
    X(ReravUveruv_Canvas_get_scaleFactor, "ReravUveruv.Canvas", "get_scaleFactor", "()", Canvas_Get_Custom_PropScaleFactor) \
    X(ReravUveruv_Canvas_set_scaleFactor, "ReravUveruv.Canvas", "set_scaleFactor", "(System.Single)", Canvas_Set_Custom_PropScaleFactor) \
    X(ReravUveruv_Canvas_get_referencePixelsPerUnit, "ReravUveruv.Canvas", "get_referencePixelsPerUnit", "()", Canvas_Get_Custom_PropReferencePixelsPerUnit) \
    X(ReravUveruv_Canvas_set_referencePixelsPerUnit, "ReravUveruv.Canvas", "set_referencePixelsPerUnit", "(System.Single)", Canvas_Set_Custom_PropReferencePixelsPerUnit) \
    X(ReravUveruv_Canvas_get_pixelPerfect, "ReravUveruv.Canvas", "get_pixelPerfect", "()", Canvas_Get_Custom_PropPixelPerfect) \
    X(ReravUveruv_Canvas_get_renderOrder, "ReravUveruv.Canvas", "get_renderOrder", "()", Canvas_Get_Custom_PropRenderOrder) \
    X(ReravUveruv_Canvas_get_overrideSorting, "ReravUveruv.Canvas", "get_overrideSorting", "()", Canvas_Get_Custom_PropOverrideSorting) \
    X(ReravUveruv_Canvas_set_overrideSorting, "ReravUveruv.Canvas", "set_overrideSorting", "(System.Boolean)", Canvas_Set_Custom_PropOverrideSorting) \
    X(ReravUveruv_Canvas_get_sortingOrder, "ReravUveruv.Canvas", "get_sortingOrder", "()", Canvas_Get_Custom_PropSortingOrder) \
    X(ReravUveruv_Canvas_set_sortingOrder, "ReravUveruv.Canvas", "set_sortingOrder", "(System.Int32)", Canvas_Set_Custom_PropSortingOrder) \
    X(ReravUveruv_Canvas_get_sortingLayerID, "ReravUveruv.Canvas", "get_sortingLayerID", "()", Canvas_Get_Custom_PropSortingLayerID) \
    X(ReravUveruv_Canvas_set_sortingLayerID, "ReravUveruv.Canvas", "set_sortingLayerID", "(System.Int32)", Canvas_Set_Custom_PropSortingLayerID) \
    X(ReravUveruv_Canvas_get_rootCanvas, "ReravUveruv.Canvas", "get_rootCanvas", "()", Canvas_Get_Custom_PropRootCanvas) \
    X(ReravUveruv_Canvas_GetDefaultCanvasMaterial, "ReravUveruv.Canvas", "GetDefaultCanvasMaterial", "()", Canvas_CUSTOM_GetDefaultCanvasMaterial) \
    X(ReravUveruv_CanvasGroup_get_alpha, "ReravUveruv.CanvasGroup", "get_alpha", "()", CanvasGroup_Get_Custom_PropAlpha) \
    X(ReravUveruv_CanvasGroup_set_alpha, "ReravUveruv.CanvasGroup", "set_alpha", "(System.Single)", CanvasGroup_Set_Custom_PropAlpha) \
    X(ReravUveruv_CanvasGroup_get_interactable, "ReravUveruv.CanvasGroup", "get_interactable", "()", CanvasGroup_Get_Custom_PropInteractable) \
    X(ReravUveruv_CanvasGroup_set_interactable, "ReravUveruv.CanvasGroup", "set_interactable", "(System.Boolean)", CanvasGroup_Set_Custom_PropInteractable) \
    X(ReravUveruv_CanvasGroup_get_blocksRaycasts, "ReravUveruv.CanvasGroup", "get_blocksRaycasts", "()", CanvasGroup_Get_Custom_PropBlocksRaycasts) \
    X(ReravUveruv_CanvasGroup_set_blocksRaycasts, "ReravUveruv.CanvasGroup", "set_blocksRaycasts", "(System.Boolean)", CanvasGroup_Set_Custom_PropBlocksRaycasts) \
    X(ReravUveruv_CanvasGroup_get_ignoreParentGroups, "ReravUveruv.CanvasGroup", "get_ignoreParentGroups", "()", CanvasGroup_Get_Custom_PropIgnoreParentGroups) \
    X(ReravUveruv_CanvasRenderer_INTERNAL_CALL_SetColor, "ReravUveruv.CanvasRenderer", "INTERNAL_CALL_SetColor", "(ReravUveruv.CanvasRenderer,ReravUveruv.Color&)", CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor) \
    X(ReravUveruv_CanvasRenderer_INTERNAL_CALL_GetColor, "ReravUveruv.CanvasRenderer", "INTERNAL_CALL_GetColor", "(ReravUveruv.CanvasRenderer,ReravUveruv.Color&)", CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor) \
    X(ReravUveruv_CanvasRenderer_GetAlpha, "ReravUveruv.CanvasRenderer", "GetAlpha", "()", CanvasRenderer_CUSTOM_GetAlpha) \
    X(ReravUveruv_CanvasRenderer_SetAlpha, "ReravUveruv.CanvasRenderer", "SetAlpha", "(System.Single)", CanvasRenderer_CUSTOM_SetAlpha) \
    X(ReravUveruv_CanvasRenderer_INTERNAL_CALL_EnableRectClipping, "ReravUveruv.CanvasRenderer", "INTERNAL_CALL_EnableRectClipping", "(ReravUveruv.CanvasRenderer,ReravUveruv.Rect&)", CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping) \
    X(ReravUveruv_CanvasRenderer_DisableRectClipping, "ReravUveruv.CanvasRenderer", "DisableRectClipping", "()", CanvasRenderer_CUSTOM_DisableRectClipping) \
    X(ReravUveruv_CanvasRenderer_set_hasPopInstruction, "ReravUveruv.CanvasRenderer", "set_hasPopInstruction", "(System.Boolean)", CanvasRenderer_Set_Custom_PropHasPopInstruction) \
    X(ReravUveruv_CanvasRenderer_get_materialCount, "ReravUveruv.CanvasRenderer", "get_materialCount", "()", CanvasRenderer_Get_Custom_PropMaterialCount) \
    X(ReravUveruv_CanvasRenderer_set_materialCount, "ReravUveruv.CanvasRenderer", "set_materialCount", "(System.Int32)", CanvasRenderer_Set_Custom_PropMaterialCount) \
    X(ReravUveruv_CanvasRenderer_SetMaterial, "ReravUveruv.CanvasRenderer", "SetMaterial", "(ReravUveruv.Material,System.Int32)", CanvasRenderer_CUSTOM_SetMaterial) \
    X(ReravUveruv_CanvasRenderer_GetMaterial, "ReravUveruv.CanvasRenderer", "GetMaterial", "(System.Int32)", CanvasRenderer_CUSTOM_GetMaterial) \
    X(ReravUveruv_CanvasRenderer_set_popMaterialCount, "ReravUveruv.CanvasRenderer", "set_popMaterialCount", "(System.Int32)", CanvasRenderer_Set_Custom_PropPopMaterialCount) \
    X(ReravUveruv_CanvasRenderer_SetPopMaterial, "ReravUveruv.CanvasRenderer", "SetPopMaterial", "(ReravUveruv.Material,System.Int32)", CanvasRenderer_CUSTOM_SetPopMaterial) \
    X(ReravUveruv_CanvasRenderer_SetTexture, "ReravUveruv.CanvasRenderer", "SetTexture", "(ReravUveruv.Texture)", CanvasRenderer_CUSTOM_SetTexture) \
    X(ReravUveruv_CanvasRenderer_SetMesh, "ReravUveruv.CanvasRenderer", "SetMesh", "(ReravUveruv.Mesh)", CanvasRenderer_CUSTOM_SetMesh) \
    X(ReravUveruv_CanvasRenderer_Clear, "ReravUveruv.CanvasRenderer", "Clear", "()", CanvasRenderer_CUSTOM_Clear) \
    X(ReravUveruv_CanvasRenderer_get_cull, "ReravUveruv.CanvasRenderer", "get_cull", "()", CanvasRenderer_Get_Custom_PropCull) \
    X(ReravUveruv_CanvasRenderer_set_cull, "ReravUveruv.CanvasRenderer", "set_cull", "(System.Boolean)", CanvasRenderer_Set_Custom_PropCull) \
    X(ReravUveruv_CanvasRenderer_get_absoluteDepth, "ReravUveruv.CanvasRenderer", "get_absoluteDepth", "()", CanvasRenderer_Get_Custom_PropAbsoluteDepth) \
    X(ReravUveruv_CanvasRenderer_get_hasMoved, "ReravUveruv.CanvasRenderer", "get_hasMoved", "()", CanvasRenderer_Get_Custom_PropHasMoved) \
    X(ReravUveruv_CanvasRenderer_SplitUIVertexStreamsInternal, "ReravUveruv.CanvasRenderer", "SplitUIVertexStreamsInternal", "(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)", CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal) \
    X(ReravUveruv_CanvasRenderer_SplitIndiciesStreamsInternal, "ReravUveruv.CanvasRenderer", "SplitIndiciesStreamsInternal", "(System.Object,System.Object)", CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal) \
    X(ReravUveruv_CanvasRenderer_CreateUIVertexStreamInternal, "ReravUveruv.CanvasRenderer", "CreateUIVertexStreamInternal", "(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)", CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal) \
    X(ReravUveruv_RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint, "ReravUveruv.RectTransformUtility", "INTERNAL_CALL_RectangleContainsScreenPoint", "(ReravUveruv.RectTransform,ReravUveruv.Vector2&,ReravUveruv.Camera)", RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint) \
    X(ReravUveruv_RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint, "ReravUveruv.RectTransformUtility", "INTERNAL_CALL_PixelAdjustPoint", "(ReravUveruv.Vector2&,ReravUveruv.Transform,ReravUveruv.Canvas,ReravUveruv.Vector2&)", RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint) \
    X(ReravUveruv_RectTransformUtility_INTERNAL_CALL_PixelAdjustRect, "ReravUveruv.RectTransformUtility", "INTERNAL_CALL_PixelAdjustRect", "(ReravUveruv.RectTransform,ReravUveruv.Canvas,ReravUveruv.Rect&)", RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect)
