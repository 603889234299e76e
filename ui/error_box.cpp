#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

#include "io_error.h"

void ShowApplicationError(const std::exception& error) {
  const std::string line = ErrorLine(QCoreApplication::applicationName().toStdString(), error);
  std::fprintf(stderr, "%s\n", line.c_str());
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  QString::fromLocal8Bit(error.what()) + QLatin1Char('.'), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

std::string ErrorLine(const std::string& program, const std::exception& error) {
  std::string line = program + ": ";
  const auto* fileError = dynamic_cast<const EInOutError*>(&error);
  if (fileError && !fileError->FileName().empty()) {
    std::error_code noPath;
    const std::filesystem::path path = std::filesystem::absolute(fileError->FileName(), noPath).lexically_normal();
    line += (noPath ? fileError->FileName() : path.string()) + ": ";
  }
  return line + error.what();
}
