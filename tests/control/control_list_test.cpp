// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/control_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "base/disc/disc_path.h"
#include "base/error_report.h"

namespace vokt {
namespace {

// The text of the DiscError a call raises, or "" when it raises none.
QString errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const DiscError& e) {
    return e.text();
  }
  return {};
}

QStringList lines(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* item : items) out.append(QString::fromUtf8(item));
  return out;
}

TEST(SplitLines, LineEnds) {
  struct Case {
    const char* bytes;
    QStringList expected;
  };
  const Case cases[] = {
      {"", {}},
      {"a", lines({"a"})},
      {"a\r\nb\r\n", lines({"a", "b"})},
      {"a\nb\n", lines({"a", "b"})},
      {"a\rb\r", lines({"a", "b"})},
      {"a\r\nb\nc\rd", lines({"a", "b", "c", "d"})},  // mixed, last line without an end
      {"a\n\rb", lines({"a", "", "b"})},              // LF CR is two line ends, not one
      {"a\r\r\nb", lines({"a", "", "b"})},
      {"\r", lines({""})},  // a lone CR ends one empty line
      {"\n\n", lines({"", ""})},
      {"a\n\n", lines({"a", ""})},
      {"  *key  \r\n\tvalue \r\n", lines({"  *key  ", "\tvalue "})},  // nothing is trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QByteArray(c.bytes).toPercentEncoding().toStdString());
    EXPECT_EQ(splitLines(QByteArray(c.bytes)), c.expected);
  }
}

TEST(SplitLines, DecodesUtf8ElseTheOldCodePage) {
  EXPECT_EQ(splitLines(QByteArray("Gr\xc3\xbcn\r\n")), QStringList{QStringLiteral("Gr\u00fcn")});
  // 0xFC alone is not UTF-8, so the whole file is read in the disc's 8-bit code page.
  EXPECT_EQ(splitLines(QByteArray("Gr\xfcn\r\nPok\xc3\xa9mon")),
            (QStringList{QStringLiteral("Gr\u00fcn"), QStringLiteral("Pok\u00c3\u00a9mon")}));
  // A byte order mark must not hide the first key.
  EXPECT_EQ(splitLines(QByteArray("\xef\xbb\xbf*month\r\nMay")),
            (QStringList{QStringLiteral("*month"), QStringLiteral("May")}));
}

// A byte order mark is dropped whichever way the rest of the file is read, so the first key
// is found in a UTF-8 file and in one that falls back to the old code page alike.
TEST(SplitLines, ByteOrderMarkIsDroppedOnBothReadings) {
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"UTF-8",
       QByteArray("\xef\xbb\xbf*month\r\nGr\xc3\xbcn"),
       {QStringLiteral("*month"), QStringLiteral("Gr\u00fcn")}},
      {"old code page",
       QByteArray("\xef\xbb\xbf*month\r\nGr\xfcn"),
       {QStringLiteral("*month"), QStringLiteral("Gr\u00fcn")}},
      {"mark only", QByteArray("\xef\xbb\xbf"), {}},
      {"mark on a later line stays text",
       QByteArray("*a\r\n\xef\xbb\xbf*b\xfc"),
       {QStringLiteral("*a"), QStringLiteral("\u00ef\u00bb\u00bf*b\u00fc")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList lines = splitLines(c.bytes);
    EXPECT_EQ(lines, c.lines);
    if (!c.lines.isEmpty()) {
      EXPECT_EQ(findKey(lines, c.lines.first()), 0);
    }
  }
}

