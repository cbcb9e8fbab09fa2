// The lit diffuse surface of the forward path: albedo _MainTex x _Color. The base pass lights it
// with the ambient probe and the main directional light, shadowed by the light's native shadow map
// at the fragment's "_World2Shadow" position ("SHADOWS_SCREEN"; "_LightShadowData".x is
// 1 - strength). The additive pass adds one more light per pixel: directional, point (attenuated by
// "_LightTexture0" at the squared length of its "_LightMatrix0" coordinates) or spot (its cookie in
// "_LightTexture0" at the projected coordinates, the range falloff from "_LightTextureB0"). The
// caster pass writes depth. The meta pass draws each vertex at its lightmap coordinates in the GI
// atlas (korvo_MetaVertexControl x: the static ones, y: the realtime ones) and writes the albedo,
// raised to korvo_OneOverOutputBoost and clamped to korvo_MaxOutputValue, or a black emission. On
// OpenGL ES 3 one GLSL text holds both stages and sits in the fragment program; the vertex program
// names the channels.
Shader "Legacy Shaders/Diffuse" {
Properties {
  _Color ("Main Color", Color) = (1, 1, 1, 1)
  _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
  Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
  Pass {
    Name "FORWARD"
    Tags { "LightMode" = "ForwardBase" }
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
out highp vec2 v_uv;
out highp vec3 v_normal;
out highp vec3 v_ambient;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_normal = normalize(mat3(_Object2World) * _glesNormal);
  highp vec4 n4 = vec4(v_normal, 1.0);
  v_ambient = vec3(dot(korvo_SHAr, n4), dot(korvo_SHAg, n4), dot(korvo_SHAb, n4));
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_normal;
in highp vec3 v_ambient;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 albedo = texture(_MainTex, v_uv) * _Color;
  highp float lambert = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  _glesFragData = vec4(albedo.rgb * (v_ambient + _LightColor0.rgb * lambert), albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
out highp vec2 v_uv;
out highp vec3 v_normal;
out highp vec3 v_ambient;
out highp vec4 v_shadow;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_normal = normalize(mat3(_Object2World) * _glesNormal);
  highp vec4 n4 = vec4(v_normal, 1.0);
  v_ambient = vec3(dot(korvo_SHAr, n4), dot(korvo_SHAg, n4), dot(korvo_SHAb, n4));
  v_shadow = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_normal;
in highp vec3 v_ambient;
in highp vec4 v_shadow;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightShadowData;
uniform lowp sampler2DShadow _ShadowMapTexture;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 albedo = texture(_MainTex, v_uv) * _Color;
  highp float lambert = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  lowp float lit = texture(_ShadowMapTexture, v_shadow.xyz / v_shadow.w);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  _glesFragData = vec4(albedo.rgb * (v_ambient + _LightColor0.rgb * (lambert * shadow)), albedo.a);
}
#endif
"
      }
    }
  }
  Pass {
    Name "FORWARD"
    Tags { "LightMode" = "ForwardAdd" }
    Cull Back ZTest LEqual ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" } Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Keywords { "POINT" } Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
out highp vec2 v_uv;
out highp vec3 v_normal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_normal = mat3(_Object2World) * _glesNormal;
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_normal;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec3 albedo = texture(_MainTex, v_uv).rgb * _Color.rgb;
  highp float lambert = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  _glesFragData = vec4(albedo * _LightColor0.rgb * lambert, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
out highp vec2 v_uv;
out highp vec3 v_normal;
out highp vec3 v_world;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_normal = mat3(_Object2World) * _glesNormal;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_normal;
in highp vec3 v_world;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec3 albedo = texture(_MainTex, v_uv).rgb * _Color.rgb;
  highp float lambert = max(0.0, dot(normalize(v_normal), normalize(_WorldSpaceLightPos0.xyz - v_world)));
  highp vec3 coord = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  highp float d = dot(coord, coord);
  highp float atten = texture(_LightTexture0, vec2(d, d)).a;
  _glesFragData = vec4(albedo * _LightColor0.rgb * (lambert * atten), 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" }
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
out highp vec2 v_uv;
out highp vec3 v_normal;
out highp vec3 v_world;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_normal = mat3(_Object2World) * _glesNormal;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_normal;
in highp vec3 v_world;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _LightTextureB0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec3 albedo = texture(_MainTex, v_uv).rgb * _Color.rgb;
  highp float lambert = max(0.0, dot(normalize(v_normal), normalize(_WorldSpaceLightPos0.xyz - v_world)));
  highp vec4 coord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float d = dot(coord.xyz, coord.xyz);
  highp float cookie = coord.w > 0.0 ? texture(_LightTexture0, coord.xy / coord.w + 0.5).a : 0.0;
  highp float atten = cookie * texture(_LightTextureB0, vec2(d, d)).a;
  _glesFragData = vec4(albedo * _LightColor0.rgb * (lambert * atten), 0.0);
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
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(0.0); }
#endif
"
      }
    }
  }
  Pass {
    Name "META"
    Tags { "LightMode" = "Meta" }
    Cull Off ZTest Always ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
out highp vec2 v_uv;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp vec4 korvo_MetaVertexControl;
void main() {
  highp vec2 atlas = korvo_MetaVertexControl.x > 0.0
      ? _glesMultiTexCoord1.xy * korvo_LightmapST.xy + korvo_LightmapST.zw
      : _glesMultiTexCoord2.xy * korvo_DynamicLightmapST.xy + korvo_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(atlas, 0.0, 1.0);
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 korvo_MetaFragmentControl;
uniform highp float korvo_OneOverOutputBoost;
uniform highp float korvo_MaxOutputValue;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  if (korvo_MetaFragmentControl.x > 0.0) {
    highp vec3 albedo = pow(texture(_MainTex, v_uv).rgb * _Color.rgb, vec3(korvo_OneOverOutputBoost));
    _glesFragData = vec4(clamp(albedo, vec3(0.0), vec3(korvo_MaxOutputValue)), 1.0);
  } else if (korvo_MetaFragmentControl.y > 0.0) {
    _glesFragData = vec4(0.0, 0.0, 0.0, 1.0);
  } else {
    _glesFragData = vec4(0.0);
  }
}
#endif
"
      }
    }
  }
}
Fallback Off
}
