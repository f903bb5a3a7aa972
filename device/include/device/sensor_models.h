#pragma once

// One class per sensor family. The constructor fills the device's model tables and default records;
// Open opens the model's HID interface and reads the sensor back. Model id 6 is a variant that the
// model-4 class recognises after opening.
#include <memory>

#include "device/touch_dev_base.h"

class CKestaV2Dev : public CTouchDevBase {
 public:
  CKestaV2Dev();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

class CKestaPDev : public CTouchDevBase {
 public:
  CKestaPDev();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

class CMimbuV2 : public CTouchDevBase {
 public:
  CMimbuV2();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

// Model 4, or model 6 when the opened interface says so.
class CVemoDev : public CTouchDevBase {
 public:
  CVemoDev();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

class CVemoDevR7 : public CTouchDevBase {
 public:
  CVemoDevR7();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

class CGrellinDev : public CTouchDevBase {
 public:
  CGrellinDev();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

class CVemoQDev : public CTouchDevBase {
 public:
  CVemoQDev();
  void SetDefaultParams(CalcParams& params);
  OpenResult Open() override;
};

// The model class of a model id (6 gives the model-4 class); null for an unknown id.
std::unique_ptr<CTouchDevBase> CreateTouchDevice(int modelId);
// The same for the models the tuning wizard and the camera-module viewer connect; null for the
// others.
std::unique_ptr<CTouchDevBase> CreateTuningToolDevice(int modelId);
