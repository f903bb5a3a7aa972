/*
 * Base class for the touch devices. The constructor points a record table at the object's own
 * records. InitModel copies a model's tables in. Opening goes OpenHid, which tries each HID
 * candidate, then InitAfterHidOpen, which checks the light-line init, allocates buffers, resets
 * the calculation, reads the parameters, loads the settings file and sets up the trackers and
 * camera geometry. Link wrappers return false or 0 when no link is open. Engine calls pass the
 * member buffers and records to m_calcControl.
 */
#include "device/touch_dev_base.h"

#include <cstring>

#include "device/device_text.h"
#include "device/settings_file.h"
#include "device/work_area.h"
#include "engine/camera_geometry.h"
#include "engine/dual_tracker.h"
#include "engine/quad_tracker.h"
#include "variant/build_variant.h"

// m_calcControl holds a reference to this device.
CTouchDevBase::CTouchDevBase() : m_calcControl(*this) {
  m_sectionNames = BaseSectionNames();
  m_serial = kDefaultSerial;

  m_pCalcParams = &m_calcParams;
  m_pCalcWork = &m_calcWork;
  // The entries point into this object, so they are valid only while it lives.
  void** entry = m_records.entry;
  entry[DevRecordTable::kSensorSpec] = &m_spec;
  // Every camera slot gets its entries, whatever the model's camera count.
  for (int c = 0; c < kMaxCameras; ++c) {
    entry[DevRecordTable::kCameraCapture0 + c] = &m_camParams[c];
    entry[DevRecordTable::kLightLineStatus0 + c] = &m_lightLineStatus[c];
    entry[DevRecordTable::kOffsetCorrection0 + c] = &m_offsetCorrection[c];
    entry[DevRecordTable::kCameraFlag0 + c] = &m_cameraFlags[c];
  }
  entry[DevRecordTable::kDeviceCapture] = &m_devParams;
  entry[DevRecordTable::kCalcParams] = &m_calcParams;
  entry[DevRecordTable::kCalibrationData] = &m_calibration;
  entry[DevRecordTable::kCalibDefaults] = &m_calibDefaults;
  entry[DevRecordTable::kCalibGenState] = &m_calibGen;
  entry[DevRecordTable::kThermRecord] = &m_therm;
  entry[DevRecordTable::kCalcWork] = &m_calcWork;
  entry[DevRecordTable::kCameraGeom] = &m_cameraGeom;
  entry[DevRecordTable::kCameraSide] = &m_cameraSide;
}

CTouchDevBase::~CTouchDevBase() {
  Close();
}

// Camera defaults and camera section names are copied only for the model's cameras. Section names
// change only when the model supplies them.
void CTouchDevBase::InitModel(const SensorModelTable& model) {
  m_pWinUsbGuid = model.winUsbGuid;
  for (int i = 0; i < kMaxHidCandidates; ++i) m_pCandidates[i] = model.candidates[i];
  m_pFrameSizes = model.frameSizes;
  m_spec = model.spec;
  m_capabilities = model.capabilities;
  m_calibDefaults = model.calib;
  m_pParamLimits = model.limits;
  for (int c = 0; c < m_spec.cameraCount && c < kMaxCameras; ++c) m_camParams[c] = model.camera;
  m_devParams = model.device;
  SetModelDefaultParams(model.modelId, m_spec, m_calcParams);
  if (model.sectionNames) {
    m_sectionNames.name[PrmSectionNames::kCommon] = model.sectionNames->name[PrmSectionNames::kCommon];
    for (int c = 0; c < m_spec.cameraCount && c < kMaxCameras; ++c) {
      m_sectionNames.name[PrmSectionNames::kCameraR + c] =
          model.sectionNames->name[PrmSectionNames::kCameraR + c];
    }
  }
}

// Replaces only the spec, the limits and the capabilities. The candidates, frame sizes and
// defaults from the first model stay.
void CTouchDevBase::UseModelVariant(const SensorModelTable& model) {
  m_spec = model.spec;
  m_pParamLimits = model.limits;
  m_capabilities = model.capabilities;
}

// ---- Open and close ----

// Pure, so that every model class chooses its open; most choose this one.
OpenResult CTouchDevBase::Open() {
  const OpenResult result = OpenHid();
  return result != kOpenConnected ? result : InitAfterHidOpen();
}

