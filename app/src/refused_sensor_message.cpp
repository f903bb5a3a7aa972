#include "app/refused_sensor_message.h"

#include <algorithm>
#include <string>

#include "plat/device_bus_sensors.h"
#include "win/cwnd.h"
#include "win/window.h"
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

std::vector<CString> FittedAll(CDC& dc, const std::vector<std::u16string>& texts, int width) {
  std::vector<CString> lines;
  for (const std::u16string& text : texts) AppendFitted(dc, text, width, lines);
  return lines;
}

// The texts in lines that fit the control in its font. A control with a vertical scroll bar shows
// it when the lines are more than it shows at once, and the bar takes its width from them.
std::vector<CString> Fitted(CWnd& control, const std::vector<std::u16string>& texts) {
  CClientDC dc(&control);
  CFont* old = dc.SelectObject(control.GetFont());
  RECT client{};
  control.GetClientRect(&client);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.GetSafeHdc(), &metrics);
  const std::size_t shown =
      static_cast<std::size_t>((client.bottom - client.top) / std::max<LONG>(1, metrics.tmHeight));
  const int width = client.right - client.left - kSpareWidth;
  std::vector<CString> lines = FittedAll(dc, texts, width);
  if ((control.GetStyle() & WS_VSCROLL) && lines.size() > shown)
    lines = FittedAll(dc, texts, width - GetSystemMetrics(SM_CXVSCROLL));
  dc.SelectObject(old);
  return lines;
}

std::vector<std::u16string> RefusedSensorTexts() {
  const auto refused = plat::refusedSensor();
  if (!refused) return {};
  const plat::RefusalLines text = plat::refusalLines(*refused);
  return {text.refused, text.fix};
}

}  // namespace

std::vector<CString> RefusedSensorLines(CWnd& control) {
  const std::vector<std::u16string> texts = RefusedSensorTexts();
  return texts.empty() ? std::vector<CString>{} : Fitted(control, texts);
}

CString RefusedSensorMessage(CWnd& control, LPCWSTR lead) {
  std::vector<std::u16string> texts = RefusedSensorTexts();
  if (texts.empty()) return lead ? CString(lead) : CString();
  if (lead) texts.insert(texts.begin(), lead);
  CString message;
  for (const CString& line : Fitted(control, texts)) {
    if (!message.IsEmpty()) message += u"\r\n";
    message += line;
  }
  return message;
}
