/*
 * Keeps a global linked list of temporary file paths, which the signal handler unlinks before it
 * ends the process; ordinary code changes that list through RemoveOnEndingSignal and
 * KeepOnEndingSignal, with the signals held by TEndingSignalsHeld.
 */
#include "ending_signals.h"

#include <unistd.h>

#include <cstring>

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The files to remove, as a list the handler can walk: it is only changed
// with the signals held, so the handler never sees it half changed.
struct TListedFile {
  char* Path;
  TListedFile* Next;
};
TListedFile* Listed = nullptr;

// Uses just unlink and _exit, which POSIX allows in a handler; exit would also flush streams that
// the signal may have caught half changed. SIGINT, signal 2, gives status 130.
void RemoveListedFilesAndEnd(int signal) {
  for (const TListedFile* file = Listed; file; file = file->Next) unlink(file->Path);
  _exit(128 + signal);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void HandleEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveListedFilesAndEnd;
  action.sa_mask = EndingSignalSet();  // one handler at a time
  for (int signal : EndingSignals) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (int signal : IgnoredSignals) sigaction(signal, &ignore, nullptr);
}

void RemoveOnEndingSignal(const std::string& path) {
  // A plain copy made here lets the handler read the path without allocating.
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  Listed = new TListedFile{copy, Listed};
}

void KeepOnEndingSignal(const std::string& path) {
  // link points at the pointer to change, so the head of the list needs no case of its own; a path
  // that is not listed changes nothing.
  for (TListedFile** link = &Listed; *link; link = &(*link)->Next) {
    if (path == (*link)->Path) {
      TListedFile* file = *link;
      *link = file->Next;
      delete[] file->Path;
      delete file;
      return;
    }
  }
}

TEndingSignalsHeld::TEndingSignalsHeld() {
  const sigset_t set = EndingSignalSet();
  sigprocmask(SIG_BLOCK, &set, &Previous);
}

// Puts back the saved mask instead of unblocking, so an inner hold does not release signals an
// outer one still holds.
TEndingSignalsHeld::~TEndingSignalsHeld() { sigprocmask(SIG_SETMASK, &Previous, nullptr); }
