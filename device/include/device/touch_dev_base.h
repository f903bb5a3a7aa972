#pragma once

// One connected sensor: its HID command link and WinUSB frame pipe, the frame and camera-line
// buffers, every record that describes the sensor and its settings, and the touch engine's blocks.
// The window that connects a sensor constructs a model class (sensor_models.h), opens it, polls it
// every 10 ms and deletes it; every other window borrows the pointer. UI thread only.
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "device/calib_gen_state.h"
#include "device/dev_records.h"
#include "device/device_text.h"
#include "device/events.h"
#include "device/hid_link.h"
#include "device/model_tables.h"
#include "device/param_table.h"
#include "device/param_types.h"
#include "device/result_codes.h"
#include "device/stop_watch.h"
#include "device/win_usb_pipe.h"
#include "engine/calc_control.h"
#include "engine/calc_records.h"
#include "engine/calibration_data.h"
#include "engine/sensor_spec.h"
#include "win/cstring.h"
#include "win/types.h"

// A key of a parameter file's [PARAMETERS] section and the value a device writes for it.
struct ParamFileEntry {
  CString key;
  double value;
  bool isFloat;
};

class CTouchDevBase : public CMsgThrower, private ICalcEventSink {
 public:
  static constexpr LPCWSTR kNoSerial = u"SERNONE";
  static constexpr LPCWSTR kDefaultSerial = u"000000000000000";
  static constexpr DWORD kLinkCheckMs = 500;
  static constexpr DWORD kLinkAliveMs = 400;
  static constexpr int kLinkFailuresLost = 3;
  static constexpr DWORD kReenumerationMs = 3000;
  static constexpr int kHidReopenAttempts = 13;
  static constexpr int kWinUsbReopenAttempts = 8;
  static constexpr DWORD kReopenPauseMs = 500;
  static constexpr BYTE kStreamModeCode = '@';
  static constexpr BYTE kLightLineInitCode = 'e';
  // A refused or failed low-level action.
  static constexpr DWORD kRefusalBeepHz = 19000;
  static constexpr DWORD kRefusalBeepMs = 1;
  static void RefusalBeep();

  CTouchDevBase();
  ~CTouchDevBase() override;

  // Every model class supplies the open.
  virtual OpenResult Open() = 0;

  // ---- Open and close ----
  // Connected, or kOpenNoHid when no candidate interface of the model opens.
  OpenResult OpenHid();
  // Connected, or kOpenInitNotDone when the sensor reports its light-line initialisation as not
  // completed.
  OpenResult InitAfterHidOpen();
  void Close();
  bool StartLightLineInit();
  // Connected (completed), kOpenInitNotDone or kOpenNoAnswer.
  OpenResult CheckLightLineInit();

  // ---- HID link wrappers ----
  // false without a link.
  bool SendCommand(const BYTE* packet);
  // The query rule of the link; false without a link or without an echoed answer.
  bool QueryParam(BYTE* out, BYTE code, int page, int camera, int sub);
  WORD GetVendorId() const;
  WORD GetProductId() const;
  WORD GetFirmwareVersion() const;
  WORD GetFirmwareMajor() const;
  WORD GetFirmwareMinor() const;
  bool HasHidLink() const { return m_link != nullptr; }
  CHidLink* GetHidLink() const { return m_link.get(); }

  // ---- WinUSB pipe and frames ----
  // Connected (also when a pipe is already open) or kOpenNoWinUsb.
  OpenResult OpenWinUsb(const GUID* guid);
  bool HasWinUsbPipe() const { return m_pipe != nullptr; }
  // The pipe's read; false without a pipe.
  bool ReadBulk(BYTE* buffer, DWORD& length);
  void SplitWavePacket2(const BYTE* frame, BYTE* line0, BYTE* line1) const;
  void SplitWavePacket4(const BYTE* frame, DWORD received, BYTE* const lines[kMaxCameras]) const;

