/*
 * Reports an exception on standard error first and in a box second, since exec returns only once
 * the box is closed. ErrorLine finds the file concerned from the exception's dynamic type, and
 * FullPath completes its path.
 */
#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

#include "io_error.h"
#include "program_files.h"

void ShowApplicationError(const std::exception& error) {
  const std::string line = ErrorLine(QCoreApplication::applicationName().toStdString(), error);
  std::fprintf(stderr, "%s\n", line.c_str());
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  QString::fromLocal8Bit(error.what()) + QLatin1Char('.'), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

namespace {

// The path as a user at a terminal reads it: full, without "." steps.
std::string FullPath(const std::string& path) {
  std::error_code noPath;
  // Needs only the path's text and the current directory, not the file itself: in /tmp,
  // ./a/../b.sna becomes /tmp/b.sna.
  const std::filesystem::path full = std::filesystem::absolute(path, noPath).lexically_normal();
  return noPath ? path : full.string();
}

}  // namespace

std::string ErrorLine(const std::string& program, const std::exception& error) {
  const std::string line = program + ": ";
  // An EInOutError with an empty file name falls through to the plain message at the end.
  if (const auto* fileError = dynamic_cast<const EInOutError*>(&error); fileError && !fileError->FileName().empty()) {
    return line + FullPath(fileError->FileName()) + ": " + error.what();
  }
  if (const auto* programError = dynamic_cast<const EProgramFileError*>(&error)) {
    return line + FullPath(programError->Path()) + ": " + programError->Reason();
  }
  return line + error.what();
}
