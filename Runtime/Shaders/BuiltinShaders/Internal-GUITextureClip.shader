// Immediate-mode GUI textures: _MainTex times the vertex colour, its alpha times the alpha of
// _GUIClipTexture sampled through _GUIClipTextureMatrix (opaque inside the clip rect, transparent
// outside), blended over the picture without depth.
Shader "Hidden/Internal-GUITextureClip" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
  Tags { "ForceSupported" = "True" }
  Pass {
    Cull Off ZWrite Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "color" color Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "color" color Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _GUIClipTextureMatrix;
varying highp vec2 v_clipUV;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_clipUV = (_GUIClipTextureMatrix * _glesVertex).xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying highp vec2 v_clipUV;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
void main() { lowp vec4 c = texture2D(_MainTex, v_uv) * v_color; c.a *= texture2D(_GUIClipTexture, v_clipUV).a; gl_FragData[0] = c; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _GUIClipTextureMatrix;
out highp vec2 v_clipUV;
out lowp vec4 v_color;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; v_uv = _glesMultiTexCoord0.xy; v_clipUV = (_GUIClipTextureMatrix * _glesVertex).xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in highp vec2 v_clipUV;
in lowp vec4 v_color;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { lowp vec4 c = texture(_MainTex, v_uv) * v_color; c.a *= texture(_GUIClipTexture, v_clipUV).a; _glesFragData = c; }
#endif
"
      }
    }
  }
}
Fallback Off
}
