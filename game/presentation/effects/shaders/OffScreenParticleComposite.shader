// The off-screen particles over the image: the low-resolution layer (_MainTex, premultiplied by
// its alpha) blended over the destination. With HIGH_QUALITY_UPSAMPLE a pixel whose depth differs
// from a neighbouring low texel's by more than _Threshold (the difference scaled by _DepthMult)
// takes the low texel nearest its depth instead of the bilinear mix, so layers do not bleed over
// the edges of nearer geometry.
Shader "Hidden/Game/OffScreenParticleComposite" {
Properties {
  _MainTex ("Particles", 2D) = "black" {}
  _ParticleRT ("Particles", 2D) = "black" {}
  _DepthMult ("Depth scale", Float) = 32
  _Threshold ("Depth threshold", Float) = 0.005
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Blend One OneMinusSrcAlpha
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles " { Keywords { "HIGH_QUALITY_UPSAMPLE" } Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Keywords { "HIGH_QUALITY_UPSAMPLE" } Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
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
uniform sampler2D _MainTex;
uniform highp sampler2D _LowResDepthTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LowResPixelSize;
uniform highp vec4 _LowResTextureSize;
uniform highp float _DepthMult;
uniform highp float _Threshold;
varying highp vec2 v_uv;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp float DecodeDepth(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
void main() {
#ifdef HIGH_QUALITY_UPSAMPLE
  highp float full = LinearDepth(texture2D(_CameraDepthTexture, v_uv).r);
  highp vec2 base = (floor(v_uv * _LowResTextureSize.xy - 0.5) + 0.5) * _LowResPixelSize.xy;
  highp vec2 uv00 = base;
  highp vec2 uv10 = base + vec2(_LowResPixelSize.x, 0.0);
  highp vec2 uv01 = base + vec2(0.0, _LowResPixelSize.y);
  highp vec2 uv11 = base + _LowResPixelSize.xy;
  highp vec4 gap = abs(vec4(DecodeDepth(texture2D(_LowResDepthTex, uv00)), DecodeDepth(texture2D(_LowResDepthTex, uv10)),
                            DecodeDepth(texture2D(_LowResDepthTex, uv01)), DecodeDepth(texture2D(_LowResDepthTex, uv11))) - full) * _DepthMult;
  highp vec2 uv = v_uv;
  if (max(max(gap.x, gap.y), max(gap.z, gap.w)) > _Threshold) {
    uv = uv00;
    highp float best = gap.x;
    if (gap.y < best) { best = gap.y; uv = uv10; }
    if (gap.z < best) { best = gap.z; uv = uv01; }
    if (gap.w < best) { uv = uv11; }
  }
  gl_FragData[0] = texture2D(_MainTex, uv);
#else
  gl_FragData[0] = texture2D(_MainTex, v_uv);
#endif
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
uniform sampler2D _MainTex;
uniform highp sampler2D _LowResDepthTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LowResPixelSize;
uniform highp vec4 _LowResTextureSize;
uniform highp float _DepthMult;
uniform highp float _Threshold;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp float DecodeDepth(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
void main() {
#ifdef HIGH_QUALITY_UPSAMPLE
  highp float full = LinearDepth(texture(_CameraDepthTexture, v_uv).r);
  highp vec2 base = (floor(v_uv * _LowResTextureSize.xy - 0.5) + 0.5) * _LowResPixelSize.xy;
  highp vec2 uv00 = base;
  highp vec2 uv10 = base + vec2(_LowResPixelSize.x, 0.0);
  highp vec2 uv01 = base + vec2(0.0, _LowResPixelSize.y);
  highp vec2 uv11 = base + _LowResPixelSize.xy;
  highp vec4 gap = abs(vec4(DecodeDepth(texture(_LowResDepthTex, uv00)), DecodeDepth(texture(_LowResDepthTex, uv10)),
                            DecodeDepth(texture(_LowResDepthTex, uv01)), DecodeDepth(texture(_LowResDepthTex, uv11))) - full) * _DepthMult;
  highp vec2 uv = v_uv;
  if (max(max(gap.x, gap.y), max(gap.z, gap.w)) > _Threshold) {
    uv = uv00;
    highp float best = gap.x;
    if (gap.y < best) { best = gap.y; uv = uv10; }
    if (gap.z < best) { best = gap.z; uv = uv01; }
    if (gap.w < best) { uv = uv11; }
  }
  _glesFragData = texture(_MainTex, uv);
#else
  _glesFragData = texture(_MainTex, v_uv);
#endif
}
#endif
"
      }
      SubProgram "gles " {
      Keywords { "HIGH_QUALITY_UPSAMPLE" }
"#define HIGH_QUALITY_UPSAMPLE 1
#ifdef VERTEX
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
uniform sampler2D _MainTex;
uniform highp sampler2D _LowResDepthTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LowResPixelSize;
uniform highp vec4 _LowResTextureSize;
uniform highp float _DepthMult;
uniform highp float _Threshold;
varying highp vec2 v_uv;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp float DecodeDepth(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
void main() {
#ifdef HIGH_QUALITY_UPSAMPLE
  highp float full = LinearDepth(texture2D(_CameraDepthTexture, v_uv).r);
  highp vec2 base = (floor(v_uv * _LowResTextureSize.xy - 0.5) + 0.5) * _LowResPixelSize.xy;
  highp vec2 uv00 = base;
  highp vec2 uv10 = base + vec2(_LowResPixelSize.x, 0.0);
  highp vec2 uv01 = base + vec2(0.0, _LowResPixelSize.y);
  highp vec2 uv11 = base + _LowResPixelSize.xy;
  highp vec4 gap = abs(vec4(DecodeDepth(texture2D(_LowResDepthTex, uv00)), DecodeDepth(texture2D(_LowResDepthTex, uv10)),
                            DecodeDepth(texture2D(_LowResDepthTex, uv01)), DecodeDepth(texture2D(_LowResDepthTex, uv11))) - full) * _DepthMult;
  highp vec2 uv = v_uv;
  if (max(max(gap.x, gap.y), max(gap.z, gap.w)) > _Threshold) {
    uv = uv00;
    highp float best = gap.x;
    if (gap.y < best) { best = gap.y; uv = uv10; }
    if (gap.z < best) { best = gap.z; uv = uv01; }
    if (gap.w < best) { uv = uv11; }
  }
  gl_FragData[0] = texture2D(_MainTex, uv);
#else
  gl_FragData[0] = texture2D(_MainTex, v_uv);
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
      Keywords { "HIGH_QUALITY_UPSAMPLE" }
"#version 300 es
#define HIGH_QUALITY_UPSAMPLE 1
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
uniform sampler2D _MainTex;
uniform highp sampler2D _LowResDepthTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LowResPixelSize;
uniform highp vec4 _LowResTextureSize;
uniform highp float _DepthMult;
uniform highp float _Threshold;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
highp float LinearDepth(highp float raw) { return 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y); }
highp float DecodeDepth(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
void main() {
#ifdef HIGH_QUALITY_UPSAMPLE
  highp float full = LinearDepth(texture(_CameraDepthTexture, v_uv).r);
  highp vec2 base = (floor(v_uv * _LowResTextureSize.xy - 0.5) + 0.5) * _LowResPixelSize.xy;
  highp vec2 uv00 = base;
  highp vec2 uv10 = base + vec2(_LowResPixelSize.x, 0.0);
  highp vec2 uv01 = base + vec2(0.0, _LowResPixelSize.y);
  highp vec2 uv11 = base + _LowResPixelSize.xy;
  highp vec4 gap = abs(vec4(DecodeDepth(texture(_LowResDepthTex, uv00)), DecodeDepth(texture(_LowResDepthTex, uv10)),
                            DecodeDepth(texture(_LowResDepthTex, uv01)), DecodeDepth(texture(_LowResDepthTex, uv11))) - full) * _DepthMult;
  highp vec2 uv = v_uv;
  if (max(max(gap.x, gap.y), max(gap.z, gap.w)) > _Threshold) {
    uv = uv00;
    highp float best = gap.x;
    if (gap.y < best) { best = gap.y; uv = uv10; }
    if (gap.z < best) { best = gap.z; uv = uv01; }
    if (gap.w < best) { uv = uv11; }
  }
  _glesFragData = texture(_MainTex, uv);
#else
  _glesFragData = texture(_MainTex, v_uv);
#endif
}
#endif
"
      }
    }
  }
}
Fallback Off
}
