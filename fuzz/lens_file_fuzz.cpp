// The lens-correction loader's reading of a lens file of arbitrary bytes, for every camera.
#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "plat/profile_read_scope.h"
#include "tools/lens_data_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string path = fuzz::WriteInputFile(data, size, "LensData.prm");
  const plat::ProfileReadScope readOnce;  // as the loader reads a file
  for (int camera = -1; camera <= CLensDataLoader::kMaxCameras; ++camera) {
    float values[CLensDataLoader::kValueCount] = {};
    CString error;
    if (!CLensDataLoader::ReadCameraLens(path.c_str(), camera, values, error)) continue;
    // What the loader accepts must be a lens the sensor can take: finite single floats.
    for (const float v : values)
      if (!std::isfinite(v)) __builtin_trap();
  }
  return 0;
}
