// The four-camera scope step's orientation check: the scope ends and the peak position of each
// camera are turned into angles through its lens, compared with where the sensor's geometry puts
// them, and the camera's angle offset takes the mean error.
#include <cmath>

#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "engine/fixed_math.h"
#include "tuning/tuning_wiz_dlg.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kLargestAngleError = 0.08726646f;  // 5 degrees
constexpr int kPhy0 = 3;                           // cp, p_h, x offset, phy0, a[0..5]

// Lens angles are measured from the normal of the camera's edge, toward the other camera of that
// edge. The far corner across the screen lies on the diagonal, whose angle with the camera edge is
// asin(k / sqrt(k^2 + 1)) for the vertical ratio k; from the normal it is the complement of that.
// Taken once, as the step always has.
float DiagonalAngle(float k) {
  static const float diagonal = kHalfPi - std::asin(k / std::sqrt(k * k + 1.0f));
  return diagonal;
}

float PixelAngle(int pixel, const LensModel& lens) {
  std::int32_t angle = 0;
  PixelToAngle(FloatToQ16(static_cast<float>(pixel)), lens, nullptr, nullptr, &angle);
  return Q22ToFloat(angle);
}

}  // namespace

int CTuningWizDlg::CompensateCameraAngles(int& failedCamera) {
  const auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(*m_device);
  const float diagonal = DiagonalAngle(capture->vertical_ratio);
  for (int camera = 0; camera < m_spec.cameraCount && camera < 4; ++camera) {
    const LensModel& lens = m_device->GetCalcWork()->lens[camera];
    const ScopeResult& scope = m_scopeResult[camera];
    // Cameras L and R Low see the other camera of their edge at their first pixel, R and L Low at
    // their last.
    const bool firstTowardsOther = camera == 1 || camera == 2;
    const float a = PixelAngle(firstTowardsOther ? scope.first : scope.last, lens);
    const float b = PixelAngle(firstTowardsOther ? scope.last : scope.first, lens);
    const float c = PixelAngle(scope.peak, lens);
    const float errorX = kHalfPi - a;
    const float errorY = 0.0f - b;
    const float errorD = diagonal - c;
    if (std::fabs(errorX) > kLargestAngleError || std::fabs(errorY) > kLargestAngleError ||
        std::fabs(errorD) > kLargestAngleError) {
      failedCamera = camera;
      return kScopeAngleError;
    }
    float lensValues[10] = {};
    m_device->GetLensParams(camera, lensValues);
    lensValues[kPhy0] += (errorX + errorY + errorD) / 3.0f;
    m_device->SetLensParams(camera, lensValues, 1);
  }
  return kScopeFound;
}
