// A lit albedo for the light pre-pass: the base pass writes the world normal (n x 0.5 + 0.5), the
// final pass draws albedo x (SH ambient + the light buffer's light), reading an LDR buffer as
// -log2 of its colour.
Shader "Test/PrePassLit" {
Properties {
  _Color ("Albedo", Color) = (0.8, 0.5, 0.2, 1)
}
SubShader {
  Tags { "Queue" = "Geometry" }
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
}
Fallback Off
}
