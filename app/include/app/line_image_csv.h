#pragma once

// The CSV dump of the R and L cameras' 2D images (cameras 0 and 1): per camera a title line, a
// header of row numbers, then one line per pixel with that pixel's byte in image rows 1 to 253,
// and a blank separator. Written through CLogFileWriter into the program folder, so the file is
// named prefix + yymmdd_hhmmss + ".csv". Images smaller than 254 rows x 1600 pixels are dumped
// only as far as they reach. Returns 0 (and writes nothing) when either image does not exist.
#include "device/buffer_2d.h"
#include "engine/sensor_spec.h"
#include "win/cstring.h"

// The rows and pixels every dump covers when the images are large enough.
constexpr int kLineImageCsvLastRow = 253;
constexpr int kLineImageCsvPixels = 1600;

// images[0] is the R camera, images[1] the L camera; each spec.imageRows x spec.pixelsPerLine.
int ExportLineImageCsv(const SensorSpec& spec, const C2DBuffer* const images[2], LPCWSTR prefix,
                       CString* path = nullptr);
int ExportSegmentCsv(const SensorSpec& spec, const C2DBuffer* const images[2], CString* path = nullptr);
