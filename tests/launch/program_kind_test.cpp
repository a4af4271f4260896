// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/program_kind.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <cstdint>

namespace vokt {
namespace {

// A 64-byte old header whose new header's offset (at 0x3C) is `offset`, followed by `tail`.
QByteArray mz(std::uint32_t offset, const QByteArray& tail = {}) {
  // The buffer starts all zero, so every old-header byte not set below is zero, including the rest
  // of the offset field when `offset` is small.
  QByteArray bytes(64, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // Stores `offset` little-endian in bytes 0x3C to 0x3F: 0x80 becomes 80 00 00 00 and 0xFFFFFFF0u
  // becomes F0 FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = char((offset >> (8 * i)) & 0xFF);
  // The tail begins at byte 64, so offset 0x40 points at its first byte, while 0x80 needs the 64
  // filler bytes the PE32 case puts in front.
  return bytes + tail;
}

// The magic lands 4 + 20 = 24 bytes after the signature, given as two bytes low first, so
// "\x0B\x01" reads as 0x10B.
QByteArray pe(const char* optionalMagic) {
  // PE signature, a file header, then the optional header's magic (0x10B PE32, 0x20B PE32+).
  return QByteArray("PE\0\0", 4) + QByteArray(20, '\0') + QByteArray(optionalMagic, 2);
}

ProgramKind kindOf(const QByteArray& bytes, const QString& name) {
  // QBuffer takes a pointer to a modifiable array, so it works on a copy and the case table's
  // bytes stay as built.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  // The buffer is opened before the call because programKindOf reads the header bytes from the
  // device it is given.
  buffer.open(QIODevice::ReadOnly);
  return programKindOf(buffer, name);
}

// The header decides over the name: a PE named readme.txt is Windows and text named fake.exe is a
// Document. With no header, the .com and .bat names give Dos, and an empty file is a Document
// unless it is named .com.
TEST(ProgramKind, IsReadFromTheFirstBytesNotTheName) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char* name;
    ProgramKind kind;
  } cases[] = {
      {"plain MZ with no new header", mz(0, QByteArray(200, '\x90')), "GAME.EXE", ProgramKind::Dos},
      {"PE32", mz(0x80, QByteArray(64, '\0') + pe("\x0B\x01")), "SETUP.EXE", ProgramKind::Windows},
      {"PE32+", mz(0x40, pe("\x0B\x02")), "setup64.exe", ProgramKind::Windows},
      {"NE (16-bit Windows)", mz(0x40, QByteArray("NE\x05\x0A", 4) + QByteArray(60, '\0')), "INSTALL.EXE",
       ProgramKind::Windows16},
      {"LE (DOS extender)", mz(0x40, QByteArray("LE\0\0", 4) + QByteArray(60, '\0')), "DOOMLIKE.EXE",
       ProgramKind::Dos},
      {"LX", mz(0x40, QByteArray("LX\0\0", 4)), "x.exe", ProgramKind::Dos},
      {"a program named as a document", mz(0x40, pe("\x0B\x01")), "readme.txt", ProgramKind::Windows},
      {"ZM, the old spelling", QByteArray("ZM") + QByteArray(100, '\0'), "OLD.EXE", ProgramKind::Dos},
      {"MZ cut short in the old header", QByteArray("MZ\x90\x00", 4), "CUT.EXE", ProgramKind::Dos},
      {"MZ and nothing else", QByteArray("MZ"), "TWO.EXE", ProgramKind::Dos},
      {"new header past the end", mz(0x4000, pe("\x0B\x01")), "LIES.EXE", ProgramKind::Dos},
      {"new header offset negative", mz(0xFFFFFFF0u, pe("\x0B\x01")), "NEG.EXE", ProgramKind::Dos},
      {"new header inside the old one", mz(0x3C), "SELF.EXE", ProgramKind::Dos},
      {"new header offset zero", mz(0, pe("\x0B\x01")), "ZERO.EXE", ProgramKind::Dos},
      {"PE signature cut after two bytes", mz(0x40, QByteArray("PE")), "HALF.EXE", ProgramKind::Dos},
      {".com (no header)", QByteArray("\xB4\x09\xBA\x08\x01\xCD\x21\xC3", 8), "TINY.COM", ProgramKind::Dos},
      {".bat", QByteArray("@echo off\r\ngame.exe\r\n"), "Start.Bat", ProgramKind::Dos},
      {"ZIP", QByteArray("PK\x03\x04", 4) + QByteArray(40, '\0'), "patch.zip", ProgramKind::Document},
      {"text named .exe", QByteArray("This is not a program."), "fake.exe", ProgramKind::Document},
      {"HTML", QByteArray("<html><body>MZ</body></html>"), "index.html", ProgramKind::Document},
      {"empty", QByteArray(), "empty.exe", ProgramKind::Document},
      {"empty .com", QByteArray(), "empty.com", ProgramKind::Dos},
  };
  // `what` is streamed into the failure message, so a failing row is named instead of only
  // counted.
  for (const auto& c : cases) EXPECT_EQ(kindOf(c.bytes, QString::fromLatin1(c.name)), c.kind) << c.what;
}

TEST(ProgramKind, AFileThatCannotBeReadIsADocument) {
  // A path that cannot be opened yields Document, with no exception, like a file with no known
  // header.
  EXPECT_EQ(programKindOfFile(QStringLiteral("/nonexistent/SETUP.EXE")), ProgramKind::Document);
}

}  // namespace
}  // namespace vokt
