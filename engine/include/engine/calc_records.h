#pragma once

// The records the touch calculation works on. The device owns one of each and hands them to
// the engine's free functions every frame; the layouts follow the sensor firmware's records so
// that the views and the debug window can show every field by its name.
#include <cstdint>

// Calculation types as the device selects them at open.
enum CalcType : std::int32_t {
  kCalcTypeNone = 1,    // no calculation bit in the status word
  kCalcTypeSingle = 2,  // one touch from cameras R and L
  kCalcTypeDual = 5,    // two-camera multi-touch
  kCalcTypeDualOff = 6,
  kCalcTypeQuad = 8,  // four cameras
};

enum CalcState : std::int32_t {
  kCalcStateWarmUp = 0,
  kCalcStateCaptureReference = 1,
  kCalcStateCheckReference = 2,
  kCalcStateCalculate = 3,
  kCalcStateReferenceRejected = 4,
};

// Status bits of CalcResult::csts.
constexpr std::uint32_t kCstsTouchValid = 0x1;
constexpr std::uint32_t kCstsCalcOn = 0x4;
constexpr std::uint32_t kCstsCamera1 = 0x40;
constexpr std::uint32_t kCstsCamera0 = 0x80;
constexpr std::uint32_t kCstsDual = 0x1000;
constexpr std::uint32_t kCstsDualOff = 0x8000;
constexpr std::uint32_t kCstsCamera2 = 0x10000;
constexpr std::uint32_t kCstsCamera3 = 0x20000;
constexpr std::uint32_t kCstsQuad = 0x40000;

constexpr int kCameraSlots = 4;
constexpr int kShadowSlots = 6;
constexpr int kTouchSlots = 4;
constexpr int kSmoothHistory = 16;

struct CamCalcParams {
  std::uint16_t first;  // detection window, inclusive
  std::uint16_t last;
  std::int16_t dlvl;
  std::int16_t dlvl_sh;  // detection depth, 1/1024 of the reference
  std::int16_t hlvl;     // exit level
  float cp;              // lens centre pixel
  float p_h;             // pixel scale; negative for a mirrored camera
  float p_ofs;
  float phy0;  // angle offset, radians
  float a[6];  // angle polynomial
};

struct CalcParams {
  CamCalcParams cam[kCameraSlots];
  std::uint16_t mlvl;  // lowest reference level, quarter pixel values
  std::int16_t x_min;
  std::int16_t x_max;
  std::uint16_t y_min;
  std::uint16_t y_max;
  std::uint16_t y_ofs;  // units of 256
  std::uint32_t max_peaks;
  std::uint32_t max_touches;
  std::int32_t edge_ofs;  // half pixels
  std::uint32_t size_limit;
  std::uint32_t orient;
  std::int16_t smooth_depth;
  std::int16_t smooth_reset;
  std::uint8_t peak_smooth;
  std::uint16_t calc_option;
  std::uint16_t track_interval;  // seconds
  std::uint16_t track_shift;
};

struct LensModel {
  std::int32_t centre;  // Q16
  std::int32_t scale;   // Q22
  std::int32_t offset;  // Q22
  std::int32_t a[6];    // Q22
};

struct SmoothFilter {
  std::int32_t count;
  std::int16_t xsav[kSmoothHistory];
  std::uint16_t ysav[kSmoothHistory];
  std::int32_t xsum;
  std::int32_t ysum;
  std::uint32_t j_csts;  // bit 0: the filter holds a valid history
  std::int16_t j_scnt;
  std::int16_t j_id;
};

// Joins the low and high halves that the firmware keeps for its 16.16 positions.
inline std::int32_t JoinHalves(std::uint16_t low, std::int16_t high) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16 | low);
}

struct ShadowRecord {
  std::int32_t phi1;  // Q22 angle of the left edge
  std::int32_t phi2;
  std::int16_t zero;
  std::int16_t pv;  // depth of the deepest pixel, 1/1024
  std::int16_t pp;  // its pixel
  std::uint16_t ppll;
  std::int16_t pplh;
  std::int16_t th;
  std::int16_t wd;
  std::int16_t en1;
  std::int16_t en2;
  std::int16_t ev11;
  std::int16_t ev12;
  std::int16_t ev21;
  std::int16_t ev22;
  std::int16_t th2;
  std::uint16_t en1ll;
  std::int16_t en1lh;
  std::uint16_t en2ll;
  std::int16_t en2lh;
  std::int32_t phi1flg;
  std::int32_t phi2flg;

