/*
 * Provides the file open and save dialogs as a small modal dialog built from a template.
 * GetOpenFileNameW, GetSaveFileNameW and CFileDialog::DoModal each fill a FileDialogRequest and
 * call runFileDialog. runFileDialog disables the owner and repeats showOnce until a name passes
 * the must-exist or overwrite checks, or the user cancels. showOnce captures the OK or Cancel
 * click through a wrapped window procedure and reads the edit's text before destroying the dialog.
 * When an answerer is set, it answers each showing by posting the click itself.
 */
#include "win/file_dialog.h"

#include <filesystem>

#include "plat/dialog_template.h"
#include "plat/message_queue.h"
#include "plat/paths.h"
#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/message_box.h"

namespace plat {
namespace {

constexpr int kNameEdit = 1152;
constexpr int kFilterLabel = 1153;

FileDialogAnswerer& answerer() {
  static FileDialogAnswerer a;
  return a;
}

// The dialog the user sees in a real run: the folder, the filter, a name to type, OK and Cancel.
DialogTemplate layout(const FileDialogRequest& r) {
  DialogTemplate t;
  // Without a title the caption is Open or Save As; filter descriptions are joined with "; " into
  // one static label.
  t.caption = r.title.empty() ? (r.open ? u"Open" : u"Save As") : r.title;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.exStyle = WS_EX_DLGMODALFRAME;
  t.size = {420, 124};
  t.pixels = true;
  std::u16string filters;
  for (const auto& [description, pattern] : r.filters)
    filters += (filters.empty() ? u"" : u"; ") + description;
  const auto add = [&](int id, ControlClass kind, std::u16string text, DWORD style, RECT rect) {
    DialogControl c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.style = style | WS_VISIBLE;
    c.rect = rect;
    t.controls.push_back(std::move(c));
  };
  add(-1, ControlClass::Static, u"Folder: " + shownPath(r.initialFolder), SS_LEFTNOWORDWRAP | SS_NOPREFIX,
      {12, 10, 408, 26});
  add(-1, ControlClass::Static, u"File name:", SS_LEFT, {12, 38, 82, 54});
  add(kNameEdit, ControlClass::Edit, r.fileName, WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, {86, 35, 408, 57});
  add(kFilterLabel, ControlClass::Static, u"Files of type: " + filters, SS_LEFTNOWORDWRAP | SS_NOPREFIX,
      {12, 64, 408, 80});
  add(IDOK, ControlClass::Button, r.open ? u"&Open" : u"&Save", WS_TABSTOP | BS_DEFPUSHBUTTON,
      {246, 90, 321, 113});
  add(IDCANCEL, ControlClass::Button, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {333, 90, 408, 113});
  return t;
}

// Shows the dialog once; the text of the name box, or nothing when cancelled.
std::optional<std::u16string> showOnce(const FileDialogRequest& r) {
  int result = 0;
  const HWND box = createDialogWindow(layout(r), r.owner, [&](HWND hwnd) {
    Window* w = findWindow(hwnd);
    auto base = w->proc;
    // OK and Cancel clicks, from a button or from a key sending WM_COMMAND, are swallowed and
    // their id is stored in result; every other message goes to the previous procedure.
    w->proc = [&result, base](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        result = LOWORD(wp);
        return 0;
      }
      return base(h, m, wp, lp);
    };
  });
  if (!box) return std::nullopt;
  ShowWindow(box, SW_SHOW);
  // An empty answer cancels; other text fills the name box and clicks OK. The messages are posted
  // so the modal loop below handles them, and a null answer leaves the dialog to the user.
  if (answerer()) {
    if (auto answer = answerer()(r)) {
      if (answer->empty()) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      } else {
        SetDlgItemTextW(box, kNameEdit, answer->c_str());
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
    }
  }
  runModalLoop([&] { return result != 0 || !isWindow(box); });
  std::optional<std::u16string> chosen;
  // Only an OK while the window still exists yields a name, read from the edit before destruction.
  if (result == IDOK && isWindow(box)) chosen = findWindow(GetDlgItem(box, kNameEdit))->text;
  if (isWindow(box)) DestroyWindow(box);
  return chosen;
}

// Absolute means a leading slash or backslash, or a colon in second place as in C:.
bool isAbsolute(const std::u16string& p) {
  return (!p.empty() && (p[0] == u'/' || p[0] == u'\\')) || (p.size() > 1 && p[1] == u':');
}

}  // namespace

void setFileDialogAnswerer(FileDialogAnswerer a) {
  answerer() = std::move(a);
}

