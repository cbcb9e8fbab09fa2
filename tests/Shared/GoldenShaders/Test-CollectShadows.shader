// A stand-in for the screen-space shadow collection: the full-screen quad writes a constant grey
// (the shadow term 0.5) wherever it is drawn; the soft-filter subshader writes 0.25.
Shader "Hidden/Internal-PrePassCollectShadows" {
SubShader {
  Pass {
    Cull Off ZTest Always ZWrite Off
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
void main() { _glesFragData = vec4(0.5, 0.5, 0.5, 1.0); }
#endif
"
      }
    }
  }
}
SubShader {
  Tags { "ShadowmapFilter" = "PCF_5x5" }
  Pass {
    Cull Off ZTest Always ZWrite Off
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
void main() { _glesFragData = vec4(0.25, 0.25, 0.25, 1.0); }
#endif
"
      }
    }
  }
}
Fallback Off
}
