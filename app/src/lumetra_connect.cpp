// The monitor window's connect search: every model in a fixed order, a few passes, and the texts
// the log shows for each model.
#include <array>

#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "win/time.h"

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

constexpr UINT kTextUndefinedError = 102;
constexpr UINT kTextInitialising = 107;
constexpr UINT kTextNoSensor = 108;
constexpr UINT kTextNoWinUsb = 125;
constexpr UINT kTextNoHid = 126;
constexpr UINT kTextInitNotDone = 127;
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

}  // namespace

void CLumetraDlg::ConnectSensor(int openAdjust) {
  if (m_device) {
    const ModelTexts* texts = FindModelTexts(m_modelId);
    AddLog(texts ? LoadText(texts->alreadyConnected) : CString(kTextUndefinedSensor));
    return;
  }
  EnableWindow(FALSE);
  BeginWaitCursor();

  bool initialising = false;
  CString connectedText;
  for (int pass = 0; pass < kConnectPasses && !m_device; ++pass) {
    for (int modelId : kSearchOrder) {
      std::unique_ptr<CTouchDevBase> device;
      CString text;
      const OpenResult result = TryConnectModel(modelId, device, text);
      if (result == kOpenConnected) {
        m_device = std::move(device);
        m_modelId = m_device->GetSpec()->modelId;
        SetTimer(kPollTimer, kPollMs, nullptr);
        initialising = false;
        connectedText = text;
        break;
      }
      if (result == kOpenInitNotDone) initialising = true;
    }
    if (!m_device) Sleep(initialising ? kInitialisingPauseMs : kPassPauseMs);
  }

  if (!m_device) {
    AddLog(LoadText(initialising ? kTextInitialising : kTextNoSensor));
  } else {
    AddLog(connectedText);
    if (openAdjust)
      PostToMain(WM_HUB_OPEN_SENSOR_ADJUST, reinterpret_cast<WPARAM>(m_device.get()), openAdjust);
  }
  EnableWindow(TRUE);
  EndWaitCursor();
}

OpenResult CLumetraDlg::TryConnectModel(int modelId, std::unique_ptr<CTouchDevBase>& device, CString& text) {
  const ModelTexts* texts = FindModelTexts(modelId);
  if (modelId < 1 || modelId > 8 || !texts) return kOpenNoModel;
  device.reset();
  std::unique_ptr<CTouchDevBase> candidate = CreateTouchDevice(modelId);
  text = LoadText(texts->connected);
  const OpenResult result = candidate->Open();
  if (result == kOpenNoWinUsb) {
    text = LoadText(kTextNoWinUsb);
  } else if (result == kOpenNoHid) {
    text = LoadText(kTextNoHid);
  } else if (result == kOpenInitNotDone) {
    text = LoadText(kTextInitNotDone);
  } else if (result != kOpenConnected) {
    text = LoadText(kTextUndefinedError);
  }
  if (result == kOpenConnected) device = std::move(candidate);
  return result;
}
