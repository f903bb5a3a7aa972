/*
 * Tests CString, the wide string class. It covers construction from UTF-16, UTF-8 and repeated
 * characters, and extraction that clamps out-of-range arguments. It also covers searching,
 * replacing, trimming, ASCII-only case changes, ordinal comparison, direct buffer access,
 * printf-style Format and loading text from the resource string table. The last test changes the
 * global string tables and resource language, and clears the tables again at the end.
 */
#include "win/cstring.h"

#include <gtest/gtest.h>

#include <map>

#include "plat/string_table.h"

namespace {

TEST(CStringText, ConstructsFromWideNarrowAndRepeatedCharacters) {
  EXPECT_EQ(CString(u"abc"), u"abc");
  EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
  EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
  const CString japanese("最大値 ok");  // narrow text is UTF-8
  // GetLength counts UTF-16 units: three CJK characters, a space and two letters make 6.
  EXPECT_EQ(japanese.GetLength(), 6);
  EXPECT_EQ(japanese, u"最大値 ok");
  EXPECT_EQ(japanese.toUtf8(), "最大値 ok");
  EXPECT_EQ(CString(u'-', 3), u"---");
  // The count argument keeps only the first 3 units.
  EXPECT_EQ(CString(u"abcdef", 3), u"abc");
  CString s;
  s = "x";
  s += u"y";
  s += 'z';
  s += "ü";
  EXPECT_EQ(s, u"xyzü");
  // The conversion to LPCWSTR is the text with its terminator.
  LPCWSTR raw = s;
  EXPECT_EQ(std::u16string_view(raw), u"xyzü");
}

TEST(CStringText, ExtractionClampsToTheText) {
  const CString s(u"Hello");
  struct Case {
    CString result;
    const char16_t* expected;
  };
  // Out-of-range arguments clamp rather than fail. A negative count gives empty text, and a count
  // past the end stops at the end. Mid with a negative start moves the start to 0 but keeps the
  // count, so Mid(-3, 2) is "He".
  const Case cases[] = {
      {s.Left(2), u"He"},   {s.Left(0), u""},        {s.Left(-1), u""},   {s.Left(99), u"Hello"},
      {s.Right(3), u"llo"}, {s.Right(99), u"Hello"}, {s.Right(-2), u""},  {s.Mid(1), u"ello"},
      {s.Mid(1, 2), u"el"}, {s.Mid(4, 10), u"o"},    {s.Mid(5), u""},     {s.Mid(9), u""},
      {s.Mid(9, 2), u""},   {s.Mid(-3, 2), u"He"},   {s.Mid(2, -1), u""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
  EXPECT_EQ(s.GetAt(1), u'e');
  EXPECT_EQ(s[4], u'o');
  // GetAt outside 0 to length-1 returns 0.
  EXPECT_EQ(s.GetAt(5), 0);
  EXPECT_EQ(s.GetAt(-1), 0);
}

TEST(CStringText, FindReportsMinusOneWhenAbsent) {
  const CString s(u"a,b,,c");
  EXPECT_EQ(s.Find(u','), 1);
  // The second argument is the start index, so starting at 2 skips the comma at 1.
  EXPECT_EQ(s.Find(u',', 2), 3);
  EXPECT_EQ(s.Find(u",,"), 3);
  EXPECT_EQ(s.Find(u"x"), -1);
  // A start at or past the length, or a negative start, gives -1. An empty needle matches at 0.
  EXPECT_EQ(s.Find(u'c', 6), -1);
  EXPECT_EQ(s.Find(u'a', 99), -1);
  EXPECT_EQ(s.Find(u'a', -1), -1);
  EXPECT_EQ(s.Find(u""), 0);
  // ReverseFind gives the last match, the second comma of ",,", at 4.
  EXPECT_EQ(s.ReverseFind(u','), 4);
  EXPECT_EQ(s.ReverseFind(u'x'), -1);
}

TEST(CStringText, ReplaceAndRemoveCountWhatChanged) {
  CString s(u"a--b--c");
  // Replace returns how many occurrences it changed. An empty search text changes nothing and
  // returns 0.
  EXPECT_EQ(s.Replace(u"--", u"+"), 2);
  EXPECT_EQ(s, u"a+b+c");
  EXPECT_EQ(s.Replace(u"", u"x"), 0);
  EXPECT_EQ(s, u"a+b+c");
  EXPECT_EQ(s.Replace(u"+", u""), 2);
  EXPECT_EQ(s, u"abc");
  EXPECT_EQ(s.Replace(u"b", u"bb"), 1);  // the inserted text is not searched again
  EXPECT_EQ(s, u"abbc");
  // The character overload counts the same way, and Remove returns how many characters it dropped.
  EXPECT_EQ(s.Replace(u'b', u'x'), 2);
  EXPECT_EQ(s.Remove(u'x'), 2);
  EXPECT_EQ(s, u"ac");
  CString path(u"C:\\dir\\file.prm");
  path.Replace(u'\\', u'/');
  EXPECT_EQ(path, u"C:/dir/file.prm");
}

TEST(CStringText, TrimAndCaseFollowTheCLocale) {
  // Tab, CR, LF, space and U+3000 are all trimmed as whitespace.
  CString s(u" \t\u3000value\r\n ");
  EXPECT_EQ(CString(s).TrimLeft(), u"value\r\n ");
  EXPECT_EQ(CString(s).TrimRight(), u" \t\u3000value");
  EXPECT_EQ(s.Trim(), u"value");
  // With an argument, only that character or set is trimmed, and trimming stops at the first
  // character outside it.
  EXPECT_EQ(CString(u"xxaxx").Trim(u'x'), u"a");
  EXPECT_EQ(CString(u"-+a+-").TrimLeft(u"+-"), u"a+-");
  EXPECT_EQ(CString(u"   ").Trim(), u"");
  // Only ASCII letters change case.
  EXPECT_EQ(CString(u"abcÄé1z").MakeUpper(), u"ABCÄé1Z");
  EXPECT_EQ(CString(u"ABCäÉ").MakeLower(), u"abcäÉ");
}

TEST(CStringText, ComparisonIsOrdinalAndNoCaseFoldsAscii) {
  EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
  EXPECT_GT(CString(u"abc").Compare(u"ab"), 0);
  // Comparison is ordinal, so uppercase 'B' (66) sorts before lowercase 'a' (97).
  EXPECT_LT(CString(u"B").Compare(u"a"), 0);
  EXPECT_EQ(CString(u"CHS").CompareNoCase(u"chs"), 0);
  EXPECT_GT(CString(u"b").CompareNoCase(u"A"), 0);
  // CompareNoCase folds only ASCII, so accented letters of different case stay unequal.
  EXPECT_NE(CString(u"É").CompareNoCase(u"é"), 0);
  EXPECT_TRUE(CString(u"a") < CString(u"b"));
  EXPECT_TRUE(CString(u"a") < u"b");
  EXPECT_TRUE(u"a" == CString(u"a"));
  EXPECT_TRUE(CString(u"a") != u"A");
  // operator< lets CString serve as a std::map key, and "a" sorts first.
  std::map<CString, int> byName{{CString(u"b"), 2}, {CString(u"a"), 1}};
  EXPECT_EQ(byName.begin()->second, 1);
  EXPECT_EQ(CString(u"a") + u"b" + CString(u"c") + u'd', u"abcd");
  EXPECT_EQ(u"x" + CString(u"y"), u"xy");
  EXPECT_EQ(u'x' + CString(u"y"), u"xy");
}

TEST(CStringText, BufferAccessWritesThroughToTheText) {
  CString s(u"ab");
  // GetBuffer(10) gives room for at least 10 units, but the length changes only at ReleaseBuffer.
  // With no argument, ReleaseBuffer measures up to the terminator written at index 6.
  LPWSTR buffer = s.GetBuffer(10);
  std::u16string_view(u"serial").copy(buffer, 6);
  buffer[6] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"serial");
  EXPECT_EQ(s.GetLength(), 6);
  buffer = s.GetBuffer(0);
  buffer[0] = u'S';
  // An explicit length cuts the text to 3 units.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, u"Ser");
  // GetBufferSetLength makes the text 5 units long at once, so indices 3 and 4 can be written, and
  // ReleaseBuffer keeps all five.
  buffer = s.GetBufferSetLength(5);
  buffer[3] = u'!';
  buffer[4] = u'!';
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"Ser!!");
  s.SetAt(0, u's');
  // SetAt with an index past the end changes nothing.
  s.SetAt(99, u'x');
  EXPECT_EQ(s, u"ser!!");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringText, FormatTakesCStringForPercentS) {
  const CString camera(u"L");
  CString s;
  // %s takes a CString argument directly.
  s.Format(u"%s offset %d, gain %d, integration %d\r\n", camera, 12, 3, 400);
  EXPECT_EQ(s, u"L offset 12, gain 3, integration 400\r\n");
  // The text may be formatted from itself.
  s.Format(u"[%s]", s.Left(1));
  EXPECT_EQ(s, u"[L]");
  // Both %s read the old "[L]", so it appears twice.
  s.Format(u"%s%s", s, s);
  EXPECT_EQ(s, u"[L][L]");
  s.AppendFormat(u" %.2f x", 1.5);
  EXPECT_EQ(s, u"[L][L] 1.50 x");
  // %+.1f turns -12.25 into -12.2, and %% prints a single percent sign.
  s.Format(u"ratio : %+.1f %% ( level %d / nearby ave. %d )", -12.25, 80, 100);
  EXPECT_EQ(s, u"ratio : -12.2 % ( level 80 / nearby ave. 100 )");
}

TEST(CStringText, FormatAndLoadStringReadTheStringTable) {
  // The string tables are global, so the test clears them at the start and again at the end.
  plat::clearStringTables();
  plat::setResourceLanguage(plat::ResourceLanguage::English);
  plat::registerStrings(plat::ResourceLanguage::English, {{138, u"vpos should be %d - %d."}});
  CString s(u"unchanged");
  // LoadString of an unregistered id returns FALSE and leaves the text as it was.
  EXPECT_EQ(s.LoadString(999), FALSE);
  EXPECT_EQ(s, u"unchanged");
  EXPECT_EQ(s.LoadString(138), TRUE);
  EXPECT_EQ(s, u"vpos should be %d - %d.");
  // The unsigned literal selects the Format overload that loads string 138 and uses it as the
  // format.
  s.Format(138u, 0, 255);
  EXPECT_EQ(s, u"vpos should be 0 - 255.");
  plat::clearStringTables();
}

}  // namespace
