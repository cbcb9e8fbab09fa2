// Antialiasing mode 5: a normal filter on the luminance gradient of the neighbouring texels.
Shader "Hidden/Game/AntialiasingNormalFilter" {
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
  vec2 o = t * 1.0;
  float up = dot(texture2D(_MainTex, v_uv + vec2(0.0, o.y)).rgb, L);
  float down = dot(texture2D(_MainTex, v_uv - vec2(0.0, o.y)).rgb, L);
  float right = dot(texture2D(_MainTex, v_uv + vec2(o.x, 0.0)).rgb, L);
  float left = dot(texture2D(_MainTex, v_uv - vec2(o.x, 0.0)).rgb, L);
  vec2 n = clamp(vec2(-(up - down), right - left) * 4.0, vec2(-1.0), vec2(1.0));
  if (dot(n, n) < 0.0039) {
    gl_FragData[0] = c;
    return;
  }
  vec2 s = n * t;
  vec4 a = texture2D(_MainTex, v_uv + s) + texture2D(_MainTex, v_uv - s) + texture2D(_MainTex, v_uv + s * 0.5) + texture2D(_MainTex, v_uv - s * 0.5);
  gl_FragData[0] = vec4((c.rgb + a.rgb) / 5.0, c.a);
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
  vec2 o = t * 1.0;
  float up = dot(texture(_MainTex, v_uv + vec2(0.0, o.y)).rgb, L);
  float down = dot(texture(_MainTex, v_uv - vec2(0.0, o.y)).rgb, L);
  float right = dot(texture(_MainTex, v_uv + vec2(o.x, 0.0)).rgb, L);
  float left = dot(texture(_MainTex, v_uv - vec2(o.x, 0.0)).rgb, L);
  vec2 n = clamp(vec2(-(up - down), right - left) * 4.0, vec2(-1.0), vec2(1.0));
  if (dot(n, n) < 0.0039) {
    _glesFragData = c;
    return;
  }
  vec2 s = n * t;
  vec4 a = texture(_MainTex, v_uv + s) + texture(_MainTex, v_uv - s) + texture(_MainTex, v_uv + s * 0.5) + texture(_MainTex, v_uv - s * 0.5);
  _glesFragData = vec4((c.rgb + a.rgb) / 5.0, c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
