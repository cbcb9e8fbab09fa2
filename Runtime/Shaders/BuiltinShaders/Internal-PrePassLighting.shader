// The light pre-pass lighting: one light per draw from the depth and the normals target, as a
// screen quad (rays in the normals) or a volume (rays from its view position). Diffuse only: the
// light colour x max(0, N.L), attenuated for point and spot lights by "_LightTextureB0" at the
// squared distance over the squared range and for spot lights by the cookie (its coordinates have a
// negative w in front of the light). A shadowed directional light reads its screen-space shadow
// term from "_ShadowMapTexture" at the pixel ("SHADOWS_SCREEN", or "SHADOWS_DEPTH" for a map taken
// from the cache); a shadowed spot light ("SHADOWS_DEPTH") compares the pixel's "_World2Shadow"
// position with its map (in the sampler with "SHADOWS_NATIVE") and scales the light by
// mix("_LightShadowData".x, 1, lit). Pass 0 multiplies exp2(-light) into the white LDR buffer,
// which the final pass reads back with -log2; pass 1 adds the light into an HDR buffer. The loop
// sets the stencil, cull and depth states.
Shader "Hidden/Internal-PrePassLighting" {
Properties {
  _LightTexture0 ("", any) = "" {}
  _LightTextureB0 ("", 2D) = "" {}
  _ShadowMapTexture ("", any) = "" {}
}
SubShader {
  Pass {
    ZWrite Off Blend DstColor Zero
    Program "vp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "POINT" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "POINT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp float atten = texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  highp float stored = texture(_ShadowMapTexture, shadowCoord.xy / shadowCoord.w).r;
  atten *= shadowCoord.z / shadowCoord.w <= stored ? 1.0 : _LightShadowData.x;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  atten *= mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, shadowCoord.xyz / shadowCoord.w));
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(exp2(-lit), 1.0);
}
#endif
"
      }
    }
  }
  Pass {
    ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "POINT" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "POINT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp float atten = texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  highp float stored = texture(_ShadowMapTexture, shadowCoord.xy / shadowCoord.w).r;
  atten *= shadowCoord.z / shadowCoord.w <= stored ? 1.0 : _LightShadowData.x;
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 vpos = xlv_RAY * (eye / xlv_RAY.z);
  highp vec3 wpos = (_CameraToWorld * vec4(vpos, 1.0)).xyz;
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  atten *= mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, shadowCoord.xyz / shadowCoord.w));
  highp vec3 lit = _LightColor.rgb * (max(0.0, dot(n, l)) * atten);
  _glesFragData = vec4(lit, 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
