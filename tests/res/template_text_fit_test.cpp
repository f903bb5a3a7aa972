// Every text of every dialog template registered, in every language, measured against the room its
// control gives it when drawn in the dialog font: a text that does not fit is cut off on screen.
// Templates added later are walked as well.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <string>

#include "plat/control_painter.h"
#include "plat/dialog_template.h"
#include "plat/raster_dc.h"
#include "plat/window_tree.h"
#include "res/ccm_view_conn_ids.h"
#include "res/resources.h"
#include "res/tuning_wiz_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace {

// The text as drawn: "&x" shows x, "&&" shows &.
QString shown(const std::u16string& text) {
  QString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.append(QChar(text[i]));
  }
  return out;
}

const char* languageName(plat::ResourceLanguage language) {
  switch (language) {
    case plat::ResourceLanguage::Japanese:
      return "Japanese";
    case plat::ResourceLanguage::Chinese:
      return "Chinese";
    default:
      return "English";
  }
}

// A group box's caption starts this far into the box and must end before its right frame line.
constexpr int kGroupCaptionLeft = 10;
constexpr int kGroupFrame = 2;

std::string tooBig(int need, int have, const char* what) {
  return need > have
             ? std::string(what) + " needs " + std::to_string(need) + " px, has " + std::to_string(have)
             : std::string();
}

// The lines of a text that is not wrapped, against a box.
std::string unwrappedOverflow(const QString& text, const QFontMetrics& m, const QRect& box) {
  const QStringList lines = text.split(u'\n');
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(line));
  const std::string across = tooBig(widest, box.width(), "width");
  return across.empty() ? tooBig(static_cast<int>(lines.size()) * m.height(), box.height(), "height")
                        : across;
}

std::string buttonOverflow(DWORD type, const QString& text, const QFontMetrics& m, const QRect& r) {
  QStyle* style = QApplication::style();
  QStyleOptionButton option;
  option.rect = r;
  option.fontMetrics = m;
  switch (type) {
    case BS_OWNERDRAW:
      return {};
    case BS_GROUPBOX:
      return tooBig(kGroupCaptionLeft + m.horizontalAdvance(text), r.width() - kGroupFrame, "width");
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return unwrappedOverflow(text, m, style->subElementRect(QStyle::SE_PushButtonContents, &option));
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return unwrappedOverflow(text, m, style->subElementRect(QStyle::SE_RadioButtonContents, &option));
    default:  // the check boxes
      return unwrappedOverflow(text, m, style->subElementRect(QStyle::SE_CheckBoxContents, &option));
  }
}

std::string staticOverflow(DWORD style, const QString& text, const QFontMetrics& m, QRect r) {
  const DWORD type = style & SS_TYPEMASK;
  if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE &&
      type != SS_LEFTNOWORDWRAP)
    return {};
  if (style & SS_SUNKEN) r.adjust(1, 1, -1, -1);
  // Words wrap in the plain text styles unless the text is centred vertically on one line.
  const bool wraps = type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP && !(style & SS_CENTERIMAGE);
  if (!wraps) return unwrappedOverflow(text, m, r);
  const QRect wrapped = m.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
  const std::string across = tooBig(wrapped.width(), r.width(), "width (one word)");
  return across.empty() ? tooBig(wrapped.height(), r.height(), "height, wrapped") : across;
}

// What the text needs beyond what the control gives it, or an empty string when it fits.
std::string overflow(const plat::DialogControl& c, const QRect& client) {
  const QFontMetrics m(plat::qtFont(plat::defaultGuiFont()));
  const QString text = shown(c.text);
  if (c.kind == plat::ControlClass::Button) return buttonOverflow(c.style & BS_TYPEMASK, text, m, client);
  if (c.kind == plat::ControlClass::Static) return staticOverflow(c.style, text, m, client);
  return {};  // edits, lists and combo boxes scroll their text
}

TEST(TemplateTexts, EveryTextFitsItsControlInTheDialogFont) {
  plat::ensureQtApplication();
  res::InstallResources(res::Program::Tovanel);
  res::InstallRowProfileDialogs();
  res::InstallAdjustDebugDialog();
  const auto templates = plat::registeredDialogTemplates();
  // Among them the templates of the wizard and of the viewer, which the programs open first.
  for (const int id : {int{res::tuning_wiz::kTemplate}, int{res::ccm_view_conn::kTemplate}})
    EXPECT_TRUE(std::any_of(templates.begin(), templates.end(), [id](const auto& t) {
      return t.dialog->id == id;
    })) << id;
  for (const auto& [language, dialog] : templates) {
    for (const plat::DialogControl& c : dialog->controls) {
      if (c.text.empty()) continue;
      const RECT px = dialog->pixels ? c.rect : plat::dialogUnitsToPixels(c.rect);
      const RECT in = plat::frameInsets(c.style | WS_CHILD, c.exStyle);
      const QRect client(0, 0, px.right - px.left - in.left - in.right,
                         px.bottom - px.top - in.top - in.bottom);
      const std::string problem = overflow(c, client);
      EXPECT_TRUE(problem.empty()) << "template " << dialog->id << " (" << languageName(language)
                                   << "), control " << c.id << " \"" << shown(c.text).toStdString()
                                   << "\": " << problem;
    }
  }
}

}  // namespace