OpenResult CTouchDevBase::OpenHid() {
  m_model.Empty();
  // An existing link is kept and reported as connected, with no new search.
  if (m_link) return kOpenConnected;
  // Candidates are tried in order, and a null entry ends the list. The first one that opens wins.
  for (const HidCandidate* candidate : m_pCandidates) {
    if (!candidate) break;
    auto link = std::make_unique<CHidLink>();
    CString serial = kNoSerial;
    if (link->Open(candidate->vendorId, candidate->productId, candidate->usagePage, candidate->usage,
                   serial) != CHidLink::kOpened) {
      continue;
    }
    m_link = std::move(link);
    // The default serial stays unless the link reported one.
    if (serial != kNoSerial) m_serial = serial;
    WCHAR product[CHidLink::kStringChars] = {};
    if (m_link->GetProductString(product, sizeof(product))) m_model = CleanDeviceText(CString(product));
    return kOpenConnected;
  }
  return kOpenNoHid;
}

OpenResult CTouchDevBase::InitAfterHidOpen() {
  BYTE answer[kPacketSize];
  // A sensor that does not answer is taken as initialised.
  if (QueryParam(answer, kLightLineInitCode, 0, kCameraCommon, 0) && answer[2] == 0) {
    // The link is dropped before anything is allocated, so the caller has to open again.
    m_link.reset();
    return kOpenInitNotDone;
  }
  AllocateBuffers();
  m_calcControl.ResetCalcControl(*m_pSpec, m_calcParams, m_calcWork);

  // The margins and grid come from the model's defaults here. LoadCalibDataGen below may then
  // override them from the settings file.
  m_calibGen.Init();
  m_calibGen.preciseNx = m_calibDefaults.preciseGrid;
  m_calibGen.preciseNy = m_calibDefaults.preciseGrid;
  m_calibGen.marginX0 = static_cast<std::int16_t>(m_calibDefaults.marginX0);
  m_calibGen.marginY0 = static_cast<std::int16_t>(m_calibDefaults.marginY0);
  m_calibGen.marginX1 = static_cast<std::int16_t>(m_calibDefaults.marginX1);
  m_calibGen.marginY1 = static_cast<std::int16_t>(m_calibDefaults.marginY1);
  m_paramViewFlag = 0;

  ResetCalibration(0);
  // Parameters are read before the settings file and before the tracker geometry, which takes
  // m_calcParams.
  ReadAllParams();
  LoadCalibDataGen(GetSettingsFilePath());

  DualTrackerSetState(GetWorkArea(kWorkAreaDualTracker));
  DualTrackerSetGeometry(m_pSpec->cameraDistance, &m_calcParams);
  DualTrackerReset();
  QuadTrackerSetState(GetWorkArea(kWorkAreaQuadTracker));
  QuadTrackerSetGeometry(m_pSpec->cameraDistance, &m_calcParams);
  QuadTrackerReset();

  for (LightLineStatus& status : m_lightLineStatus) status.Clear();
  // The quad calculation is used only when the build flag is set and the model has all kMaxCameras
  // cameras.
  const bool fourCameras = m_pSpec->cameraCount == kMaxCameras;
  SetCalcTypeId(kQuadCalcForModel8 && fourCameras ? kCalcTypeQuad : kCalcTypeDual);
  // Uses vertical_ratio as just read back from the sensor.
  SetupCameraGeometry(m_pSpec->cameraDistance, m_devParams.vertical_ratio, m_cameraGeom, m_cameraSide, 0);
  return kOpenConnected;
}

void CTouchDevBase::Close() {
  // Capture goes idle before the buffers and links are released.
  SetCaptureMode(kCaptureIdle, 0);
  FreeBuffers();
  DeleteLinks();
  m_calcControl.ReleaseMouseInjector();
}

void CTouchDevBase::DeleteLinks() {
  m_pipe.reset();
  m_link.reset();
}

void CTouchDevBase::AllocateBuffers() {
  // The frame buffer has the model's receive size. Each present camera gets pixelsPerLine bytes
  // for its live line and its reference line; the other slots stay null.
  m_frameBuffer = std::make_unique<BYTE[]>(m_pFrameSizes->receive);
  const int pixels = m_pSpec->pixelsPerLine;
  for (int c = 0; c < m_pSpec->cameraCount && c < kMaxCameras; ++c) {
    m_waveBuffer[c] = std::make_unique<BYTE[]>(pixels);
    m_refBuffer[c] = std::make_unique<BYTE[]>(pixels);
  }
}

