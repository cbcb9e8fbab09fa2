// A lit albedo for deferred shading (LDR): the G-buffer pass writes the albedo, no specular, the
// world normal (n x 0.5 + 0.5) and, as the emission, exp2(-(albedo x SH ambient)), which the light
// passes multiply their lights into.
Shader "Test/DeferredLit" {
Properties {
  _Color ("Albedo", Color) = (0.8, 0.5, 0.2, 1)
}
SubShader {
  Tags { "Queue" = "Geometry" }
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
}
Fallback Off
}
