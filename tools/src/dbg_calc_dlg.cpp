/*
 * Shows the touch device's calculation settings, work state and results as text in two
 * side-by-side edit boxes, the left camera (index 1) on the left and the right camera (index 0) on
 * the right. The page and shadow radios pick what is shown; each page or shadow click, refresh, or
 * EBC_CALC_DONE from the device clears both line arrays, rebuilds them through BuildPage and
 * writes them into the boxes. The result, work and params pointers come from the device at
 * construction, and refresh fetches the result pointer again. The tracking checkbox switches
 * track_interval between 0 and a saved value, which is written back on destruction.
 */
#include "tools/dbg_calc_dlg.h"

#include <string>

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"
#include "win/window.h"

using namespace res::dbg_calc;

namespace {

// The left camera is index 1 and the right camera index 0 in every two-camera array read here.
constexpr int kLeftCamera = 1;
constexpr int kRightCamera = 0;
// Angles are Q22 fixed point: 4194304 reads as 1.0 and 2097152 as 0.5.
constexpr double kQ22 = 1.0 / 4194304.0;
constexpr const char16_t* kNewLine = u"\r\n";
constexpr const char16_t* kSeparator = u"--------------\r\n";

template <class... Args>
CString Line(const char16_t* format, const Args&... args) {
  CString text;
  text.Format(format, args...);
  return text;
}

// "<name>L[k] : value" and "<name>R[k] : value" for one integer field of both cameras.
CString SideLine(const std::u16string& name, char16_t side, int index, int value) {
  // E.g. name "zero", side 'L', index 2 and value 5 give "zeroL[2] : 5 \r\n".
  return Line((name + side + u"[%d] : %d \r\n").c_str(), index, value);
}

CString SideAngle(const std::u16string& name, char16_t side, int index, std::int32_t q22) {
  // Same layout as SideLine, but the Q22 value is turned into a double and printed with %f.
  return Line((name + side + u"[%d] : %f \r\n").c_str(), index, q22 * kQ22);
}

}  // namespace

// m_device is dereferenced at once, so a device is required; the tracking checkbox starts checked
// when the current interval is nonzero.
CDbgCalcDlg::CDbgCalcDlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  m_spec = *m_device->GetSpec();
  m_result = m_device->GetCalcResult();
  m_work = m_device->GetCalcWork();
  m_params = m_device->GetCalcParams();
  m_savedTrackInterval = m_params->track_interval;
  m_trackingOn = m_savedTrackInterval != 0 ? 1 : 0;
  // Every page and shadow radio goes to the same handler, which reads the radios and rebuilds the
  // page.
  for (int k = 0; k < kPageCount; ++k) MapCommand(kFirstPage + k, BN_CLICKED, [this] { OnPageOrShadow(); });
  for (int k = 0; k < kShadowChoices; ++k)
    MapCommand(kFirstShadow + k, BN_CLICKED, [this] { OnPageOrShadow(); });
  MapCommand(kRefresh, BN_CLICKED, [this] { OnRefresh(); });
  MapCommand(kTracking, BN_CLICKED, [this] { OnTracking(); });
  MapCommand(kParamM, BN_CLICKED, [this] { OnParamM(); });
  MapCommand(kSetCapture, BN_CLICKED, [this] { OnSetCaptureMode(); });
  MapCommand(kLevelMonitor, BN_CLICKED, [this] { OnLevelMonitor(); });
}

CDbgCalcDlg::~CDbgCalcDlg() {
  RestoreCalcParam();
  Unsubscribe();
  DestroyWindow();
}

BOOL CDbgCalcDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CDbgCalcDlg::RestoreCalcParam() {
  m_leftLines.RemoveAll();
  m_rightLines.RemoveAll();
  // Writes back the interval in force before tracking was last turned off, or the starting one if
  // it never was.
  m_params->track_interval = m_savedTrackInterval;
}

void CDbgCalcDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLeftEdit, m_leftEdit);
  DDX_Control(dx, kRightEdit, m_rightEdit);
  DDX_Radio(dx, kFirstPage, m_page);
  DDX_Radio(dx, kFirstShadow, m_shadowIndex);
  DDX_Check(dx, kRefresh, m_refresh);
  DDX_Check(dx, kTracking, m_trackingOn);
  DDX_Radio(dx, kFirstCapture, m_captureChoice);
  DDX_Check(dx, kParamM, m_paramM);
}

