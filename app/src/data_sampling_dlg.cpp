/*
 * A translucent, topmost dialog that collects up to kMaxSamples calculation results from a device
 * and writes them to two files. OnBroadcast copies each finished calculation into a ring slot and
 * posts only the slot number. WindowProc then evaluates that slot from the message queue and keeps
 * the newest valid sample together with its time stamp. The capture button appends that sample
 * only while it is fresh. The cancel, clear and save buttons trim, empty or write the list, and
 * each one sets which buttons are enabled from the resulting count.
 */
#include "app/data_sampling_dlg.h"

#include "app/line_plot_math.h"
#include "device/dev_record.h"
#include "device/log_file_writer.h"
#include "device/touch_dev_base.h"
#include "engine/calc_records.h"
#include "win/controls.h"
#include "win/errors.h"
#include "win/message_box.h"
#include "win/sound.h"

using namespace res::data_sampling;

namespace {

constexpr int kListTextLimit = 25000;
// Opacity applied once the window is topmost; 255, used first, is fully opaque.
constexpr BYTE kTranslucentAlpha = 170;
constexpr int kFourCameras = 4;

// Both saved-file texts take the fixed file's path first, then the dated file's path.
constexpr const char16_t* kSavedText = u"%s\r\n%s\r\n2 file was output. Please check.";
constexpr const char16_t* kSavedTextJapanese = u"%s\r\n%s\r\nの2ファイルが出力されました。ご確認ください。";
constexpr const char16_t* kSaveFailedText = u"The sampling files could not be saved in the program folder.";

}  // namespace

// The ring and the latest valid sample live on the heap. The sensor spec is read only here, so a
// null device leaves m_spec default-constructed.
CDataSamplingDlg::CDataSamplingDlg(CTouchDevBase* device, CWnd* notifyWindow, UINT notifyMessage)
    : CDialog(kTemplateId, notifyWindow),
      m_pDev(device),
      m_pNotify(notifyWindow),
      m_notifyMessage(notifyMessage),
      m_ring(std::make_unique<std::array<PeakPixelDataRL, kRingSize>>()),
      m_latestValid(std::make_unique<StampedSample>()) {
  if (m_pDev) m_spec = DevRecord<DevRecordTable::kSensorSpec>(*m_pDev);
  MapCommand(kButtonCapture, BN_CLICKED, [this] { OnDataCapture(); });
  MapCommand(kButtonCancelLast, BN_CLICKED, [this] { OnCancelLast(); });
  MapCommand(kButtonClearAll, BN_CLICKED, [this] { OnClearAll(); });
  MapCommand(kButtonSave, BN_CLICKED, [this] { OnSaveFile(); });
}

CDataSamplingDlg::~CDataSamplingDlg() {
  DestroyWindow();
  Unsubscribe();
}

BOOL CDataSamplingDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

BOOL CDataSamplingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The label's resource text is kept so that ShowCount can append the count to it on each change.
  GetDlgItemText(kCountLabel, m_countLabel);
  ShowCount();
  m_pList = GetDlgItem(kList);
  if (m_pList) m_pList->SendMessage(EM_LIMITTEXT, kListTextLimit);
  // With no samples yet, only capturing is allowed.
  EnableControl(kButtonClearAll, FALSE);
  EnableControl(kButtonCancelLast, FALSE);
  EnableControl(kButtonSave, FALSE);
  Subscribe();
  // The window is made layered at full opacity, raised to topmost, and only then dimmed to
  // kTranslucentAlpha.
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetLayeredWindowAttributes(0, kTranslucentAlpha, LWA_ALPHA);
  return TRUE;
}

void CDataSamplingDlg::OnCancel() {
  // The dialog does not end itself; closing is reported by posting m_notifyMessage to the notify
  // window, and only while that window still has a handle.
  if (m_pNotify && m_pNotify->GetSafeHwnd()) m_pNotify->PostMessage(m_notifyMessage, 0, 0);
}

void CDataSamplingDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_pDev, record)) return;
  // Its owner deletes a closing or lost device soon, maybe while the save's message box is up.
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) m_pDev = nullptr;
  // A closing or lost device was nulled above and falls out here, so m_pDev is non-null below only
  // for a live device's calculation.
  if (eventNumber != EBC_CALC_DONE) return;
  const CalcWork* work = nullptr;
  // Calculation work records are read only for four or more cameras; with fewer cameras, Fill gets
  // a null work pointer.
  if (m_spec.cameraCount >= kFourCameras) work = &DevRecord<DevRecordTable::kCalcWork>(*m_pDev);
  (*m_ring)[m_ringPos].Fill(*m_pDev->GetCalcResult(), work, m_spec.cameraCount);
  // Only the slot number travels. If kRingSize more frames arrive before the message is handled,
  // the slot is overwritten before it is evaluated.
  PostMessage(WM_SAMPLING_SLOT_READY, static_cast<WPARAM>(m_ringPos), 0);
  // The position wraps: if kRingSize were 8, slot 7 would be followed by slot 0.
  m_ringPos = (m_ringPos + 1) % kRingSize;
}