  std::int32_t ppl() const { return JoinHalves(ppll, pplh); }
  std::int32_t en1l() const { return JoinHalves(en1ll, en1lh); }
  std::int32_t en2l() const { return JoinHalves(en2ll, en2lh); }
  void setPpl(std::int32_t v) {
    ppll = static_cast<std::uint16_t>(v), pplh = static_cast<std::int16_t>(v >> 16);
  }
  void setEn1l(std::int32_t v) {
    en1ll = static_cast<std::uint16_t>(v), en1lh = static_cast<std::int16_t>(v >> 16);
  }
  void setEn2l(std::int32_t v) {
    en2ll = static_cast<std::uint16_t>(v), en2lh = static_cast<std::int16_t>(v >> 16);
  }
};

struct PeakAngle {
  std::int32_t ang;
  std::int32_t angin;   // Q22, inner edge direction
  std::int32_t angout;  // Q22, outer edge direction
  std::int16_t partial_flg;
  std::int16_t peak;
};

struct CalcWork {
  std::int32_t transition_wait;
  std::int32_t dual_transition_wait;
  std::int32_t minpix;
  std::int32_t minspace;
  std::int32_t thresh_compat;
  std::int32_t CheckRefMaxShadow;
  std::int32_t edge_mode_shadow_compat;
  std::int32_t AngleOutput;
  LensModel lens[kCameraSlots];
  std::uint16_t scntCam[kCameraSlots];
  std::uint16_t scnt_old[kCameraSlots];
  std::int16_t scnt_hold;
  std::int16_t t_flg;
  std::int16_t t_hold;
  SmoothFilter filter[kTouchSlots];
  std::int16_t therm_coef[kCameraSlots][2];  // {offset 1/256 pixel, gain Q16}
  ShadowRecord shadows[kCameraSlots][kShadowSlots];
  std::int32_t eEdgeLogic;
  std::uint16_t quadCount[kCameraSlots];
  PeakAngle quadAngles[kCameraSlots][kShadowSlots];
};

struct TouchCoord {
  std::int16_t xc;
  std::uint16_t yc;
  std::int16_t wdl;
  std::int16_t wdr;
};

struct CalibratedPoint {
  std::uint16_t x;
  std::uint16_t y;
};

struct CalibratedTouch {
  CalibratedPoint hcoord;
  std::uint8_t swInfo;  // 1 = touching
  std::uint8_t spare;
};

struct CalcResult {
  std::int32_t calc_mode;
  std::uint32_t csts;
  TouchCoord coord[kTouchSlots];
  std::int16_t scnt;
  std::int16_t press;
  TouchCoord rawcoord[kTouchSlots];
  ShadowRecord shadows[kCameraSlots][kShadowSlots];
  std::int16_t dataIdx[kCameraSlots][kTouchSlots];
  std::uint16_t scntCam[kCameraSlots];
  PeakAngle peak[kCameraSlots][kShadowSlots];
  std::uint8_t touch_id[kTouchSlots];
  CalibratedTouch crhi[kTouchSlots];
};

struct LastOutput {
  TouchCoord coord[kTouchSlots];
  CalibratedTouch crhi[kTouchSlots];
};

// The firmware's work-area pool sizes these two records exactly.
static_assert(sizeof(CalcResult) == 1776);
static_assert(sizeof(LastOutput) == 56);

// Camera placement and screen sides of the four-camera geometry.
struct CameraGeom {
  std::uint32_t type;  // 0 R, 1 L, 2 R LOW, 3 L LOW, 255 none
  std::int32_t x;
  std::int32_t y;
};

struct CameraSide {
  std::int32_t length;  // 0: side not used
  std::int32_t angle;   // Q22
  float cos;
  float sin;
  std::int32_t midX;
  std::int32_t midY;
  std::int32_t cameraA;
  std::int32_t cameraB;
};
