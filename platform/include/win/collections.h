#pragma once

// The MFC arrays the programs keep their lists in. Indices are INT_PTR as in MFC; an index
// outside the array throws std::out_of_range where MFC throws its invalid-argument exception,
// except InsertAt and SetAtGrow, which grow the array as MFC does.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "win/cstring.h"
#include "win/types.h"

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return items_.empty(); }

  // growBy is accepted for MFC's signature; the storage grows by itself.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    items_.resize(static_cast<std::size_t>(std::max<INT_PTR>(newSize, 0)));
  }
  void RemoveAll() { items_.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return items_[checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { items_[checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return items_[checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return items_[checked(index)]; }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE* GetData() { return items_.data(); }
  const TYPE* GetData() const { return items_.data(); }

  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) throw std::out_of_range("CArray::SetAtGrow: negative index");
    if (index >= GetSize()) SetSize(index + 1);
    items_[static_cast<std::size_t>(index)] = element;
  }
  INT_PTR Add(ARG_TYPE element) {
    items_.push_back(element);
    return GetUpperBound();
  }
  INT_PTR Append(const CArray& other) {
    const INT_PTR oldSize = GetSize();
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return oldSize;
  }
  void Copy(const CArray& other) { items_ = other.items_; }

  // Inserting past the end first grows the array to the index.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) throw std::out_of_range("CArray::InsertAt: negative index or count");
    if (index > GetSize()) SetSize(index);
    items_.insert(items_.begin() + index, static_cast<std::size_t>(count), element);
  }
  void InsertAt(INT_PTR startIndex, const CArray* other) {
    if (startIndex < 0 || startIndex > GetSize())
      throw std::out_of_range("CArray::InsertAt: index out of range");
    if (other) items_.insert(items_.begin() + startIndex, other->items_.begin(), other->items_.end());
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || count > GetSize() - index)
      throw std::out_of_range("CArray::RemoveAt: range outside the array");
    items_.erase(items_.begin() + index, items_.begin() + index + count);
  }

 private:
  std::size_t checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) throw std::out_of_range("CArray: index outside the array");
    return static_cast<std::size_t>(index);
  }

  std::vector<TYPE> items_;
};

// The pointers are borrowed: the array never deletes what they point to.
class CPtrArray : public CArray<void*, void*> {};

class CStringArray : public CArray<CString, const CString&> {};
