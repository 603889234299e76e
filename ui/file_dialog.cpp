#include "file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <algorithm>

void TFileDialog::accept() {
  // The list takes one row at a time: more than one selected are the folders
  // of a typed path, and the file among them is the one chosen.
  const QStringList selected = selectedFiles();
  if (selected.size() > 1) {
    const auto file = std::find_if(selected.begin(), selected.end(), [](const QString& path) {
      return !QFileInfo(path).isDir();
    });
    // Selecting the file alone drops the folders.
    if (file != selected.end()) selectFile(*file);
  }
  QFileDialog::accept();
}

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  const int answer = dialog.exec();
  // Return on a name that the file-name completer lists accepts the dialog
  // but leaves the completer's list open, and an open list takes every key
  // meant for the main window (F12, the Spectrum's keys) until it is closed.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}
