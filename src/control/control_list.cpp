// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/control_list.h"

#include <QStringDecoder>
#include <array>

#include "base/disc/disc_path.h"
#include "base/error_report.h"

namespace vokt {

namespace {

// Discs were authored on machines with an 8-bit code page; newer tools write UTF-8. Bytes that
// decode cleanly as UTF-8 almost never come from the old code page, so that test decides. A
// UTF-8 byte order mark is dropped whichever way the rest is read: left in, it would glue
// itself to the first key and hide it from every lookup.
QString decodeControlText(QByteArrayView bytes) {
  static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
  if (bytes.startsWith(kUtf8Mark)) bytes = bytes.sliced(3);
  // The mark is gone; anything after it is text, the same on both readings.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

struct NamedColour {
  const char16_t* name;
  quint32 bgr;  // as the control files' authoring tools wrote it: 0x00BBGGRR
};

constexpr std::array<NamedColour, 18> kColourNames{{
    {u"clAqua", 0xFFFF00},
    {u"clBlack", 0x000000},
    {u"clBlue", 0xFF0000},
    {u"clDkGray", 0x808080},
    {u"clFuchsia", 0xFF00FF},
    {u"clGray", 0x808080},
    {u"clGreen", 0x008000},
    {u"clLime", 0x00FF00},
    {u"clLtGray", 0xC0C0C0},
    {u"clMaroon", 0x000080},
    {u"clNavy", 0x800000},
    {u"clOlive", 0x008080},
    {u"clPurple", 0x800080},
    {u"clRed", 0x0000FF},
    {u"clSilver", 0xC0C0C0},
    {u"clTeal", 0x808000},
    {u"clWhite", 0xFFFFFF},
    {u"clYellow", 0x00FFFF},
}};

const NamedColour* findColour(const QString& name) {
  for (const NamedColour& colour : kColourNames)
    if (name == QStringView(colour.name)) return &colour;  // exact case, as the files are read
  return nullptr;
}

}  // namespace

QStringList splitLines(const QByteArray& bytes) {
  const QString text = decodeControlText(bytes);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;  // CR LF is one line end
    start = i + 1;
  }
  // Text after the last line end is a line of its own; a file ending in a line end has no
  // empty line after it.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QStringList loadControlList(const DiscPaths& disc, const QString& discPath) {
  return splitLines(disc.read(discPath));
}

qsizetype findKey(const QStringList& list, const QString& key) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (QString::compare(list[i], key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString lookupValue(const QStringList& list, const QString& key, int offset) {
  // A missing key is index -1, so its value is whatever stands on the first line: discs rely
  // on this, e.g. a settings file that is only "yes" switches the music on.
  return lineAt(list, findKey(list, key) + offset);
}

QString lineAt(const QStringList& list, qsizetype i) {
  if (i < 0 || i >= list.size()) failListIndex(i);
  return list[i];
}

QRgb colourOfName(const QString& name) {
  const NamedColour* colour = findColour(name);
  // Callers only pass table names ("opaque" they handle themselves); black for anything else.
  if (!colour) return 0x000000;
  const quint32 bgr = colour->bgr;
  return ((bgr & 0x0000FF) << 16) | (bgr & 0x00FF00) | ((bgr & 0xFF0000) >> 16);
}

bool isColourName(const QString& name) { return findColour(name) != nullptr; }

}  // namespace vokt
