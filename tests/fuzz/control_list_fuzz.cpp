// SPDX-License-Identifier: GPL-3.0-or-later
// Control files and their lookups on any bytes: lines never hold a line end, a key is found
// only on a line equal to it, and every failure is one of the messages a handler reports.
// Input: the file, NUL, a key.
#include <cstddef>
#include <cstdint>

#include "control/control_list.h"
#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QList<QByteArray> parts = fuzz::splitInput(data, size, 2);
  const QStringList lines = splitLines(parts[0]);
  for (const QString& line : lines)
    if (line.contains(u'\r') || line.contains(u'\n')) fuzz::fail("a line holds a line end", line);

  const QString key = QString::fromUtf8(parts[1]);
  const qsizetype at = findKey(lines, key);
  if (at < -1 || at >= lines.size()) fuzz::fail("a key index outside the list");
  if (at >= 0 && QString::compare(lines[at], key, Qt::CaseInsensitive) != 0)
    fuzz::fail("a key found on another line");
  for (int offset : {0, 1, 2, -1}) {
    try {
      const QString value = lookupValue(lines, key, offset);
      if (value != lines.value(at + offset)) fuzz::fail("a value from the wrong line");
    } catch (const DiscError&) {
      if (at + offset >= 0 && at + offset < lines.size()) fuzz::fail("a line in the list reported missing");
    }
  }
  // Values converted as numbers and colours: a number, a colour, or the integer message.
  for (const QString& line : lines) {
    try {
      toInteger(line);
    } catch (const DiscError& e) {
      if (!e.text().endsWith(QLatin1String("' is not a valid integer value")))
        fuzz::fail("another message", e.text());
    }
    if (!isColourName(line) && colourOfName(line) != 0)
      fuzz::fail("a colour for a name outside the table", line);
  }
  return 0;
}
