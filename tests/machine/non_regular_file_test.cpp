// Names that are no regular file, given as the ROM or as a snapshot: a pipe, a
// socket, a device, a directory. Each is refused at once as "File access
// denied" and the machine stays as it was, while a link to a regular file
// still loads. Every load runs in a child process that gets a few seconds, so
// that a load that waits forever fails the test instead of hanging it.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "io_error.h"
#include "machine.h"
#include "machine_test_support.h"
#include "snapshot.h"
#include "snapshot_builder.h"

namespace {

enum class TKind { Fifo, UnixSocket, LinkToDevNull, LinkToDevZero, Directory, LinkToRegularFile };
enum class TLoader { Rom, Snapshot };

struct TKindCase {
  const char* Name;
  TKind Kind;
  int Outcome;  // the child's exit status
};

// Exit statuses of the child besides the error codes.
constexpr int Loaded = 0;
constexpr int ChangedOnRefusal = 200;
constexpr int ErrorNamesAnotherFile = 201;
constexpr int LoadedWrongly = 202;
constexpr int OtherFailure = 203;
// What the parent makes of a child that did not exit.
constexpr int StillRunning = -1;
constexpr int KilledBySignal = -2;

const TKindCase KindCases[] = {
    {"Fifo", TKind::Fifo, IoErrorCode::AccessDenied},
    {"UnixSocket", TKind::UnixSocket, IoErrorCode::AccessDenied},
    {"LinkToDevNull", TKind::LinkToDevNull, IoErrorCode::AccessDenied},
    {"LinkToDevZero", TKind::LinkToDevZero, IoErrorCode::AccessDenied},
    {"Directory", TKind::Directory, IoErrorCode::AccessDenied},
    {"LinkToRegularFile", TKind::LinkToRegularFile, Loaded},
};

void PrintTo(const TKindCase& kind, std::ostream* out) { *out << kind.Name; }
void PrintTo(TLoader loader, std::ostream* out) { *out << (loader == TLoader::Rom ? "ROM" : "snapshot"); }

std::string Describe(int outcome) {
  switch (outcome) {
    case Loaded: return "loaded";
    case ChangedOnRefusal: return "refused, but the machine changed";
    case ErrorNamesAnotherFile: return "refused, naming another file";
    case LoadedWrongly: return "loaded, but not the file's contents";
    case OtherFailure: return "failed with another error";
    case StillRunning: return "still waiting after the time limit";
    case KilledBySignal: return "killed by a signal";
    default: return "error code " + std::to_string(outcome);
  }
}

constexpr auto TimeLimit = std::chrono::seconds(5);

// Runs load() in a child process and returns its exit status, or StillRunning
// when the child has not ended within the time limit (it is then killed).
int OutcomeInChild(const std::function<int()>& load) {
  const pid_t child = fork();
  if (child < 0) return OtherFailure;
  if (child == 0) _exit(load());
  const auto deadline = std::chrono::steady_clock::now() + TimeLimit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return StillRunning;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : KilledBySignal;
}

const std::vector<uint8_t> RegularRom = RomImage({0x18, 0xFE});  // JR $

// A snapshot whose stack holds 0x9234, the PC it loads.
std::vector<uint8_t> RegularSnapshot() {
  TSnapshot snapshot;
  snapshot.At(snapshot.SP) = 0x34;
  snapshot.At(uint16_t(snapshot.SP + 1)) = 0x92;
  return snapshot.Bytes();
}
constexpr uint16_t RegularSnapshotPc = 0x9234;

void Make(TKind kind, const std::string& path, const std::vector<uint8_t>& regularContents) {
  switch (kind) {
    case TKind::Fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
    case TKind::UnixSocket: {
      const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(socketDescriptor, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      // Bound, the socket has its name in the directory, and keeps it once closed.
      EXPECT_EQ(bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      close(socketDescriptor);
      break;
    }
    case TKind::LinkToDevNull:
      std::filesystem::create_symlink("/dev/null", path);
      break;
    case TKind::LinkToDevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case TKind::Directory:
      std::filesystem::create_directory(path);
      break;
    case TKind::LinkToRegularFile:
      WriteFile("regular", regularContents);
      std::filesystem::create_symlink("regular", path);
      break;
  }
}

// A start-up on the ROM in the working directory: a refusal must be a failed
// start-up, with no frame run.
int StartMachineOnTheRom() {
  THeadlessPlatform host;
  SetPlatform(&host);
  bool romLoaded = false;
  host.SetMessageHandler([&] {
    romLoaded = std::equal(RegularRom.begin(), RegularRom.end(), MachineMemory);
    QuitRequested = true;
  });
  try {
    StartMachine();
  } catch (const EInOutError& error) {
    if (host.ProcessMessagesCount() != 0) return ChangedOnRefusal;
    if (error.FileName() != RomFileName) return ErrorNamesAnotherFile;
    return error.ErrorCode();
  } catch (...) {
    return OtherFailure;
  }
  return romLoaded ? Loaded : LoadedWrongly;
}

// A snapshot load into a running machine: a refusal must leave the processor
// and the whole memory as they were.
int LoadTheSnapshot(const std::string& path) {
  THeadlessPlatform host;
  TSpectrumSession session(host);
  const TMachineMemoryView memory;
  std::fill(memory.begin(), memory.end(), 0x5A);
  SpectrumProcessor().PC = 0x1234;
  const std::vector<uint8_t> memoryBefore = memory;
  const TZ80Context processorBefore = SpectrumProcessor();
  host.QueueSnapshotAnswer(path);
  try {
    LoadSnapshot();
  } catch (const EInOutError& error) {
    if (!(memory == memoryBefore) || std::memcmp(&processorBefore, &SpectrumProcessor(), sizeof processorBefore) != 0) {
      return ChangedOnRefusal;
    }
    if (error.FileName() != path) return ErrorNamesAnotherFile;
    return error.ErrorCode();
  } catch (...) {
    return OtherFailure;
  }
  return SpectrumProcessor().PC == RegularSnapshotPc ? Loaded : LoadedWrongly;
}

class NonRegularFile : public ::testing::TestWithParam<std::tuple<TKindCase, TLoader>> {
 protected:
  TTemporaryWorkingDirectory Directory;
};

TEST_P(NonRegularFile, IsRefusedAtOnceAndChangesNothing) {
  const auto& [kind, loader] = GetParam();
  int outcome = StillRunning;
  if (loader == TLoader::Rom) {
    Make(kind.Kind, RomFileName, RegularRom);
    outcome = OutcomeInChild(StartMachineOnTheRom);
  } else {
    const std::string path = "game.sna";
    Make(kind.Kind, path, RegularSnapshot());
    outcome = OutcomeInChild([&] { return LoadTheSnapshot(path); });
  }
  EXPECT_EQ(outcome, kind.Outcome) << Describe(outcome) << " instead of " << Describe(kind.Outcome);
}

INSTANTIATE_TEST_SUITE_P(RomAndSnapshot, NonRegularFile,
                         testing::Combine(testing::ValuesIn(KindCases), testing::Values(TLoader::Rom, TLoader::Snapshot)),
                         [](const testing::TestParamInfo<NonRegularFile::ParamType>& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) == TLoader::Rom ? "AsRom" : "AsSnapshot");
                         });

}  // namespace