BOOL CDbgCalcDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Subscribe();
  return TRUE;
}

void CDbgCalcDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_CALC_DEBUG, 0, 0);
}

void CDbgCalcDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  // Closing only posts WM_CLOSE; the page is not rebuilt.
  if (eventNumber == EBC_DEV_CLOSING) {
    PostMessage(WM_CLOSE);
  } else if (eventNumber == EBC_CALC_DONE) {
    DumpCalcState();
  }
}

void CDbgCalcDlg::OnPageOrShadow() {
  UpdateData(TRUE);
  DumpCalcState();
}

void CDbgCalcDlg::OnRefresh() {
  UpdateData(TRUE);
  // The result pointer is fetched again so the page reads the device's current result.
  m_result = m_device->GetCalcResult();
  DumpCalcState();
}

// Unchecking saves the current interval and sets 0; checking writes the saved one back, e.g. 5
// becomes 0 and then 5 again.
void CDbgCalcDlg::OnTracking() {
  UpdateData(TRUE);
  if (m_trackingOn) {
    m_params->track_interval = m_savedTrackInterval;
  } else {
    m_savedTrackInterval = m_params->track_interval;
    m_params->track_interval = 0;
  }
}

void CDbgCalcDlg::OnParamM() {
  UpdateData(TRUE);
  // Any nonzero checkbox value is sent as 1.
  m_device->SetParamM(static_cast<BYTE>(m_paramM != 0 ? 1 : 0));
}

void CDbgCalcDlg::OnSetCaptureMode() {
  UpdateData(TRUE);
  // Choices 1 to 4 go to the device as they are; any other choice is sent as mode 0.
  const int mode = m_captureChoice >= 1 && m_captureChoice <= 4 ? m_captureChoice : 0;
  m_device->SetCaptureMode(mode, 1);
}

void CDbgCalcDlg::OnLevelMonitor() {
  UpdateData(TRUE);
  m_device->RequestLevelMonitor();
}

// The controls are read before building, and the final UpdateData(FALSE) pushes the members back
// into the controls.
void CDbgCalcDlg::DumpCalcState() {
  m_leftLines.RemoveAll();
  m_rightLines.RemoveAll();
  UpdateData(TRUE);
  BuildPage();
  ShowLines(m_leftEdit, m_leftLines);
  ShowLines(m_rightEdit, m_rightLines);
  UpdateData(FALSE);
}

void CDbgCalcDlg::ShowLines(CEdit& edit, const CStringArray& lines) {
  CString text;
  for (INT_PTR k = 0; k < lines.GetSize(); ++k) text += lines[k];
  // The whole text goes, so each frame's page starts from an empty box.
  edit.SetWindowText(u"");
  edit.SetSel(0, 0);
  edit.ReplaceSel(text.GetString());
}

// The right box gets an empty line for each left-only line, so line k on the left stays beside
// line k on the right.
void CDbgCalcDlg::AddLeft(const CString& line) {
  m_leftLines.Add(line);
  m_rightLines.Add(CString(kNewLine));
}

void CDbgCalcDlg::AddPair(const CString& left, const CString& right) {
  m_leftLines.Add(left);
  m_rightLines.Add(right);
}

void CDbgCalcDlg::AddSeparator() {
  AddPair(CString(kSeparator), CString(kSeparator));
}

// Pages 2 and 6 share one layout, over the work shadows and the result shadows; a page outside
// 0..8 leaves both boxes empty.
void CDbgCalcDlg::BuildPage() {
  switch (m_page) {
    case 0:
      BuildSettingsPage();
      break;
    case 1:
      BuildFilterPage();
      break;
    case 2:
      BuildShadowPage(m_work->shadows);
      break;
    case 3:
      BuildResultStatePage();
      break;
    case 4:
      BuildCoordPage(m_result->coord, u"coord");
      break;
    case 5:
      BuildCoordPage(m_result->rawcoord, u"rawcoord");
      break;
    case 6:
      BuildShadowPage(m_result->shadows);
      break;
    case 7:
      BuildAnglePage();
      break;
    case 8:
      BuildCalibratedPage();
      break;
    default:
      break;
  }
}

