// The signals that end a process by default (SIGINT, SIGTERM, SIGHUP and the
// like) remove the run's temporary files before the runner ends with status
// 128 + the signal. SIGPIPE and SIGXFSZ are ignored instead, so that a write
// to a closed pipe or past the file size limit is a write error like any
// other, reported with its reason.
#pragma once

#include <signal.h>

#include <string>

// Installs the handlers; called once, before the first temporary file exists.
void HandleEndingSignals();

// The file at the path is removed if an ending signal arrives. Call both with
// the signals held (TEndingSignalsHeld), around the file's creation and removal.
void RemoveOnEndingSignal(const std::string& path);
void KeepOnEndingSignal(const std::string& path);

// Holds the ending signals back while it lives; one that arrives meanwhile is
// handled when it ends. For steps that must not be cut in two: a temporary
// made and listed, or the outputs renamed into place.
class TEndingSignalsHeld {
 public:
  TEndingSignalsHeld();
  ~TEndingSignalsHeld();
  TEndingSignalsHeld(const TEndingSignalsHeld&) = delete;
  TEndingSignalsHeld& operator=(const TEndingSignalsHeld&) = delete;

 private:
  sigset_t Previous;
};
