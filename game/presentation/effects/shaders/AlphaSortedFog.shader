// The space scene's distance fog: a view ray per corner of the far plane (_FrustumCorners rows
// top-left, top-right, bottom-left, bottom-right), the camera's depth along it, and the fog layers'
// colour from the low-resolution mask, whose alpha says how much fog those layers bring.
// _FogDistance is (1 / fog distance, frustum scale - fog distance); _FogStrength scales the result.
Shader "Hidden/Game/AlphaSortedFog" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _FogMask ("Fog mask", 2D) = "black" {}
  _FogStrength ("Strength", Float) = 0.01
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
varying highp vec3 v_ray;
uniform highp mat4 _FrustumCorners;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  highp vec3 top = mix(vec3(_FrustumCorners[0][0], _FrustumCorners[1][0], _FrustumCorners[2][0]), vec3(_FrustumCorners[0][1], _FrustumCorners[1][1], _FrustumCorners[2][1]), v_uv.x);
  highp vec3 bottom = mix(vec3(_FrustumCorners[0][2], _FrustumCorners[1][2], _FrustumCorners[2][2]), vec3(_FrustumCorners[0][3], _FrustumCorners[1][3], _FrustumCorners[2][3]), v_uv.x);
  v_ray = mix(bottom, top, v_uv.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _FogMask;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _FogDistance;
uniform highp float _FogStrength;
varying highp vec2 v_uv;
varying highp vec3 v_ray;
void main() {
  lowp vec4 scene = texture2D(_MainTex, v_uv);
  lowp vec4 mask = texture2D(_FogMask, v_uv);
  highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp float dist = length(v_ray * depth);
  highp float amount = clamp(dist * _FogDistance.x * _FogStrength * 100.0, 0.0, 1.0) * mask.a;
  gl_FragData[0] = vec4(mix(scene.rgb, mask.rgb, amount), scene.a);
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
out highp vec3 v_ray;
uniform highp mat4 _FrustumCorners;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  highp vec3 top = mix(vec3(_FrustumCorners[0][0], _FrustumCorners[1][0], _FrustumCorners[2][0]), vec3(_FrustumCorners[0][1], _FrustumCorners[1][1], _FrustumCorners[2][1]), v_uv.x);
  highp vec3 bottom = mix(vec3(_FrustumCorners[0][2], _FrustumCorners[1][2], _FrustumCorners[2][2]), vec3(_FrustumCorners[0][3], _FrustumCorners[1][3], _FrustumCorners[2][3]), v_uv.x);
  v_ray = mix(bottom, top, v_uv.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _FogMask;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _FogDistance;
uniform highp float _FogStrength;
in highp vec2 v_uv;
in highp vec3 v_ray;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 scene = texture(_MainTex, v_uv);
  lowp vec4 mask = texture(_FogMask, v_uv);
  highp float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp float dist = length(v_ray * depth);
  highp float amount = clamp(dist * _FogDistance.x * _FogStrength * 100.0, 0.0, 1.0) * mask.a;
  _glesFragData = vec4(mix(scene.rgb, mask.rgb, amount), scene.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
