/*
 * Writes the R and L camera buffers to one CSV file, transposed so that each line holds one
 * pixel's values across the image rows. Both buffers must exist and match the spec's row count;
 * otherwise nothing is written and 0 is returned.
 */
#include "app/line_image_csv.h"

#include <algorithm>

#include "device/log_file_writer.h"

namespace {

bool Holds(const C2DBuffer* image, const SensorSpec& spec) {
  return image && spec.imageRows > 0 && image->GetRowCount() == spec.imageRows;
}

// The header lists row numbers 1..lastRow, and each following line starts with pixel index k. With
// lastRow 3 the file reads LineNo,1,2,3 and then 0,a,b,c for pixel 0.
void WriteCamera(CLogFileWriter& writer, LPCWSTR title, const C2DBuffer& image, int lastRow, int pixels) {
  writer.Write(0, title);
  CString line(u"LineNo");
  CString cell;
  for (int row = 1; row <= lastRow; ++row) {
    cell.Format(u",%d", row);
    line += cell;
  }
  writer.Write(0, line);
  for (int k = 0; k < pixels; ++k) {
    line.Format(u"%d", k);
    for (int row = 1; row <= lastRow; ++row) {
      cell.Format(u",%d", static_cast<const BYTE*>(image.Row(row))[k]);
      line += cell;
    }
    writer.Write(0, line);
  }
  writer.Write(0, u"\n\n");
}

}  // namespace

int ExportLineImageCsv(const SensorSpec& spec, const C2DBuffer* const images[2], LPCWSTR prefix,
                       CString* path) {
  if (!Holds(images[0], spec) || !Holds(images[1], spec)) return 0;
  // Row 0 (row number 1) has never been part of the dump; smaller images stop where they end
  // instead of reading past their rows.
  const int lastRow = std::min(kLineImageCsvLastRow, spec.imageRows - 1);
  const int pixels = std::min<int>(kLineImageCsvPixels, spec.pixelsPerLine);
  CLogFileWriter writer(prefix, u"csv");
  WriteCamera(writer, u"R CAM", *images[0], lastRow, pixels);
  WriteCamera(writer, u"L CAM", *images[1], lastRow, pixels);
  // The written file's path is handed back only when the caller asks for it.
  if (path) writer.GetPath(*path);
  return 1;
}

int ExportSegmentCsv(const SensorSpec& spec, const C2DBuffer* const images[2], CString* path) {
  return ExportLineImageCsv(spec, images, u"SEGOUT_", path);
}
