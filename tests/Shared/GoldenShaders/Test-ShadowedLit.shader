// A lit albedo for every rendering path, so that one scene draws the same through each: forward (a
// per-vertex directional base light, its shadow read from the native map at "_World2Shadow" with
// "SHADOWS_SCREEN", and additive spot lights per pixel through the cookie and the attenuation ramp
// (nothing outside the cookie's square, where the deferred volumes end), shadowed with
// "SHADOWS_DEPTH"), the light pre-pass (normals, then albedo x (SH ambient + the light buffer)) and
// deferred shading (albedo, no specular, normals and exp2(-ambient) as the emission). The shadow
// caster pushes its depth back a little so that lit faces do not shadow themselves.
Shader "Test/ShadowedLit" {
Properties {
  _Color ("Albedo", Color) = (0.8, 0.5, 0.2, 1)
}
SubShader {
  Tags { "Queue" = "Geometry" }
  Pass {
    Tags { "LightMode" = "ForwardBase" }
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_AMBIENT;
out highp vec3 xlv_DIRECT;
out highp vec4 xlv_SHADOWCOORD;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 korvo_SHBr;
uniform highp vec4 korvo_SHBg;
uniform highp vec4 korvo_SHBb;
uniform highp vec4 korvo_SHC;
highp vec3 ShadeSH9(highp vec4 n) {
  highp vec3 a = vec3(dot(korvo_SHAr, n), dot(korvo_SHAg, n), dot(korvo_SHAb, n));
  highp vec4 m = n.xyzz * n.yzzx;
  highp vec3 b = vec3(dot(korvo_SHBr, m), dot(korvo_SHBg, m), dot(korvo_SHBb, m));
  return a + b + korvo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  xlv_AMBIENT = _Color.rgb * ShadeSH9(vec4(n, 1.0));
  xlv_DIRECT = _Color.rgb * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_SHADOWCOORD = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_AMBIENT;
in highp vec3 xlv_DIRECT;
in highp vec4 xlv_SHADOWCOORD;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp float shadow = 1.0;
  _glesFragData = vec4(xlv_AMBIENT + xlv_DIRECT * shadow, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_AMBIENT;
out highp vec3 xlv_DIRECT;
out highp vec4 xlv_SHADOWCOORD;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 korvo_SHBr;
uniform highp vec4 korvo_SHBg;
uniform highp vec4 korvo_SHBb;
uniform highp vec4 korvo_SHC;
highp vec3 ShadeSH9(highp vec4 n) {
  highp vec3 a = vec3(dot(korvo_SHAr, n), dot(korvo_SHAg, n), dot(korvo_SHAb, n));
  highp vec4 m = n.xyzz * n.yzzx;
  highp vec3 b = vec3(dot(korvo_SHBr, m), dot(korvo_SHBg, m), dot(korvo_SHBb, m));
  return a + b + korvo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  xlv_AMBIENT = _Color.rgb * ShadeSH9(vec4(n, 1.0));
  xlv_DIRECT = _Color.rgb * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_SHADOWCOORD = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_AMBIENT;
in highp vec3 xlv_DIRECT;
in highp vec4 xlv_SHADOWCOORD;
uniform highp vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, xlv_SHADOWCOORD.xyz / xlv_SHADOWCOORD.w));
  _glesFragData = vec4(xlv_AMBIENT + xlv_DIRECT * shadow, 1.0);
}
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "ForwardAdd" }
    Cull Back ZTest LEqual ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " { Keywords { "SPOT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_NORMAL;
out highp vec3 xlv_WORLDPOS;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = mat3(_Object2World) * _glesNormal;
  xlv_WORLDPOS = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_NORMAL;
in highp vec3 xlv_WORLDPOS;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _Color;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _LightTextureB0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - xlv_WORLDPOS;
  highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(toLight)));
  highp vec4 coord = _LightMatrix0 * vec4(xlv_WORLDPOS, 1.0);
  highp float d = dot(coord.xyz, coord.xyz);
  highp vec2 cookieUV = coord.xy / coord.w + 0.5;
  bool inside = coord.w > 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) && all(lessThanEqual(cookieUV, vec2(1.0)));
  highp float cookie = inside ? texture(_LightTexture0, cookieUV).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * (lambert * atten), 0.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_NORMAL;
