#pragma once

// One camera's 2D image kept in a memory bitmap (pixels per line x image rows) and stretched onto
// a static control. Rows are set pixel by pixel as they arrive; image row 0 is drawn at the
// bottom. It throws and takes no events: the CMsgThrower base only gives it the family's shape.
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "win/cwnd.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

class C2DViewCtl : public CMsgThrower {
 public:
  C2DViewCtl(CTouchDevBase* device, int camera, CWnd* target);
  ~C2DViewCtl() override;
  C2DViewCtl(const C2DViewCtl&) = delete;
  C2DViewCtl& operator=(const C2DViewCtl&) = delete;

  void OnBroadcast(int, BroadcastEvent*) override {}

  void CreateBuffer();
  // Without a bitmap these three do nothing.
  void SetPixel(int row, int column, int value);
  void Paint();
  void Clear();
  void Release();

  bool IsReady() const { return m_ready != 0; }
  int GetCamera() const { return m_camera; }

 private:
  CWnd* m_target;
  SensorSpec m_spec{};
  int m_camera;
  CDC m_memDC;
  CBitmap m_bitmap;
  CBitmap* m_previousBitmap = nullptr;
  int m_ready = 0;
  int m_flipRows = 1;
};
