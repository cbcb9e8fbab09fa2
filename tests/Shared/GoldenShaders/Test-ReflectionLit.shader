// A mirror for the forward path: the base pass draws the first reflection probe of the renderer's
// sample ("korvo_SpecCube0") along the world normal, undecoded, so that a picture shows which probe
// each renderer samples.
Shader "Test/ReflectionLit" {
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
uniform lowp samplerCube korvo_SpecCube0;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(texture(korvo_SpecCube0, normalize(xlv_NORMAL)).rgb, 1.0); }
#endif
"
      }
    }
  }
}
Fallback Off
}