void CDbgCalcDlg::BuildSettingsPage() {
  const CalcWork& w = *m_work;
  AddLeft(Line(u"transition_wait : %d \r\n", w.transition_wait));
  AddLeft(Line(u"dual_transition_wait : %d \r\n", w.dual_transition_wait));
  AddLeft(Line(u"minpix : %d \r\n", w.minpix));
  AddLeft(Line(u"minspace : %d \r\n", w.minspace));
  AddLeft(Line(u"thresh_compat : %d \r\n", w.thresh_compat));
  AddLeft(Line(u"CheckRefMaxShadow : %d \r\n", w.CheckRefMaxShadow));
  AddLeft(Line(u"edge_mode_shadow_compat : %d \r\n", w.edge_mode_shadow_compat));
  AddLeft(Line(u"AngleOutput : %d \r\n", w.AngleOutput));
  AddPair(Line(u"scntCamL : %d \r\n", int{w.scntCam[kLeftCamera]}),
          Line(u"scntCamR : %d \r\n", int{w.scntCam[kRightCamera]}));
  AddPair(Line(u"scnt_oldL : %d \r\n", int{w.scnt_old[kLeftCamera]}),
          Line(u"scnt_oldR : %d \r\n", int{w.scnt_old[kRightCamera]}));
  AddLeft(Line(u"scnt_hold : %d \r\n", int{w.scnt_hold}));
  AddLeft(Line(u"t_flg : %d \r\n", int{w.t_flg}));
  AddLeft(Line(u"t_hold : %d \r\n", int{w.t_hold}));
  for (int i = 0; i < 2; ++i) {
    AddPair(Line(u"therm_coefL[%d] : %d \r\n", i, int{w.therm_coef[kLeftCamera][i]}),
            Line(u"therm_coefR[%d] : %d \r\n", i, int{w.therm_coef[kRightCamera][i]}));
  }
  AddLeft(Line(u"eEdgeLogic : %d \r\n", w.eEdgeLogic));
}

void CDbgCalcDlg::BuildFilterPage() {
  const SmoothFilter& f = m_work->filter[0];
  AddLeft(Line(u"count : %d \r\n", f.count));
  for (int i = 0; i < kSmoothHistory; ++i) {
    AddPair(Line(u"xsav[%d] : %d \r\n", i, int{f.xsav[i]}), Line(u"ysav[%d] : %d \r\n", i, int{f.ysav[i]}));
  }
  AddLeft(Line(u"xsum : %d \r\n", f.xsum));
  AddLeft(Line(u"ysum : %d \r\n", f.ysum));
  AddLeft(Line(u"j_csts : %d \r\n", static_cast<int>(f.j_csts)));
  AddLeft(Line(u"j_scnt : %d \r\n", int{f.j_scnt}));
}

void CDbgCalcDlg::BuildShadowPage(const ShadowRecord (&shadows)[kCameraSlots][kShadowSlots]) {
  // An index outside 0..kShadowChoices-1 shows shadow 0.
  const int k = m_shadowIndex >= 0 && m_shadowIndex < kShadowChoices ? m_shadowIndex : 0;
  const ShadowRecord& l = shadows[kLeftCamera][k];
  const ShadowRecord& r = shadows[kRightCamera][k];
  const auto pair = [&](const char16_t* name, int left, int right) {
    AddPair(SideLine(name, u'L', k, left), SideLine(name, u'R', k, right));
  };
  pair(u"zero", l.zero, r.zero);
  pair(u"pp", l.pp, r.pp);
  pair(u"ppll", l.ppll, r.ppll);
  pair(u"pplh", l.pplh, r.pplh);
  pair(u"th", l.th, r.th);
  pair(u"wd", l.wd, r.wd);
  pair(u"en1", l.en1, r.en1);
  pair(u"en2", l.en2, r.en2);
  pair(u"ev11", l.ev11, r.ev11);
  pair(u"ev12", l.ev12, r.ev12);
  pair(u"ev21", l.ev21, r.ev21);
  pair(u"ev22", l.ev22, r.ev22);
  pair(u"th2", l.th2, r.th2);
  pair(u"en1ll", l.en1ll, r.en1ll);
  pair(u"en1lh", l.en1lh, r.en1lh);
  pair(u"en2ll", l.en2ll, r.en2ll);
  pair(u"en2lh", l.en2lh, r.en2lh);
  // phi1 and phi2 are Q22 angles, so they go through SideAngle instead of the integer pair lambda.
  AddPair(SideAngle(u"phi1", u'L', k, l.phi1), SideAngle(u"phi1", u'R', k, r.phi1));
  AddPair(SideAngle(u"phi2", u'L', k, l.phi2), SideAngle(u"phi2", u'R', k, r.phi2));
  pair(u"phi1flg", l.phi1flg, r.phi1flg);
  pair(u"phi2flg", l.phi2flg, r.phi2flg);
  AddSeparator();
}

