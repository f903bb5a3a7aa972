#include "app/refused_sensor_message.h"

#include <string>

#include "plat/device_bus_sensors.h"
#include "win/cwnd.h"
#include "win/window_dc.h"

namespace {

// Room for the control's margins.
constexpr int kSpareWidth = 8;

// The text in lines no wider than width, broken at blanks; a word wider than that stands alone.
void AppendFitted(CDC& dc, const std::u16string& text, int width, std::vector<CString>& lines) {
  std::u16string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(u' ', at);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string word = text.substr(at, end - at);
    const std::u16string longer = line.empty() ? word : line + u' ' + word;
    if (!line.empty() && dc.GetTextExtent(longer.c_str(), static_cast<int>(longer.size())).cx > width) {
      lines.emplace_back(line.c_str());
      line = word;
    } else {
      line = longer;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.emplace_back(line.c_str());
}

}  // namespace

std::vector<CString> RefusedSensorLines(CWnd& control) {
  std::vector<CString> lines;
  const auto refused = plat::refusedSensor();
  if (!refused) return lines;
  CClientDC dc(&control);
  CFont* old = dc.SelectObject(control.GetFont());
  RECT client{};
  control.GetClientRect(&client);
  const int width = client.right - client.left - kSpareWidth;
  const plat::RefusalLines text = plat::refusalLines(*refused);
  AppendFitted(dc, text.refused, width, lines);
  AppendFitted(dc, text.fix, width, lines);
  dc.SelectObject(old);
  return lines;
}

CString RefusedSensorMessage(CWnd& control) {
  CString message;
  for (const CString& line : RefusedSensorLines(control)) {
    if (!message.IsEmpty()) message += u"\r\n";
    message += line;
  }
  return message;
}
