#include "plat/paths.h"

#include <QString>
#include <algorithm>

namespace plat {
namespace {

std::filesystem::path slashed(std::string utf8) {
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return std::filesystem::path(utf8);
}

}  // namespace

std::filesystem::path nativePath(std::u16string_view windowsPath) {
  const QString text = QString::fromUtf16(windowsPath.data(), static_cast<qsizetype>(windowsPath.size()));
  return slashed(text.toUtf8().toStdString());
}

std::filesystem::path nativePath(std::string_view windowsPath) {
  return slashed(std::string(windowsPath));
}

std::u16string windowsPath(const std::filesystem::path& path) {
  std::u16string text = QString::fromStdString(path.string()).toStdU16String();
  std::replace(text.begin(), text.end(), u'/', u'\\');
  return text;
}

}  // namespace plat
