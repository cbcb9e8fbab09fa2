// The rich text kit's signed-distance-field shader. The glyph atlas holds the distance to the glyph's
// edge in its alpha (0.5 on the edge, the field spread "_FieldSpread" texels each way); the second
// texture coordinate carries the field's scale at the quad (negative for bold). Face dilation,
// outline, underlay and glow are scaled by the three ratios the kit writes ("_RatioFace",
// "_RatioGlow", "_RatioUnderlay"); LUMI_GLOW and LUMI_UNDERLAY switch the two effects on, and
// LUMI_RATIOS_OFF (read by the kit only) makes the kit write ratios of 1. The three masking modes
// cut the text to "_MaskRect" (centre x, centre y, half width, half height in the text's local space,
// as the world-space text writes it): LUMI_MASK_HARD
// at its edge, LUMI_MASK_SOFT over "_MaskSoftnessX" and "_MaskSoftnessY", LUMI_MASK_TEXTURE as the
// soft mode times the alpha of "_MaskTex" stretched over the rectangle. The property names are the
// kit's vocabulary (game/core/protocol/TextProtocol.h).
Shader "Lumitext/Distance Field" {
Properties {
  _MainTex ("Glyph Atlas", 2D) = "white" {}
  _MaskTex ("Mask Texture", 2D) = "white" {}
  _FaceColor ("Face Colour", Color) = (1, 1, 1, 1)
  _FaceDilation ("Face Dilation", Range(-1, 1)) = 0
  _UnderlayColor ("Underlay Colour", Color) = (0, 0, 0, 0.5)
  _FaceSoftness ("Face Softness", Range(0, 1)) = 0
  _UnderlayShiftX ("Underlay Shift X", Range(-1, 1)) = 0
  _UnderlayShiftY ("Underlay Shift Y", Range(-1, 1)) = 0
  _UnderlayDilation ("Underlay Dilation", Range(-1, 1)) = 0
  _UnderlaySoftness ("Underlay Softness", Range(0, 1)) = 0
  _RegularWeight ("Regular Weight", Float) = 0
  _BoldWeight ("Bold Weight", Float) = 0.5
  _FaceShine ("Face Shine", Range(0, 1)) = 0
  _OutlineWidth ("Outline Width", Range(0, 1)) = 0
  _OutlineSoftness ("Outline Softness", Range(0, 1)) = 0
  _OutlineColor ("Outline Colour", Color) = (0, 0, 0, 1)
  _FieldSpread ("Field Spread", Float) = 5
  _AtlasWidth ("Atlas Width", Float) = 512
  _AtlasHeight ("Atlas Height", Float) = 512
  _PerspectiveFilter ("Perspective Filter", Range(0, 1)) = 0.875
  _Sharpness ("Sharpness", Range(-1, 1)) = 0
  _VertexShiftX ("Vertex Shift X", Float) = 0
  _VertexShiftY ("Vertex Shift Y", Float) = 0
  _GlowColor ("Glow Colour", Color) = (0, 1, 0, 0.5)
  _GlowShift ("Glow Shift", Range(-1, 1)) = 0
  _GlowInner ("Glow Inner", Range(0, 1)) = 0.05
  _GlowOuter ("Glow Outer", Range(0, 1)) = 0.05
  _GlowPower ("Glow Power", Range(1, 0)) = 0.75
  _EnvMap ("Environment Map", Cube) = "black" {}
  _EnvMatrix ("Environment Matrix", Vector) = (0, 0, 0, 0)
  _EnvRotation ("Environment Rotation", Vector) = (0, 0, 0, 0)
  _MaskRect ("Mask Rectangle", Vector) = (0, 0, 32767, 32767)
  _MaskSoftnessX ("Mask Softness X", Float) = 0
  _MaskSoftnessY ("Mask Softness Y", Float) = 0
  _ScaleX ("Scale X", Float) = 1
  _ScaleY ("Scale Y", Float) = 1
  _ClipRect ("Clip Rectangle", Vector) = (-32767, -32767, 32767, 32767)
  _StencilRef ("Stencil Reference", Float) = 0
  _StencilCompare ("Stencil Comparison", Float) = 8
  _LightAngle ("Light Angle", Range(0, 6.2831853)) = 3.1416
  _RatioFace ("Face Ratio", Float) = 1
  _RatioGlow ("Glow Ratio", Float) = 1
  _RatioUnderlay ("Underlay Ratio", Float) = 1
  _DepthTest ("Depth Test", Float) = 4
  _CullMode ("Cull Mode", Float) = 0
  _ColorMask ("Colour Mask", Float) = 15
}
SubShader {
  Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
  Pass {
    Stencil { Ref [_StencilRef] Comp [_StencilCompare] Pass Keep ReadMask 255 WriteMask 255 }
    Cull [_CullMode]
    ZWrite Off
    ZTest [_DepthTest]
    Blend One OneMinusSrcAlpha
    ColorMask [_ColorMask]
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Bind "texcoord1" texcoord1
        Matrix 0 [glstate_matrix_mvp]
        Matrix 4 [glstate_matrix_modelview0]
        ""
      }
    }
    Program "fp" {
      SubProgram "gles " {
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_UNDERLAY 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_MASK_HARD 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_UNDERLAY 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_MASK_SOFT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_UNDERLAY 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#define LUMI_GLOW 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#define LUMI_UNDERLAY 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable

uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_param;
varying highp vec2 v_local;
varying highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture2D(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture2D(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture2D(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  gl_FragData[0] = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_UNDERLAY 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_MASK_HARD 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_UNDERLAY 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_HARD" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_HARD 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_UNDERLAY 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_SOFT" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_SOFT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#version 300 es
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#version 300 es
#define LUMI_UNDERLAY 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LUMI_GLOW" "LUMI_UNDERLAY" "LUMI_MASK_TEXTURE" }
        Vector 0 [_FaceColor]
        Vector 1 [_OutlineColor]
        Vector 2 [_UnderlayColor]
        Vector 3 [_GlowColor]
        Vector 4 [_MaskRect]
        Float 5 [_MaskSoftnessX]
        Float 6 [_MaskSoftnessY]
        Float 7 [_FaceDilation]
        Float 8 [_UnderlayShiftX]
        Float 9 [_UnderlayShiftY]
        Float 10 [_UnderlayDilation]
        Float 11 [_UnderlaySoftness]
        Float 12 [_RegularWeight]
        Float 13 [_BoldWeight]
        Float 14 [_OutlineWidth]
        Float 15 [_OutlineSoftness]
        Float 16 [_FieldSpread]
        Float 17 [_AtlasWidth]
        Float 18 [_AtlasHeight]
        Float 19 [_GlowShift]
        Float 20 [_GlowInner]
        Float 21 [_GlowOuter]
        Float 22 [_GlowPower]
        Float 23 [_RatioFace]
        Float 24 [_RatioGlow]
        Float 25 [_RatioUnderlay]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture 1 [_MaskTex] 2D 1
"#version 300 es
#define LUMI_GLOW 1
#define LUMI_UNDERLAY 1
#define LUMI_MASK_TEXTURE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_param;
out highp vec2 v_local;
out highp vec3 v_view;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform highp float _MaskSoftnessX;
uniform highp float _MaskSoftnessY;
uniform highp float _FaceDilation;
uniform highp float _UnderlayShiftX;
uniform highp float _UnderlayShiftY;
uniform highp float _UnderlayDilation;
uniform highp float _UnderlaySoftness;
uniform highp float _RegularWeight;
uniform highp float _BoldWeight;
uniform highp float _OutlineWidth;
uniform highp float _OutlineSoftness;
uniform highp float _FieldSpread;
uniform highp float _AtlasWidth;
uniform highp float _AtlasHeight;
uniform highp float _GlowShift;
uniform highp float _GlowInner;
uniform highp float _GlowOuter;
uniform highp float _GlowPower;
uniform highp float _RatioFace;
uniform highp float _RatioGlow;
uniform highp float _RatioUnderlay;
uniform lowp vec4 _FaceColor;
uniform lowp vec4 _OutlineColor;
uniform lowp vec4 _UnderlayColor;
uniform lowp vec4 _GlowColor;
uniform lowp vec4 _MaskRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_param;
in highp vec2 v_local;
in highp vec3 v_view;
#ifdef LUMI_MASK_TEXTURE
uniform sampler2D _MaskTex;
#endif
void main() {
  // v_param.y: the field's scale at this quad (negative for bold), in view-space units per atlas
  // texel; divided by the view-space size of a screen pixel here it is screen pixels per texel.
  highp vec3 dx = dFdx(v_view);
  highp vec3 dy = dFdy(v_view);
  highp float pixelSize = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);
  highp float scale = max(abs(v_param.y), 0.0001) / pixelSize * _FieldSpread;
  highp float weight = (v_param.y < 0.0 ? _BoldWeight : _RegularWeight) * 0.25;
  highp float bias = 0.5 - weight - _FaceDilation * _RatioFace * 0.5;
  highp float dist = texture(_MainTex, v_uv).a;
  highp float sd = (dist - bias) * scale;
  highp float outline = _OutlineWidth * _RatioFace * scale;
  highp float softness = 1.0 + _OutlineSoftness * _RatioFace * scale;
  highp float faceAlpha = clamp((sd - outline * 0.5) / softness + 0.5, 0.0, 1.0);
  highp float edgeAlpha = clamp((sd + outline * 0.5) / softness + 0.5, 0.0, 1.0);
  lowp vec4 face = _FaceColor * v_color;
  lowp vec4 c = mix(_OutlineColor, face, faceAlpha) * edgeAlpha;
  c.rgb *= c.a > 0.0 ? 1.0 : 0.0;
#ifdef LUMI_UNDERLAY
  highp vec2 shift = vec2(_UnderlayShiftX, _UnderlayShiftY) * _FieldSpread / vec2(_AtlasWidth, _AtlasHeight);
  highp float under = texture(_MainTex, v_uv - shift).a;
  highp float underBias = 0.5 - _UnderlayDilation * _RatioUnderlay * 0.5;
  highp float underAlpha = clamp((under - underBias) * scale / (1.0 + _UnderlaySoftness * _RatioUnderlay * scale) + 0.5, 0.0, 1.0);
  c += _UnderlayColor * underAlpha * (1.0 - c.a);
#endif
#ifdef LUMI_GLOW
  highp float glowDist = sd / scale - _GlowShift * _RatioGlow * 0.5;
  highp float glowWidth = glowDist > 0.0 ? _GlowInner : _GlowOuter;
  highp float glow = pow(clamp(1.0 - abs(glowDist) / max(glowWidth * _RatioGlow * 0.5, 0.0001), 0.0, 1.0), 1.0 / max(_GlowPower, 0.01));
  c.rgb += _GlowColor.rgb * _GlowColor.a * glow;
  c.a = max(c.a, _GlowColor.a * glow);
#endif
#if defined(LUMI_MASK_HARD) || defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 maskMin = _MaskRect.xy - _MaskRect.zw;
  highp vec2 maskMax = _MaskRect.xy + _MaskRect.zw;
#endif
#if defined(LUMI_MASK_HARD)
  highp vec2 inside = step(maskMin, v_local) * step(v_local, maskMax);
  c *= inside.x * inside.y;
#elif defined(LUMI_MASK_SOFT) || defined(LUMI_MASK_TEXTURE)
  highp vec2 soft = max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001));
  highp vec2 edge = clamp(min(v_local - maskMin, maskMax - v_local) / soft, 0.0, 1.0);
  c *= edge.x * edge.y;
#ifdef LUMI_MASK_TEXTURE
  c *= texture(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  _glesFragData = c * v_color.a;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
