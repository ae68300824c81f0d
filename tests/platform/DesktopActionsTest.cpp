/*
 * Checks the desktop actions of the GIO desktop: starting a downloaded installer, passing
 * documents, folders and links on as file or web URIs, and asking a file manager on the session
 * bus to show a file. Every URI the desktop would open goes to an opener from OpenedUris, which
 * records it under a mutex from any thread so the tests can compare what was handed on. The
 * installer tests work in a download folder whose name has a space and Chinese characters. That
 * folder is opened as a descriptor in SetUp and passed to every launch. The started scripts wait
 * for a "go" file and publish ran-here.txt by rename, so the test sees only complete output.
 * ShowItem tests share a private session bus started once per suite, with or without
 * FakeFileManager owning the file-manager name.
 */
#include <fcntl.h>
#include <gio/gio.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FakeFileManager.h"
#include "platform/Desktop.h"
#include "platform/DetachedWorkers.h"
#include "platform/InstallerLaunch.h"
#include "polling/PollUntil.h"
#include "support/TempFolder.h"

namespace {

// The desktop's actions end in other processes and on the bus: each gets 20 s.
constexpr std::chrono::seconds kActionBound(20);

// A missing or unreadable file yields an empty string, because the failed stream gives an empty
// range.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes, mode_t mode) {
  std::ofstream(file, std::ios::binary) << bytes;
  // The stream creates the file with a mode shaped by the umask, so the exact bits the test relies
  // on are set afterwards.
  chmod(file.c_str(), mode);
}

mode_t ModeOf(const std::filesystem::path& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits, so a script changed from 0640 compares equal to 0740u.
  return info.st_mode & 07777;
}

// Children of this process that have ended and were never reaped.
std::vector<pid_t> ZombieChildren() {
  std::vector<pid_t> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadAll(entry.path() / "stat");
    // The command name in parentheses may itself contain spaces or ')', so the last ')' marks its
    // end. In "123 (a b) Z 456 ...", close is 8, the state is at 10 and the parent pid is parsed
    // from 12.
    const std::size_t close = stat.rfind(')');
    // Processes that vanish between listing and reading give an empty stat and are skipped; the
    // length guard also covers the reads at close + 2 and close + 4.
    if (close == std::string::npos || close + 4 > stat.size()) continue;
    // After the command's closing parenthesis: " <state> <parent pid> ...".
    char state = stat[close + 2];
    const long parent = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (parent == getpid() && state == 'Z') zombies.push_back(std::stoi(name));
  }
  return zombies;
}

// The file opened as the wizard opens a downloaded installer: by its name in its folder's descriptor.
std::optional<platform::InstallerFile> OpenInstaller(const std::filesystem::path& file) {
  // The file is opened relative to its folder's descriptor, as the wizard does, while the full
  // path is passed along separately.
  const int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::optional<platform::InstallerFile> opened =
      platform::InstallerFile::Open(folder, file.filename().string(), file.string());
  close(folder);
  return opened;
}

bool IsExecutableImage(const std::filesystem::path& file) {
  const std::optional<platform::InstallerFile> opened = OpenInstaller(file);
  return opened && opened->IsExecutableImage();
}

