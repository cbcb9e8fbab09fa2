// Antialiasing mode 3: the edge blurred along its direction over up to four texels, two taps.
Shader "Hidden/Game/AntialiasingEdgeFast" {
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
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * t;
  vec3 a = 0.5 * (texture2D(_MainTex, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture2D(_MainTex, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
  gl_FragData[0] = vec4(a, c.a);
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
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * t;
  vec3 a = 0.5 * (texture(_MainTex, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(_MainTex, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
  _glesFragData = vec4(a, c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
