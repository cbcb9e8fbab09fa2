// The image displaced by the distortion map: red and green of _DistortionTex about 0.5 move the
// lookup of _MainTex by up to _DistortionScale; the map's clear value (0.5, 0.5) moves nothing.
Shader "Hidden/Game/Distortion" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _DistortionTex ("Distortion", 2D) = "grey" {}
  _DistortionScale ("Scale", Float) = 0.01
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
uniform sampler2D _MainTex;
uniform sampler2D _DistortionTex;
uniform highp float _DistortionScale;
varying highp vec2 v_uv;
void main() {
  highp vec2 shift = (texture2D(_DistortionTex, v_uv).rg * 2.0 - 1.0) * _DistortionScale;
  gl_FragData[0] = texture2D(_MainTex, v_uv + shift);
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
uniform sampler2D _MainTex;
uniform sampler2D _DistortionTex;
uniform highp float _DistortionScale;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 shift = (texture(_DistortionTex, v_uv).rg * 2.0 - 1.0) * _DistortionScale;
  _glesFragData = texture(_MainTex, v_uv + shift);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
