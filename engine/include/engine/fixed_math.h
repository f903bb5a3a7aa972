#pragma once

// The engine's numeric kernel: sine, cosine and tangent of Q22 angles from one quarter-wave
// table, the Q16/Q22 products, and the lens polynomial that turns a sub-pixel position on a
// camera line into an angle (fixed point, and a single-precision twin on the lens floats).
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/calc_records.h"

constexpr float kQ22Scale = 4194304.0f;
constexpr float kQ16Scale = 65536.0f;
// pi/2, pi and 3pi/2 as the single-precision constants scaled to Q22 and truncated.
constexpr std::int32_t kQ22HalfPi = 6588397;
constexpr std::int32_t kQ22Pi = 13176795;
constexpr std::int32_t kQ22ThreeHalfPi = 19765192;

// Truncation toward zero. A value outside the 32-bit range (or NaN) gives the processor's
// "integer indefinite" 0x80000000, as the 32-bit conversion instruction does, rather than an
// undefined conversion: lens floats come from files and from the sensor.
inline std::int32_t TruncToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// A float scaled to Q22 or Q16, truncated toward zero.
inline std::int32_t ToQ22(float v) {
  return TruncToInt32(v * kQ22Scale);
}
inline std::int32_t ToQ16(float v) {
  return TruncToInt32(v * kQ16Scale);
}
inline std::int32_t ToQ22(double v) {
  return TruncToInt32(v * 4194304.0);
}

// Whether a lens float has a fixed-point form: the lens centre in Q16, every other value the
// fixed-point lens holds (scale, angle offset, coefficients) in Q22. A value that is not a number,
// or whose fixed-point form would leave 32 bits, is none a lens can have.
inline bool FitsQ16(float v) {
  return std::fabs(v) < 32768.0f;
}
inline bool FitsQ22(float v) {
  return std::fabs(v) < 512.0f;
}
// Every lens float of the camera has its fixed-point form, and the x offset of the float model
// is finite.
bool IsUsableLens(const CamCalcParams& cam);

// Sums, differences and negations of fixed-point values wrap in two's complement, as on the
// sensor's own processor: lens values from a file or a sensor's answer can lie far outside what
// the arithmetic is meant for, and must still give a defined result.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapNeg(std::int32_t a) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}
// Half the wrapped sum or difference, truncated toward zero.
inline std::int32_t WrapHalfSum(std::int32_t a, std::int32_t b) {
  return WrapAdd(a, b) / 2;
}
inline std::int32_t WrapHalfDifference(std::int32_t a, std::int32_t b) {
  return WrapSub(a, b) / 2;
}
// |a|; INT32_MIN stays INT32_MIN.
inline std::int32_t WrapAbs(std::int32_t a) {
  return a < 0 ? WrapNeg(a) : a;
}

float FixSin(std::int32_t angle);
float FixCos(std::int32_t angle);
float FixTan(std::int32_t angle);

inline std::int32_t MulQ16(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 16);
}
inline std::int32_t MulQ22(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 22);
}

// therm: {offset in 1/256 pixel, gain Q16} or null.
void PixelToAngle(std::int32_t position, const LensModel& lens, const std::int16_t* therm, std::int32_t* x,
                  std::int32_t* angle);
std::int32_t EvalAnglePolynomial(std::int32_t x, const std::int32_t a[6]);
void PixelToAngleF(std::int32_t position, const CamCalcParams& cam, const std::int16_t* therm, float* x,
                   float* angle);
float EvalAnglePolynomialF(float x, const float a[6]);

// The fixed-point lens of one camera from its lens floats.
void ConvertLensParams(const CamCalcParams& cam, LensModel& lens);
