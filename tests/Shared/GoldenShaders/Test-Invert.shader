// An image effect's material: every channel of _MainTex inverted (1 - c). On OpenGL ES one GLSL
// text holds both stages and sits in the fragment program; the vertex program names the channels.
Shader "Test/Invert" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
        SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() { _glesFragData = vec4(1.0) - texture(_MainTex, v_uv); }
#endif
"
      }
    }
  }
}
Fallback Off
}
