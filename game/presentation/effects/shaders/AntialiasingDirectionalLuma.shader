// Antialiasing mode 6: pass 0 keeps the edge strength in alpha; pass 1 blurs across the strong edges; pass 2 does the same and sharpens the rest.
Shader "Hidden/Game/AntialiasingDirectionalLuma" {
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
  float lM = dot(c.rgb, L);
  float edge = abs(4.0 * lM - dot(texture2D(_MainTex, v_uv + vec2(t.x, 0.0)).rgb, L) - dot(texture2D(_MainTex, v_uv - vec2(t.x, 0.0)).rgb, L)
                   - dot(texture2D(_MainTex, v_uv + vec2(0.0, t.y)).rgb, L) - dot(texture2D(_MainTex, v_uv - vec2(0.0, t.y)).rgb, L));
  gl_FragData[0] = vec4(c.rgb, clamp(edge, 0.0, 1.0));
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
  float lM = dot(c.rgb, L);
  float edge = abs(4.0 * lM - dot(texture(_MainTex, v_uv + vec2(t.x, 0.0)).rgb, L) - dot(texture(_MainTex, v_uv - vec2(t.x, 0.0)).rgb, L)
                   - dot(texture(_MainTex, v_uv + vec2(0.0, t.y)).rgb, L) - dot(texture(_MainTex, v_uv - vec2(0.0, t.y)).rgb, L));
  _glesFragData = vec4(c.rgb, clamp(edge, 0.0, 1.0));
}
#endif
"
      }
    }
  }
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
  vec4 h = texture2D(_MainTex, v_uv + vec2(t.x, 0.0)) + texture2D(_MainTex, v_uv - vec2(t.x, 0.0));
  vec4 v = texture2D(_MainTex, v_uv + vec2(0.0, t.y)) + texture2D(_MainTex, v_uv - vec2(0.0, t.y));
  vec3 blurred = (c.rgb * 2.0 + h.rgb + v.rgb) / 6.0;
  gl_FragData[0] = vec4(mix(c.rgb, blurred, c.a), 1.0);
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
  vec4 h = texture(_MainTex, v_uv + vec2(t.x, 0.0)) + texture(_MainTex, v_uv - vec2(t.x, 0.0));
  vec4 v = texture(_MainTex, v_uv + vec2(0.0, t.y)) + texture(_MainTex, v_uv - vec2(0.0, t.y));
  vec3 blurred = (c.rgb * 2.0 + h.rgb + v.rgb) / 6.0;
  _glesFragData = vec4(mix(c.rgb, blurred, c.a), 1.0);
}
#endif
"
      }
    }
  }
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
  vec4 h = texture2D(_MainTex, v_uv + vec2(t.x, 0.0)) + texture2D(_MainTex, v_uv - vec2(t.x, 0.0));
  vec4 v = texture2D(_MainTex, v_uv + vec2(0.0, t.y)) + texture2D(_MainTex, v_uv - vec2(0.0, t.y));
  vec3 blurred = (c.rgb * 2.0 + h.rgb + v.rgb) / 6.0;
  vec3 sharp = clamp(c.rgb + (c.rgb - blurred) * 0.5, 0.0, 1.0);
  gl_FragData[0] = vec4(mix(sharp, blurred, c.a), 1.0);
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
  vec4 h = texture(_MainTex, v_uv + vec2(t.x, 0.0)) + texture(_MainTex, v_uv - vec2(t.x, 0.0));
  vec4 v = texture(_MainTex, v_uv + vec2(0.0, t.y)) + texture(_MainTex, v_uv - vec2(0.0, t.y));
  vec3 blurred = (c.rgb * 2.0 + h.rgb + v.rgb) / 6.0;
  vec3 sharp = clamp(c.rgb + (c.rgb - blurred) * 0.5, 0.0, 1.0);
  _glesFragData = vec4(mix(sharp, blurred, c.a), 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
