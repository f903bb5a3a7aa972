// The MFC classes over the controls: thin message senders, plus the buttons that draw
// themselves.
#include "control_support.h"
#include "win/dialog.h"

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Creates a window of the "Button" class.
  return CWnd::Create(u"Button", caption, style, rect, parent, id);
}

HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  // Sends BM_SETIMAGE with wParam 0 and returns its result as a bitmap handle.
  return reinterpret_cast<HBITMAP>(SendMessage(0x00F7 /*BM_SETIMAGE*/, 0, reinterpret_cast<LPARAM>(bitmap)));
}

// Draws nothing. CBitmapButton overrides it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // An owner-draw button whose class draws itself takes its own WM_DRAWITEM.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
  // The draw item structure comes in lParam. The message is answered TRUE, and other messages go
  // to CWnd.
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (result) *result = TRUE;
  return TRUE;
}

namespace {

// Deletes the objects of all four bitmaps, so each load starts from none.
void release(CBitmapButton& b) {
  for (CBitmap* bitmap : {&b.m_bitmap, &b.m_bitmapSel, &b.m_bitmapFocus, &b.m_bitmapDisabled})
    bitmap->DeleteObject();
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  release(*this);
  // Only the up bitmap is required, and failing it returns FALSE with all four released. Zero IDs
  // are skipped, and failures of the other loads are ignored.
  if (!m_bitmap.LoadBitmap(up)) return FALSE;
  if (down) m_bitmapSel.LoadBitmap(down);
  if (focus) m_bitmapFocus.LoadBitmap(focus);
  if (disabled) m_bitmapDisabled.LoadBitmap(disabled);
  return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(HBITMAP up, HBITMAP down, HBITMAP focus, HBITMAP disabled) {
  release(*this);
  if (!up) return FALSE;
  // The attached handles belong to the CBitmap objects from here on, and the next load deletes
  // them.
  m_bitmap.Attach(up);
  if (down) m_bitmapSel.Attach(down);
  if (focus) m_bitmapFocus.Attach(focus);
  if (disabled) m_bitmapDisabled.Attach(disabled);
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  // Does nothing without an up bitmap. Otherwise it sizes the window to that bitmap and keeps its
  // position and z-order.
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CBitmap* bitmap = &m_bitmap;
  // Selected wins over focus, and focus over disabled, each only if its bitmap is loaded.
  // Otherwise the up bitmap is drawn.
  if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) {
    bitmap = &m_bitmapSel;
  } else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) {
    bitmap = &m_bitmapFocus;
  } else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) {
    bitmap = &m_bitmapDisabled;
  }
  if (!bitmap->m_hObject) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  const RECT& r = item->rcItem;
  // Copies from the bitmap's origin at the item rect's size.
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  // Restoring the old bitmap keeps this one from staying selected in the memory DC.
  memory.SelectObject(old);
}

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"Static", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"Edit", u"", style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

int CListBox::GetText(int index, CString& text) const {
  const auto n = ::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // A negative length (LB_ERR) empties the text.
  if (n < 0) {
    text.Empty();
    return static_cast<int>(LB_ERR);
  }
  // One extra character leaves room for the terminating zero the list writes. resize then drops
  // it.
  std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
  ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(n));
  text = CString(std::move(buffer));
  return static_cast<int>(n);
}

void CComboBox::GetLBText(int index, CString& text) const {
  // Works like CListBox::GetText but returns nothing, so an error only shows as empty text.
  const auto n = ::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) {
    text.Empty();
    return;
  }
  std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
  ::SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(n));
  text = CString(std::move(buffer));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  ::SendMessageW(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  // A null buddy sends a null handle. The returned handle is mapped to a CWnd by FromHandle.
  return FromHandle(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}

LONG CTabCtrl::InsertItem(int index, LPCWSTR text) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  // TCIF_TEXT makes only the text count. pszText is non-const, hence the cast.
  item.pszText = const_cast<LPWSTR>(text);
  return InsertItem(index, &item);
}
