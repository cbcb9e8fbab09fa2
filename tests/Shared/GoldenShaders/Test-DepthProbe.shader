// Shows a depth texture given as _MainTex: each pixel's depth in every colour channel, alpha 1. On
// OpenGL ES one GLSL text holds both stages and sits in the fragment program; the vertex program
// names the channels.
Shader "Test/DepthProbe" {
Properties { _MainTex ("Depth", 2D) = "white" {} }
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
in highp vec2 v_uv;
layout(location = 0) out highp vec4 _glesFragData;
void main() { highp float d = texture(_MainTex, v_uv).r; _glesFragData = vec4(d, d, d, 1.0); }
#endif
"
      }
    }
  }
}
Fallback Off
}