  // ---- Poll, link check and streaming switch ----
  void OnPollTimer();
  bool CheckLink();
  bool RequestLevelMonitor();
  // Connected when done, kOpenNoWinUsb (pipe not opened) or kOpenNoHid (HID link not reopened).
  OpenResult SetWinUsbMode(int on);
  int GetLinkFailures() const { return m_linkFailures; }
  // The link check failed often enough that EBC_DEV_LOST was thrown; the poll does nothing more.
  bool IsLost() const { return m_linkFailures >= kLinkFailuresLost; }
  bool IsBusy() const { return m_busy != 0; }

  // ---- Engine control ----
  void ProcessCalcFrame(const SensorSpec& spec, const BYTE* const live[kMaxCameras],
                        BYTE* const reference[kMaxCameras], const CalcParams& params,
                        const CalibrationData& calibration, const CameraGeom* cameras,
                        const CameraSide* sides, CalcWork& work, LastOutput& last, CalcResult& result);
  void SetCalcState(int state) { m_calcControl.SetCalcState(state); }
  int GetCalcState() const { return m_calcControl.GetCalcState(); }
  void SetEdgeLogic(int mode) { m_calcControl.SetEdgeLogic(mode, *m_pSpec, m_calcWork); }
  int NotifyTouchState(bool noTouch) { return m_calcControl.NotifyTouchState(noTouch); }
  void SetRefTracking(int on) { m_calcControl.SetRefTracking(on); }
  int GetRefTracking() const { return m_calcControl.GetRefTracking(); }
  void ResetReference() { m_calcControl.ResetReference(); }
  int DetectShadowsOnce(ShadowSnapshot& out);
  void CheckReference(const BYTE* const reference[kMaxCameras], const CamCalcParams* cam, int mlvl,
                      int failState);
  const CMouseInjector* GetMouseInjector() const { return m_calcControl.MouseInjector(); }

  // ---- Accessors ----
  // Read the records through DevRecord (device/dev_record.h), which knows each entry's type.
  DevRecordTable* GetRecordTable() { return &m_records; }
  const DevRecordTable* GetRecordTable() const { return &m_records; }
  CalcResult* GetCalcResult() { return &m_calcResult; }
  // The engine's live records; a debug window may change the parameters between frames.
  CalcParams* GetCalcParams() { return m_pCalcParams; }
  CalcWork* GetCalcWork() { return m_pCalcWork; }
  int GetCalcType() const { return m_calcControl.GetCalcType(); }
  void SetCalcTypeId(int type) { m_calcControl.SetCalcType(type); }
  int GetCaptureMode() const { return m_captureMode; }
  bool Is2DMode() const { return m_captureMode == kCapture2DWindow; }
  // The HID serial for people to read (window texts): control characters shown as '?'.
  const CString& GetHidSerial(CString& out) const { return out = CleanDeviceText(m_serial); }
  // The HID serial as the sensor reported it (within CHidLink::kListedSerialChars): what tells two
  // sensors apart where their shown serials match ("\x01" and "?"), for names made from it.
  const CString& GetHidSerialAsRead(CString& out) const { return out = m_serial; }
  const CString& GetModelString(CString& out) const { return out = m_model; }
  int GetParamViewFlag() const { return m_paramViewFlag; }
  int GetAutoOffsetFlag() const { return m_autoOffsetFlag; }
  void SetAutoOffsetFlag() { m_autoOffsetFlag = 1; }
  void SetMouseOutput(int on) { m_calcControl.SetMouseOutput(on); }
  int GetMouseOutput() const { return m_calcControl.GetMouseOutput(); }
  int GetLedOn() const { return m_ledOn; }
  // Only the tuning-wizard build reads the switch.
  void SetPcCalcEnabled(int on) { m_pcCalcEnabled = on != 0 ? 1 : 0; }
  int GetPcCalcEnabled() const { return m_pcCalcEnabled; }
  // Null for a camera outside 0 to camera count - 1.
  BYTE* GetRefBuffer(int camera) const;
  BYTE* GetWaveBuffer(int camera) const;
  // The descriptor in force.
  const SensorSpec* GetSpec() const { return m_pSpec; }
  int GetCameraCount() const { return m_pSpec->cameraCount; }
  // What the model offers beyond its descriptor; ask here, never by the model id.
  const ModelCapabilities& GetCapabilities() const { return m_capabilities; }
  const GUID* GetWinUsbGuid() const { return m_pWinUsbGuid; }
  const FrameSizes* GetFrameSizes() const { return m_pFrameSizes; }
  const ParamLimit* GetParamLimits() const { return m_pParamLimits; }
  const PrmSectionNames& GetSectionNames() const { return m_sectionNames; }
  const LightLineStatus& GetLightLineStatus(int camera) const { return m_lightLineStatus[camera]; }
  const BYTE* GetFrameBuffer() const { return m_frameBuffer.get(); }

