/*
 * Computes sine, cosine and tangent of angles given as Q22 radians (radians times 2^22) from a
 * 129-entry quarter-wave table with linear interpolation, returning floats. It also maps a sensor
 * pixel position through a thermal correction and an odd lens polynomial to a normalised x and an
 * angle, in both Q22 integer and float forms. ConvertLensParams builds the integer model from
 * float camera parameters, and IsUsableLens checks that each of them fits the fixed-point ranges
 * first.
 */
#include "engine/fixed_math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// T[i] = floor(sin(i pi / 256) 2^23): a quarter wave in 128 steps.
const std::array<std::int32_t, 129>& SineTable() {
  // Built once on first use; entry 128 is 2^23, which stands for 1.0.
  static const std::array<std::int32_t, 129> table = [] {
    std::array<std::int32_t, 129> t{};
    for (int i = 0; i <= 128; ++i) {
      t[i] = static_cast<std::int32_t>(std::floor(std::sin(i * 3.14159265358979323846 / 256.0) * 8388608.0));
    }
    return t;
  }();
  return table;
}

struct TableStep {
  std::int64_t index;     // 0..511, pi/256 per step
  std::int64_t fraction;  // 22 bits
};

TableStep StepOf(std::int32_t angle) {
  // 0x145F306D is 2^30 / pi: the angle in units of pi / 2^30.
  const std::int64_t c = (static_cast<std::int64_t>(angle) * 0x145F306D) >> 22;
  return {(c & 0x7FC00000) >> 22, c & 0x3FFFFF};
}

float Interpolate(std::int32_t lo, std::int32_t hi, std::int64_t fraction) {
  // Result is lo + fraction*(hi-lo)/2^22, then scaled by 2^-23 so the table's peak maps to 1.0.
  const std::int64_t v = lo + ((fraction * (static_cast<std::int64_t>(hi) - lo)) >> 22);
  return static_cast<float>(static_cast<std::int32_t>(v)) / 8388608.0f;
}

// The sine quadrants for a table step i (0..511); `sign` -1 gives the negated wave.
float SineAt(std::int64_t i, std::int64_t fraction, int sign) {
  const auto& t = SineTable();
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  if (i < 128) {
    lo = t[i], hi = t[i + 1];
  } else if (i < 256) {
    lo = t[256 - i], hi = t[255 - i];
  } else if (i < 384) {
    lo = -t[i - 256], hi = -t[i - 255];
  } else {
    lo = -t[512 - i], hi = -t[511 - i];
  }
  return Interpolate(sign * lo, sign * hi, fraction);
}

}  // namespace

float FixSin(std::int32_t angle) {
  const TableStep s = StepOf(angle);
  return SineAt(s.index, s.fraction, 1);
}

float FixCos(std::int32_t angle) {
  // Three quarters of a turn ahead is the negated cosine.
  const TableStep s = StepOf(angle);
  // cos(x) = -sin(x + 3pi/2), and 384 steps is three quarters of the 512-step turn.
  return SineAt((s.index + 384) & 511, s.fraction, -1);
}

float FixTan(std::int32_t angle) {
  const std::int32_t m = WrapAbs(angle);
  const float t = FixSin(m) / FixCos(m);
  // Works on the magnitude, then restores the sign, since tangent is odd.
  return angle < 0 ? -t : t;
}

std::int32_t EvalAnglePolynomial(std::int32_t x, const std::int32_t a[6]) {
  const std::int32_t b = WrapAbs(x);
  std::int32_t c = a[5];
  // Horner's rule on |x| in Q22, so the result is x*(a0 + a1|x| + ... + a5|x|^5), an odd function
  // of x.
  for (int k = 4; k >= 0; --k) c = WrapAdd(MulQ22(b, c), a[k]);
  return MulQ22(c, x);
}

void PixelToAngle(std::int32_t position, const LensModel& lens, const std::int16_t* therm, std::int32_t* x,
                  std::int32_t* angle) {
  std::int32_t p = position;
  // A null or all-zero correction leaves the position as is. Otherwise p gains therm[0]*256 plus
  // p*therm[1]/2^16.
  if (therm != nullptr && (therm[0] != 0 || therm[1] != 0)) {
    p = WrapAdd(WrapAdd(p, therm[0] * 256),
                static_cast<std::int32_t>((static_cast<std::int64_t>(p) * therm[1]) >> 16));
  }
  const std::int32_t nx = MulQ16(WrapSub(p, lens.centre), lens.scale);
  if (x != nullptr) *x = nx;
  if (angle != nullptr) *angle = WrapAdd(EvalAnglePolynomial(nx, lens.a), lens.offset);
}

float EvalAnglePolynomialF(float x, const float a[6]) {
  const float b = std::fabs(x);
  return x * (((((a[5] * b + a[4]) * b + a[3]) * b + a[2]) * b + a[1]) * b + a[0]);
}

void PixelToAngleF(std::int32_t position, const CamCalcParams& cam, const std::int16_t* therm, float* x,
                   float* angle) {
  // The position is read as Q16 pixels, matching the integer path's Q16 centre.
  float q = static_cast<float>(position) / 65536.0f;
  if (therm != nullptr && (therm[0] != 0 || therm[1] != 0)) {
    q = q + q * static_cast<float>(therm[1]) / 65536.0f + static_cast<float>(therm[0]) / 256.0f;
  }
  const float nx = (q - cam.cp) * cam.p_h + cam.p_ofs;
  if (x != nullptr) *x = nx;
  if (angle != nullptr) *angle = EvalAnglePolynomialF(nx, cam.a) + cam.phy0;
}

void ConvertLensParams(const CamCalcParams& cam, LensModel& lens) {
  lens.centre = ToQ16(cam.cp);
  lens.scale = ToQ22(cam.p_h);
  lens.offset = ToQ22(cam.phy0);
  for (int k = 0; k < 6; ++k) lens.a[k] = ToQ22(cam.a[k]);
}

bool IsUsableLens(const CamCalcParams& cam) {
  // p_ofs only needs to be finite, since ConvertLensParams does not convert it.
  if (!FitsQ16(cam.cp) || !FitsQ22(cam.p_h) || !FitsQ22(cam.phy0) || !std::isfinite(cam.p_ofs)) return false;
  return std::all_of(std::begin(cam.a), std::end(cam.a), FitsQ22);
}
