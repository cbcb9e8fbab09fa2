// Antialiasing mode 1: luminance edges above the thresholds blurred along the edge, _EdgeSharpness narrowing the blur.
Shader "Hidden/Game/AntialiasingEdgeDirected" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _EdgeThresholdMin ("Least contrast", Float) = 0.05
  _EdgeThreshold ("Contrast share", Float) = 0.2
  _EdgeSharpness ("Sharpness", Float) = 4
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
uniform highp float _EdgeThresholdMin;
uniform highp float _EdgeThreshold;
uniform highp float _EdgeSharpness;
varying highp vec2 v_uv;
void main() {
  const vec3 L = vec3(0.299, 0.587, 0.114);
  vec2 t = _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, v_uv);
  float lNW = dot(texture2D(_MainTex, v_uv + vec2(-0.5, -0.5) * t).rgb, L);
  float lNE = dot(texture2D(_MainTex, v_uv + vec2(0.5, -0.5) * t).rgb, L);
  float lSW = dot(texture2D(_MainTex, v_uv + vec2(-0.5, 0.5) * t).rgb, L);
  float lSE = dot(texture2D(_MainTex, v_uv + vec2(0.5, 0.5) * t).rgb, L);
  float lM = dot(c.rgb, L);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  if (lMax - lMin < max(_EdgeThresholdMin, lMax * _EdgeThreshold)) {
    gl_FragData[0] = c;
    return;
  }
  float dirMin = min(abs(dir.x), abs(dir.y)) * _EdgeSharpness;
  dir = clamp(dir / max(dirMin, 0.0001), vec2(-2.0), vec2(2.0)) * t;
  vec4 a = 0.5 * (texture2D(_MainTex, v_uv - dir * 0.5) + texture2D(_MainTex, v_uv + dir * 0.5));
  gl_FragData[0] = vec4(a.rgb, c.a);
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
uniform highp float _EdgeThresholdMin;
uniform highp float _EdgeThreshold;
uniform highp float _EdgeSharpness;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  const vec3 L = vec3(0.299, 0.587, 0.114);
  vec2 t = _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, v_uv);
  float lNW = dot(texture(_MainTex, v_uv + vec2(-0.5, -0.5) * t).rgb, L);
  float lNE = dot(texture(_MainTex, v_uv + vec2(0.5, -0.5) * t).rgb, L);
  float lSW = dot(texture(_MainTex, v_uv + vec2(-0.5, 0.5) * t).rgb, L);
  float lSE = dot(texture(_MainTex, v_uv + vec2(0.5, 0.5) * t).rgb, L);
  float lM = dot(c.rgb, L);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  if (lMax - lMin < max(_EdgeThresholdMin, lMax * _EdgeThreshold)) {
    _glesFragData = c;
    return;
  }
  float dirMin = min(abs(dir.x), abs(dir.y)) * _EdgeSharpness;
  dir = clamp(dir / max(dirMin, 0.0001), vec2(-2.0), vec2(2.0)) * t;
  vec4 a = 0.5 * (texture(_MainTex, v_uv - dir * 0.5) + texture(_MainTex, v_uv + dir * 0.5));
  _glesFragData = vec4(a.rgb, c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
