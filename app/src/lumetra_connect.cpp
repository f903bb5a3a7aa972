// The monitor window's connect search: every model in a fixed order, a few passes, and the texts
// the log shows for each model. The waits: none between tries, 100 ms after a pass without a
// sensor, 500 ms once a sensor answered that it is still initialising; the last pass waits too.
#include <array>

#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"

namespace {

struct ModelTexts {
  int modelId;
  UINT alreadyConnected;
  UINT connected;
};

// Searched in this order.
constexpr std::array<ModelTexts, 8> kModelTexts = {{
    {4, 122, 123},
    {3, 120, 121},
    {1, 113, 110},
    {2, 114, 112},
    {5, 103, 104},
    {6, 122, 123},
    {7, 187, 186},
    {8, 188, 189},
}};

// The order the search tries the models in.
constexpr std::array<int, 8> kSearchOrder = {5, 4, 6, 8, 7, 3, 1, 2};

constexpr UINT kTextInitialising = 107;
constexpr UINT kTextNoSensor = 108;
constexpr LPCWSTR kTextUndefinedSensor = u"ERR: an undefined sensor is connected.";

const ModelTexts* FindModelTexts(int modelId) {
  for (const ModelTexts& row : kModelTexts)
    if (row.modelId == modelId) return &row;
  return nullptr;
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

DeviceSearch MonitorSearch() {
  DeviceSearch search;
  search.modelIds = kSearchOrder;
  search.make = [](int modelId) { return FindModelTexts(modelId) ? CreateTouchDevice(modelId) : nullptr; };
  search.passes = CLumetraDlg::kConnectPasses;
  search.afterPassMs = CLumetraDlg::kPassPauseMs;
  search.afterInitialisingPassMs = CLumetraDlg::kInitialisingPauseMs;
  return search;
}

}  // namespace

void CLumetraDlg::ConnectSensor(int openAdjust) {
  if (m_device) {
    const ModelTexts* texts = FindModelTexts(m_modelId);
    AddLog(texts ? LoadText(texts->alreadyConnected) : CString(kTextUndefinedSensor));
    return;
  }
  EnableWindow(FALSE);
  BeginWaitCursor();

  const DeviceSearchResult found = m_device.Connect(MonitorSearch());
  if (!m_device) {
    AddLog(LoadText(found.initialising ? kTextInitialising : kTextNoSensor));
  } else {
    m_modelId = m_device->GetSpec()->modelId;
    m_device.StartPolling();
    AddLog(LoadText(FindModelTexts(found.modelId)->connected));
    if (openAdjust)
      PostToMain(WM_HUB_OPEN_SENSOR_ADJUST, reinterpret_cast<WPARAM>(m_device.get()), openAdjust);
  }
  EnableWindow(TRUE);
  EndWaitCursor();
}
