// Sprites: _MainTex times the vertex colour and _Color, alpha-premultiplied and blended over the
// picture in the transparent queue, both faces drawn. On OpenGL ES one GLSL text holds both stages
// and sits in the fragment program; the vertex program names the channels.
Shader "Sprites/Default" {
Properties {
  _MainTex ("Sprite Texture", 2D) = "white" {}
  _Color ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
  Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" "CanUseSpriteAtlas" = "True" }
  Pass {
    Cull Off ZWrite Off Blend One OneMinusSrcAlpha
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
uniform lowp vec4 _Color;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor * _Color; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 v_color;
varying highp vec2 v_uv;
void main() { lowp vec4 c = texture2D(_MainTex, v_uv) * v_color; c.rgb *= c.a; gl_FragData[0] = c; }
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
uniform lowp vec4 _Color;
out lowp vec4 v_color;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor * _Color; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 v_color;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { lowp vec4 c = texture(_MainTex, v_uv) * v_color; c.rgb *= c.a; _glesFragData = c; }
#endif
"
      }
    }
  }
}
Fallback Off
}
