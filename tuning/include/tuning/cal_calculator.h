#pragma once

// Turns the touch positions measured on a grid of screen marks into the three parts of a
// CalibrationData: camera-angle corrections, the precise (distortion) table and the basic
// (alignment) table. One object per calculation: construct, SetMode, one entry point, delete.
//
// The entry points take what they are given in an input struct, write the CalibrationData and hand
// the rest back in a CalCalcResult; they end with a CalErrorCode (tuning/cal_error_code.h).
#include "device/buffer_2d.h"
#include "engine/calibration_data.h"
#include "tuning/cal_error_code.h"
#include "tuning/point_dev.h"
#include "win/cstring.h"
#include "win/types.h"

// What a precise calibration is given.
struct CalPreciseInput {
  BYTE nx = 0;  // cells of the measured grid a side, 1 to 9
  BYTE ny = 0;
  BYTE bnx = 0;  // cells of the basic grid (an ideal screen grid) a side, 1 to 4
  BYTE bny = 0;
  int angleEnable = 0;  // fit the camera angles and correct the points by them
  UINT W = 0;           // the camera distance; not 0
  CalMargins area{};    // where the measured corners lie on the screen: places the area corners
  CalMargins screen{};  // the basic grid's inset (the calibration screen passes area again)
  const POINTDEV (*measured)[10] = nullptr;  // (ny + 1) rows of (nx + 1) points used
};

// What a basic calibration is given besides the angle and precise parts of the record.
struct CalBasicInput {
  BYTE bnx = 0;  // cells of the measured grid a side, 1 to 4
  BYTE bny = 0;
  UINT W = 0;  // the camera distance; not 0
  CalMargins margins{};
  const POINTDEV (*measured)[5] = nullptr;  // (bny + 1) rows of (bnx + 1) points used
};

// What a calculation hands back besides the record; emptied when the calculation starts.
struct CalCalcResult {
  // The two-parameter angle fit of a successful precise calculation in a two-stage mode (0
  // otherwise): the caller adds them to the lens angle offsets.
  double dL = 0.0;
  double dR = 0.0;
  // For kCalErrNodeOrder and kCalErrNodeGap: the nodes at fault, each {column in the low half, row
  // in the high half}, in row order; room for the largest grid.
  int errorCount = 0;
  UINT errorList[100]{};
  // Why the calculation failed: the error text, or the list of the nodes at fault.
  CString message;
};

class CCalCalculator {
 public:
  explicit CCalCalculator(short centreOffset);
  ~CCalCalculator();
  CCalCalculator(const CCalCalculator&) = delete;
  CCalCalculator& operator=(const CCalCalculator&) = delete;

  // 0 full grid, angle fit FitAngle3; 1 and 2 full grid, FitAngleTwoStage without / with the
  // inner top-row points in its first stage; 3 only the top row and the two bottom corners.
  void SetMode(int mode);

  // On success all three parts of cal are written; on failure cal is left as it was.
  CalErrorCode CalcPreciseCalibration(const CalPreciseInput& input, CalibrationData& cal,
                                      CalCalcResult& result);
  // The angle and precise parts of cal are inputs; on success only its basic part is written.
  CalErrorCode CalcBasicCalibration(const CalBasicInput& input, CalibrationData& cal, CalCalcResult& result);

  // The steps behind the entry points. Grids are C2DBuffers of POINTs, (ny + 1) x (nx + 1).
  static void MakeScreenGrid(int nx, int ny, const CalMargins& m, C2DBuffer& grid);
  static void MakeCornerGrid(int nx, int ny, const C2DBuffer& M, C2DBuffer& U, POINT& tl, POINT& br,
                             POINT& bl, POINT& tr);
  void MakePreciseNodes(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U);
  void SetPreciseTable(int nx, int ny, const C2DBuffer& U);
  void MakeBasicNodes(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, const C2DBuffer& I);

  static CalErrorCode CheckGridOrder(int nx, int ny, const C2DBuffer& M, POINT tl, POINT br, int* count,
                                     UINT* list);
  static CalErrorCode CheckGrid(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, POINT tl, POINT br,
                                int* count, UINT* list);
  static CalErrorCode CheckEdgeOrder(int nx, int ny, const C2DBuffer& M, POINT tl, POINT br, int* count,
                                     UINT* list);
  static CalErrorCode CheckEdgeGrid(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, POINT tl,
                                    POINT br, int* count, UINT* list);

  // Corners in the order TL, BR, BL, TR; e: n extra points on the top edge, left to right.
  // Results: -1 singular; otherwise bit 1 |dL| > 1, bit 2 |dR| > 1, bit 4 |dD| > 1 (radians).
  int FitAngle2(const POINT p[4], int n, const POINT* e, double& dL, double& dR) const;
  int FitAngle3(const POINT p[4], int n, const POINT* e);
  int FitAngleTwoStage(bool extras, const POINT p[4], int n, const POINT* e, double& dL, double& dR);

  void CorrectAngleExact(double W, double dL, double dR, POINT& p) const;
  void CorrectAngleLinear(POINT& p) const;
  void MapByPreciseTable(POINT& p) const;

  // M: the measured grid of the input, corrected in place.
  CalErrorCode CalcPreciseTables(const CalPreciseInput& input, C2DBuffer& M, CalCalcResult& result);
  CalErrorCode CalcPreciseTablesEdge(const CalPreciseInput& input, C2DBuffer& M, CalCalcResult& result);
  CalErrorCode CalcBasicTable(int bnx, int bny, const C2DBuffer& I, C2DBuffer& M, CalCalcResult& result);

  static void FormatGridErrors(const C2DBuffer& M, CalErrorCode code, int count, const UINT* list,
                               CString& message);
  static void GetErrorText(CalErrorCode code, CString& message);
  static void StoreNodeS16(const POINT& node, CalDevPoint& out);
  static void StoreNodeU16(const POINT& node, CalHiPoint& out);
  // Radians to the record's fixed point (units of 2^-14), truncated toward zero.
  static std::int16_t StoreDelta(double radians);

  // The angle state as the record holds it (deltas in units of 2^-14 radians).
  void LoadAngleParams(const CalAngleParam& angle, UINT W);
  double DeltaL() const { return dDeltaL; }
  double DeltaR() const { return dDeltaR; }
  double DeltaD() const { return dDeltaD; }

 private:
  CalErrorCode CalcTables(bool edge, const CalPreciseInput& input, C2DBuffer& M, CalCalcResult& result);
  void WriteBasicPart(CalBasicParam& basic) const;
  // Shared tail of both precise layouts: the basic table as the ideal screen grid and the area.
  void MakeScreenBasic(const CalPreciseInput& input, const C2DBuffer& M);
  // Least-squares rows of one point: columns dL, dR, dD and the right-hand side.
  void AngleRows(const POINT& p, double x[4], double y[4]) const;
  int SolveAngle(const POINT p[4], int n, const POINT* e, int columns, double solution[3]) const;
  // kCalErrDeltaL, R or D when a fitted delta (or the two-stage dL, dR) lies beyond one radian,
  // else kCalSuccess.
  CalErrorCode AngleRangeCode(double dL, double dR) const;

  int bAngleEnb = 0;
  double dDeltaL = 0.0;
  double dDeltaR = 0.0;
  double dDeltaD = 0.0;
  UINT baseL = 0;
  BYTE nx1 = 0;
  BYTE ny1 = 0;
  POINT devTbl[10][10]{};
  BYTE nx2 = 0;
  BYTE ny2 = 0;
  POINT devMin{};
  POINT devMax{};
  POINT hiTbl[5][5]{};
  short centre;
  int mode = 0;
};
