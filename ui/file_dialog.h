// An open-file dialog run to its answer.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>

// Shows the dialog modally; the chosen file's name in the host's encoding, or
// none when the user cancels.
std::optional<std::string> AskForFile(QFileDialog& dialog);