// The URIs the GIO desktop handed to the default handler, from whichever thread.
class OpenedUris {
 public:
  platform::UriOpener Opener() {
    // The lambda holds its own copy of the shared state, so an opener kept by a desktop or by one
    // of its worker threads still records safely after this OpenedUris is gone.
    return [state = state_](const std::string& uri) {
      std::lock_guard lock(state->mutex);
      state->uris.push_back(uri);
    };
  }
  std::vector<std::string> Get() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy taken under the lock, so callers may compare it while workers are still
    // adding to the list.
    return state_->uris;
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::string> uris;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

class InstallerLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    // The path is made canonical because the script reports `pwd -P`, which resolves links in the
    // temporary path; the space and Chinese characters exercise quoting and encoding.
    download_ = std::filesystem::canonical(temp_.path()) / "Game Download 下载";
    std::filesystem::create_directories(download_);
    folder_ = open(download_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder_, 0);
  }
  void TearDown() override { close(folder_); }

  // Asks the GIO desktop to start `name` of the download folder.
  void Launch(const std::string& name) {
    // Each launch builds a new desktop, but every desktop reports into the same opened_.
    platform::MakeGioDesktop(opened_.Opener())->LaunchInstaller(folder_, download_.string(), name);
  }

  // Launches the file through the GIO desktop with the download folder as working folder, lets the program
  // go on only once the launch has returned, and gives back what it wrote ("" when it never ran).
  std::string LaunchAndRun(const std::filesystem::path& installer) {
    Launch(installer.filename().string());
    // "go" appears only after Launch has returned, and the script waits at most 200 × 0.05 s = 10
    // s for it. A launch that waited for the program would make the script write "waited" instead
    // of its folder, failing the folder comparison.
    std::ofstream(download_ / "go") << "go";
    // The result of the poll is ignored, because a program that never ran leaves ReadAll returning
    // "", which fails the later checks.
    polling::PollUntil([&] { return std::filesystem::exists(download_ / "ran-here.txt"); }, kActionBound);
    return ReadAll(download_ / "ran-here.txt");
  }

  void ExpectRanDetachedInTheDownloadFolder(const std::string& written) {
    std::istringstream lines(written);
    std::string folder;
    long parent = 0;
    // The first line is the script's `pwd -P` and the second is its $PPID.
    std::getline(lines, folder);
    lines >> parent;
    EXPECT_EQ(folder, download_.string()) << written;
    EXPECT_NE(parent, getpid()) << "the installer must not be the wizard's child";
    // The launch must leave no child of this process that ended unreaped.
    EXPECT_TRUE(ZombieChildren().empty());
  }

  support::TempFolder temp_;
  std::filesystem::path download_;
  int folder_ = -1;
  OpenedUris opened_;
};

TEST_F(InstallerLaunchTest, RecognisesExecutableImages) {
  // The literal is split so that "E" is not read as a further hex digit of the \x7f escape.
  WriteFile(download_ / "elf",
            "\x7f"
            "ELF\x02\x01\x01",
            0644);
  WriteFile(download_ / "script", "#!/bin/sh\n", 0644);
  // The execute bit on a PDF does not make it an image, and one byte "#" is too short to be a "#!"
  // line, so the decision rests on the content.
  WriteFile(download_ / "doc.pdf", "%PDF-1.7", 0755);
  WriteFile(download_ / "short", "#", 0644);
  WriteFile(download_ / "empty", "", 0644);
  EXPECT_TRUE(IsExecutableImage(download_ / "elf"));
  EXPECT_TRUE(IsExecutableImage(download_ / "script"));
  EXPECT_FALSE(IsExecutableImage(download_ / "doc.pdf"));
  EXPECT_FALSE(IsExecutableImage(download_ / "short"));
  EXPECT_FALSE(IsExecutableImage(download_ / "empty"));
  EXPECT_FALSE(IsExecutableImage(download_ / "missing"));
  // The folder itself is not an executable image.
  EXPECT_FALSE(IsExecutableImage(download_));
}

TEST_F(InstallerLaunchTest, TheCheckedFileRunsThoughAnotherIsRenamedIntoItsPlace) {
  const std::filesystem::path installer = download_ / "setup.sh";
  // The checked script starts without an execute bit, so it can run only after AddOwnerExecute has
  // added one.
  WriteFile(installer, "#!/bin/sh\necho checked > ran.tmp\nmv ran.tmp ran-here.txt\n", 0600);
  WriteFile(download_ / "other.sh", "#!/bin/sh\necho swapped > ran.tmp\nmv ran.tmp ran-here.txt\n", 0700);

  const std::optional<platform::InstallerFile> checked = OpenInstaller(installer);
  ASSERT_TRUE(checked);
  ASSERT_TRUE(checked->IsExecutableImage());
  ASSERT_TRUE(checked->AddOwnerExecute());
  // The rename replaces the directory entry, while `checked` keeps the file it opened before.
  std::filesystem::rename(download_ / "other.sh", installer);
  ASSERT_TRUE(checked->StartDetached(folder_));

  ASSERT_TRUE(
      polling::PollUntil([&] { return std::filesystem::exists(download_ / "ran-here.txt"); }, kActionBound));
  // "checked\n" shows that StartDetached ran the file opened and checked above, not the one now
  // under that name.
  EXPECT_EQ(ReadAll(download_ / "ran-here.txt"), "checked\n");
}

// The plain user the refusals are checked as when the test runs as root.
constexpr uid_t kPlayer = 65534;

