#pragma once

// The sensor's four flash pages. A page holds a copy of the working values taken when it was
// written; loading copies the page's part back (an empty page gives the power-on values).
// Pages live as long as the sensor, and in a file when one is named.
#include <array>
#include <optional>
#include <string>

#include "sim/settings.h"

namespace sim {

class FlashPages {
 public:
  FlashPages(int modelId, std::string file);

  void write(int page, const SensorSettings& working);
  void load(int page, SensorSettings& working, const SensorSettings& powerOn) const;
  void clear(int page);
  bool holds(int page) const;

 private:
  void readFile();
  void writeFile() const;

  int modelId_;
  std::string file_;
  std::array<std::optional<SensorSettings>, 4> pages_;
};

}  // namespace sim