out highp vec3 xlv_WORLDPOS;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = mat3(_Object2World) * _glesNormal;
  xlv_WORLDPOS = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_NORMAL;
in highp vec3 xlv_WORLDPOS;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _Color;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - xlv_WORLDPOS;
  highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(toLight)));
  highp vec4 coord = _LightMatrix0 * vec4(xlv_WORLDPOS, 1.0);
  highp float d = dot(coord.xyz, coord.xyz);
  highp vec2 cookieUV = coord.xy / coord.w + 0.5;
  bool inside = coord.w > 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) && all(lessThanEqual(cookieUV, vec2(1.0)));
  highp float cookie = inside ? texture(_LightTexture0, cookieUV).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  highp vec4 shadowCoord = _World2Shadow * vec4(xlv_WORLDPOS, 1.0);
  atten *= mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, shadowCoord.xyz / shadowCoord.w));
  _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * (lambert * atten), 0.0);
}
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "Deferred" }
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_NORMAL;
out highp vec3 xlv_AMBIENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 korvo_SHBr;
uniform highp vec4 korvo_SHBg;
uniform highp vec4 korvo_SHBb;
uniform highp vec4 korvo_SHC;
highp vec3 ShadeSH9(highp vec4 n) {
  highp vec3 a = vec3(dot(korvo_SHAr, n), dot(korvo_SHAg, n), dot(korvo_SHAb, n));
  highp vec4 m = n.xyzz * n.yzzx;
  highp vec3 b = vec3(dot(korvo_SHBr, m), dot(korvo_SHBg, m), dot(korvo_SHBb, m));
  return a + b + korvo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = normalize(mat3(_Object2World) * _glesNormal);
  xlv_AMBIENT = ShadeSH9(vec4(xlv_NORMAL, 1.0));
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_NORMAL;
in highp vec3 xlv_AMBIENT;
uniform highp vec4 _Color;
layout(location = 0) out lowp vec4 _glesFragData0;
layout(location = 1) out lowp vec4 _glesFragData1;
layout(location = 2) out highp vec4 _glesFragData2;
layout(location = 3) out highp vec4 _glesFragData3;
void main() {
  _glesFragData0 = vec4(_Color.rgb, 1.0);
  _glesFragData1 = vec4(0.0);
  _glesFragData2 = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 1.0);
  _glesFragData3 = vec4(exp2(-(_Color.rgb * xlv_AMBIENT)), 1.0);
}
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "PrePassBase" }
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_NORMAL;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = mat3(_Object2World) * _glesNormal;
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_NORMAL;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 0.0); }
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "PrePassFinal" }
    Cull Back ZTest LEqual ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec3 xlv_AMBIENT;
out highp vec4 xlv_CLIP;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 korvo_SHBr;
uniform highp vec4 korvo_SHBg;
uniform highp vec4 korvo_SHBb;
uniform highp vec4 korvo_SHC;
highp vec3 ShadeSH9(highp vec4 n) {
  highp vec3 a = vec3(dot(korvo_SHAr, n), dot(korvo_SHAg, n), dot(korvo_SHAb, n));
  highp vec4 m = n.xyzz * n.yzzx;
  highp vec3 b = vec3(dot(korvo_SHBr, m), dot(korvo_SHBg, m), dot(korvo_SHBb, m));
  return a + b + korvo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  xlv_AMBIENT = ShadeSH9(vec4(n, 1.0));
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_AMBIENT;
in highp vec4 xlv_CLIP;
uniform highp vec4 _Color;
uniform highp sampler2D _LightBuffer;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp vec3 light = -log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 65536.0)));
  _glesFragData = vec4(_Color.rgb * (xlv_AMBIENT + light), 1.0);
}
#endif
"
      }
    }
  }
  Pass {
    Name "ShadowCaster"
    Tags { "LightMode" = "ShadowCaster" }
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += 0.004 * gl_Position.w;
}
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(0.0); }
#endif
"
      }
    }
  }
}
Fallback Off
}
