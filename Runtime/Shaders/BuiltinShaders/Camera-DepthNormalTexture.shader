// The camera's depth-normals texture, drawn as a replacement shader by "RenderType": opaque
// objects write their view-space normal (stereographic, in red and green) and their linear depth
// over the far plane (16 bits over blue and alpha). On OpenGL ES one GLSL text holds both stages
// and sits in the fragment program; the vertex program names the channels.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
  Tags { "RenderType" = "Opaque" }
  Pass {
    Cull Back ZTest LEqual ZWrite On
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "normal" normal "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 v_normalDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normalDepth.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
  v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 v_normalDepth;
void main() {
  highp vec3 n = normalize(v_normalDepth.xyz);
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(v_normalDepth.w, 0.0, 0.99999));
  depth.x -= depth.y / 255.0;
  gl_FragData[0] = vec4(enc, depth);
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 v_normalDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normalDepth.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
  v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
in highp vec4 v_normalDepth;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec3 n = normalize(v_normalDepth.xyz);
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(v_normalDepth.w, 0.0, 0.99999));
  depth.x -= depth.y / 255.0;
  _glesFragData = vec4(enc, depth);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
