// The calibration screen's calculations: the measured marks to the calculator, the new tables to
// the sensor (keeping what the sensor had, to put it back when the user does not keep them), and
// what the user sees when the calculation fails.
#include <algorithm>
#include <iterator>

#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "tuning/cal_calculator.h"
#include "tuning/cal_screen_dlg.h"

namespace {

// Camera indexes passed to the sensor's lens calls and used to index m_savedLens.
constexpr int kCameraR = 0;
constexpr int kCameraL = 1;
constexpr int kLensPhy0 = 3;  // the angle offset among a camera's ten lens values

CalMargins MarginsOf(const CalibGenState& gen) {
  return {gen.marginX0, gen.marginY0, gen.marginX1, gen.marginY1};
}

// The column and row of an error-list entry.
POINT ErrorNode(UINT entry) {
  return {static_cast<LONG>(entry & 0xFFFF), static_cast<LONG>(entry >> 16)};
}

}  // namespace

struct CCalScreenDlg::CalcOutcome {
  CalCalcResult calc;
  // Columns of the mark layout per column of the listed nodes: the edge path's corner grid has two
  // columns, its right one the layout's last.
  int columnStep = 1;
};

const CalibrationData& CCalScreenDlg::DeviceRecord() const {
  return DevRecord<DevRecordTable::kCalibrationData>(*m_pDev);
}

void CCalScreenDlg::OnCalculate() {
  // Runs only in the calculating stage and only before the screen has finished.
  if (m_stage != kStageCalculating || m_finished) return;
  CalcOutcome outcome;
  CalErrorCode code = kCalSuccess;
  if (m_kind == kBasic)
    code = CalcBasic(outcome);
  else if (m_mode == 3)
    code = CalcPreciseEdge(outcome);
  else
    code = CalcPrecise(outcome);
  m_result = code;
  // Auto mode finishes without any panel. Success marks the result as applied, and failure keeps
  // the calculator's message.
  if (m_autoMode) {
    if (code == kCalSuccess)
      m_applied = 1;
    else
      m_errorText = outcome.calc.message;
    Finish();
    return;
  }
  if (code != kCalSuccess) {
    ShowFailure(outcome);
    return;
  }
  // On success the cursor and mouse output come back so the user can try the new calibration.
  ShowCursorAgain();
  m_pDev->SetMouseOutput(1);
  SetStage(kStageTrying);
}

CalPreciseInput CCalScreenDlg::PreciseInput(BYTE nx, BYTE ny) const {
  return {.nx = nx,
          .ny = ny,
          .bnx = m_gen.basicNx,
          .bny = m_gen.basicNy,
          .angleEnable = m_gen.enableAngle,
          .W = m_spec.cameraDistance,
          .area = MarginsOf(m_gen),
          .screen = MarginsOf(m_gen),
          .measured = m_precise};
}

CalBasicInput CCalScreenDlg::BasicInput(BYTE bnx, BYTE bny) const {
  return {
      .bnx = bnx, .bny = bny, .W = m_spec.cameraDistance, .margins = MarginsOf(m_gen), .measured = m_basic};
}

// Puts each taken mark at its node in a row-major array with the given row stride. Nodes with no
// taken mark keep their earlier values.
void CCalScreenDlg::FillMeasuredGrid(POINTDEV* grid, int stride) const {
  for (int k = 0; k < m_takenCount; ++k) {
    const POINT node = CalMarkNode(m_grid, k);
    grid[node.y * stride + node.x] = m_taken[k];
  }
}

CalErrorCode CCalScreenDlg::CalcPrecise(CalcOutcome& outcome) {
  // The precise path sends the angle, precise and basic tables, then moves the lens angle offsets.
  FillMeasuredGrid(&m_precise[0][0], 10);
  CCalCalculator calculator(0);
  calculator.SetMode(m_mode);
  const CalErrorCode code = calculator.CalcPreciseCalibration(
      PreciseInput(static_cast<BYTE>(m_grid.columns - 1), static_cast<BYTE>(m_grid.rows - 1)), m_work,
      outcome.calc);
  if (code != kCalSuccess) return code;
  // The sensor's record is saved only after a successful calculation and before anything is sent,
  // so RestoreSavedRecord can put back exactly what the sensor had.
  SaveDeviceRecord();
  SendWorkingRecord(true, true, true);
  UpdateLens(outcome.calc.dL, outcome.calc.dR);
  return kCalSuccess;
}

CalErrorCode CCalScreenDlg::CalcBasic(CalcOutcome& outcome) {
  FillMeasuredGrid(&m_basic[0][0], 5);
  CCalCalculator calculator(0);
  const CalErrorCode code = calculator.CalcBasicCalibration(
      BasicInput(static_cast<BYTE>(m_grid.columns - 1), static_cast<BYTE>(m_grid.rows - 1)), m_work,
      outcome.calc);
  if (code != kCalSuccess) return code;
  SaveDeviceRecord();
  SendWorkingRecord(false, false, true);
  return kCalSuccess;
}

