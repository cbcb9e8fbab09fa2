// A lit albedo that receives the main directional light's shadow: albedo x (SH ambient +
// "_LightColor0" x max(0, N.L) x shadow), the shadow read from the native shadow map at the
// fragment's "_World2Shadow" position and scaled by the light's strength ("_LightShadowData".x
// is 1 - strength). Without "SHADOWS_SCREEN" the variant is unshadowed. A shadow caster pass
// writes depth only.
Shader "Test/ShadowLit" {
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  highp vec4 n4 = vec4(n, 1.0);
  xlv_AMBIENT = _Color.rgb * vec3(dot(korvo_SHAr, n4), dot(korvo_SHAg, n4), dot(korvo_SHAb, n4));
  xlv_DIRECT = _Color.rgb * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_AMBIENT;
in highp vec3 xlv_DIRECT;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(xlv_AMBIENT + xlv_DIRECT, 1.0); }
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" }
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
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  highp vec4 n4 = vec4(n, 1.0);
  xlv_AMBIENT = _Color.rgb * vec3(dot(korvo_SHAr, n4), dot(korvo_SHAg, n4), dot(korvo_SHAb, n4));
  xlv_DIRECT = _Color.rgb * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_SHADOWCOORD = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 xlv_AMBIENT;
in highp vec3 xlv_DIRECT;
in highp vec4 xlv_SHADOWCOORD;
uniform highp vec4 _LightShadowData;
uniform lowp sampler2DShadow _ShadowMapTexture;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp float lit = texture(_ShadowMapTexture, xlv_SHADOWCOORD.xyz / xlv_SHADOWCOORD.w);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  _glesFragData = vec4(xlv_AMBIENT + xlv_DIRECT * shadow, 1.0);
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
}
Fallback Off
}
