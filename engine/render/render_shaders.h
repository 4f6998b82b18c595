// GLSL sources of the renderer's two programs, one text for desktop GL and WebGL 2: lit/unlit
// geometry with fog and the world bend, drawn instanced (model matrix and colour per instance),
// and the interface (shapes with soft edges and fills, glyphs from the font atlas).
// Owner: static text, internal to the renderer.
#pragma once

namespace engine::shaders {

// Every source below is GLSL that reads the same as version 3.30 core and as ES 3.00; the
// renderer puts this platform's header in front of it when it compiles the shader.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kHeader = "#version 330 core\n";
#endif

inline constexpr const char* kGeometryVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance (constant attributes when a draw is not instanced).
layout(location = 4) in mat4 aModel;       // locations 4-7
layout(location = 8) in mat3 aNormalMat;   // locations 8-10
layout(location = 11) in vec4 aTint;       // the material's colour
uniform mat4 uView;
uniform mat4 uProj;
uniform int uBend;      // 0 none, 2 runner, 29 spiral
uniform vec4 uBendA;    // vertical size, vertical offset, horizontal size, horizontal offset
uniform vec2 uBendB;    // twist degrees per unit, twist offset
uniform vec3 uCamPos;
uniform vec3 uCamFwd;   // horizontal forward of the camera, unit
uniform vec3 uCamRight; // horizontal right of the camera, unit
uniform vec4 uTexST;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
out float vDist;
out vec4 vTint;
#ifdef VERTEX_LIGHTING
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uTwoSided;  // 1 when back faces are drawn too
out vec3 vLightFront, vLightBack;  // diffuse and ambient, for each side
out vec3 vSpecFront, vSpecBack;

void Light(vec3 n, vec3 v, out vec3 light, out vec3 specular) {
  light = uAmbient;
  specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = -uLightDir[i];
    light += uLightColor[i] * max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 40.0) * 0.18;
  }
}
#endif

vec3 Turn(vec3 v, vec3 k, float a) {
  return v * cos(a) + cross(k, v) * sin(a) + k * dot(k, v) * (1.0 - cos(a));
}

void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vec3 n = normalize(aNormalMat * aNormal);
  vec3 rel = w.xyz - uCamPos;
  vDist = length(rel);
  if (uBend != 0) {
    float d = dot(rel, uCamFwd);
    float dv = max(0.0, d - uBendA.y);
    float dh = max(0.0, d - uBendA.w);
    w.y -= uBendA.x * dv * dv;
    w.xyz += uCamRight * (uBendA.z * dh * dh);
    // Tilt the normal with the slope of the fall so lighting follows the curve.
    n = normalize(n + uCamFwd * (2.0 * uBendA.x * dv) * n.y);
    if (uBend == 29) {
      float a = radians(uBendB.x * max(0.0, d - uBendB.y));
      vec3 axisPoint = uCamPos + uCamFwd * dot(w.xyz - uCamPos, uCamFwd);
      w.xyz = axisPoint + Turn(w.xyz - axisPoint, uCamFwd, a);
      n = Turn(n, uCamFwd, a);
    }
  }
  vWorld = w.xyz;
  vNormal = n;
#ifdef VERTEX_LIGHTING
  // Lit per vertex: far fewer vertices than pixels when a CPU rasterises.
  vLightFront = vLightBack = vec3(1.0);
  vSpecFront = vSpecBack = vec3(0.0);
  if (uLit == 1) {
    vec3 v = normalize(uCamPos - w.xyz);
    Light(n, v, vLightFront, vSpecFront);
    if (uTwoSided == 1) Light(-n, v, vLightBack, vSpecBack);
  }
#endif
  vUV = aUV * uTexST.xy + uTexST.zw;
  vColor = aColor;
  vTint = aTint;
  gl_Position = uProj * uView * w;
}
)";

// Variants of the geometry program, each compiled once at start: without discarding, an opaque
// surface keeps the early depth test of software rasterisers; with it, see-through texels are cut.
inline constexpr const char* kGeometryVariants[] = {"", "#define ALPHA_CUT 1\n"};

inline constexpr const char* kGeometryFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
in float vDist;
in vec4 vTint;
#ifdef VERTEX_LIGHTING
in vec3 vLightFront, vLightBack;
in vec3 vSpecFront, vSpecBack;
#endif
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCamPos;
uniform int uFogMode;       // -1 off, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 uFogColor;
uniform vec4 uFogParams;    // start, end, density, linear strength 0..1
uniform int uTexture;       // 0 plain, 1 dots, 2 soft spot, 3 glyphs of the font atlas
uniform sampler2D uGlyphs;  // the font atlas, texture unit 0
out vec4 oColor;

