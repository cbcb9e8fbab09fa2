// The combined depth-normals texture of the deferred paths: a full-screen pass that encodes the
// view-space normal of "_CameraNormalsTexture" (a world normal stored as n x 0.5 + 0.5) and the
// linear 0-1 depth of "_CameraDepthTexture" as "Hidden/Camera-DepthNormalTexture" does. Pixels
// without geometry keep the target's clear colour.
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
out highp vec2 xlv_UV;
uniform highp mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_UV = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
in highp vec2 xlv_UV;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp float raw = texture(_CameraDepthTexture, xlv_UV).r;
  if (raw >= 1.0)
    discard;
  highp float depth = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
  highp vec3 world = texture(_CameraNormalsTexture, xlv_UV).xyz * 2.0 - 1.0;
  highp vec3 n = normalize((mat3(_WorldToCamera) * world) * vec3(1.0, 1.0, -1.0));
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 d = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.99999));
  d.x -= d.y / 255.0;
  _glesFragData = vec4(enc, d);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
