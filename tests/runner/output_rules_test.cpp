// Outputs never destroy anything: what is not a regular file is written
// through, links are followed, no output replaces an input or another output
// however it is spelt, a signal leaves no temporary file, and a failed run
// puts back the file it had replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runner_test_support.h"

namespace {

namespace fs = std::filesystem;

class Outputs : public RunnerTest {
 protected:
  // The screenshot a plain run writes, to compare what reached other places with.
  std::string Screenshot() {
    const TRunResult run = RunRunner({"--rom", Rom, "--frames", "1", "--screenshot", "plain.png"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string bytes = FileText("plain.png");
    fs::remove("plain.png");
    return bytes;
  }
};

// Everything a FIFO's writer sends until it closes its end; the open waits
// for the writer (the runner opens its outputs before the run).
std::string ReadFifo(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) throw std::runtime_error("cannot open the FIFO");
  std::string bytes;
  char block[4096];
  for (ssize_t count; (count = read(descriptor, block, sizeof block)) > 0;) bytes.append(block, std::size_t(count));
  close(descriptor);
  return bytes;
}

// The reading end of a FIFO of the test's own opened before its writer, for a
// FIFO that the runner gets as its standard output when it starts.
class TFifoReader {
 public:
  explicit TFifoReader(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO");
    // Opened without waiting for a writer, then read with waiting.
    Descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (Descriptor < 0) throw std::runtime_error("cannot open the FIFO");
    fcntl(Descriptor, F_SETFL, 0);
  }
  ~TFifoReader() { close(Descriptor); }
  TFifoReader(const TFifoReader&) = delete;
  TFifoReader& operator=(const TFifoReader&) = delete;

  // Call once the writer has the FIFO open.
  std::string ReadAll() {
    std::string bytes;
    char block[4096];
    for (ssize_t count; (count = read(Descriptor, block, sizeof block)) > 0;) bytes.append(block, std::size_t(count));
    return bytes;
  }

