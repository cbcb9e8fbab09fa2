// The chromatic aberration: pass 0 copies; pass 1 shifts green towards the edges by _ChromaticAberration; pass 2 also blurs it along the edge by _AxialAberration, less on bright pixels (_Luminance is the reciprocal of the dependency).
Shader "Hidden/Game/ChromaticAberration" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _ChromaticAberration ("Shift", Float) = 0.2
  _AxialAberration ("Axial", Float) = 0.5
  _BlurDistance ("Taps", Vector) = (-2.5,2.5,0,0)
  _Luminance ("Luminance", Float) = 4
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
varying highp vec2 v_uv;
void main() {
  gl_FragData[0] = texture2D(_MainTex, v_uv);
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
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  _glesFragData = texture(_MainTex, v_uv);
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
varying highp vec2 v_uv;
void main() {
  vec2 d = (v_uv - 0.5) * 2.0;
  vec4 c = texture2D(_MainTex, v_uv);
  c.g = texture2D(_MainTex, v_uv - _MainTex_TexelSize.xy * _ChromaticAberration * d * dot(d, d)).g;
  gl_FragData[0] = c;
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec2 d = (v_uv - 0.5) * 2.0;
  vec4 c = texture(_MainTex, v_uv);
  c.g = texture(_MainTex, v_uv - _MainTex_TexelSize.xy * _ChromaticAberration * d * dot(d, d)).g;
  _glesFragData = c;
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
varying highp vec2 v_uv;
void main() {
  vec2 d = (v_uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec2 shift = _MainTex_TexelSize.xy * _ChromaticAberration * d * r;
  vec4 c = texture2D(_MainTex, v_uv);
  vec2 tap = _MainTex_TexelSize.xy * d * _AxialAberration;
  float g = 0.0;
  g += texture2D(_MainTex, v_uv - shift + tap * _BlurDistance.x).g;
  g += texture2D(_MainTex, v_uv - shift + tap * _BlurDistance.x * 0.5).g;
  g += texture2D(_MainTex, v_uv - shift).g * 2.0;
  g += texture2D(_MainTex, v_uv - shift + tap * _BlurDistance.y * 0.5).g;
  g += texture2D(_MainTex, v_uv - shift + tap * _BlurDistance.y).g;
  float bright = clamp(dot(c.rgb, vec3(0.299, 0.587, 0.114)) * _Luminance, 0.0, 1.0);
  c.g = mix(g / 6.0, c.g, bright);
  gl_FragData[0] = c;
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec2 d = (v_uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec2 shift = _MainTex_TexelSize.xy * _ChromaticAberration * d * r;
  vec4 c = texture(_MainTex, v_uv);
  vec2 tap = _MainTex_TexelSize.xy * d * _AxialAberration;
  float g = 0.0;
  g += texture(_MainTex, v_uv - shift + tap * _BlurDistance.x).g;
  g += texture(_MainTex, v_uv - shift + tap * _BlurDistance.x * 0.5).g;
  g += texture(_MainTex, v_uv - shift).g * 2.0;
  g += texture(_MainTex, v_uv - shift + tap * _BlurDistance.y * 0.5).g;
  g += texture(_MainTex, v_uv - shift + tap * _BlurDistance.y).g;
  float bright = clamp(dot(c.rgb, vec3(0.299, 0.587, 0.114)) * _Luminance, 0.0, 1.0);
  c.g = mix(g / 6.0, c.g, bright);
  _glesFragData = c;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