  // Throws a cleared event record of this device with the camera (255: all).
  int ThrowDeviceEvent(int eventNumber, int camera = BroadcastEvent::kAllCameras);

  // Parameter access, transfers, flash and files (defined in their own sources)
  // ---- begin ----
  // Parameters. Every camera argument goes through CamIndex first; 255 is common, 254 every camera
  // (SetParamCam only).
  int CamIndex(int camera) const { return camera; }
  // 1 and the model's row (any access); 0 when the model has none.
  int GetParamInfo(int id, ParamLimit& row) const;
  // 1 and the stored value; 0 for a camera outside the device or an id without a stored value.
  int GetParam(int id, int& value, int camera) const;
  // 1 when the request passed the camera, row and range checks (sent or not), else 0.
  int SetParam(const ParamValue& request, int send);
  // SetParam with send; camera 254 sets every camera, stopping at the first refusal.
  int SetParamCam(int value, int id, int camera);
  // level_maxmin_ratio (28, range checked) and vertical_ratio (29, clamped); always sent.
  int SetFloatParam(double value, int id, int camera);
  void SetCaptureMode(int mode, int useStoredWindows);
  void Set2DWindow(int startRow, int rows);
  void UpdateWindowStart(int camera);
  void SetOptionBit(int option, int on);
  void SetLedOffAll(int mask);
  void SetLedOn(int on);
  void SetOffsetCorrectType(int camera, int type);
  void SetOffsetCorrection(int camera, int value, int reflevel, int refpos);
  PeakRecordCheck ValidatePeakRecord(const PeakRecord& record) const;
  void SetPeakRecord(int camera, const PeakRecord& record, int send);
  // cp, p_h, x offset, phy0, a[0] to a[5].
  void GetLensParams(int camera, float out[10]) const;

  // Calibration, lens, light-line and therm transfers.
  void SetUpdateMode(int on);
  void ResetCalibration(int send);
  void SetAngleParams(const CalAngleParam& part, int send);
  void SetPreciseTable(const CalPreciseParam& part, int send);
  void SetBasicTable(const CalBasicParam& part, int send);
  int WriteAngleCalibration(const CalAngleParam& part);
  void WritePreciseCalTable(const CalPreciseParam& part);
  void WriteBasicCalTable(const CalBasicParam& part);
  int QueryTableCell(BYTE out[8], BYTE letter, int column, int row, int sub);
  int ReadAngleCalibration(CalAngleParam& out);
  int ReadPreciseCalTable(CalPreciseParam& out);
  int ReadBasicCalTable(CalBasicParam& out);
  void SetLensParams(int camera, const float lens[10], int send);
  void WriteLensModel(int camera);
  int ReadLensModel(int camera);
  void WriteLightLines(int camera, const PeakRecord& record);
  int ReadLightLines(int* changed);
  void SetThermParams(int camera, WORD type, const WORD p[2], int send);
  void SetThermParamAll(const ThermRecord& record);
  int ReadThermParams(ThermRecord& out);
  int ReadThermValues(ThermRecord& out);
  void SetParamM(BYTE value);

