#include "file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>

std::optional<std::string> AskForFile(QFileDialog& dialog) {
  const int answer = dialog.exec();
  // Return on a name that the file-name completer lists accepts the dialog
  // but leaves the completer's list open, and an open list takes every key
  // meant for the main window (F12, the Spectrum's keys) until it is closed.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}
