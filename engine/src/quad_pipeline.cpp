#include "engine/pipelines.h"

int CalcQuadTouches(const SensorSpec&, LineSet, LineSet, const CalcParams&, const CameraGeom*, const CameraSide*,
                    CalcWork&, CalcResult&) {
  return 1;
}
