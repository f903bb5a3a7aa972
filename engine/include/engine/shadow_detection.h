#pragma once

// Finds the shadows that fingers cast on each camera's light line by comparing the live line
// with its reference inside the camera's detection window, with sub-pixel edges.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/sensor_spec.h"

// Lines are unsigned 8-bit pixels, one array per camera.
using LineSet = const std::uint8_t* const*;

// 0 when at least two cameras see a shadow after every stage, else 1.
int DetectShadows(const SensorSpec& spec, LineSet live, LineSet reference, const CalcParams& params,
                  CalcWork& work, CalcResult& result);

// The stages, one camera each.
int EntryLevel(int dlvl_sh, int hlvl);
int FindShadowRuns(std::int32_t* runs, int maxPeaks, const std::uint8_t* live, const std::uint8_t* reference,
                   int first, int last, int zero, int mlvl, int entryLevel, int hlvl, int minpix,
                   int minspace);
void MeasureShadowDepth(ShadowRecord& record, const std::uint8_t* live, const std::uint8_t* reference,
                        int en1, int en2, int mlvl, int dlvl_sh);
// Returns the depth index of the deepest shadow's record (the first of equal ones), or -1.
int MeasureAllShadows(ShadowRecord* records, int count, const std::int32_t* runs, const std::uint8_t* live,
                      const std::uint8_t* reference, int mlvl, int dlvl_sh);
bool FindShadowEdgesByLevel(ShadowRecord& record, const std::uint8_t* live, const std::uint8_t* reference,
                            int mlvl, int minpix);
int ValidateShadows(ShadowRecord* records, int count, const std::uint8_t* live, const std::uint8_t* reference,
                    const CamCalcParams& cam, int mlvl, int minpix);
int RefineShadowEdges(ShadowRecord& record, const std::uint8_t* live, const std::uint8_t* reference,
                      int first, int last, int mlvl, int peakSmooth, int edgeOfs);
int RefineAllShadows(ShadowRecord* records, int count, const std::uint8_t* live,
                     const std::uint8_t* reference, const CamCalcParams& cam, int mlvl, int peakSmooth,
                     int edgeOfs);
int InterpolateEdges(ShadowRecord& record, int edgeOfs);
void MergeSplitShadows(const SensorSpec& spec, CalcWork& work);

// The edge profiles (at most four values) of RefineShadowEdges.
void BuildProfileForward(int* q, int count, const std::uint8_t* live, const std::uint8_t* reference,
                         int start, int zero);
void BuildProfileBackward(int* q, int count, const std::uint8_t* live, const std::uint8_t* reference, int end,
                          int zero);
void SmoothProfile(int* q, int count);
void NormaliseProfileForward(int* q, int count, const std::uint8_t* reference, int start, int mlvl);
void NormaliseProfileBackward(int* q, int count, const std::uint8_t* reference, int end, int mlvl);
int FindLevelCrossing(const int* q, int w, int level);
