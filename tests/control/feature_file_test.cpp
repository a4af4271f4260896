// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/feature_file.h"

#include <gtest/gtest.h>

#include <random>

namespace vokt {
namespace {

QStringList lines(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* item : items) out.append(QString::fromUtf8(item));
  return out;
}

TEST(CommaList, SplitsItems) {
  struct Case {
    const char* value;
    QStringList items;
  };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"Demo,demo.exe", lines({"Demo", "demo.exe"})},
      {"Demo, demo.exe ,Setup ,  setup.exe", lines({"Demo", "demo.exe", "Setup", "setup.exe"})},
      {"\tDemo\t,\tdemo.exe\t", lines({"Demo", "demo.exe"})},
      {"Demo\x01,\x1f"
       "demo.exe",
       lines({"Demo", "demo.exe"})},  // every code 1..32 is a blank
      {"\"Star Raiders\",sr\\run.exe", lines({"Star Raiders", "sr\\run.exe"})},
      {"\"Say \"\"hi\"\"\",x", lines({"Say \"hi\"", "x"})},
      {"\"\"\"\"", lines({"\""})},
      {"\"\",x", lines({"", "x"})},
      {"\"a,b\" c", lines({"a,b", "c"})},
      {"\"ab\"cd", lines({"ab", "cd"})},  // the item ends at its closing quote
      {"a,,b", lines({"a", "", "b"})},
      {",a", lines({"", "a"})},
      {"a,,", lines({"a", ""})},
      {"a,", lines({"a"})},  // a trailing comma adds no item
      {"a , , b", lines({"a", "", "b"})},
      // An unquoted name with a blank splits in two and shifts the pairs after it.
      {"Star Raiders,sr.exe", lines({"Star", "Raiders", "sr.exe"})},
      {"Readme,readme.txt,Setup", lines({"Readme", "readme.txt", "Setup"})},
      // A quote that never closes takes the rest of the value.
      {"Demo,\"demo.exe", lines({"Demo", "demo.exe"})},
      {"\"ab\"\"", lines({"ab\""})},
      {"\"", lines({""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(commaList(QString::fromUtf8(c.value)), c.items);
  }
}

TEST(TextBlock, LinesStrictlyBetweenTheKeys) {
  const QStringList record =
      lines({"*FeatureTitle", "Star Raiders", "*DemoTextBegin", "First", "", "  indented", "*DemoTextEnd",
             "*EmptyBegin", "*EmptyEnd", "*DemoTextBegin", "second block", "*DemoTextEnd", "*LateBegin"});
  struct Case {
    const char* begin;
    const char* end;
    QStringList block;
  };
  const Case cases[] = {
      {"*DemoTextBegin", "*DemoTextEnd", lines({"First", "", "  indented"})},
      {"*demotextbegin", "*DEMOTEXTEND", lines({"First", "", "  indented"})},
      {"*EmptyBegin", "*EmptyEnd", {}},
      // No begin key: the block starts at the first line.
      {"*AbsentBegin", "*DemoTextBegin", lines({"*FeatureTitle", "Star Raiders"})},
      {"*DemoTextBegin", "*AbsentEnd", {}},  // no end key: nothing
      {"*AbsentBegin", "*AbsentEnd", {}},
      {"*LateBegin", "*DemoTextEnd", {}},  // end before begin: nothing
      {"*DemoTextEnd", "*DemoTextBegin", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + " / " + c.end);
    EXPECT_EQ(textBlock(record, QString::fromUtf8(c.begin), QString::fromUtf8(c.end)), c.block);
  }
}

TEST(EntryName, KindTwoDigitNumberAndTitle) {
  EXPECT_EQ(entryName(u'D', 0, QStringLiteral("Star Raiders")), QStringLiteral("D00Star Raiders"));
  EXPECT_EQ(entryName(u'P', 7, QStringLiteral(" X")), QStringLiteral("P07 X"));
  EXPECT_EQ(entryName(u'X', 12, QString()), QStringLiteral("X12"));
  EXPECT_EQ(featureFilePath(0), QStringLiteral("Database\\Control\\featur0.txt"));
  EXPECT_EQ(featureFilePath(10), QStringLiteral("Database\\Control\\featur10.txt"));
}

// Any items, quoted with their quotes doubled and joined by commas, come back as they were.
TEST(CommaList, QuotedItemsRoundTrip) {
  std::mt19937 random(7);
  const char16_t alphabet[] = {u'"', u',', u' ', u'\t', u'a', u'\\', u'.', u'\u00e9', u'\x01'};
  for (int round = 0; round < 2000; ++round) {
    QStringList items;
    const int count = 1 + int(random() % 5);
    for (int i = 0; i < count; ++i) {
      QString item;
      const int length = int(random() % 6);
      for (int k = 0; k < length; ++k) item.append(QChar(alphabet[random() % std::size(alphabet)]));
      items.append(item);
    }
    QStringList quoted;
    for (QString item : items)
      quoted.append(u'"' + item.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
    ASSERT_EQ(commaList(quoted.join(QStringLiteral(" , "))), items) << quoted.join(u',').toStdString();
  }
}

// Random text, rich in quotes, commas and blanks, never breaks the parsers.
TEST(CommaList, RandomTextNeverBreaks) {
  std::mt19937 random(11);
  const char16_t alphabet[] = {u'"', u',', u' ', u'\t', u'a', u'*', u'\r', u'\0', u'\u00ff'};
  for (int round = 0; round < 3000; ++round) {
    QString value;
    const int length = int(random() % 30);
    for (int i = 0; i < length; ++i)
      value.append(random() % 4 == 0 ? QChar(char16_t(random() % 0x10000))
                                     : QChar(alphabet[random() % std::size(alphabet)]));
    const QStringList items = commaList(value);
    ASSERT_LE(items.size(), value.size() + 1);
    qsizetype characters = 0;
    for (const QString& item : items) characters += item.size();
    ASSERT_LE(characters, value.size());

    const QStringList record = value.split(u',');
    const QStringList block = textBlock(record, QStringLiteral("a"), QStringLiteral("*"));
    ASSERT_LE(block.size(), record.size());
  }
}

}  // namespace
}  // namespace vokt
