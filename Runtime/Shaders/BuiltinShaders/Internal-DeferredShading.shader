// Deferred shading. Pass 0 adds one light into the light accumulation target from the depth and the
// G-buffer (albedo in target 0, specular colour and smoothness in 1, the world normal as n x 0.5 +
// 0.5 in 2), as a screen quad (rays in the normals) or a volume (rays from its view position):
// diffuse plus Blinn-Phong specular, attenuated for point and spot lights by "_LightTextureB0" at
// the squared distance over the squared range and for spot lights by the cookie (its coordinates
// have a negative w in front of the light). A shadowed directional light reads its screen-space
// shadow term from "_ShadowMapTexture" at the pixel ("SHADOWS_SCREEN", or "SHADOWS_DEPTH" for a map
// taken from the cache); a shadowed spot light ("SHADOWS_DEPTH") compares the pixel's
// "_World2Shadow" position with its map (in the sampler with "SHADOWS_NATIVE") and scales the light
// by mix("_LightShadowData".x, 1, lit). With "_SrcBlend" 1 (HDR, additive) it writes the light;
// otherwise (LDR, multiplied into the target) exp2(-light). The loop sets the stencil, cull and
// depth states of pass 0. Pass 1 is the LDR final pass: -log2 of "_LightBuffer" into the camera
// target where the stencil holds deferred geometry.
Shader "Hidden/Internal-DeferredShading" {
Properties {
  _LightTexture0 ("", any) = "" {}
  _LightTextureB0 ("", 2D) = "" {}
  _ShadowMapTexture ("", any) = "" {}
  _SrcBlend ("", Float) = 1
  _DstBlend ("", Float) = 1
}
SubShader {
  Pass {
    ZWrite Off Blend [_SrcBlend] [_DstBlend]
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp float atten = texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 l = -_LightDir.xyz;
  highp float atten = 1.0;
  atten *= texture(_ShadowMapTexture, uv).r;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  highp float stored = texture(_ShadowMapTexture, shadowCoord.xy / shadowCoord.w).r;
  atten *= shadowCoord.z / shadowCoord.w <= stored ? 1.0 : _LightShadowData.x;
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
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
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
  lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - wpos;
  highp float d = dot(toLight, toLight) * _LightPos.w;
  highp vec3 l = normalize(toLight);
  highp vec4 cookieUV = _LightMatrix0 * vec4(wpos, 1.0);
  highp float cookie = cookieUV.w < 0.0 ? texture(_LightTexture0, cookieUV.xy / cookieUV.w).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
  atten *= mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, shadowCoord.xyz / shadowCoord.w));
  highp vec3 h = normalize(l + normalize(_WorldSpaceCameraPos - wpos));
  highp float shininess = exp2(10.0 * specular.a + 1.0);
  highp float nl = max(0.0, dot(n, l));
  highp vec3 lit = _LightColor.rgb * atten * (albedo * nl + specular.rgb * (pow(max(0.0, dot(n, h)), shininess) * nl));
  _glesFragData = _SrcBlend == 1.0 ? vec4(lit, 1.0) : vec4(exp2(-lit), 1.0);
}
#endif
"
      }
    }
  }
  Pass {
    ZTest Always Cull Off ZWrite Off
    Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] WriteMask 0 Comp Equal Pass Keep Fail Keep ZFail Keep }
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
uniform highp sampler2D _LightBuffer;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec4 light = texture(_LightBuffer, xlv_UV);
  _glesFragData = vec4(-log2(max(light.rgb, vec3(1.0 / 65536.0))), 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
