// The lens-correction loader's reading of a lens file of arbitrary bytes, for every camera.
#include <cstdint>

#include "engine/fixed_math.h"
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
    // What the loader accepts must be a lens the sensor can take and the calculation can hold:
    // finite single floats whose fixed-point forms fit in 32 bits (slot 2, the x offset, is 0).
    if (!FitsQ16(values[0])) __builtin_trap();
    for (int slot = 1; slot < CLensDataLoader::kValueCount; ++slot)
      if (!FitsQ22(values[slot])) __builtin_trap();
  }
  return 0;
}