void CDbgCalcDlg::BuildResultStatePage() {
  const CalcResult& c = *m_result;
  AddLeft(Line(u"calc_mode : %d \r\n", c.calc_mode));
  AddLeft(Line(u"csts : %d \r\n", static_cast<int>(c.csts)));
  AddLeft(Line(u"scnt : %d \r\n", int{c.scnt}));
  AddLeft(Line(u"press : %d \r\n", int{c.press}));
  for (int i = 0; i < kTouchSlots; ++i) {
    AddPair(SideLine(u"dataIdx", u'L', i, c.dataIdx[kLeftCamera][i]),
            SideLine(u"dataIdx", u'R', i, c.dataIdx[kRightCamera][i]));
  }
  // Touch ids have no side, so they are left-only lines.
  for (int i = 0; i < kTouchSlots; ++i) AddLeft(Line(u"touch_id[%d] : %d \r\n", i, int{c.touch_id[i]}));
}

void CDbgCalcDlg::BuildCoordPage(const TouchCoord (&coords)[kTouchSlots], const char16_t* name) {
  // The prefix keeps a "%d" for the slot index, e.g. "coord[%d].xc : %d \r\n" for slot i.
  const std::u16string prefix = std::u16string(name) + u"[%d].";
  for (int i = 0; i < kTouchSlots; ++i) {
    AddLeft(Line((prefix + u"xc : %d \r\n").c_str(), i, int{coords[i].xc}));
    AddLeft(Line((prefix + u"yc : %d \r\n").c_str(), i, int{coords[i].yc}));
    AddLeft(Line((prefix + u"wdl : %d \r\n").c_str(), i, int{coords[i].wdl}));
    AddLeft(Line((prefix + u"wdr : %d \r\n").c_str(), i, int{coords[i].wdr}));
    AddSeparator();
  }
}

void CDbgCalcDlg::BuildAnglePage() {
  const CalcResult& c = *m_result;
  AddPair(Line(u"scntCamL : %d \r\n", int{c.scntCam[kLeftCamera]}),
          Line(u"scntCamR : %d \r\n", int{c.scntCam[kRightCamera]}));
  for (int i = 0; i < kShadowSlots; ++i) {
    const PeakAngle& l = c.peak[kLeftCamera][i];
    const PeakAngle& r = c.peak[kRightCamera][i];
    // Each peak angle field is Q22 and is printed as a double.
    AddPair(Line(u"peakL[%d].ang : %f \r\n", i, l.ang * kQ22),
            Line(u"peakR[%d].ang : %f \r\n", i, r.ang * kQ22));
    AddPair(Line(u"peakL[%d].angin : %f \r\n", i, l.angin * kQ22),
            Line(u"peakR[%d].angin : %f \r\n", i, r.angin * kQ22));
    AddPair(Line(u"peakL[%d].angout : %f \r\n", i, l.angout * kQ22),
            Line(u"peakR[%d].angout : %f \r\n", i, r.angout * kQ22));
    AddPair(Line(u"peakL[%d].partial_flg : %d \r\n", i, int{l.partial_flg}),
            Line(u"peakR[%d].partial_flg : %d \r\n", i, int{r.partial_flg}));
    AddPair(Line(u"peakL[%d].peak : %d \r\n", i, int{l.peak}),
            Line(u"peakR[%d].peak : %d \r\n", i, int{r.peak}));
    AddSeparator();
  }
}

void CDbgCalcDlg::BuildCalibratedPage() {
  for (int i = 0; i < kTouchSlots; ++i) {
    const CalibratedTouch& t = m_result->crhi[i];
    AddLeft(Line(u"crhi[%d].hcoord.x : %d \r\n", i, int{t.hcoord.x}));
    AddLeft(Line(u"crhi[%d].hcoord.y : %d \r\n", i, int{t.hcoord.y}));
    AddLeft(Line(u"crhi[%d].swInfo : %d \r\n", i, int{t.swInfo}));
    AddSeparator();
  }
}
