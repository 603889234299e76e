#include "error_box.h"

#include <QApplication>
#include <QMessageBox>

void ShowApplicationError(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  QString::fromLocal8Bit(error.what()) + QLatin1Char('.'), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}
