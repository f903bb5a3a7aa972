// Text output and measurement. A line's box is the font's height (ascent + descent) by the
// advance width of its characters; text is drawn with its cell's top at y unless the DC's text
// alignment says otherwise.
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <optional>

#include "gdi_internal.h"

namespace plat::gdi {
namespace {

QString toQString(LPCWSTR text, int length) {
  // A null pointer gives an empty string. A negative length means the text runs up to its
  // terminating zero.
  if (!text) return {};
  if (length < 0) {
    length = 0;
    while (text[length]) ++length;
  }
  return QString::fromUtf16(text, length);
}

// Draws one line with its cell's top-left at `topLeft` (logical), clipped to `clipRect` if given.
void drawLine(DeviceContext& dc, QPoint topLeft, const QString& text, const std::optional<QRect>& clipRect) {
  const QFont& font = dcFont(dc);
  const QFontMetrics m(font);
  // The box is in raster coordinates. Its width is the advance of the whole string, and its height
  // is the font height.
  const QRect box(dc.toRaster(topLeft), QSize(m.horizontalAdvance(text), m.height()));
  QRegion clip = dc.clip();
  if (clipRect) clip = clip.intersected(dc.toRaster(*clipRect));
  // Nothing is drawn or marked when the clip or the box is empty; an empty string, for example,
  // has zero width.
  if (clip.isEmpty() || box.isEmpty()) return;
  {
    QPainter painter(&dc.target()->image());
    // With antialiasing off, each pixel either takes the text colour or is left as it was.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRegion(clip);
    // Only OPAQUE mode fills the box with the background colour before the glyphs are drawn.
    if (dc.state().bkMode == OPAQUE) painter.fillRect(box, QColor::fromRgb(toRgb(dc.state().bkColor)));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(toRgb(dc.state().textColor)));
    // drawText positions the baseline, so the cell's top is moved down by the ascent.
    painter.drawText(QPoint(box.left(), box.top() + m.ascent()), text);
  }
  dc.target()->markChanged(box);
}

// Removes '&' mnemonics ("&&" is a literal ampersand).
QString stripPrefixes(const QString& text) {
  // "&x" becomes "x", "&&" becomes "&", and a trailing '&' is dropped. For example, "&Save &&
  // Exit" becomes "Save & Exit".
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out += u'&';
      ++i;
      if (i < text.size() && text[i] != u'&') out += text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}

// Greedy word wrapping at spaces; a word wider than the width stays whole on its own line.
QStringList wrap(const QString& paragraph, const QFontMetrics& m, int width) {
  QStringList lines;
  QString line;
  const QStringList words = paragraph.split(u' ');
  for (qsizetype i = 0; i < words.size(); ++i) {
    // The first word starts the line. Each later word is joined with a space, so a leading space
    // in the paragraph stays on the first line.
    const QString candidate = line.isEmpty() && i == 0 ? words[i] : line + u' ' + words[i];
    // A word moves to a new line only if the current line already holds text. With 20-pixel words,
    // 5-pixel spaces and width 50, "aa bb cc" wraps into "aa bb" and "cc".
    if (!line.isEmpty() && m.horizontalAdvance(candidate) > width) {
      lines << line;
      line = words[i];
    } else {
      line = candidate;
    }
  }
  // The last line is always added, so an empty paragraph still yields one empty line and adds to
  // the height.
  lines << line;
  return lines;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  const QString s = toQString(text, length);
  const QFontMetrics m(dcFont(*dc));
  const UINT align = dc->state().textAlign;
  // TA_CENTER includes TA_RIGHT's bit, so it must be tested as a whole first, and TA_BASELINE and
  // TA_BOTTOM follow the same rule. With TA_CENTER and a 40-pixel advance, x moves left by 20.
  if ((align & TA_CENTER) == TA_CENTER)
    x -= m.horizontalAdvance(s) / 2;
  else if (align & TA_RIGHT)
    x -= m.horizontalAdvance(s);
  if ((align & TA_BASELINE) == TA_BASELINE)
    y -= m.ascent();
  else if (align & TA_BOTTOM)
    y -= m.height();
  drawLine(*dc, QPoint(x, y), s, std::nullopt);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int length) {
  return TextOutW(dc, x, y, text, length);
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT*) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  std::optional<QRect> clip;
  if (rect) {
    // The rectangle is normalised, and its exclusive right and bottom edges become QRect's
    // inclusive corners.
    const QRect r(QPoint(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom)),
                  QPoint(std::max(rect->left, rect->right) - 1, std::max(rect->top, rect->bottom) - 1));
    // A rectangle with zero width or zero height is not filled.
    if ((options & ETO_OPAQUE) && rect->left != rect->right && rect->top != rect->bottom)
      fillRasterRect(*dc, dc->toRaster(r), toRgb(dc->state().bkColor));
    if (options & ETO_CLIPPED) clip = r;
  }
  // Null or empty text skips drawing, but the opaque fill above still happens.
  if (text && length > 0) {
    const int saved = dc->state().bkMode;
    if (options & ETO_OPAQUE) dc->state().bkMode = TRANSPARENT;  // the rectangle is the background
    drawLine(*dc, QPoint(x, y), toQString(text, static_cast<int>(length)), clip);
    // Restoring the saved mode leaves the DC's state as the caller set it.
    dc->state().bkMode = saved;
  }
  return TRUE;
}