void main() {
  vec4 c = vTint * vColor;
  if (uTexture == 1) {
    float r = length(fract(vUV) - 0.5);
    float aa = max(fwidth(r), 1e-4);
    c.a *= 1.0 - smoothstep(0.3 - aa, 0.3 + aa, r);
  } else if (uTexture == 2) {
    float r = length(vUV * 2.0 - 1.0);
    c.a *= clamp(1.0 - r, 0.0, 1.0);
  } else if (uTexture == 3) {
    c.a *= texture(uGlyphs, vUV).r;
  }
#ifdef ALPHA_CUT
  if (c.a < 0.004) discard;
#endif
#ifdef VERTEX_LIGHTING
  if (uLit == 1)
    c.rgb = gl_FrontFacing ? c.rgb * vLightFront + vSpecFront : c.rgb * vLightBack + vSpecBack;
#else
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    vec3 light = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
      vec3 l = -uLightDir[i];
      light += uLightColor[i] * max(dot(n, l), 0.0);
      vec3 h = normalize(l + v);
      specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 40.0) * 0.18;
    }
    c.rgb = c.rgb * light + specular;
  }
#endif
  if (uFogMode >= 0) {
    float f = 1.0;
    if (uFogMode == 0) {
      float span = max(uFogParams.y - uFogParams.x, 1e-4);
      f = clamp((uFogParams.y - vDist) / span, 0.0, 1.0);
      f = 1.0 - (1.0 - f) * uFogParams.w;
    } else if (uFogMode == 1) {
      f = exp(-uFogParams.z * vDist);
    } else {
      float x = uFogParams.z * vDist;
      f = exp(-x * x);
    }
    c.rgb = mix(uFogColor, c.rgb, clamp(f, 0.0, 1.0));
  }
  oColor = c;
}
)";

inline constexpr const char* kInterfaceVertex = R"(
layout(location = 0) in vec2 aPos;    // logical screen pixels, origin bottom-left
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;  // pixels within the element's rectangle
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kInterfaceFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
uniform int uMode;          // 0 shape, 1 glyphs
uniform sampler2D uAtlas;
uniform int uShape;         // 0 rect, 1 rounded rect, 2 circle, 3 star, 4 diamond
uniform vec2 uSize;         // pixels
uniform float uRadius;      // corner radius, pixels
uniform int uFill;          // -1 none, 0 horizontal, 1 vertical, 2 radial from the top clockwise
uniform float uFillAmount;
out vec4 oColor;

float Star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

void main() {
  if (uMode == 1) {
    float a = texture(uAtlas, vUV).r * vColor.a;
    if (a < 0.003) discard;
    oColor = vec4(vColor.rgb, a);
    return;
  }
  vec2 half_ = uSize * 0.5;
  vec2 p = vLocal - half_;
  float a = 1.0;
  if (uShape != 0) {
    float d;
    if (uShape == 1) {
      float r = min(uRadius, min(half_.x, half_.y));
      vec2 q = abs(p) - half_ + vec2(r);
      d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (uShape == 2) {
      d = length(p) - min(half_.x, half_.y);
    } else if (uShape == 3) {
      float r = min(half_.x, half_.y);
      d = Star5(p + vec2(0.0, r * 0.1), r, 0.45);
    } else {
      vec2 q = abs(p) / max(half_, vec2(1e-3));
      d = (q.x + q.y - 1.0) * min(half_.x, half_.y) * 0.7071;
    }
    float aa = max(fwidth(d), 1e-3);
    a = clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (uFill == 0) {
    a *= clamp((uFillAmount * uSize.x - vLocal.x) / max(fwidth(vLocal.x), 1e-3) + 0.5, 0.0, 1.0);
  } else if (uFill == 1) {
    a *= clamp((uFillAmount * uSize.y - vLocal.y) / max(fwidth(vLocal.y), 1e-3) + 0.5, 0.0, 1.0);
  } else if (uFill == 2) {
    float t = atan(p.x, p.y) / 6.2831853;
    if (t < 0.0) t += 1.0;
    a *= (uFillAmount > 0.0 && t <= uFillAmount) ? 1.0 : 0.0;
  }
  a *= vColor.a;
  if (a < 0.003) discard;
  oColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::shaders