// Runs the dialog until the user chooses an acceptable file or cancels.
std::optional<std::u16string> runFileDialog(FileDialogRequest request) {
  // The top-level owner is disabled only if it was enabled, and is re-enabled once the loop ends.
  const HWND owner = request.owner ? topLevelOf(request.owner) : nullptr;
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  std::optional<std::u16string> result;
  for (;;) {
    auto chosen = showOnce(request);
    // A cancel or an empty name ends the loop with no result.
    if (!chosen || chosen->empty()) break;
    std::u16string path = *chosen;
    // A relative name joins the initial folder, and the default extension is added when the last
    // part has no dot: "report" in C:\docs with extension txt becomes C:\docs\report.txt.
    if (!isAbsolute(path) && !request.initialFolder.empty()) {
      std::u16string folder = request.initialFolder;
      if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
      path = folder + path;
    }
    const auto slash = path.find_last_of(u"\\/");
    const std::u16string name = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
    if (!request.defaultExt.empty() && name.find(u'.') == std::u16string::npos)
      path += u"." + request.defaultExt;
    // A name that cannot be looked at (a loop of links, a name too long) is no file there: what
    // the program then does with it says why it fails.
    std::error_code unknown;
    const bool exists = std::filesystem::exists(nativePath(path), unknown);
    const std::u16string shownName = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
    const std::u16string title =
        request.title.empty() ? (request.open ? u"Open" : u"Save As") : request.title;
    // A rejected name is shown again, with fileName set to the typed text so the next showing
    // starts from it.
    if (request.open && (request.flags & OFN_FILEMUSTEXIST) && !exists) {
      const std::u16string text = shownName + u"\nFile not found.\nCheck the file name and try again.";
      MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
      request.fileName = *chosen;
      continue;
    }
    // Overwriting needs an explicit Yes; any other answer shows the dialog again.
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) && exists) {
      const std::u16string text = shownName + u" already exists.\nDo you want to replace it?";
      if (MessageBoxW(nullptr, text.c_str(), u"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES) {
        request.fileName = *chosen;
        continue;
      }
    }
    result = path;
    break;
  }
  if (disableOwner && isWindow(owner)) {
    EnableWindow(owner, TRUE);
    if (IsWindowVisible(owner)) SetActiveWindow(owner);
  }
  return result;
}

namespace {

// Splits at each separator and pairs the parts as description and pattern. An empty part ends the
// list and an odd last part is dropped, so "Text|*.txt|All|*.*||" gives two pairs.
std::vector<std::pair<std::u16string, std::u16string>> parseFilter(const std::u16string& filter,
                                                                   char16_t separator) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  while (start < filter.size()) {
    const std::size_t end = std::min(filter.find(separator, start), filter.size());
    if (end == start) break;  // the empty part that ends the list
    parts.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

// Joins a NUL-separated list that ends in two NULs with '|': "A\0B\0\0" becomes "A|B". Null gives
// an empty string.
std::u16string doubleNullList(LPCWSTR list) {
  std::u16string out;
  if (!list) return out;
  for (const WCHAR* p = list; *p || *(p + 1); ++p) out.push_back(*p ? *p : u'|');
  return out;
}

BOOL runOfn(LPOPENFILENAMEW ofn, bool open) {
  if (!ofn) return FALSE;
  FileDialogRequest r;
  r.open = open;
  r.owner = ofn->hwndOwner;
  r.title = ofn->lpstrTitle ? ofn->lpstrTitle : u"";
  r.filters = parseFilter(doubleNullList(ofn->lpstrFilter), u'|');
  r.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : u"";
  r.fileName = ofn->lpstrFile ? ofn->lpstrFile : u"";
  r.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : u"";
  r.flags = ofn->Flags;
  const auto chosen = runFileDialog(r);
  // Fails on cancel, on a missing buffer, or when the path and its terminating NUL exceed nMaxFile
  // characters.
  if (!chosen || !ofn->lpstrFile || chosen->size() + 1 > ofn->nMaxFile) return FALSE;
  chosen->copy(ofn->lpstrFile, chosen->size());
  ofn->lpstrFile[chosen->size()] = 0;
  const auto slash = chosen->find_last_of(u"\\/");
  // The offsets point just past the last slash and past the last dot of the name, or are 0: for
  // C:\a\b.txt they are 5 and 7.
  ofn->nFileOffset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
  const auto dot = chosen->find_last_of(u'.');
  ofn->nFileExtension =
      static_cast<WORD>(dot == std::u16string::npos || dot < ofn->nFileOffset ? 0 : dot + 1);
  return TRUE;
}

}  // namespace
}  // namespace plat

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  return plat::runOfn(ofn, true);
}
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  return plat::runOfn(ofn, false);
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL)
    : open_(openFileDialog),
      filter_(filter ? filter : u""),
      defaultExt_(defaultExt ? defaultExt : u""),
      file_(fileName ? fileName : u"") {
  m_pParentWnd = parent;
  m_ofn.lStructSize = sizeof(OPENFILENAMEW);
  m_ofn.Flags = flags;
  // lpstrDefExt points into defaultExt_ and stays null for an empty extension.
  m_ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
}

INT_PTR CFileDialog::DoModal() {
  plat::FileDialogRequest r;
  r.open = open_ != FALSE;
  // The owner is hwndOwner, else the parent's window, else the active window; a name already in
  // lpstrFile wins over the constructor's.
  r.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow());
  r.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : u"";
  r.filters = plat::parseFilter(filter_, u'|');
  r.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : u"";
  r.fileName = m_ofn.lpstrFile && *m_ofn.lpstrFile ? std::u16string(m_ofn.lpstrFile) : file_;
  r.defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : u"";
  r.flags = m_ofn.Flags;
  const auto chosen = plat::runFileDialog(r);
  // Cancel leaves file_ unchanged; the getters below all derive from it.
  if (!chosen) return IDCANCEL;
  file_ = *chosen;
  return IDOK;
}

CString CFileDialog::GetPathName() const {
  return CString(file_);
}

CString CFileDialog::GetFileName() const {
  const auto slash = file_.find_last_of(u"\\/");
  return CString(file_.substr(slash == std::u16string::npos ? 0 : slash + 1));
}

CString CFileDialog::GetFileExt() const {
  const std::u16string name = GetFileName().str();
  const auto dot = name.find_last_of(u'.');
  return CString(dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
  const std::u16string name = GetFileName().str();
  // Without a dot find_last_of gives npos, so the whole name is kept.
  return CString(name.substr(0, name.find_last_of(u'.')));
}

CString CFileDialog::GetFolderPath() const {
  const auto slash = file_.find_last_of(u"\\/");
  return CString(slash == std::u16string::npos ? std::u16string() : file_.substr(0, slash));
}