  // Flash pages, serial number and read-back.
  void FlashCommand(int op);
  // The flash write and its status poll; the last status.
  FlashStatus FlashWrite(int pageOp, int silent);
  FlashStatus GetFlashStatus();
  // Ask first (messages 901 and 905), then FlashCommand.
  void LoadFlashPageConfirmed(int op);
  void ClearFlashPageConfirmed(int op);
  int WriteSerialNumber(const char* digits, int length, int flag);
  int ReadSerialNumber(char out[12]);
  int ReadSerialStatus(char out[12], int& status);
  int SendSerialSubCommand();
  void ReadAllParams();

  // Parameter file. A save writes its values into the file's text in memory
  // (plat::ProfileWriteScope) and replaces the file once, whole, when every value is written: a
  // failed save (a full disk, a read-only file or folder), a killed program or a lost power leaves
  // the earlier file or the new one, never a mix.
  // An existing file keeps its text (keys it lacks are added); a new one starts as a skeleton.
  int SaveParamFile(LPCWSTR path);
  // The save itself: keepText keeps the existing file's text, else the file starts afresh.
  // 0, or the message of the failed step (156 not created, 157 not written) with GetLastError set.
  int SaveParamFileBeside(LPCWSTR path, bool keepText);
  // The skeleton into a file opened for writing: 0 for an invalid handle or a failed write, else 1.
  int WriteParamSkeleton(HANDLE file);
  // These three give 0 when the file is missing or any value could not be written; each replaces
  // the file once.
  int WriteParamValues(LPCWSTR path);
  int WriteDeviceInfo(LPCWSTR path);
  int WriteCalibration(LPCWSTR path);
  int LoadParamFile(LPCWSTR path, int send);
  int LoadCalibration(LPCWSTR path, int send);
  int LoadLensParams(LPCWSTR path);
  // The file dialogs with their messages. Saving over a chosen file starts it afresh.
  void SaveParamFileDlg();
  void LoadParamFileDlg();

  // Settings file.
  int LoadCalibDataGen(LPCWSTR settingsPath);
  void SaveLightLinesToIni(int camera, const PeakRecord& record);

 private:
  const ParamLimit* FindParamLimit(int id) const;
  bool IsUsableParam(int id) const;
  bool IsDeviceCamera(int camera) const { return camera >= 0 && camera < m_pSpec->cameraCount; }
  bool HasFourLightLinePoints() const { return m_pSpec->lightLinePoints == 4; }
  void SendWindowCommand(const WORD startRows[kMaxCameras], WORD rows);
  void SendStoredWindows();
  // The records a parameter of the camera (kCameraCommon: of the whole sensor) lands in; const
  // records from a const device.
  template <class Self>
  static auto ParamRecordsOf(Self& self, int camera) {
    BasicParamRecords<std::is_const_v<Self>> records{};
    records.device = &self.m_devParams;
    records.calc = &self.m_calcParams;
    records.levels = &self.m_levelLimits;
    if (self.IsDeviceCamera(camera)) {
      records.camera = &self.m_camParams[camera];
      records.cameraCalc = &self.m_calcParams.cam[camera];
      records.correction = &self.m_offsetCorrection[camera];
    }
    return records;
  }
  // Stores a value that passed its checks; a far-edge camera ratio also places those cameras.
  void StoreParam(const ParamRow& param, int camera, double value);
  void SendParam(const ParamRow& param, int camera, double value);
  // Asks the sensor for the parameters of the scope its limit rows make usable.
  void ReadBackParams(ParamScope scope, int camera);
  void ReadBackOffsetCorrection(int camera);
  // The keys this device writes for the rows of the places, in file order, with their values; a
  // camera's keys carry its prefix.
  std::vector<ParamFileEntry> ParamFileEntries(std::initializer_list<FilePlace> places, int camera) const;
  // The skeleton's bytes: comment header, sections and empty keys, CR LF ended lines in UTF-8.
  std::string ParamSkeleton() const;
  // The values of the parameter file written into it, without looking whether it exists (a save
  // may start it from the skeleton in memory): 0 with the last error at the first value that could
  // not be written, else 1.
  int FillParamValues(LPCWSTR path);
  int FillDeviceInfo(LPCWSTR path);
  int FillCalibration(LPCWSTR path);
  int WriteCameraParamValues(LPCWSTR path, int camera);
  void LoadCameraGroup(LPCWSTR path, int camera, int send);
  void LoadPeakRecord(LPCWSTR path, int camera, int send);
  void LoadOffsetCorrection(LPCWSTR path, int camera);
  void LoadTherm(LPCWSTR path);