CalErrorCode CCalScreenDlg::CalcPreciseEdge(CalcOutcome& outcome) {
  // Saved first because the second pass copies m_saved.precise into the working record.
  SaveDeviceRecord();
  FillMeasuredGrid(&m_precise[0][0], 10);
  {
    CCalCalculator edge(0);
    edge.SetMode(3);
    const CalErrorCode code =
        edge.CalcPreciseCalibration(PreciseInput(m_gen.preciseNx, 1), m_work, outcome.calc);
    if (code != kCalSuccess) return code;
  }
  const double dL = outcome.calc.dL;
  const double dR = outcome.calc.dR;
  // The alignment from the four corners, as the angle correction just found sees them.
  const int n = m_gen.preciseNx;
  CCalCalculator corners(0);
  // Row 1 holds the bottom corners at columns 0 and n, where FillMeasuredGrid put them through
  // CalMarkNode's edge order.
  const POINTDEV taken[2][2] = {{m_precise[0][0], m_precise[0][n]}, {m_precise[1][0], m_precise[1][n]}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      POINT p{taken[row][column].x, taken[row][column].y};
      if (dL != 0.0 || dR != 0.0) corners.CorrectAngleExact(m_spec.cameraDistance, dL, dR, p);
      // Only the top-left 2×2 of m_basic is rewritten here.
      m_basic[row][column] = {static_cast<std::int16_t>(p.x), static_cast<std::uint16_t>(p.y)};
    }
  }
  // The sensor's precise table stays.
  m_work.precise = m_saved.precise;
  const CalErrorCode code =
      corners.CalcBasicCalibration(BasicInput(m_gen.basicNx, m_gen.basicNy), m_work, outcome.calc);
  if (code != kCalSuccess) {
    // Listed nodes come from a two-column corner grid. A step of n maps node column 1 to mark
    // column n, the layout's last.
    outcome.columnStep = n;
    return code;
  }
  SendWorkingRecord(true, false, true);
  UpdateLens(dL, dR);
  return kCalSuccess;
}

void CCalScreenDlg::SaveDeviceRecord() {
  m_saved = DeviceRecord();
  // Cleared so that a restore cannot put back lens values saved by an earlier try.
  m_lensSaved = 0;
}

void CCalScreenDlg::SendWorkingRecord(bool angle, bool precise, bool basic) {
  if (angle) m_pDev->SetAngleParams(m_work.angle, 1);
  if (precise) m_pDev->SetPreciseTable(m_work.precise, 1);
  if (basic) m_pDev->SetBasicTable(m_work.basic, 1);
}

void CCalScreenDlg::UpdateLens(double dL, double dR) {
  // Without an angle change the lens values and m_lensSaved stay as they were.
  if (dL == 0.0 && dR == 0.0) return;
  float lensL[10];
  float lensR[10];
  m_pDev->GetLensParams(kCameraL, lensL);
  m_pDev->GetLensParams(kCameraR, lensR);
  // The values from before the change are kept so that RestoreSavedRecord can put them back.
  std::copy(lensL, lensL + 10, m_savedLens[kCameraL]);
  std::copy(lensR, lensR + 10, m_savedLens[kCameraR]);
  m_lensSaved = 1;
  // The angle offset found for each camera is added to that camera's existing offset.
  lensL[kLensPhy0] += static_cast<float>(dL);
  lensR[kLensPhy0] += static_cast<float>(dR);
  m_pDev->SetLensParams(kCameraL, lensL, 1);
  m_pDev->SetLensParams(kCameraR, lensR, 1);
}

void CCalScreenDlg::RestoreSavedRecord() {
  if (!m_pDev) return;
  m_pDev->SetAngleParams(m_saved.angle, 1);
  m_pDev->SetPreciseTable(m_saved.precise, 1);
  m_pDev->SetBasicTable(m_saved.basic, 1);
  // The angle offsets the calculation moved belong to the calibration being discarded.
  if (m_lensSaved) {
    m_pDev->SetLensParams(kCameraL, m_savedLens[kCameraL], 1);
    m_pDev->SetLensParams(kCameraR, m_savedLens[kCameraR], 1);
    // Cleared so that a second restore does not apply the lens values again.
    m_lensSaved = 0;
  }
}

void CCalScreenDlg::ShowFailure(const CalcOutcome& outcome) {
  const bool checkError = m_result == kCalErrNodeOrder || m_result == kCalErrNodeGap;
  if (checkError) {
    // The count is clamped to the list's capacity before it is read.
    const int listed = std::min(outcome.calc.errorCount, static_cast<int>(std::size(outcome.calc.errorList)));
    for (int k = 0; k < listed; ++k) {
      const POINT node = ErrorNode(outcome.calc.errorList[k]);
      // Nodes that have no mark, such as interior nodes of the edge layout, are skipped.
      const int mark = CalMarkOfNode(m_grid, node.x * outcome.columnStep, node.y);
      if (mark >= 0) DrawMark(m_marks[mark], CCalTouchPointChildDlg::kMarkBad);
    }
  }
  // Order and gap errors mark the bad points and use the point-error panel. Every other code uses
  // the calculation-error panel.
  SetStage(checkError ? kStageNodeError : kStageCalcError);
  m_panel->SetState(checkError ? CCalInstChildDlg::kPanelPointError : CCalInstChildDlg::kPanelCalcError);
  m_panel->SetDetailText(&outcome.calc.message);
  m_panel->CenterInScreen();
}