int DrawTextW(HDC handle, LPCWSTR text, int length, LPRECT rect, UINT format) {
  auto* dc = findDC(handle);
  if (!dc || !rect) return 0;
  QString s = toQString(text, length);
  // Mnemonics are stripped before measuring, so the widths match the text that is actually drawn.
  if (!(format & DT_NOPREFIX)) s = stripPrefixes(s);
  const QFontMetrics m(dcFont(*dc));
  const int lineHeight = m.height();
  const int width = rect->right - rect->left;

  QStringList lines;
  if (format & DT_SINGLELINE) {
    // Single-line mode drops carriage returns and joins the lines with spaces.
    lines << s.remove(u'\r').replace(u'\n', u' ');
  } else {
    for (const QString& paragraph : s.remove(u'\r').split(u'\n')) {
      if (format & DT_WORDBREAK)
        lines << wrap(paragraph, m, width);
      else
        lines << paragraph;
    }
  }
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(line));
  const int height = lineHeight * static_cast<int>(lines.size());

  // DT_CALCRECT only moves right and bottom to fit the widest line and all the lines. It returns
  // the height without drawing anything.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int top = rect->top;
  // Vertical placement applies only to single-line text, and multi-line text always starts at the
  // top. With top 0, bottom 30 and a 14-pixel line, DT_VCENTER gives a top of 8.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  std::optional<QRect> clip;
  // Unless DT_NOCLIP is set, each line is clipped to the rectangle, together with the DC's own
  // clip.
  if (!(format & DT_NOCLIP))
    clip = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const int w = m.horizontalAdvance(lines[i]);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    drawLine(*dc, QPoint(x, top + lineHeight * static_cast<int>(i)), lines[i], clip);
  }
  // For single-line text placed by DT_VCENTER or DT_BOTTOM, the offset is added, so top 8 and
  // height 14 return 22. Otherwise the text height is returned.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + height : height;
}

int DrawText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
  return DrawTextW(dc, text, length, rect, format);
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
  auto* dc = findDC(handle);
  // Unlike TextOutW, this rejects a negative length instead of reading up to the terminating zero.
  if (!dc || !size || length < 0) return FALSE;
  const QFontMetrics m(dcFont(*dc));
  *size = SIZE{m.horizontalAdvance(toQString(text, length)), m.height()};
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int length, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, length, size);
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* tm) {
  auto* dc = findDC(handle);
  if (!dc || !tm) return FALSE;
  const QFont& font = dcFont(*dc);
  const QFontMetrics m(font);
  *tm = TEXTMETRICW{m.height(),  m.ascent(),           m.descent(),  m.height() - font.pixelSize(),
                    m.leading(), m.averageCharWidth(), m.maxWidth(), font.bold() ? FW_BOLD : FW_NORMAL};
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRICW* tm) {
  return GetTextMetricsW(dc, tm);
}
