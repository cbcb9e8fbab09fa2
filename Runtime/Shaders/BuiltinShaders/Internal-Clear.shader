// Clears by drawing a quad: colour from _Color, depth from the quad, stencil from the material. On
// OpenGL ES one GLSL text holds both stages and sits in the fragment program; the vertex program
// names the channels.
Shader "Hidden/Internal-Clear" {
Properties { _Color ("Color", Color) = (0, 0, 0, 0) _Stencil ("Stencil", Float) = 0 }
SubShader {
  Pass {
    ZTest Always Cull Off
    Stencil { Ref [_Stencil] Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" vertex
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
      SubProgram "gles3 " {
        Bind "vertex" vertex
        Matrix 0 [glstate_matrix_mvp]
        ""
      }
      SubProgram "metal " {
        Bind "vertex" vertex
        ConstBuffer "$Globals" 64
        Matrix 0 [glstate_matrix_mvp]
"#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; };
struct xlatMtlShaderOutput { float4 gl_Position [[position]]; };
struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  return _mtl_o;
}
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        Vector 1 [_Color]
"#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = _Color; }
#endif
"
      }
      SubProgram "gles3 " {
        Vector 1 [_Color]
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 _glesFragData;
uniform lowp vec4 _Color;
void main() { _glesFragData = _Color; }
#endif
"
      }
      SubProgram "metal " {
        ConstBuffer "$Globals" 16
        Vector 0 [_Color]
"#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };
struct xlatMtlShaderUniform { float4 _Color; };
fragment xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);
  return _mtl_o;
}
"
      }
    }
  }
}
Fallback Off
}
