// The off-screen particles' low depth: the nearest of four camera depths around each low texel
// (_PixelSize the full screen's texel, (1 / width, 1 / width) by design), linear from 0 at the
// eye to 1 at the far plane, packed into the four channels of the default format.
Shader "Hidden/Game/OffScreenDepthDownsample" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _PixelSize;
varying highp vec2 v_uv;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp vec4 EncodeDepth(highp float v) {
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(v, 0.999999));
  return e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main() {
  highp vec2 d = _PixelSize.xy * 0.5;
  highp float a = texture2D(_CameraDepthTexture, v_uv + vec2(-d.x, -d.y)).r;
  highp float b = texture2D(_CameraDepthTexture, v_uv + vec2(d.x, -d.y)).r;
  highp float c = texture2D(_CameraDepthTexture, v_uv + vec2(-d.x, d.y)).r;
  highp float e = texture2D(_CameraDepthTexture, v_uv + vec2(d.x, d.y)).r;
  gl_FragData[0] = EncodeDepth(LinearDepth(min(min(a, b), min(c, e))));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _PixelSize;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp vec4 EncodeDepth(highp float v) {
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(v, 0.999999));
  return e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main() {
  highp vec2 d = _PixelSize.xy * 0.5;
  highp float a = texture(_CameraDepthTexture, v_uv + vec2(-d.x, -d.y)).r;
  highp float b = texture(_CameraDepthTexture, v_uv + vec2(d.x, -d.y)).r;
  highp float c = texture(_CameraDepthTexture, v_uv + vec2(-d.x, d.y)).r;
  highp float e = texture(_CameraDepthTexture, v_uv + vec2(d.x, d.y)).r;
  _glesFragData = EncodeDepth(LinearDepth(min(min(a, b), min(c, e))));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