 public:
  // ---- end ----

 protected:
  // The model constructor's part: tables, descriptor, defaults and section names of the model.
  void InitModel(const SensorModelTable& model);
  // The model-4 class turns into model 6 after opening: descriptor, limits and capabilities.
  void UseModelVariant(const SensorModelTable& model);

 private:
  void ThrowCalcEvent(CalcEvent event) override;
  void AllocateBuffers();
  void FreeBuffers();
  // Into the given per-camera buffers by the model's line layout.
  void SplitFrame(const BYTE* frame, DWORD received, BYTE* const lines[kMaxCameras]) const;
  void HandleLineFrame(DWORD received);
  void HandleReferenceFrame(DWORD received);
  void DeleteLinks();

 protected:
  // Engine blocks; the two further pointers stay null.
  CalcParams* m_pCalcParams = nullptr;
  CalcWork* m_pCalcWork = nullptr;
  void* m_pEngineSpare[2] = {nullptr, nullptr};

  DevRecordTable m_records{};

  const GUID* m_pWinUsbGuid = nullptr;
  const HidCandidate* m_pCandidates[kMaxHidCandidates] = {};
  const FrameSizes* m_pFrameSizes = nullptr;
  const ParamLimit* m_pParamLimits = nullptr;

  std::unique_ptr<BYTE[]> m_frameBuffer;
  std::unique_ptr<BYTE[]> m_waveBuffer[kMaxCameras];
  std::unique_ptr<BYTE[]> m_refBuffer[kMaxCameras];

  SensorSpec m_spec{};
  SensorSpec* m_pSpec = &m_spec;
  ModelCapabilities m_capabilities{};

  CCalcControl m_calcControl;

  CameraCaptureParams m_camParams[kMaxCameras]{};
  DeviceCaptureParams m_devParams{};
  CalcParams m_calcParams{};
  ThermRecord m_therm{};
  CalcWork m_calcWork{};
  CalcResult m_calcResult{};
  LastOutput m_lastOutput{};
  CalibrationData m_calibration{};
  CalibDefaults m_calibDefaults{};
  CalibGenState m_calibGen{};
  LightLineStatus m_lightLineStatus[kMaxCameras]{};
  int m_captureMode = kCaptureIdle;
  OffsetCorrection m_offsetCorrection[kMaxCameras]{};
  LevelLimits m_levelLimits{};
  BYTE m_cameraFlags[kMaxCameras] = {};
  PrmSectionNames m_sectionNames{};
  CameraGeom m_cameraGeom[kMaxCameras]{};
  CameraSide m_cameraSide[kMaxCameras]{};

  std::unique_ptr<CWinUsbPipe> m_pipe;
  std::unique_ptr<CHidLink> m_link;

  int m_paramViewFlag = 0;
  int m_busy = 0;
  int m_linkFailures = 0;
  int m_autoOffsetFlag = 0;
  int m_pcCalcEnabled = 1;
  CStopWatch m_linkCheckClock;
  int m_ledOn = 1;
  BYTE m_ledOffBits = 0;
  CString m_serial;  // as read
  CString m_model;
};
