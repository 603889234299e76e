// The files the window opens: 48K snapshots (.sna, .z80) and tapes (.tap,
// .tzx), each told by its contents where its format marks them, else by its
// name's extension.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

enum class TProgramKind { Unknown, Sna, Z80, Tap, Tzx };

// A file the window cannot open or write, with the reason in plain words:
// what() is "name: reason", the file named without its folder.
class EProgramFileError : public std::runtime_error {
 public:
  EProgramFileError(const std::string& path, const std::string& reason);
  const std::string& Path() const { return FilePath; }
  const std::string& Reason() const { return Why; }

 private:
  std::string FilePath;
  std::string Why;
};

// The kind of the file's first bytes, with its name as the fallback. A .tzx
// starts with its signature and a .z80 of version 2 or 3 has the marks of its
// longer header (PC 0, the header's length); a .sna and a version 1 .z80 have
// no mark, and neither has a .tap.
TProgramKind ProgramKindOf(const std::string& path, const std::string& head);

// Reads the file's kind and loads a snapshot into the running machine, all or
// nothing, or hands a tape to loadTape; raises EInOutError for a file that
// cannot be read and EProgramFileError for one that holds nothing this
// machine runs.
void LoadProgramFile(const std::string& path, const std::function<void(const std::string&)>& loadTape);
