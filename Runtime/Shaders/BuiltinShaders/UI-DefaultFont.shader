// The canvas UI's text: the font texture's alpha times the vertex colour and _Color (the glyphs take
// the text's colour whatever the texture's colour channels hold); with _UseClipRect the pixels
// outside _ClipRect (x min, y min, x max, y max in canvas space) are transparent;
// KORVO_UI_ALPHACLIP discards transparent pixels. Depth test, stencil and colour mask as for
// "UI/Default".
Shader "UI/Default Font" {
Properties {
  _MainTex ("Font Texture", 2D) = "white" {}
  _Color ("Tint", Color) = (1, 1, 1, 1)
  _StencilComp ("Stencil Comparison", Float) = 8
  _Stencil ("Stencil ID", Float) = 0
  _StencilOp ("Stencil Operation", Float) = 0
  _StencilWriteMask ("Stencil Write Mask", Float) = 255
  _StencilReadMask ("Stencil Read Mask", Float) = 255
  _ColorMask ("Color Mask", Float) = 15
}
SubShader {
  Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" }
  Pass {
    Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask] }
    Cull Off
    ZWrite Off
    ZTest [korvo_GUIZTestMode]
    Blend SrcAlpha OneMinusSrcAlpha
    ColorMask [_ColorMask]
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
      SubProgram "gles " {
        Keywords { "KORVO_UI_ALPHACLIP" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
      SubProgram "gles3 " {
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
      SubProgram "gles3 " {
        Keywords { "KORVO_UI_ALPHACLIP" }
        Bind "vertex" vertex
        Bind "color" color
        Bind "texcoord" texcoord0
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
    }
    Program "fp" {
      SubProgram "gles " {
        Vector 1 [_Color]
        Vector 3 [_ClipRect]
        Float 4 [_UseClipRect]
        SetTexture 0 [_MainTex] 2D 0
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_canvas;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_canvas = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_canvas;
void main() {
  lowp vec4 c = v_color * _Color; c.a *= texture2D(_MainTex, v_uv).a;
  if (_UseClipRect > 0.5) {
    highp vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
#ifdef KORVO_UI_ALPHACLIP
  if (c.a < 0.001) discard;
#endif
  gl_FragData[0] = c;
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "KORVO_UI_ALPHACLIP" }
        Vector 1 [_Color]
        Vector 3 [_ClipRect]
        Float 4 [_UseClipRect]
        SetTexture 0 [_MainTex] 2D 0
"#define KORVO_UI_ALPHACLIP 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_canvas;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_canvas = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
varying highp vec2 v_canvas;
void main() {
  lowp vec4 c = v_color * _Color; c.a *= texture2D(_MainTex, v_uv).a;
  if (_UseClipRect > 0.5) {
    highp vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
#ifdef KORVO_UI_ALPHACLIP
  if (c.a < 0.001) discard;
#endif
  gl_FragData[0] = c;
}
#endif
"
      }
      SubProgram "gles3 " {
        Vector 1 [_Color]
        Vector 3 [_ClipRect]
        Float 4 [_UseClipRect]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_canvas;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_canvas = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_canvas;
void main() {
  lowp vec4 c = v_color * _Color; c.a *= texture(_MainTex, v_uv).a;
  if (_UseClipRect > 0.5) {
    highp vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
#ifdef KORVO_UI_ALPHACLIP
  if (c.a < 0.001) discard;
#endif
  _glesFragData = c;
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "KORVO_UI_ALPHACLIP" }
        Vector 1 [_Color]
        Vector 3 [_ClipRect]
        Float 4 [_UseClipRect]
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#define KORVO_UI_ALPHACLIP 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
out highp vec2 v_uv;
out highp vec2 v_canvas;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_canvas = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
in lowp vec4 v_color;
in highp vec2 v_uv;
in highp vec2 v_canvas;
void main() {
  lowp vec4 c = v_color * _Color; c.a *= texture(_MainTex, v_uv).a;
  if (_UseClipRect > 0.5) {
    highp vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
#ifdef KORVO_UI_ALPHACLIP
  if (c.a < 0.001) discard;
#endif
  _glesFragData = c;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
