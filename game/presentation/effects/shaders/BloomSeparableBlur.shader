// The deprecated bloom's blur: seven taps _Offsets apart with Gaussian weights.
Shader "Hidden/Game/BloomSeparableBlur" {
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
uniform highp vec4 _Offsets;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _Offsets.xy;
  gl_FragData[0] = 0.4 * texture2D(_MainTex, v_uv) + 0.15 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d)) +
        0.1 * (texture2D(_MainTex, v_uv + 2.0 * d) + texture2D(_MainTex, v_uv - 2.0 * d)) +
        0.05 * (texture2D(_MainTex, v_uv + 3.0 * d) + texture2D(_MainTex, v_uv - 3.0 * d));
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
uniform highp vec4 _Offsets;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = _Offsets.xy;
  _glesFragData = 0.4 * texture(_MainTex, v_uv) + 0.15 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d)) +
        0.1 * (texture(_MainTex, v_uv + 2.0 * d) + texture(_MainTex, v_uv - 2.0 * d)) +
        0.05 * (texture(_MainTex, v_uv + 3.0 * d) + texture(_MainTex, v_uv - 3.0 * d));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
