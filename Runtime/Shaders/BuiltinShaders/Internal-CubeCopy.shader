// Copies level _Level of the cubemap _MainTex into the face being drawn. On OpenGL ES one GLSL text
// holds both stages and sits in the fragment program; the vertex program names the channels. The
// quad's texture coordinate is the cube direction of the texel drawn.
Shader "Hidden/CubeCopy" {
Properties { _MainTex ("Cube", Cube) = "" {} _Level ("Level", Float) = 0 }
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
void main() { gl_FragData[0] = CUBE_LOD(_MainTex, v_dir, _Level); }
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
void main() { _glesFragData = textureLod(_MainTex, v_dir, _Level); }
#endif
"
      }
    }
  }
}
Fallback Off
}
