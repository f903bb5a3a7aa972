/*
 * Classifies a UTF-16 unit as a letter or digit using Qt's Unicode character data.
 */
#include "win/char_class.h"

#include <QChar>

BOOL IsCharAlphaNumericW(WCHAR ch) {
  return QChar(ch).isLetterOrNumber() ? TRUE : FALSE;
}
