#include "plat/utf8.h"

#include <QString>

namespace plat {

std::string toUtf8(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toUtf8().toStdString();
}

std::u16string fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

}  // namespace plat
