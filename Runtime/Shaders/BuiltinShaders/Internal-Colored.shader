// Lines and shapes drawn in immediate mode: the vertex colour times _Color, with the blend, cull,
// depth-write and depth-test from the material's properties. On OpenGL ES one GLSL text holds both
// stages and sits in the fragment program; the vertex program names the channels.
Shader "Hidden/Internal-Colored" {
Properties {
  _Color ("Color", Color) = (1, 1, 1, 1)
  _SrcBlend ("SrcBlend", Float) = 5
  _DstBlend ("DstBlend", Float) = 10
  _ZWrite ("ZWrite", Float) = 1
  _ZTest ("ZTest", Float) = 4
  _Cull ("Cull", Float) = 0
}
SubShader {
  Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
  Pass {
    Blend [_SrcBlend] [_DstBlend] ZWrite [_ZWrite] ZTest [_ZTest] Cull [_Cull]
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "color" color "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "color" color "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 v_color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor * _Color; }
#endif
#ifdef FRAGMENT
varying lowp vec4 v_color;
void main() { gl_FragData[0] = v_color; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
out lowp vec4 v_color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor * _Color; }
#endif
#ifdef FRAGMENT
in lowp vec4 v_color;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = v_color; }
#endif
"
      }
    }
  }
}
Fallback Off
}
