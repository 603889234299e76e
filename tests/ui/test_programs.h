// Programs the window tests load, as snapshot files written in the test.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "snapshot_builder.h"

// A 48K snapshot of a program at 0x8000 that stores 0x55 at 0x4000, then spins:
// LD A,0x55 / LD (0x4000),A / JR $, with interrupts off. Its stack at 0xFEFE
// holds the start address. Once it has run, PC is SpinningProgramLoop.
inline constexpr uint16_t SpinningProgramLoop = 0x8005;
inline TSnapshot SpinningProgram() {
  TSnapshot snapshot;
  snapshot.Interrupt = 0x00;
  snapshot.SP = 0xFEFE;
  const uint8_t program[] = {0x3E, 0x55, 0x32, 0x00, 0x40, 0x18, 0xFE};
  std::copy(std::begin(program), std::end(program), &snapshot.At(0x8000));
  snapshot.At(0xFEFE) = 0x00;  // the popped PC, 0x8000
  snapshot.At(0xFEFF) = 0x80;
  return snapshot;
}

inline QByteArray FileBytes(const std::vector<uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

inline QString WriteFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(contents);
  return path;
}
