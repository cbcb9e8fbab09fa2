// Antialiasing mode 0: the mean of four half-texel diagonal taps and the pixel.
Shader "Hidden/Game/AntialiasingSupersample" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
varying highp vec2 v_uv;
void main() {
  vec2 t = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture2D(_MainTex, v_uv) * 2.0;
  c += texture2D(_MainTex, v_uv + vec2(-t.x, -t.y)) + texture2D(_MainTex, v_uv + vec2(t.x, -t.y));
  c += texture2D(_MainTex, v_uv + vec2(-t.x, t.y)) + texture2D(_MainTex, v_uv + vec2(t.x, t.y));
  gl_FragData[0] = c / 6.0;
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec2 t = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture(_MainTex, v_uv) * 2.0;
  c += texture(_MainTex, v_uv + vec2(-t.x, -t.y)) + texture(_MainTex, v_uv + vec2(t.x, -t.y));
  c += texture(_MainTex, v_uv + vec2(-t.x, t.y)) + texture(_MainTex, v_uv + vec2(t.x, t.y));
  _glesFragData = c / 6.0;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
