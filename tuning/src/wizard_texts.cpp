/*
 * Returns the wizard's user-visible texts by 1-based row from one table with an English column and
 * an optional Chinese column. LoadWizardTexts switches to Chinese when a string resource reads
 * CHS. From then on, WizardText returns the Chinese column wherever a row has one and English
 * otherwise. A row with no English text returns the build variant's kLevelAdjustFailText.
 * WizardCameraName maps camera indices to short names.
 */
#include "tuning/wizard_texts.h"

#include <array>

#include "variant/build_variant.h"
#include "win/cstring.h"

namespace {

struct TextRow {
  LPCWSTR english;
  LPCWSTR chinese;  // null: the row stays English
};

// Row 22 is the build's own text (kLevelAdjustFailText).
constexpr LPCWSTR kBuildText = nullptr;

// Row n is element n - 1, so the order must follow the row numbers callers pass to WizardText.
constexpr std::array<TextRow, kWizardTextRows> kRows{{
    {u"PASS", nullptr},
    {u"REJECT", nullptr},
    {u"Cancel", nullptr},
    {u"Press [Close] button or disconnect the USB plug of the touch device.", nullptr},
    {u"Disconnect the USB plug of the touch device to exit the program.", nullptr},
    {u"Disconnected", u"已断开"},
    {u"Connecting ...", u"连接…"},
    {u"FAILED to connect a WinUSB device.", u"无法连接WinUSB装置。"},
    {u"FAILED to find first and last values.", u"没有找到的起始和终点边界。"},
    {u"The operation is canceled.", u"取消操作。"},
    {u"No valid touch data in time.", u"没有在时间内取得有效触摸数据。"},
    {u"Touch the LEFT Reflector Corner to detect R's peakseg and L's last.\r\nPress ESC key to cancel.",
     u"触摸左边反射条角落以决定右边peakseg及左边终点,\r\n按ESC取消设定。"},
    {u"Touch the RIGHT Reflector Corner to detect L's peakseg and R's first.\r\nPress ESC key to cancel.",
     u"触摸右边反射条角落以决定左边peakseg及右边起始,\r\n按ESC取消设定。"},
    {u"Scope adjusted.", u"范围调整。"},
    {u"Scope adjusting.", nullptr},
    {u"Camera scopes and orientations adjusted.", nullptr},
    {u"Calibrated.", u"校准。"},
    {u"There is no updated parameter to be written to the flash.", u"有没有更新的参数被写入到快闪记忆体。"},
    {u"FAILED to write to the flash.", u"未能写入到快闪记忆体。"},
    {u"Parameters are written to the flash.", u"参数写入到快闪记忆体。"},
    {u"FAILED to adjust integration value at %s.", u"调整值调整失败。%s."},
    {kBuildText, u"偏移和增益值调整失败。"},
    {u"FAILED to adjust light lines.", u"光轴调整失败。"},
    {u"Level adjusted.\r\n", u"信号水平调整。\r\n"},
    {u"%s offset %d, gain %d, integration %d\r\n", u"%s 偏移 %d, 增益 %d, 曝光时间调整 %d。\r\n"},
    {u"Failed to get data from the device in time.", nullptr},
    {u"Level too low to detect the corners.", nullptr},
    {u"Too bright to detect the corners.", nullptr},
    {u"Failed to detect the corner positions.", nullptr},
    {u"Failed to compensate camera angle.", nullptr},
    {u"Failed to compensate camera angle at %s.", nullptr},
}};

// The table the wizard reads; it starts English and stays Chinese once switched.
bool gChinese = false;

}  // namespace

// Example: row 22 reads kRows[21]. In English its null english gives kLevelAdjustFailText; in
// Chinese it gives its own text. Rows outside 1 to kWizardTextRows give an empty string.
LPCWSTR WizardText(int row) {
  if (row < 1 || row > kWizardTextRows) return u"";
  const TextRow& text = kRows[static_cast<std::size_t>(row - 1)];
  if (gChinese && text.chinese) return text.chinese;
  return text.english ? text.english : kLevelAdjustFailText;
}

void LoadWizardTexts() {
  CString language;
  // Any other value leaves the table as it was, and nothing here switches back to English.
  language.LoadString(109);
  if (language == u"CHS") gChinese = true;
}

// Index 0 is R, 1 is L, and 2 and 3 are their Low names; any other index gives an empty string.
LPCWSTR WizardCameraName(int camera) {
  static constexpr LPCWSTR kNames[] = {u"R", u"L", u"R Low", u"L Low"};
  return camera >= 0 && camera < 4 ? kNames[camera] : u"";
}
