#pragma once

// The all-lines test's histogram: the image's pixels counted in 16 levels of 16 byte values,
// one row per level (swatch, range, count, percent) under a header row. A row's check box asks
// the image view to highlight the level; a level that empties loses its highlight.
#include <array>
#include <memory>

#include "res/ccm_histogram_ids.h"
#include "res/ccm_histogram_row_ids.h"
#include "tools/ccm_view_common.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CcmHistGramElement : public CDialog, public CcmViewCommon {
 public:
  static constexpr UINT IDD = res::ccm_histogram_row::kTemplate;
  static constexpr int kHeaderIndex = 16;
  static constexpr SIZE kSize{265, 20};

  CcmHistGramElement(int index, CWnd* imageWindow, CWnd* parent);
  ~CcmHistGramElement() override;

  using CDialog::Create;
  BOOL Create(int x, int y, CWnd* parent);
  static SIZE CalcSize() { return kSize; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void SetCount(int count);
  void SetPercent(float percent);
  void Clear();
  void OnBnClickedHighlight();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

 private:
  bool IsHeader() const { return m_index >= kHeaderIndex; }
  void LayoutControls();
  void PostHighlight(int on);

  int m_index;
  COLORREF m_swatchColour;
  COLORREF m_rowColour;
  CWnd* m_imageWindow;
  int m_highlight = 0;
  int m_x = 0;
  int m_y = 0;
  CBrush m_swatchBrush;
  CBrush m_rowBrush;
};

class CcmHistoGramChildDlg : public CDialog, public CcmViewCommon {
 public:
  static constexpr UINT IDD = res::ccm_histogram::kTemplate;
  static constexpr int kLevels = 16;

  CcmHistoGramChildDlg(int imageWidth, int imageHeight, CWnd* imageWindow, CWnd* parent);
  ~CcmHistoGramChildDlg() override;

  using CDialog::Create;
  BOOL Create(int x, int y, CWnd* parent);
  static SIZE CalcSize();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // `image` holds image width x image height bytes.
  void UpdateHistogram(const BYTE* image);
  void ClearCounts();
  CcmHistGramElement* GetRow(int index) const { return m_rows[static_cast<size_t>(index)].get(); }

 protected:
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

 private:
  int m_x = 0;
  int m_y = 0;
  int m_imageWidth;
  int m_imageHeight;
  std::array<std::unique_ptr<CcmHistGramElement>, kLevels + 1> m_rows;
  CWnd* m_imageWindow;
  CBrush m_backgroundBrush;
};
