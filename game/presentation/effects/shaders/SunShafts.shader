// The sun shafts: pass 0 screen-blends the shafts (_ColorBuffer times _SunColor) over the image,
// pass 1 blurs towards the sun (_SunPosition.xy, in steps of _BlurRadius4.xy of the way) with six
// taps, pass 2 keeps the sky's light over _SunThreshold where the depth texture is at the far
// plane, fading out at _SunPosition.w from the sun, pass 3 does the same where the image matches
// the skybox render (_Skybox), and pass 4 adds the shafts.
Shader "Hidden/Game/SunShafts" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _ColorBuffer ("Shafts", 2D) = "black" {}
  _Skybox ("Skybox", 2D) = "black" {}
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
uniform sampler2D _MainTex;
uniform sampler2D _ColorBuffer;
uniform lowp vec4 _SunColor;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  lowp vec3 shafts = clamp(texture2D(_ColorBuffer, v_uv).rgb * _SunColor.rgb, 0.0, 1.0);
  gl_FragData[0] = vec4(1.0 - (1.0 - c.rgb) * (1.0 - shafts), c.a);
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
uniform sampler2D _ColorBuffer;
uniform lowp vec4 _SunColor;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  lowp vec3 shafts = clamp(texture(_ColorBuffer, v_uv).rgb * _SunColor.rgb, 0.0, 1.0);
  _glesFragData = vec4(1.0 - (1.0 - c.rgb) * (1.0 - shafts), c.a);
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
varying highp vec2 v_uv;
void main() {
  highp vec2 delta = (_SunPosition.xy - v_uv) * _BlurRadius4.xy;
  highp vec2 uv = v_uv;
  lowp vec4 sum = vec4(0.0);
  for (int i = 0; i < 6; ++i) {
    sum += texture2D(_MainTex, uv);
    uv += delta;
  }
  gl_FragData[0] = sum / 6.0;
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 delta = (_SunPosition.xy - v_uv) * _BlurRadius4.xy;
  highp vec2 uv = v_uv;
  lowp vec4 sum = vec4(0.0);
  for (int i = 0; i < 6; ++i) {
    sum += texture(_MainTex, uv);
    uv += delta;
  }
  _glesFragData = sum / 6.0;
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _SunPosition;
uniform lowp vec4 _SunThreshold;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  highp float sky = texture2D(_CameraDepthTexture, v_uv).r > 0.99999 ? 1.0 : 0.0;

  highp vec2 toSun = _SunPosition.xy - v_uv;
  highp float falloff = clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
  gl_FragData[0] = vec4(max(c.rgb - _SunThreshold.rgb, 0.0) * falloff * sky, 1.0);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _SunPosition;
uniform lowp vec4 _SunThreshold;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  highp float sky = texture(_CameraDepthTexture, v_uv).r > 0.99999 ? 1.0 : 0.0;

  highp vec2 toSun = _SunPosition.xy - v_uv;
  highp float falloff = clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
  _glesFragData = vec4(max(c.rgb - _SunThreshold.rgb, 0.0) * falloff * sky, 1.0);
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform sampler2D _Skybox;
uniform highp vec4 _SunPosition;
uniform lowp vec4 _SunThreshold;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  lowp vec3 difference = abs(c.rgb - texture2D(_Skybox, v_uv).rgb);
  highp float sky = 1.0 - clamp(dot(difference, vec3(1.0)) * 16.0, 0.0, 1.0);

  highp vec2 toSun = _SunPosition.xy - v_uv;
  highp float falloff = clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
  gl_FragData[0] = vec4(max(c.rgb - _SunThreshold.rgb, 0.0) * falloff * sky, 1.0);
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
uniform sampler2D _Skybox;
uniform highp vec4 _SunPosition;
uniform lowp vec4 _SunThreshold;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  lowp vec3 difference = abs(c.rgb - texture(_Skybox, v_uv).rgb);
  highp float sky = 1.0 - clamp(dot(difference, vec3(1.0)) * 16.0, 0.0, 1.0);

  highp vec2 toSun = _SunPosition.xy - v_uv;
  highp float falloff = clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
  _glesFragData = vec4(max(c.rgb - _SunThreshold.rgb, 0.0) * falloff * sky, 1.0);
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform sampler2D _ColorBuffer;
uniform lowp vec4 _SunColor;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  gl_FragData[0] = vec4(c.rgb + texture2D(_ColorBuffer, v_uv).rgb * _SunColor.rgb, c.a);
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
uniform sampler2D _ColorBuffer;
uniform lowp vec4 _SunColor;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  _glesFragData = vec4(c.rgb + texture(_ColorBuffer, v_uv).rgb * _SunColor.rgb, c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
