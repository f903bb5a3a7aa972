/*
 * Provides value types for sizes, points and rectangles, plus the Win32 rectangle free functions.
 * Points and sizes combine through operators: a point minus a point gives a size, and a point plus
 * a size gives a point. CRect treats right and bottom as exclusive edges, which Width, Height,
 * IsRectEmpty and PtInRect all rely on. The free functions copy into a CRect, apply the member and
 * write the result back.
 */
#pragma once

// CPoint, CSize and CRect: the MFC value types every window and drawing call passes around.
// They derive from the Win32 structures so that a CRect* goes wherever an LPRECT is expected.
#include <algorithm>

#include "win/types.h"

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  // Implicit, so any SIZE returned by a Win32 call converts directly.
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  CSize operator+(SIZE o) const { return {cx + o.cx, cy + o.cy}; }
  CSize operator-(SIZE o) const { return {cx - o.cx, cy - o.cy}; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}
  // A point packed in a message's lParam (signed 16-bit x in the low word, y in the high word).
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed)))} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
  CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
  // Subtracting two points gives the displacement: (5,7) - (2,3) = (3,4).
  CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
  CPoint& operator+=(SIZE s) {
    Offset(s.cx, s.cy);
    return *this;
  }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(const RECT* r) : RECT(*r) {}
  // The size is added to the corner, so CRect({10,20},{30,40}) spans 10..40 by 20..60.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division truncates: with left 0 and right 5, x is 2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Because right and bottom are exclusive, zero-width and inverted rectangles are both empty;
  // (5,0,5,10) is empty.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // A rectangle can be empty without being null, for example (5,5,5,5).
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Points on the right or bottom edge are outside: (0,0,10,10) contains (9,9) but not (10,5).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Moves each side outward, so the width grows by 2*dx: (10,10,20,20) inflated by 2,3 becomes
  // (8,7,22,23).
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  // Keeps the size and moves the top-left corner to (x,y).
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
  // Orders each pair of edges, so a rectangle built from two corners in either order is empty only
  // if it has zero width or height.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Empty (all zero) and false when the two do not overlap, as Win32 does.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // (0,0,10,10) with (5,5,20,20) gives (5,5,10,10). With (20,20,30,30) the max/min give
    // (20,20,10,10), which is empty, so the result is all zeros.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    *this = r.IsRectEmpty() ? CRect() : r;
    return !IsRectEmpty();
  }
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    const CRect ra(a), rb(b);
    // An empty operand is ignored instead of pulling the union toward its coordinates. When both
    // are empty the result is a copy of b, which can be non-zero yet still returns false.
    if (ra.IsRectEmpty())
      *this = rb;
    else if (rb.IsRectEmpty())
      *this = ra;
    else
      *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom));
    return !IsRectEmpty();
  }

  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  // These conversions let a CRect be passed where LPRECT or LPCRECT is expected, without taking
  // its address.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

// The Win32 free-function forms of the rectangle helpers.
inline BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  *r = RECT{l, t, rr, b};
  return TRUE;
}
inline BOOL SetRectEmpty(LPRECT r) {
  return SetRect(r, 0, 0, 0, 0);
}
inline BOOL CopyRect(LPRECT dst, const RECT* src) {
  *dst = *src;
  return TRUE;
}
inline BOOL IsRectEmpty(const RECT* r) {
  // These wrappers copy into a CRect, so they follow the member rules. Every pointer must be
  // non-null.
  return CRect(r).IsRectEmpty();
}
inline BOOL PtInRect(const RECT* r, POINT p) {
  return CRect(r).PtInRect(p);
}
inline BOOL OffsetRect(LPRECT r, int dx, int dy) {
  CRect c(r);
  c.OffsetRect(dx, dy);
  *r = c;
  return TRUE;
}
inline BOOL InflateRect(LPRECT r, int dx, int dy) {
  CRect c(r);
  c.InflateRect(dx, dy);
  *r = c;
  return TRUE;
}
// `dst` is written even when the rectangles do not overlap; it then receives all zeros.
inline BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  CRect c;
  const BOOL overlap = c.IntersectRect(a, b);
  *dst = c;
  return overlap;
}
inline BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  CRect c;
  const BOOL any = c.UnionRect(a, b);
  *dst = c;
  return any;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) {
  // All four edges are compared, so two different empty rectangles are not equal.
  return CRect(a) == *b;
}
