// The application's one report of an error that ended an event handler.
#pragma once

#include <exception>

// A modal message box with the error icon, the application's title as caption,
// one OK button and the error's message followed by a full stop.
void ShowApplicationError(const std::exception& error);
