// Mixes level _Level of the cubemaps _TexA and _TexB: _value 1 gives _TexA, 0 gives _TexB. On
// OpenGL ES one GLSL text holds both stages and sits in the fragment program; the vertex program
// names the channels. The quad's texture coordinate is the cube direction of the texel drawn.
Shader "Hidden/CubeBlend" {
Properties { _TexA ("A", Cube) = "" {} _TexB ("B", Cube) = "" {} _Level ("Level", Float) = 0 _value ("Value", Float) = 1 }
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
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _Level;
uniform float _value;
void main() { gl_FragData[0] = mix(CUBE_LOD(_TexB, v_dir, _Level), CUBE_LOD(_TexA, v_dir, _Level), _value); }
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
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _Level;
uniform float _value;
void main() { _glesFragData = mix(textureLod(_TexB, v_dir, _Level), textureLod(_TexA, v_dir, _Level), _value); }
#endif
"
      }
    }
  }
}
Fallback Off
}
