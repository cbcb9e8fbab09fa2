// Copies _MainTex (with its scale and offset) into the target: the copy material of the image
// effects and blits. On OpenGL ES one GLSL text holds both stages and sits in the fragment
// program; the vertex program names the channels.
Shader "Hidden/BlitCopy" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" vertex
        Bind "texcoord" texcoord0
        ""
      }
      SubProgram "gles3 " {
        Bind "vertex" vertex
        Bind "texcoord" texcoord0
        ""
      }
      SubProgram "metal " {
        Bind "vertex" vertex
        Bind "texcoord" texcoord0
        ConstBuffer "$Globals" 80
        Matrix 0 [glstate_matrix_mvp]
        Vector 64 [_MainTex_ST]
"#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 [[attribute(1)]]; };
struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float2 uv; };
struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 _MainTex_ST; };
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.uv = _mtl_i._glesMultiTexCoord0.xy * _mtl_u._MainTex_ST.xy + _mtl_u._MainTex_ST.zw;
  return _mtl_o;
}
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying highp vec2 v_uv;
void main() { gl_FragData[0] = texture2D(_MainTex, v_uv); }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() { _glesFragData = texture(_MainTex, v_uv); }
#endif
"
      }
      SubProgram "metal " {
        SetTexture 0 [_MainTex] 2D 0
"#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput { float2 uv; };
struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };
fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _MainTex.sample(_mtlsmp__MainTex, _mtl_i.uv);
  return _mtl_o;
}
"
      }
    }
  }
}
Fallback Off
}
