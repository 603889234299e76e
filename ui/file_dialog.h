// The window's file dialogs, shown modally.
#pragma once

#include <QFileDialog>
#include <QString>
#include <optional>

// A file dialog that takes a full path typed into its name field as the file
// chosen. Qt's own dialog selects in its list each folder of a path typed in
// while the name field has no keyboard focus, besides the file; its accept
// then opens the first of them (the root) and empties the field instead of
// choosing the file.
class TFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  using QFileDialog::QFileDialog;
  void accept() override;
};

// Shows the dialog and returns the file chosen; no value when cancelled.
std::optional<QString> RunFileDialog(QFileDialog& dialog);
