// Writes a blurred read of level _Level of the cubemap _MainTex (a 7 x 7 Gaussian across the face,
// texel size _Texel, reach _Radius, step scale _Scale). On OpenGL ES one GLSL text holds both
// stages and sits in the fragment program; the vertex program names the channels. The quad's
// texture coordinate is the cube direction of the texel drawn.
Shader "Hidden/CubeBlur" {
Properties { _MainTex ("Cube", Cube) = "" {} _Level ("Level", Float) = 0 _Texel ("Texel", Float) = 1 _Scale ("Scale", Float) = 1 _Radius ("Radius", Float) = 3 }
SubShader {
  Pass {
    ZTest Always ZWrite Off Cull Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 v_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
#extension GL_EXT_shader_texture_lod : enable
precision mediump float;
#ifdef GL_EXT_shader_texture_lod
#define CUBE_LOD(t, d, l) textureCubeLodEXT(t, d, l)
#else
#define CUBE_LOD(t, d, l) textureCube(t, d, l)
#endif
varying mediump vec3 v_dir;
uniform samplerCube _MainTex;
uniform float _Level;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
void main()
{
  vec3 n = normalize(v_dir);
  vec3 helper = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 t = normalize(cross(helper, n));
  vec3 b = cross(n, t);
  float stride = 2.0 * _Texel * _Scale;
  float sigma = max(_Radius, 1.0) * 0.5;
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -3; i <= 3; ++i)
  {
    for (int j = -3; j <= 3; ++j)
    {
      float w = exp(-float(i * i + j * j) / (2.0 * sigma * sigma));
      vec3 d = n + (float(i) * t + float(j) * b) * stride;
      sum += CUBE_LOD(_MainTex, d, _Level) * w;
      total += w;
    }
  }
  gl_FragData[0] = sum / total;
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec3 v_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_dir;
layout(location = 0) out highp vec4 _glesFragData;
uniform samplerCube _MainTex;
uniform float _Level;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
void main()
{
  vec3 n = normalize(v_dir);
  vec3 helper = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 t = normalize(cross(helper, n));
  vec3 b = cross(n, t);
  float stride = 2.0 * _Texel * _Scale;
  float sigma = max(_Radius, 1.0) * 0.5;
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -3; i <= 3; ++i)
  {
    for (int j = -3; j <= 3; ++j)
    {
      float w = exp(-float(i * i + j * j) / (2.0 * sigma * sigma));
      vec3 d = n + (float(i) * t + float(j) * b) * stride;
      sum += textureLod(_MainTex, d, _Level) * w;
      total += w;
    }
  }
  _glesFragData = sum / total;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
