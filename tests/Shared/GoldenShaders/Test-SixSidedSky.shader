// A six-sided test sky of solid colours: pass f fills face f of the sky cube (+z, -z, +x, -x, +y,
// -y) with its colour. On OpenGL ES one GLSL text holds both stages and sits in the fragment
// program; the vertex program names the channels.
Shader "Test/SixSidedSky" {
Properties {
  _FrontColor ("Front (+z)", Color) = (1, 0, 0, 1)
  _BackColor ("Back (-z)", Color) = (0, 1, 0, 1)
  _LeftColor ("Left (+x)", Color) = (0, 0, 1, 1)
  _RightColor ("Right (-x)", Color) = (1, 1, 0, 1)
  _UpColor ("Up (+y)", Color) = (0, 1, 1, 1)
  _DownColor ("Down (-y)", Color) = (1, 0, 1, 1)
}
SubShader {
  Tags { "Queue" = "Background" }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _FrontColor;
void main() { gl_FragData[0] = _FrontColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _FrontColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _FrontColor; }
#endif
"
      }
    }
  }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _BackColor;
void main() { gl_FragData[0] = _BackColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _BackColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _BackColor; }
#endif
"
      }
    }
  }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _LeftColor;
void main() { gl_FragData[0] = _LeftColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _LeftColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _LeftColor; }
#endif
"
      }
    }
  }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _RightColor;
void main() { gl_FragData[0] = _RightColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _RightColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _RightColor; }
#endif
"
      }
    }
  }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _UpColor;
void main() { gl_FragData[0] = _UpColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _UpColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _UpColor; }
#endif
"
      }
    }
  }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex "" }
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _DownColor;
void main() { gl_FragData[0] = _DownColor; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _DownColor;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _DownColor; }
#endif
"
      }
    }
  }
}
Fallback Off
}