// Runs `check` in a child that has given up root, when the test runs as root; true when it returned true.
bool AsPlainUser(const std::function<bool()>& check) {
  // Without root there is no identity to drop, so the check runs in this process.
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kPlayer, kPlayer, kPlayer) != 0 ||
        setresuid(kPlayer, kPlayer, kPlayer) != 0)
      _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  // child > 0 covers a failed fork, and a check that crashed counts as false because it did not
  // exit normally.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(InstallerLaunchTest, AFileThePlayerDoesNotOwnOrOthersMayWriteOrALinkIsNeitherRunNorOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root to make";
  // The player may walk to the folder and read everything in it, and owns only "own.sh" and the two files
  // that group or others may rewrite.
  chmod(temp_.path().c_str(), 0755);
  chmod(download_.c_str(), 0755);
  // Owned by root, so the player does not own it even though its mode is 0755.
  WriteFile(download_ / "others.sh", "#!/bin/sh\n", 0755);
  WriteFile(download_ / "others.pdf", "%PDF-1.7\n", 0644);
  WriteFile(download_ / "own.sh", "#!/bin/sh\n", 0644);
  // Mode 0646 lets others write, and 0664 on group.pdf lets the group write, so both are refused
  // though the player owns them.
  WriteFile(download_ / "shared.sh", "#!/bin/sh\n", 0646);
  WriteFile(download_ / "group.pdf", "%PDF-1.7\n", 0664);
  for (const char* name : {"own.sh", "shared.sh", "group.pdf"}) {
    ASSERT_EQ(chown((download_ / name).c_str(), kPlayer, kPlayer), 0);
  }
  // Both links point at the acceptable own.sh, yet a link must be refused by its own nature.
  std::filesystem::create_symlink(download_ / "own.sh", download_ / "link.sh");
  std::filesystem::create_symlink(download_ / "own.sh", download_ / "link.pdf");

  // Runs in a forked child, so opened_ there is the child's own copy, and the launches of refused
  // documents must leave that copy empty.
  EXPECT_TRUE(AsPlainUser([&] {
    const auto open = [&](const char* name) { return OpenInstaller(download_ / name); };
    const auto desktop = platform::MakeGioDesktop(opened_.Opener());
    for (const char* name : {"others.pdf", "link.pdf", "group.pdf"}) {
      desktop->LaunchInstaller(folder_, download_.string(), name);
    }
    return open("own.sh").has_value() && !open("others.sh") && !open("others.pdf") && !open("link.sh") &&
           !open("shared.sh") && !open("group.pdf") && opened_.Get().empty();
  }));
}

TEST_F(InstallerLaunchTest, AScriptGetsItsExecuteBitAndRunsInTheDownloadFolder) {
  const std::filesystem::path script = download_ / "安装 setup.sh";
  WriteFile(script,
            "#!/bin/sh\n"
            "i=0\n"
            "while [ ! -e go ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
            "if [ -e go ]; then { pwd -P; echo $PPID; } > ran-here.tmp; else echo waited > ran-here.tmp; fi\n"
            "mv ran-here.tmp ran-here.txt\n",
            0640);

  ExpectRanDetachedInTheDownloadFolder(LaunchAndRun(script));
  // 0640 becomes 0740: only the owner's execute bit is added, never the group's.
  EXPECT_EQ(ModeOf(script), 0740u);
  EXPECT_TRUE(opened_.Get().empty());
}

TEST_F(InstallerLaunchTest, AnElfProgramGetsItsExecuteBitAndRunsInTheDownloadFolder) {
  const std::filesystem::path program = download_ / "setup";
  std::filesystem::copy_file(INSTALLER_STAND_IN, program);
  chmod(program.c_str(), 0600);

  ExpectRanDetachedInTheDownloadFolder(LaunchAndRun(program));
  // 0600 becomes 0700, the same single owner bit as for the script.
  EXPECT_EQ(ModeOf(program), 0700u);
  EXPECT_TRUE(opened_.Get().empty());
}

TEST_F(InstallerLaunchTest, ADocumentGoesToItsDefaultHandlerAndAMissingFileDoesNothing) {
  const std::filesystem::path document = download_ / "说明 readme.pdf";
  WriteFile(document, "%PDF-1.7\n", 0644);
  const auto desktop = platform::MakeGioDesktop(opened_.Opener());

  desktop->LaunchInstaller(folder_, download_.string(), document.filename().string());
  desktop->LaunchInstaller(folder_, download_.string(), "gone.sh");
  // "." names the folder itself and "gone.sh" does not exist; neither may reach the opener or
  // start anything.
  desktop->LaunchInstaller(folder_, download_.string(), ".");

  EXPECT_EQ(opened_.Get(), std::vector<std::string>{platform::FileUri(document.string())});
  // The document is handed on without gaining an execute bit, and no child is left behind.
  EXPECT_EQ(ModeOf(document), 0644u);
  EXPECT_TRUE(ZombieChildren().empty());
}