 private:
  int Descriptor = -1;
};

// Waits until the directory holds an entry whose name starts with the prefix.
void AwaitEntry(const std::string& prefix) {
  for (;;) {
    for (const std::string& name : DirectoryEntries(".")) {
      if (name.rfind(prefix, 0) == 0) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void MakeDevice(const std::string& name, unsigned minor) {
  ASSERT_EQ(mknod(name.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << name;
}

TEST_F(Outputs, DeviceIsWrittenThroughAndStaysADevice) {
  MakeDevice("mynull", 3);
  MakeDevice("myfull", 7);
  struct TCase {
    const char* Device;
    int Status;
    const char* Err;
  };
  for (const TCase& c : {TCase{"mynull", 0, ""},
                         TCase{"myfull", 3, "spectrum48k-run: myfull: cannot be written: No space left on device\n"}}) {
    const TRunResult run = RunRunner({"--rom", Rom, "--frames", "1", "--screenshot", c.Device});
    EXPECT_EQ(run.Status, c.Status) << c.Device;
    EXPECT_EQ(run.Err, c.Err) << c.Device;
    EXPECT_TRUE(fs::is_character_file(c.Device)) << c.Device;
  }
  EXPECT_EQ(DirectoryEntries("."), (std::set<std::string>{"mynull", "myfull"})) << "no temporary file left";
}

TEST_F(Outputs, FifoReaderGetsTheWholeOutput) {
  const std::string expected = Screenshot();
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  TRunningRunner runner({"--rom", Rom, "--frames", "1", "--screenshot", "pipe"});
  EXPECT_TRUE(ReadFifo("pipe") == expected);
  const TRunResult run = runner.Wait();
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(fs::is_fifo("pipe"));
}

TEST_F(Outputs, StandardOutputNamedAsAFileGetsTheBytesAfterTheReports) {
  const std::string expected = Screenshot();
  // A regular file of the test's own as standard output.
  const TRunResult toFile = RunRunner({"--rom", Rom, "--frames", "1", "--border", "--screenshot", "/dev/stdout"}, "out.bin");
  EXPECT_EQ(toFile.Status, 0) << toFile.Err;
  EXPECT_TRUE(FileText("out.bin") == "border 0\n" + expected);
  // A FIFO of the test's own, as a pipe into another program.
  TFifoReader reader("out.fifo");
  TRunningRunner runner({"--rom", Rom, "--frames", "1", "--screenshot", "/dev/stdout"}, "out.fifo");
  EXPECT_TRUE(reader.ReadAll() == expected);
  EXPECT_EQ(runner.Wait().Status, 0);
}

TEST_F(Outputs, SymbolicLinkIsFollowedAndStaysALink) {
  const std::string expected = Screenshot();
  fs::create_directory("pictures");
  WriteFile("pictures/old.png", std::vector<uint8_t>{'o', 'l', 'd'});
  fs::create_symlink("pictures/old.png", "to-old.png");
  fs::create_symlink("to-old.png", "to-to-old.png");
  fs::create_symlink("pictures/new.png", "to-new.png");  // dangling
  struct TCase {
    const char* Link;
    const char* Target;
  };
  for (const TCase& c : {TCase{"to-old.png", "pictures/old.png"}, TCase{"to-to-old.png", "pictures/old.png"},
                         TCase{"to-new.png", "pictures/new.png"}}) {
    const TRunResult run = RunRunner({"--rom", Rom, "--frames", "1", "--screenshot", c.Link});
    EXPECT_EQ(run.Status, 0) << c.Link << ": " << run.Err;
    EXPECT_TRUE(fs::is_symlink(c.Link)) << c.Link;
    EXPECT_TRUE(FileText(c.Target) == expected) << c.Link;
    WriteFile("pictures/old.png", std::vector<uint8_t>{'o', 'l', 'd'});
  }
  EXPECT_EQ(DirectoryEntries("pictures"), (std::set<std::string>{"old.png", "new.png"})) << "no temporary file left";
}

TEST_F(Outputs, OutputThatIsAnInputOrAnotherOutputIsRefusedBeforeTheRun) {
  const std::string here = fs::current_path().string();
  fs::copy_file(Rom, "spectrum.rom");
  WriteFile("in.sna", ProgramSnapshot({0x18, 0xFE}).Bytes());
  ASSERT_EQ(RunRunner({"--rom", Rom, "--frames", "1", "--screenshot", "ref.png"}).Status, 0);
  fs::create_symlink("ref.png", "ref-link.png");
  fs::create_hard_link("ref.png", "ref-hard.png");
  WriteFile("old.png", std::vector<uint8_t>{'o', 'l', 'd'});
  fs::create_symlink("old.png", "old-link.png");
  fs::create_directory("sub");
  std::vector<uint8_t> tape = {0x13, 0x00, 0x00, 0x00};  // one header block of 19 bytes
  tape.resize(2 + 19, ' ');
  WriteFile("game.tap", tape);
  const std::string input = ", an input; an output never replaces an input\n";
  const std::string twice = "; each output needs a file of its own\n";
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Message;  // after "spectrum48k-run: "
  };
  const TCase cases[] = {
      {{"--screenshot", "spectrum.rom"}, "--screenshot spectrum.rom: the same file as --rom spectrum.rom" + input},
      {{"in.sna", "--save-snapshot", "in.sna"}, "--save-snapshot in.sna: the same file as the snapshot in.sna" + input},
      {{"in.sna", "--save-snapshot", "./in.sna"}, "--save-snapshot ./in.sna: the same file as the snapshot in.sna" + input},
      {{"in.sna", "--dump", "0x4000:1:" + here + "/in.sna"},
       "--dump " + here + "/in.sna: the same file as the snapshot in.sna" + input},
      {{"--compare", "ref.png", "--screenshot", "ref.png"}, "--screenshot ref.png: the same file as --compare ref.png" + input},
      {{"game.tap", "--save-snapshot", "./game.tap"}, "--save-snapshot ./game.tap: the same file as the tape game.tap" + input},
      {{"--compare", "ref.png", "--diff", "ref-link.png"}, "--diff ref-link.png: the same file as --compare ref.png" + input},
      {{"--compare", "ref.png", "--screenshot", "ref-hard.png"},
       "--screenshot ref-hard.png: the same file as --compare ref.png" + input},
      {{"--screenshot", here + "/a.png", "--save-snapshot", here + "/./a.png"},
       "--save-snapshot " + here + "/./a.png: the same file as --screenshot " + here + "/a.png" + twice},
      {{"--screenshot", "a.png", "--text-file", "sub/../a.png"},
       "--text-file sub/../a.png: the same file as --screenshot a.png" + twice},
      {{"--screenshot", "old.png", "--report", "old-link.png"},
       "--report old-link.png: the same file as --screenshot old.png" + twice},
      {{"--dump", "0x4000:1:d.bin", "--dump", "0x4001:1:./d.bin"}, "--dump ./d.bin: the same file as --dump d.bin" + twice},
  };
  const std::set<std::string> entries = DirectoryEntries(".");
  const std::string rom = FileText("spectrum.rom"), sna = FileText("in.sna"), ref = FileText("ref.png"),
                    tap = FileText("game.tap");
  for (const TCase& c : cases) {
    const TRunResult run = RunRunner(c.Arguments);
    const std::string shown = testing::PrintToString(c.Arguments);
    EXPECT_EQ(run.Status, 2) << shown;
    EXPECT_EQ(run.Err, "spectrum48k-run: " + c.Message) << shown;
    EXPECT_EQ(DirectoryEntries("."), entries) << shown;
    EXPECT_TRUE(FileText("spectrum.rom") == rom && FileText("in.sna") == sna && FileText("ref.png") == ref &&
                FileText("game.tap") == tap && FileText("old.png") == "old")
        << shown;
  }
}

TEST_F(Outputs, EndingSignalRemovesTheTemporariesAndEndsWith128PlusIt) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TRunningRunner runner({"--rom", Rom, "--frames", "1000000000", "--screenshot", "x.png", "--save-snapshot", "x.sna"});
    AwaitEntry(".x.sna.");
    runner.Signal(signal);
    const TRunResult run = runner.Wait();
    EXPECT_EQ(run.Status, 128 + signal) << strsignal(signal);
    EXPECT_EQ(DirectoryEntries("."), std::set<std::string>{}) << strsignal(signal);
  }
}

// The first output is renamed into place, then the second cannot be: a
// directory took its name while the run waited for the reader of a third,
// a FIFO, which is opened after the temporaries are made.
TEST_F(Outputs, FailedRenamePutsBackTheFileAnEarlierOutputReplaced) {
  for (const bool existed : {true, false}) {
    const std::string shown = existed ? "a.png existed" : "a.png did not exist";
    if (existed) WriteFile("a.png", std::vector<uint8_t>{'o', 'l', 'd'});
    ASSERT_EQ(mkfifo("gate", 0600), 0);
    TRunningRunner runner(
        {"--rom", Rom, "--frames", "1", "--screenshot", "a.png", "--save-snapshot", "b.sna", "--dump", "0x3D00:8:gate"});
    AwaitEntry(".b.sna.");
    fs::create_directory("b.sna");
    EXPECT_EQ(ReadFifo("gate").size(), 8u) << shown << ": what is written through goes first";
    const TRunResult run = runner.Wait();
    EXPECT_EQ(run.Status, 3) << shown;
    EXPECT_EQ(run.Err, "spectrum48k-run: b.sna: cannot be written: Is a directory\n") << shown;
    if (existed) {
      EXPECT_EQ(FileText("a.png"), "old") << shown;
      EXPECT_EQ(DirectoryEntries("."), (std::set<std::string>{"a.png", "b.sna", "gate"})) << shown;
    } else {
      EXPECT_EQ(DirectoryEntries("."), (std::set<std::string>{"b.sna", "gate"})) << shown;
    }
    fs::remove_all("a.png"), fs::remove_all("b.sna"), fs::remove("gate");
  }
}

}  // namespace
