// SPDX-License-Identifier: MIT
// The class library's multi-byte string: bytes of the ANSI code page, which is
// UTF-8 in this port. Positions and lengths count bytes, as they do for the
// multi-byte build of the class library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit, as in the class library
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const std::string& text) : m_text(text) {}  // NOLINT

  CString& operator=(const char* text);

  // Implicit conversion, so that a CString passes where a C string is expected.
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  const char* GetString() const { return m_text.c_str(); }

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }

  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }

  // Position of the first occurrence at or after `start`, or -1.
  int Find(const char* sub, int start = 0) const;
  int Find(char ch, int start = 0) const;
  int ReverseFind(char ch) const;

  // Substrings; out-of-range arguments are clamped, never an error.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // ASCII letters only; bytes from 0x80 on are left alone.
  CString& MakeUpper();

  // The text of a string resource of the application; nonzero when found
  // (the string stays unchanged otherwise).
  int LoadString(unsigned int id);

  // printf-style formatting without a length limit.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CString& operator+=(const CString& other);
  CString& operator+=(const char* other);
  CString& operator+=(char ch);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  const std::string& str() const { return m_text; }

 private:
  std::string m_text;
};
