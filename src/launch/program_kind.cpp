// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/program_kind.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cstdint>

namespace vokt {

namespace {

// The old (DOS) header is 64 bytes; the offset of the new header stands in its last four.
constexpr qint64 kOldHeaderBytes = 0x40;
constexpr qint64 kNewHeaderOffsetAt = 0x3C;

std::uint32_t littleEndian32(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes.at(at + i))); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

ProgramKind byName(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("com") || suffix == QLatin1String("bat")) return ProgramKind::Dos;
  return ProgramKind::Document;
}

}  // namespace

ProgramKind programKindOf(QIODevice& file, const QString& name) {
  if (!file.isReadable() || !file.seek(0)) return ProgramKind::Document;
  const QByteArray head = file.read(kOldHeaderBytes);
  // "ZM" is the old linkers' spelling of the same signature.
  if (!head.startsWith("MZ") && !head.startsWith("ZM")) return byName(name);
  if (head.size() < kOldHeaderBytes) return ProgramKind::Dos;
  const std::uint32_t offset = littleEndian32(head, kNewHeaderOffsetAt);
  // A new header inside the old one, or past the end, is no new header; so is one at an offset
  // a signed reader would take for negative.
  if (offset < kOldHeaderBytes || offset > std::uint32_t(INT32_MAX) || qint64(offset) + 2 > file.size())
    return ProgramKind::Dos;
  if (!file.seek(offset)) return ProgramKind::Dos;
  const QByteArray signature = file.read(4);
  if (signature.size() == 4 && signature == QByteArray("PE\0\0", 4)) return ProgramKind::Windows;
  if (signature.startsWith("NE")) return ProgramKind::Windows16;
  // LE and LX are DOS extenders' programs; anything else is a DOS program whose 0x3C holds
  // something other than an offset.
  return ProgramKind::Dos;
}

ProgramKind programKindOfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ProgramKind::Document;
  return programKindOf(file, path);
}

QString programKindName(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::Windows:
      return QStringLiteral("Windows program");
    case ProgramKind::Windows16:
      return QStringLiteral("16-bit Windows program");
    case ProgramKind::Dos:
      return QStringLiteral("DOS program");
    case ProgramKind::Document:
      break;
  }
  return QStringLiteral("document");
}

}  // namespace vokt