TEST(DesktopTest, FoldersAndFilesBecomeFileUris) {
  // The space becomes %20 and each UTF-8 byte of the Chinese characters becomes an upper-case %XX.
  EXPECT_EQ(platform::FileUri("/home/u/Game Download/游戏"),
            "file:///home/u/Game%20Download/%E6%B8%B8%E6%88%8F");
  // A relative path has no file URI, so OpenFolder("relative") below records nothing.
  EXPECT_EQ(platform::FileUri("relative/path"), "");
  OpenedUris opened;
  const auto desktop = platform::MakeGioDesktop(opened.Opener());
  desktop->OpenFolder("/srv/GameDownload/game");
  desktop->OpenFolder("relative");
  desktop->OpenLink("https://example.com/a?b=1");
  EXPECT_EQ(opened.Get(),
            (std::vector<std::string>{"file:///srv/GameDownload/game", "https://example.com/a?b=1"}));
}

// A private session bus for the whole suite, so that the test neither needs nor disturbs a desktop.
class ShowItemTest : public ::testing::Test {
 protected:
  // g_test_dbus_up starts a private bus and points DBUS_SESSION_BUS_ADDRESS at it for this
  // process, so both the desktop and FakeFileManager find it as the session bus.
  static void SetUpTestSuite() {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  static void TearDownTestSuite() {
    // The bus is taken down before its object is released.
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  static GTestDBus* bus_;
  OpenedUris opened_;
};

GTestDBus* ShowItemTest::bus_ = nullptr;

TEST_F(ShowItemTest, TheFileManagerIsAskedToShowTheFile) {
  support::FakeFileManager fileManager;
  // running() is false when the name could not be owned, and then no call could reach the fake.
  ASSERT_TRUE(fileManager.running());
  const std::string file = "/srv/Game Download/游戏.zip";

  platform::MakeGioDesktop(opened_.Opener())->ShowItem(file);

  ASSERT_TRUE(polling::PollUntil([&] { return !fileManager.Calls().empty(); }, kActionBound));
  // The fake records each URI followed by a space and the startup id, so this expects the file's
  // URI with an empty startup id.
  EXPECT_EQ(fileManager.Calls(), std::vector<std::string>{platform::FileUri(file) + " "});
}

// Here no one owns the file-manager name, so ShowItem falls back to opening the file's folder
// through the opener.
TEST_F(ShowItemTest, WithoutAFileManagerTheFolderOpens) {
  const std::string file = "/srv/Game Download/游戏.zip";

  platform::MakeGioDesktop(opened_.Opener())->ShowItem(file);

  ASSERT_TRUE(polling::PollUntil([&] { return !opened_.Get().empty(); }, kActionBound));
  EXPECT_EQ(opened_.Get(), std::vector<std::string>{platform::FileUri("/srv/Game Download")});
}

// The call waits for an answer on a thread of its own, started like every worker: counted while it runs
// and with its alternate signal stack.
TEST_F(ShowItemTest, TheCallRunsAsACountedWorkerWithItsSignalStack) {
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> called{false};
  std::atomic<bool> signalStack{false};
  // The count before the call, so the worker can be seen adding exactly one.
  const int before = platform::RunningWorkers();
  {
    // Without a file manager the folder opens from the worker, which waits here until released.
    const std::unique_ptr<platform::Desktop> desktop = platform::MakeGioDesktop([&](const std::string&) {
      stack_t stack{};
      // Records from inside the opener, on the worker thread, whether an alternate signal stack is
      // installed and enabled.
      signalStack = sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0;
      called = true;
      released.wait();
    });
    // The desktop is destroyed at the closing brace while its worker is still blocked, so the call
    // must outlive the desktop.
    desktop->ShowItem("/srv/Game Download/游戏.zip");
  }
  const bool wasCalled = polling::PollUntil([&] { return called.load(); }, kActionBound);
  // Sampled while the worker is blocked in the opener, so it should be exactly before + 1.
  const int whileRunning = platform::RunningWorkers();
  // The worker is released before any assertion can return early, so it is never left waiting.
  release.set_value();
  ASSERT_TRUE(wasCalled);
  EXPECT_EQ(whileRunning, before + 1);
  EXPECT_TRUE(signalStack);
  // Once the worker has ended, the count must fall back to its starting value.
  EXPECT_TRUE(polling::PollUntil([&] { return platform::RunningWorkers() == before; }, kActionBound));
}

}  // namespace