void CTouchDevBase::FreeBuffers() {
  m_frameBuffer.reset();
  for (int c = 0; c < kMaxCameras; ++c) {
    m_waveBuffer[c].reset();
    m_refBuffer[c].reset();
  }
}

// Starts the light-line init on the sensor. CheckLightLineInit then polls for it.
bool CTouchDevBase::StartLightLineInit() {
  DeviceCommand command;
  command.Init(DeviceCommand::kStartLightLineInit, 0);
  return SendCommand(command.data());
}

OpenResult CTouchDevBase::CheckLightLineInit() {
  BYTE answer[kPacketSize];
  if (!QueryParam(answer, kLightLineInitCode, 0, kCameraCommon, 0)) return kOpenNoAnswer;
  // A nonzero answer byte 2 means the init is done.
  return answer[2] != 0 ? kOpenConnected : kOpenInitNotDone;
}

// ---- HID link wrappers ----

bool CTouchDevBase::SendCommand(const BYTE* packet) {
  // Without an open link nothing is sent and the result is false.
  return m_link && m_link->SendPacket(packet);
}

bool CTouchDevBase::QueryParam(BYTE* out, BYTE code, int page, int camera, int sub) {
  return m_link && m_link->Query(out, code, page, camera, sub);
}

WORD CTouchDevBase::GetVendorId() const {
  return m_link ? m_link->GetVendorId() : 0;
}

WORD CTouchDevBase::GetProductId() const {
  return m_link ? m_link->GetProductId() : 0;
}

WORD CTouchDevBase::GetFirmwareVersion() const {
  return m_link ? m_link->GetVersion() : 0;
}

WORD CTouchDevBase::GetFirmwareMajor() const {
  // The high byte of the version is the major part and the low byte the minor: 0x0203 gives 2 and
  // 3.
  return static_cast<WORD>(GetFirmwareVersion() >> 8);
}

WORD CTouchDevBase::GetFirmwareMinor() const {
  return static_cast<WORD>(GetFirmwareVersion() & 0xFF);
}

// ---- Engine control ----

void CTouchDevBase::ProcessCalcFrame(const SensorSpec& spec, const BYTE* const live[kMaxCameras],
                                     BYTE* const reference[kMaxCameras], const CalcParams& params,
                                     const CalibrationData& calibration, const CameraGeom* cameras,
                                     const CameraSide* sides, CalcWork& work, LastOutput& last,
                                     CalcResult& result) {
  m_calcControl.ProcessCalcFrame(
      {spec, live, reference, params, calibration, cameras, sides, work, last, result});
}

int CTouchDevBase::DetectShadowsOnce(ShadowSnapshot& out) {
  // All four slots are passed, and the slots of absent cameras are null.
  const BYTE* live[kMaxCameras] = {m_waveBuffer[0].get(), m_waveBuffer[1].get(), m_waveBuffer[2].get(),
                                   m_waveBuffer[3].get()};
  BYTE* reference[kMaxCameras] = {m_refBuffer[0].get(), m_refBuffer[1].get(), m_refBuffer[2].get(),
                                  m_refBuffer[3].get()};
  return m_calcControl.DetectShadowsOnce({*m_pSpec, live, reference, m_calcParams, m_calibration,
                                          m_cameraGeom, m_cameraSide, m_calcWork, m_lastOutput, m_calcResult},
                                         out);
}

void CTouchDevBase::CheckReference(const BYTE* const reference[kMaxCameras], const CamCalcParams* cam,
                                   int mlvl, int failState) {
  m_calcControl.CheckReference(reference, cam, *m_pSpec, mlvl, failState);
}

void CTouchDevBase::ThrowCalcEvent(CalcEvent event) {
  ThrowDeviceEvent(event);
}

// ---- Accessors ----

BYTE* CTouchDevBase::GetRefBuffer(int camera) const {
  // Out-of-range or absent cameras give nullptr.
  return camera >= 0 && camera < m_pSpec->cameraCount && camera < kMaxCameras ? m_refBuffer[camera].get()
                                                                              : nullptr;
}

BYTE* CTouchDevBase::GetWaveBuffer(int camera) const {
  return camera >= 0 && camera < m_pSpec->cameraCount && camera < kMaxCameras ? m_waveBuffer[camera].get()
                                                                              : nullptr;
}

// The record names this device and the camera, and Throw's result is passed back.
int CTouchDevBase::ThrowDeviceEvent(int eventNumber, int camera) {
  BroadcastEvent record;
  record.device = this;
  record.camera = camera;
  return Throw(eventNumber, &record);
}
