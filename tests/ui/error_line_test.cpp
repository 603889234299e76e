// The line an error writes to standard error besides its message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "error_box.h"
#include "io_error.h"
#include "machine.h"
#include "program_files.h"

namespace {

TEST(ErrorLine, NamesTheProgramTheFilesFullPathAndTheMessage) {
  // Relative names are expected under the directory the test runs in, whichever that is.
  const std::string here = std::filesystem::current_path().string();
  struct TCase {
    const char* What;
    std::string Line;
    std::string Expected;
  };
  // The expected lines fix how a path is written: a relative name gets the working directory in
  // front, and a "." folder drops out, so games/./short.sna is shown as games/short.sna. An error
  // that carries no file goes straight from the program name to the message, with no empty part
  // between the colons.
  const TCase cases[] = {
      {"the ROM, named relative to the working directory",
       ErrorLine("spectrum48k", EInOutError(IoErrorCode::FileNotFound).OnFile(RomFileName)),
       "spectrum48k: " + here + "/" + RomFileName + ": File not found"},
      {"a snapshot chosen in the dialog",
       ErrorLine("spectrum48k", EInOutError(IoErrorCode::ReadBeyondEnd).OnFile("/home/user/games/./short.sna")),
       "spectrum48k: /home/user/games/short.sna: Read beyond end of file"},
      {"a file of no kind the window opens, named in its folder",
       ErrorLine("spectrum48k", EProgramFileError("games/notes.txt", "not a program")),
       "spectrum48k: " + here + "/games/notes.txt: not a program"},
      {"an error of no file", ErrorLine("spectrum48k", EInOutError(IoErrorCode::OutOfMemory)),
       "spectrum48k: Out of memory"},
      {"an error of another kind", ErrorLine("spectrum48k", std::logic_error("the machine has no platform")),
       "spectrum48k: the machine has no platform"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every row that differs.
  for (const TCase& c : cases) EXPECT_EQ(c.Line, c.Expected) << c.What;
}

}  // namespace
