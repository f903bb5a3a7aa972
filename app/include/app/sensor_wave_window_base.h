#pragma once

// What the waveform window and the four-camera waveform window share: the control row (display
// mode, 2D images, LED off, stop, level tracking), the title and info line, the remembered
// top-left corner, the capture-mode and LED handling and the 200 ms and 700 ms timers. The two
// windows differ only in the panels they hold and how they place them.
#include "app/window_not_placed.h"
#include "device/events.h"
#include "device/model_tables.h"
#include "engine/sensor_spec.h"
#include "res/sensor_wave_window_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

class CSensorWaveWindowBase : public CDialog, public CMsgThrower {
 public:
  static constexpr int kNoSavedPos = kWindowNotPlaced;

  static constexpr UINT_PTR kStateTimer = 1;
  static constexpr UINT kStateMs = 200;
  static constexpr UINT_PTR kLevelMonitorTimer = 2;
  static constexpr UINT kLevelMonitorMs = 700;
  static constexpr int kPanelTop = 80;
  static constexpr int kPanelLeft = 8;
  static constexpr int kPanelGap = 8;
  // Panels top to bottom: L, R, C, D.
  static constexpr int kCameraOrder[4] = {1, 0, 2, 3};

  ~CSensorWaveWindowBase() override;

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  CTouchDevBase* GetDevice() const { return m_device; }
  CSize GetFullWindowSize() const { return m_fullSize; }

 protected:
  // `savedPos` is the class's process-wide top-left pair, `defaultPos` where it opens the first time.
  CSensorWaveWindowBase(UINT templateId, CTouchDevBase* device, CWnd* parent, POINT& savedPos,
                        POINT defaultPos);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

  // The window's own part of the layout; returns the client size with every panel shown.
  virtual CSize CreatePanels() = 0;
  virtual void SetPanelsWaveMode(int mode) = 0;
  virtual void SetPanelsStop(int halt) = 0;
  // The 2D state the controls show has changed.
  virtual void On2DStateChanged() {}
  virtual void OnAllLineImage() {}
  // The hub messages that ask for this window's deletion.
  virtual void PostCloseRequest() = 0;
  // The control row's stop box: its text and place (the waveform window leaves the template's).
  virtual void PlaceStopBox() {}
  // Whether the automatic offset box is offered; the base window has none.
  virtual void PlaceAutoOffsetBox() {}
  // "LED OFF" has switched the light lines.
  virtual void OnLedSwitched() {}

  // "LED OFF" ticked: Raw and Shadow stay disabled until it is cleared.
  void EnableModeRadios(BOOL enable);
  int CameraCount() const { return m_spec.cameraCount; }

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  ModelCapabilities m_capabilities{};
  CSize m_fullSize;
  CFont m_infoFont;
  int m_mode = 0;
  int m_2dImages = 0;
  int m_ledOff = 0;
  int m_stop = 0;
  int m_levelSimulation = 0;
  int m_levelMonitoring = 0;

 private:
  void PlaceControlRow();
  void SetTitle();
  void SetInfoLine();
  void OnModeChanged();
  void On2DImages();
  void OnLedOff();
  void OnLevelSimulation();
  void OnLevelMonitoring();
  void Follow2DState();
  void ReadControls() { UpdateData(TRUE); }

  POINT& m_savedPos;
  POINT m_defaultPos;
};