LRESULT CDataSamplingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SAMPLING_SLOT_READY) {
    EvaluateSample(static_cast<int>(wParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDataSamplingDlg::EvaluateSample(int slot) {
  // A posted slot outside the ring is ignored.
  if (slot < 0 || slot >= kRingSize) return;
  // The slot may already hold a newer frame than the one that posted it; that one counts.
  const PeakPixelDataRL sample = (*m_ring)[slot];
  const SampleVerdict verdict = EvaluateSampleFor(sample, m_spec.cameraCount, m_spec.pixelsPerLine);
  // Only a valid sample replaces the stored one, together with its time stamp, so an invalid frame
  // leaves the earlier valid sample to age under IsFresh.
  if (verdict.valid) m_latestValid->Set(sample);
  SetDlgItemText(kStatusLine, verdict.status);
}

void CDataSamplingDlg::OnDataCapture() {
  // Capture is refused with a beep once the list is full, or when no valid sample arrived within
  // kFreshMs.
  if (SampleCount() >= kMaxSamples || !m_latestValid->IsFresh(kFreshMs)) {
    Beep(kRefusalBeepHz, kRefusalBeepMs);
    return;
  }
  m_samples.Add(m_latestValid->Sample());
  // The same frame cannot be taken twice.
  m_latestValid->Clear();
  ShowCount();
  RefreshList();
  EnableControl(kButtonCancelLast, TRUE);
  EnableControl(kButtonClearAll, TRUE);
  // Saving is enabled only when the list is exactly full.
  if (SampleCount() == kMaxSamples) EnableControl(kButtonSave, TRUE);
}

void CDataSamplingDlg::OnCancelLast() {
  if (SampleCount() == 0) {
    Beep(kRefusalBeepHz, kRefusalBeepMs);
    return;
  }
  m_samples.RemoveAt(SampleCount() - 1);
  ShowCount();
  RefreshList();
  if (SampleCount() == 0) {
    EnableControl(kButtonCancelLast, FALSE);
    EnableControl(kButtonClearAll, FALSE);
  }
  // Removing any sample leaves the list short of kMaxSamples, so saving is disabled whatever
  // remains.
  EnableControl(kButtonSave, FALSE);
}

void CDataSamplingDlg::OnClearAll() {
  if (SampleCount() == 0) {
    Beep(kRefusalBeepHz, kRefusalBeepMs);
    return;
  }
  ClearSamples();
}

// Used both by the clear button and after a successful save.
void CDataSamplingDlg::ClearSamples() {
  m_samples.RemoveAll();
  ShowCount();
  RefreshList();
  EnableControl(kButtonClearAll, FALSE);
  EnableControl(kButtonCancelLast, FALSE);
  EnableControl(kButtonSave, FALSE);
}

void CDataSamplingDlg::OnSaveFile() {
  if (SampleCount() == 0) {
    Beep(kRefusalBeepHz, kRefusalBeepMs);
    return;
  }
  // A partial list is still saved, after a warning beep.
  if (SampleCount() < kMaxSamples) Beep(kRefusalBeepHz, kRefusalBeepMs);
  CLogFileWriter dated(u"RES_", u"dat");
  CLogFileWriter fixed(u"RES", u"dat");
  // The first writer builds its name from the RES_ prefix, while SetFixedName makes the second use
  // the plain RES name each time.
  fixed.SetFixedName();
  // A file that cannot be created or written (a full disk) must not cost the samples nor pass for
  // a saved one; no half-written file stays, and the earlier RES.dat stays whole.
  if (dated.Open() && fixed.Open()) {
    const CString header = SampleFileHeader(m_spec.cameraCount);
    dated.Write(0, header);
    fixed.Write(0, header);
    // The loop stops at the first write error on either file, so both files are then discarded
    // below.
    for (INT_PTR i = 0; i < m_samples.GetSize() && !dated.GetWriteError() && !fixed.GetWriteError(); ++i) {
      const CString line = FormatSampleLine(m_samples[i], m_spec.cameraCount);
      dated.Write(0, line);
      fixed.Write(0, line);
    }
  }
  if (dated.GetWriteError() || fixed.GetWriteError()) {
    // When both files failed, the dated file's error is the one shown.
    const DWORD error = dated.GetWriteError() ? dated.GetWriteError() : fixed.GetWriteError();
    dated.Discard();
    fixed.Discard();
    ShowSaveFailure(error);
    return;
  }
  dated.Close();
  fixed.Close();
  // A failure while closing the fixed file is reported, and the samples are kept.
  if (fixed.GetWriteError()) {
    ShowSaveFailure(fixed.GetWriteError());
    return;
  }
  // Samples are cleared only after both files have closed, so a failed save keeps them for another
  // try.
  ClearSamples();

  CString datedPath;
  CString fixedPath;
  dated.GetPath(datedPath);
  fixed.GetPath(fixedPath);
  CString text;
  // The Japanese text is used when the loaded language is JPN.
  text.Format(LoadedLanguage() == u"JPN" ? kSavedTextJapanese : kSavedText, fixedPath, datedPath);
  AfxMessageBox(text, MB_OK);
}

void CDataSamplingDlg::ShowSaveFailure(DWORD error) {
  CString text = kSaveFailedText;
  WCHAR reason[256] = {};
  // The system text for the error code is appended when FormatMessageW finds one; otherwise only
  // the generic line shows.
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                     256, nullptr))
    text += CString(u"\r\n") + reason;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

// For example, the label "Count:" with 3 samples shows "Count: 3".
void CDataSamplingDlg::ShowCount() {
  CString text = m_countLabel;
  text.AppendFormat(u" %d", SampleCount());
  SetDlgItemText(kCountLabel, text);
}

// The whole edit text is rebuilt from every sample, with lines numbered from 1.
void CDataSamplingDlg::RefreshList() {
  CString text;
  for (INT_PTR i = 0; i < m_samples.GetSize(); ++i)
    text += FormatListLine(static_cast<int>(i) + 1, m_samples[i], m_spec.cameraCount);
  if (m_pList) m_pList->SetWindowText(text);
}

void CDataSamplingDlg::EnableControl(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}
