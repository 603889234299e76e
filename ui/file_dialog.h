// The window's file dialogs, shown modally.
#pragma once

#include <QFileDialog>
#include <QString>
#include <optional>

// Shows the dialog and returns the file chosen; no value when cancelled.
std::optional<QString> RunFileDialog(QFileDialog& dialog);
