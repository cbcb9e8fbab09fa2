// An unlit flat colour: every pixel is "_Color", blended by its alpha, drawn from both sides
// without depth. On OpenGL ES one GLSL text holds both stages and sits in the fragment program;
// the vertex program names the channels.
Shader "Unlit/Color" {
Properties {
  _Color ("Main Color", Color) = (1, 1, 1, 1)
}
SubShader {
  Tags { "Queue" = "Overlay" "RenderType" = "Transparent" }
  Pass {
    Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest Always Cull Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = _Color; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _Color; }
#endif
"
      }
    }
  }
}
Fallback Off
}
