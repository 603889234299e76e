// The application's one report of an error that ended an event handler.
#pragma once

#include <exception>
#include <string>

// Writes the error's line to standard error, then shows a modal message box
// with the error icon, the application's title as caption, one OK button and
// the error's message followed by a full stop.
void ShowApplicationError(const std::exception& error);

// The line for standard error, "program: file: message", with the file's full
// path, for a user who started the program from a terminal or a launcher;
// "program: message" for an error that concerns no file.
std::string ErrorLine(const std::string& program, const std::exception& error);
