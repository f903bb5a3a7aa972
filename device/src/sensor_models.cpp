/*
 * Defines the concrete sensor model classes. A macro gives each class a constructor that loads its
 * model table and a SetDefaultParams that passes the model id. Most Open overrides only defer to
 * the base class. The CVemoDev open may swap in a variant table after checking the product id.
 * Factory functions build a device from a model id.
 */
#include "device/sensor_models.h"

namespace {

// Model ids for FindModelTable. kVemoPyx has no class of its own here and is reached only as a
// variant inside CVemoDev::Open.
constexpr int kKestaV2 = 1;
constexpr int kKestaP = 2;
constexpr int kMimbu = 3;
constexpr int kVemo = 4;
constexpr int kVemoR7 = 5;
constexpr int kVemoPyx = 6;
constexpr int kGrellin = 7;
constexpr int kVemoQ = 8;

// Product ids compared in CVemoDev::Open. The shared id counts only together with one of two
// product strings.
constexpr WORD kPyxProduct = 0x1021;
constexpr WORD kPyxSharedProduct = 0x1223;

}  // namespace

// The constructor loads the model's table through InitModel. SetDefaultParams hands the model id
// and the current spec to the shared default setter.
#define DEFINE_SENSOR_MODEL(Class, id)               \
  Class::Class() {                                   \
    InitModel(*FindModelTable(id));                  \
  }                                                  \
  void Class::SetDefaultParams(CalcParams& params) { \
    SetModelDefaultParams(id, *m_pSpec, params);     \
  }

DEFINE_SENSOR_MODEL(CKestaV2Dev, kKestaV2)
DEFINE_SENSOR_MODEL(CKestaPDev, kKestaP)
DEFINE_SENSOR_MODEL(CMimbuV2, kMimbu)
DEFINE_SENSOR_MODEL(CVemoDev, kVemo)
DEFINE_SENSOR_MODEL(CVemoDevR7, kVemoR7)
DEFINE_SENSOR_MODEL(CGrellinDev, kGrellin)
DEFINE_SENSOR_MODEL(CVemoQDev, kVemoQ)

#undef DEFINE_SENSOR_MODEL

OpenResult CKestaV2Dev::Open() {
  return CTouchDevBase::Open();
}

OpenResult CKestaPDev::Open() {
  return CTouchDevBase::Open();
}

OpenResult CMimbuV2::Open() {
  return CTouchDevBase::Open();
}

OpenResult CVemoDevR7::Open() {
  return CTouchDevBase::Open();
}

OpenResult CGrellinDev::Open() {
  return CTouchDevBase::Open();
}

OpenResult CVemoQDev::Open() {
  return CTouchDevBase::Open();
}

// The HID link must open first, because the product id and m_model come from it. The variant has
// to be applied before InitAfterHidOpen so that initialisation uses the variant's spec and limits.
// A device with the shared id and any other product string keeps the base table.
OpenResult CVemoDev::Open() {
  const OpenResult result = OpenHid();
  if (result != kOpenConnected) return result;
  const WORD product = GetProductId();
  const bool pyx = product == kPyxProduct ||
                   (product == kPyxSharedProduct && (m_model == u"HID-Pyx1" || m_model == u"HID-Pyx2"));
  if (pyx) UseModelVariant(*FindModelTable(kVemoPyx));
  return InitAfterHidOpen();
}

// An unknown id gives nullptr.
std::unique_ptr<CTouchDevBase> CreateTouchDevice(int modelId) {
  const SensorModelTable* model = FindModelTable(modelId);
  return model ? model->makeDevice() : nullptr;
}

std::unique_ptr<CTouchDevBase> CreateTuningToolDevice(int modelId) {
  const SensorModelTable* model = FindModelTable(modelId);
  // Same lookup as CreateTouchDevice, but the model must also be flagged as made by the tuning
  // tools.
  return model && model->capabilities.madeByTuningTools ? model->makeDevice() : nullptr;
}