TEST(LoadControlList, ReadsThroughTheDiscAndNamesAMissingFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Engine/Control")));
  QFile file(root.filePath(QStringLiteral("Engine/Control/Ctr.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("*month\r\nMay\r\n*spritecount\r\n12\r\n");
  file.close();

  const DiscPaths disc(root.path());
  EXPECT_EQ(loadControlList(disc, QStringLiteral("engine\\control\\CTR.TXT")),
            lines({"*month", "May", "*spritecount", "12"}));
  EXPECT_EQ(errorOf([&] { loadControlList(disc, QStringLiteral("Engine\\Control\\Default.txt")); }),
            QStringLiteral("Cannot open file Engine\\Control\\Default.txt"));
}

TEST(LookupValue, KeysMatchWholeLinesIgnoringCase) {
  const QStringList list = lines({"yes", "*SpriteCount", "12", "*month ", "May", "*month", "June"});
  EXPECT_EQ(lookupValue(list, QStringLiteral("*spritecount")), QStringLiteral("12"));
  EXPECT_EQ(lookupValue(list, QStringLiteral("*SPRITECOUNT")), QStringLiteral("12"));
  // "*month " with its trailing space is not the key "*month".
  EXPECT_EQ(lookupValue(list, QStringLiteral("*month")), QStringLiteral("June"));
  EXPECT_EQ(findKey(list, QStringLiteral("*month")), 5);
  EXPECT_EQ(findKey(list, QStringLiteral("*mont")), -1);
  EXPECT_TRUE(hasKey(list, QStringLiteral("*MONTH ")));
  EXPECT_FALSE(hasKey(list, QStringLiteral("*year")));
}

TEST(LookupValue, FirstMatchWinsEvenWhenItIsAValueLine) {
  // The value of "*a" happens to spell the key "*b": a lookup of "*b" lands there.
  const QStringList list = lines({"*a", "*b", "*b", "real"});
  EXPECT_EQ(lookupValue(list, QStringLiteral("*a")), QStringLiteral("*b"));
  EXPECT_EQ(lookupValue(list, QStringLiteral("*b")), QStringLiteral("*b"));
}

TEST(LookupValue, MissingKeyYieldsTheFirstLine) {
  const QStringList list = lines({"yes", "*USEGRID", "no"});
  EXPECT_EQ(lookupValue(list, QStringLiteral("*CDMUSIC")), QStringLiteral("yes"));
  // Further lines after a missing key count from the first line too.
  EXPECT_EQ(lookupValue(list, QStringLiteral("*CDMUSIC"), 2), QStringLiteral("*USEGRID"));
}

TEST(LookupValue, OutOfBoundsMessages) {
  struct Case {
    QStringList list;
    const char* key;
    int offset;
    const char* message;
  };
  const Case cases[] = {
      {lines({"*month", "May", "*year"}), "*year", 1, "List index out of bounds (3)"},
      {lines({"*a", "1"}), "*a", 2, "List index out of bounds (2)"},
      {{}, "*anything", 1, "List index out of bounds (0)"},
      {lines({"x"}), "*absent", 0, "List index out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(errorOf([&] { lookupValue(c.list, QString::fromUtf8(c.key), c.offset); }),
              QString::fromUtf8(c.message));
  }
  EXPECT_EQ(errorOf([] { lineAt(lines({"a", "b"}), 2); }), QStringLiteral("List index out of bounds (2)"));
  EXPECT_EQ(lineAt(lines({"a", "b"}), 1), QStringLiteral("b"));
}

TEST(ColourOfName, TableIsExactCaseAndGivesRgb) {
  struct Case {
    const char* name;
    bool known;
    QRgb rgb;
  };
  const Case cases[] = {
      {"clAqua", true, 0x00FFFF},
      {"clBlack", true, 0x000000},
      {"clBlue", true, 0x0000FF},
      {"clDkGray", true, 0x808080},
      {"clFuchsia", true, 0xFF00FF},
      {"clGray", true, 0x808080},
      {"clGreen", true, 0x008000},
      {"clLime", true, 0x00FF00},
      {"clLtGray", true, 0xC0C0C0},
      {"clMaroon", true, 0x800000},
      {"clNavy", true, 0x000080},
      {"clOlive", true, 0x808000},
      {"clPurple", true, 0x800080},
      {"clRed", true, 0xFF0000},
      {"clSilver", true, 0xC0C0C0},
      {"clTeal", true, 0x008080},
      {"clWhite", true, 0xFFFFFF},
      {"clYellow", true, 0xFFFF00},
      {"clfuchsia", false, 0},
      {"CLRED", false, 0},
      {"clRed ", false, 0},
      {"opaque", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isColourName(QString::fromUtf8(c.name)), c.known);
    EXPECT_EQ(colourOfName(QString::fromUtf8(c.name)), c.rgb);
  }
}

// Random bytes, rich in line ends, never break the splitter, and what it gives back survives
// being written out and read again.
TEST(SplitLines, RandomBytesRoundTrip) {
  std::mt19937 random(20240611);
  const char alphabet[] = {'\r', '\n', '*', 'a', ' ', '\t', '\0', '\xc3', '\xa9', '\xff'};
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes;
    const int length = int(random() % 40);
    for (int i = 0; i < length; ++i)
      bytes.append(random() % 3 == 0 ? char(random() % 256) : alphabet[random() % sizeof alphabet]);
    const QStringList split = splitLines(bytes);
    ASSERT_LE(split.size(), bytes.size());
    for (const QString& line : split) {
      ASSERT_FALSE(line.contains(u'\r'));
      ASSERT_FALSE(line.contains(u'\n'));
    }
    if (!split.isEmpty()) {
      ASSERT_EQ(splitLines((split.join(u'\n') + u'\n').toUtf8()), split);
    }
  }
}

}  // namespace
}  // namespace vokt
