// The vignette: darkens towards the corners by _Intensity and mixes in the blurred image (_VignetteTex) there by _Blur.
Shader "Hidden/Game/Vignette" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _VignetteTex ("Blurred image", 2D) = "black" {}
  _Intensity ("Darkening", Float) = 0.375
  _Blur ("Edge blur", Float) = 0
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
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
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _VignetteTex;
uniform highp float _Intensity;
uniform highp float _Blur;
varying highp vec2 v_uv;
void main() {
  vec2 d = v_uv - 0.5;
  float r = dot(d, d);
  vec4 c = texture2D(_MainTex, v_uv);
  c = mix(c, texture2D(_VignetteTex, v_uv), clamp(_Blur * r * 4.0, 0.0, 1.0));
  gl_FragData[0] = vec4(c.rgb * clamp(1.0 - r * _Intensity * 2.0, 0.0, 1.0), c.a);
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
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _VignetteTex;
uniform highp float _Intensity;
uniform highp float _Blur;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec2 d = v_uv - 0.5;
  float r = dot(d, d);
  vec4 c = texture(_MainTex, v_uv);
  c = mix(c, texture(_VignetteTex, v_uv), clamp(_Blur * r * 4.0, 0.0, 1.0));
  _glesFragData = vec4(c.rgb * clamp(1.0 - r * _Intensity * 2.0, 0.0, 1.0), c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
