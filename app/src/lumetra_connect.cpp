// The monitor window's connect search: every model in a fixed order, a few passes, and the log's
// texts (each model's own stand in its model table). The waits: none between tries, 100 ms after a pass
// without a sensor, 500 ms once a sensor answered that it is still initialising; the last pass waits too.
// A sensor plugged in that the user may not open is named in the log, with its fix, in place of the
// text that no sensor is found.
#include <array>

#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "app/refused_sensor_message.h"
#include "device/model_tables.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "res/lumetra_ids.h"

namespace {

// The order the search tries the models in.
constexpr std::array<int, 8> kSearchOrder = {5, 4, 6, 8, 7, 3, 1, 2};

constexpr UINT kTextInitialising = 107;
constexpr UINT kTextNoSensor = 108;
constexpr LPCWSTR kTextUndefinedSensor = u"ERR: an undefined sensor is connected.";

// The model's texts in the log; null for an id no table has.
const ModelCapabilities* FindModelTexts(int modelId) {
  const SensorModelTable* table = FindModelTable(modelId);
  return table ? &table->capabilities : nullptr;
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The log's lines after a search without a sensor.
void LogNoSensor(CLumetraDlg& window, bool initialising) {
  std::vector<CString> refused;
  if (!initialising)
    if (CWnd* log = window.GetDlgItem(res::lumetra::kLogList)) refused = RefusedSensorLines(*log);
  if (refused.empty()) {
    window.AddLog(LoadText(initialising ? kTextInitialising : kTextNoSensor));
    return;
  }
  for (const CString& line : refused) window.AddLog(line);
}

DeviceSearch MonitorSearch() {
  DeviceSearch search;
  search.modelIds = kSearchOrder;
  search.make = CreateTouchDevice;
  search.passes = CLumetraDlg::kConnectPasses;
  search.afterPassMs = CLumetraDlg::kPassPauseMs;
  search.afterInitialisingPassMs = CLumetraDlg::kInitialisingPauseMs;
  return search;
}

}  // namespace

void CLumetraDlg::ConnectSensor(int openAdjust) {
  if (m_device) {
    const ModelCapabilities* texts = FindModelTexts(m_modelId);
    AddLog(texts ? LoadText(texts->alreadyConnectedText) : CString(kTextUndefinedSensor));
    return;
  }
  EnableWindow(FALSE);
  BeginWaitCursor();

  const DeviceSearchResult found = m_device.Connect(MonitorSearch());
  if (!m_device) {
    LogNoSensor(*this, found.initialising);
  } else {
    m_modelId = m_device->GetSpec()->modelId;
    m_device.StartPolling();
    AddLog(LoadText(FindModelTexts(found.modelId)->connectedText));
    if (openAdjust)
      PostToMain(WM_HUB_OPEN_SENSOR_ADJUST, reinterpret_cast<WPARAM>(m_device.get()), openAdjust);
  }
  EnableWindow(TRUE);
  EndWaitCursor();
}
