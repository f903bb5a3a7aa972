#pragma once

// The 2D line image window (hub slot 1): the full 2D images of cameras L and R one above the
// other, scaled to fit the monitor, with a grid per image and two exports: "Capture" (the window
// as a BMP plus the CSV dump of both images) and the segment output (the same dump as SEGOUT_).
// Rows are stored by their 1-based row number; row number 1 is the bottom line of the picture.
#include <memory>

#include "app/owner_painted_control.h"
#include "app/view_2d_ctl.h"
#include "device/buffer_2d.h"
#include "device/dev_records.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/img_view_2d_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

class C2DImgViewDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::img_view_2d::kTemplate;
  static constexpr UINT_PTR kRepaintTimer = 1;
  static constexpr UINT kRepaintMs = 700;
  static constexpr COLORREF kGridColor = RGB(153, 170, 255);

  C2DImgViewDlg(CTouchDevBase* device, CWnd* parent);
  ~C2DImgViewDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  // The scale step of the layout: the image size for pixels x rows on a monitor monitorWidth wide.
  static SIZE FitImage(int pixels, int rows, int monitorWidth);

  SIZE GetDisplaySize() const { return {m_displayWidth, m_displayHeight}; }
  bool IsReady() const { return m_ready != 0; }
  bool IsGridShown(int camera) const { return m_gridShown[camera] != 0; }
  const C2DBuffer& GetImage(int camera) const { return m_images[camera]; }

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void Layout();
  void CreateImages();
  void FreeImages();
  void StoreRow(int camera, int rowNumber, const BYTE* data);
  void DrawGrid(int camera);
  void PaintCamera(int camera);
  void ResetView();
  void Capture();
  void SegmentOutput();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  C2DBuffer m_images[kMaxCameras];
  C2DBuffer* m_imagePointers[kMaxCameras] = {};
  // The image statics repaint from their painters, so a repaint of the window (a dialog closing
  // over it) does not wipe the images until the next row arrives, nor leave a capture without them.
  COwnerPaintedControl m_imageControls[kMaxCameras];
  std::unique_ptr<C2DViewCtl> m_painters[kMaxCameras];
  BYTE m_ready = 0;
  BYTE m_dirty = 0;
  int m_displayWidth = 0;
  int m_displayHeight = 0;
  int m_gridShown[kMaxCameras] = {};
  CPen m_gridPen;
};
