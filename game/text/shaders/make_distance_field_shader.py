#!/usr/bin/env python3
# Writes LumitextDistanceField.shader beside this script: the properties, one pass, and a "gles " and
# a "gles3 " sub-program for every combination of the effect keywords (none, glow, underlay, both)
# with the masking keywords (none, hard, soft, texture). Edit the texts here and run it again.
import os
import itertools
props = """  _MainTex ("Glyph Atlas", 2D) = "white" {}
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
"""
floats = ["_MaskSoftnessX","_MaskSoftnessY","_FaceDilation","_UnderlayShiftX","_UnderlayShiftY","_UnderlayDilation","_UnderlaySoftness","_RegularWeight","_BoldWeight","_OutlineWidth","_OutlineSoftness","_FieldSpread","_AtlasWidth","_AtlasHeight","_GlowShift","_GlowInner","_GlowOuter","_GlowPower","_RatioFace","_RatioGlow","_RatioUnderlay"]
vectors = ["_FaceColor","_OutlineColor","_UnderlayColor","_GlowColor","_MaskRect"]
effects = [[], ["LUMI_GLOW"], ["LUMI_UNDERLAY"], ["LUMI_GLOW","LUMI_UNDERLAY"]]
masks = [[], ["LUMI_MASK_HARD"], ["LUMI_MASK_SOFT"], ["LUMI_MASK_TEXTURE"]]
variants = [e + m for m in masks for e in effects]

body = r"""
#ifdef FRAGMENT
{EXT}{OUT}
uniform sampler2D _MainTex;
{UNIFORMS}
{IN} lowp vec4 v_color;
{IN} highp vec2 v_uv;
{IN} highp vec2 v_param;
{IN} highp vec2 v_local;
{IN} highp vec3 v_view;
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
  highp float dist = {TEX}(_MainTex, v_uv).a;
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
  highp float under = {TEX}(_MainTex, v_uv - shift).a;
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
  c *= {TEX}(_MaskTex, (v_local - maskMin) / max(maskMax - maskMin, vec2(0.0001))).a;
#endif
#endif
  {FRAG} = c * v_color.a;
}
#endif
"""
def fp(platform, kws):
    es3 = platform == "gles3 "
    lines = []
    if es3:
        lines.append("#version 300 es")
    for k in kws:
        lines.append("#define %s 1" % k)
    vs = ["#ifdef VERTEX"]
    A = "in" if es3 else "attribute"; O = "out" if es3 else "varying"
    vs += ["%s vec4 _glesVertex;" % A, "%s vec4 _glesColor;" % A, "%s vec4 _glesMultiTexCoord0;" % A, "%s vec4 _glesMultiTexCoord1;" % A,
           "uniform highp mat4 glstate_matrix_mvp;", "uniform highp mat4 glstate_matrix_modelview0;",
           "%s lowp vec4 v_color;" % O, "%s highp vec2 v_uv;" % O, "%s highp vec2 v_param;" % O, "%s highp vec2 v_local;" % O, "%s highp vec3 v_view;" % O,
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_param = _glesMultiTexCoord1.xy; v_local = _glesVertex.xy; v_view = (glstate_matrix_modelview0 * _glesVertex).xyz; }",
           "#endif"]
    uniforms = "\n".join(["uniform highp float %s;" % f for f in floats] + ["uniform lowp vec4 %s;" % v for v in vectors])
    b = body.replace("{EXT}", "" if es3 else "#extension GL_OES_standard_derivatives : enable\n").replace("{OUT}", "layout(location = 0) out lowp vec4 _glesFragData;" if es3 else "").replace("{UNIFORMS}", uniforms)
    b = b.replace("{IN}", "in" if es3 else "varying").replace("{TEX}", "texture" if es3 else "texture2D").replace("{FRAG}", "_glesFragData" if es3 else "gl_FragData[0]")
    src = "\n".join(lines + vs) + b
    src = src.replace('"', '\\"')
    out = ['      SubProgram "%s" {' % platform]
    if kws:
        out.append('        Keywords { %s }' % " ".join('"%s"' % k for k in kws))
    n = 0
    for v in vectors:
        out.append('        Vector %d [%s]' % (n, v)); n += 1
    for f in floats:
        out.append('        Float %d [%s]' % (n, f)); n += 1
    out.append('        SetTexture 0 [_MainTex] 2D 0')
    if "LUMI_MASK_TEXTURE" in kws:
        out.append('        SetTexture 1 [_MaskTex] 2D 1')
    out.append('"' + src.lstrip("\n") + '"')
    out.append('      }')
    return "\n".join(out)

def vp(platform, kws):
    out = ['      SubProgram "%s" {' % platform]
    if kws:
        out.append('        Keywords { %s }' % " ".join('"%s"' % k for k in kws))
    out += ['        Bind "vertex" vertex', '        Bind "color" color', '        Bind "texcoord" texcoord0', '        Bind "texcoord1" texcoord1',
            '        Matrix 0 [glstate_matrix_mvp]', '        Matrix 4 [glstate_matrix_modelview0]', '        ""', '      }']
    return "\n".join(out)

head = '''// The rich text kit's signed-distance-field shader. The glyph atlas holds the distance to the glyph's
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
'''
out = [head + props + "}", "SubShader {",
       '  Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }',
       "  Pass {",
       "    Stencil { Ref [_StencilRef] Comp [_StencilCompare] Pass Keep ReadMask 255 WriteMask 255 }",
       "    Cull [_CullMode]", "    ZWrite Off", "    ZTest [_DepthTest]", "    Blend One OneMinusSrcAlpha", "    ColorMask [_ColorMask]",
       '    Program "vp" {']
for p in ["gles ", "gles3 "]:
    for k in variants:
        out.append(vp(p, k))
out.append("    }")
out.append('    Program "fp" {')
for p in ["gles ", "gles3 "]:
    for k in variants:
        out.append(fp(p, k))
out.append("    }")
out.append("  }")
out.append("}")
out.append("Fallback Off")
out.append("}")
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "LumitextDistanceField.shader"), "w").write("\n".join(out) + "\n")
