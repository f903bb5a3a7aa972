#pragma once

// What every parameter page shares: the device, the copy of its descriptor, the camera (255 on
// the sensor-wide pages), the place the parameter window gives it, and the rows of edit, spin and
// label that show a parameter by its model limit row: hidden unless the row exists with access 2
// (read-only) or 3 (editable). Apply checks the rows against their limits and sends them only
// when every value is in range.
#include <vector>

#include "device/events.h"
#include "device/param_types.h"
#include "engine/sensor_spec.h"
#include "win/controls.h"
#include "win/cstring.h"
#include "win/dialog.h"

class CTouchDevBase;

class CParamPage : public CDialog, public CMsgThrower {
 public:
  // One edit row (or a check row: `check`, the box in `edit`); `value` is the bound value.
  struct Row {
    Row(int paramId, int editId, int spinId, int labelId, UINT messageId, bool checkRow = false)
        : id(paramId), edit(editId), spin(spinId), label(labelId), message(messageId), check(checkRow) {}

    int id;                 // the parameter id whose limit row decides the row
    int edit, spin, label;  // control ids
    UINT message;           // the range message (string id), 0 for rows checked elsewhere
    bool check = false;
    int value = 0;
    ParamLimit limit{};
    bool shown = false;
    CString messageText;
  };

  ~CParamPage() override;

  CSize GetSize() const { return CSize(m_width, m_height); }
  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  BOOL OnInitDialog() override;
  // Forgets the device when it closes or is lost (its owner deletes it soon after, possibly while
  // a message box of this page waits), then passes every event to OnPageEvent.
  void OnBroadcast(int eventNumber, BroadcastEvent* record) final;
  void OnOK() override {}
  void OnCancel() override {}

  int GetCamera() const { return m_camera; }
  const Row& GetRow(int index) const { return m_rows[index]; }

 protected:
  CParamPage(UINT templateId, CTouchDevBase* device, int camera, CWnd* parent, int width, int height);

  void DoDataExchange(CDataExchange* dx) override;
  virtual void LayoutControls() = 0;
  virtual void LoadFromDevice() = 0;
  // The events the page reloads on; called only while it still has its device.
  virtual void OnPageEvent(int eventNumber, BroadcastEvent* record) = 0;

  // The row shows when its limit row exists with access 2 or 3; `row` gets it when it exists.
  bool IsShownParam(int id, ParamLimit* row = nullptr) const;
  // Places the edit, spin and label of a row at y (or hides them) and returns the next row's y.
  int LayoutRow(Row& row, int y, int labelWidth);
  // The title with the camera's name at (8, 8).
  void LayoutTitle();
  // The Apply button and the "Update Configuration File" box of the given size (hidden on every
  // model).
  void LayoutApply(int applyId, CSize configBox = CSize(160, 15));

  // The common Apply: range-checks `checked` (row indices, in order), then sets `sent` when every
  // value passed. Refused values go back to what they were and nothing is sent.
  void ApplyRows(const std::vector<int>& checked, const std::vector<int>& sent);
  // Reads the controls into the bound values; on failure the checked rows get their values back.
  bool ReadControls(const std::vector<int>& restore);
  // Shows the message of each checked row out of range and puts its value back; false when any.
  bool CheckRanges(const std::vector<int>& checked, const std::vector<int>& remembered);
  std::vector<int> RowValues() const;

  // Reload: LoadFromDevice and the values into the controls.
  void Reload();
  // The event names this page's device (and, on per-camera pages, its camera).
  bool IsForThisPage(const BroadcastEvent* record) const;

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_camera;
  int m_x = 0;
  int m_y = 0;
  int m_width;
  int m_height;
  int m_configFlag = 0;
  std::vector<Row> m_rows;
};
