// A lit albedo for the forward path with additive lights. The base pass is albedo x (SH ambient +
// "_LightColor0" x max(0, N.L)) per vertex. The additive pass adds, per pixel, albedo x
// "_LightColor0" x max(0, N.L) for one more light: a directional light ("DIRECTIONAL") or a point
// light ("POINT") attenuated by "_LightTexture0" at the squared length of its "_LightMatrix0"
// coordinates. On OpenGL ES one GLSL text holds both stages and sits in the fragment program, the
// vertex program names the channels.
Shader "Test/ForwardAddLit" {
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
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_COLOR;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 korvo_SHAr;
uniform highp vec4 korvo_SHAg;
uniform highp vec4 korvo_SHAb;
uniform highp vec4 korvo_SHBr;
uniform highp vec4 korvo_SHBg;
uniform highp vec4 korvo_SHBb;
uniform highp vec4 korvo_SHC;
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
highp vec3 ShadeSH9(highp vec4 n) {
  highp vec3 a = vec3(dot(korvo_SHAr, n), dot(korvo_SHAg, n), dot(korvo_SHAb, n));
  highp vec4 m = n.xyzz * n.yzzx;
  highp vec3 b = vec3(dot(korvo_SHBr, m), dot(korvo_SHBg, m), dot(korvo_SHBb, m));
  return a + b + korvo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
  highp float lambert = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = vec4(_Color.rgb * (ShadeSH9(vec4(n, 1.0)) + _LightColor0.rgb * lambert), 1.0);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_COLOR;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = xlv_COLOR; }
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "ForwardAdd" }
    Cull Back ZTest LEqual ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" } Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Keywords { "POINT" } Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " { Keywords { "DIRECTIONAL" }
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
uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _Color;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
  _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lambert, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " { Keywords { "POINT" }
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
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - xlv_WORLDPOS;
  highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(toLight)));
  highp vec3 lightCoord = (_LightMatrix0 * vec4(xlv_WORLDPOS, 1.0)).xyz;
  highp float d = dot(lightCoord, lightCoord);
  highp float atten = texture(_LightTexture0, vec2(d, d)).a;
  _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * (lambert * atten), 0.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
