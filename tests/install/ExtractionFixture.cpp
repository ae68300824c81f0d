#include "ExtractionFixture.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "ArchiveMaker.h"
#include "FolderTree.h"
#include "PageWorkers.h"
#include "WizardPage.h"
#include "platform/DetachedWorkers.h"
#include "service/WorkerMessages.h"
#include "support/MainWindowStandIn.h"

namespace testarchive {

Attributes AttributesOf(const std::filesystem::path& path) {
  Attributes attributes;
  struct stat info {};
  // lstat and lgetxattr do not follow a symlink, so a link's own attributes are read; if lstat
  // fails, default attributes come back.
  if (lstat(path.c_str(), &info) != 0) return attributes;
  attributes.mode = info.st_mode;
  attributes.owner = info.st_uid;
  attributes.group = info.st_gid;
  char acl[1024];
  const ssize_t length = lgetxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
  // Without an ACL, or when the read fails, acl stays empty.
  if (length > 0) attributes.acl.assign(acl, static_cast<std::size_t>(length));
  if (S_ISREG(info.st_mode)) attributes.content = ReadBytes(path);
  return attributes;
}

void PrintTo(const Attributes& attributes, std::ostream* out) {
  *out << "mode " << std::oct << attributes.mode << std::dec << " owner " << attributes.owner << ":"
       << attributes.group << " acl " << attributes.acl.size() << " bytes, content \"" << attributes.content
       << "\"";
}

void ExtractionTest::SetUp() {
  ASSERT_FALSE(root_.path().empty());
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  download_ = root_.path() / "GameDownload";
  elsewhere_ = root_.path() / "elsewhere";
  std::filesystem::create_directories(download_);
  std::filesystem::create_directories(elsewhere_);
  // As root, chown gives these folders to the plain user, so it can write into them once it is
  // that user.
  if (geteuid() == 0) {
    for (const auto& folder : {root_.path(), download_, elsewhere_}) {
      ASSERT_EQ(chown(folder.c_str(), kPlainUser, kPlainUser), 0);
    }
  }
  // Restored in TearDown before elsewhere_ is checked.
  previousFolder_ = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere_);
  SetExtractionProgram(WIZARD_EXTRACTION_CHILD);
  g_currentPage = PAGE_INSTALL;
}

void ExtractionTest::TearDown() {
  g_currentPage = 0;
  std::filesystem::current_path(previousFolder_);
  EXPECT_TRUE(ListTree(elsewhere_).empty()) << "something was written relative to the current folder";
}

std::map<std::string, Node> ExtractionTest::Outside() const {
  return ListTree(root(), download_.filename().string());
}

ExtractionOutcome ExtractionTest::Extract(const std::filesystem::path& archive,
                                          const std::function<void(int percent)>& onProgress) {
  ExtractionOutcome outcome;
  // Every message is recorded; only progress messages carry a percentage, which also goes to
  // onProgress.
  support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
    outcome.messages.push_back(message);
    if (message != MSG_EXTRACT_PROGRESS) return;
    const int percent = service::ReadRecord<MSG_EXTRACT_PROGRESS>(payload).value;
    outcome.percents.push_back(percent);
    if (onProgress) onProgress(percent);
  });
  // The archive lies in the download folder, as a download leaves it, and both are the plain user's: as
  // root the worker and its child run as that user, since a folder is held only by its owner. Real and
  // effective IDs alike (root kept only as the saved one, to come back): a child started with a real ID
  // that differs from its effective one could not be traced, and the leak checker traces it at its exit.
  EXPECT_EQ(archive.parent_path(), download_);
  const bool asRoot = geteuid() == 0;
  // The group is dropped first, while the effective user is still root, and root is restored first
  // below, so each call is made with root's rights.
  if (asRoot) {
    lchown(archive.c_str(), kPlainUser, kPlainUser);
    EXPECT_EQ(setresgid(kPlainUser, kPlainUser, 0), 0);
    EXPECT_EQ(setresuid(kPlainUser, kPlainUser, 0), 0);
  }
  EXPECT_TRUE(StartExtraction(install::HeldFolder::Open(download_.string()), archive.filename().string()));
  // Done once no worker runs, giving up after 60 seconds.
  EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }, std::chrono::seconds(60)));
  if (asRoot) {
    EXPECT_EQ(setresuid(0, 0, 0), 0);
    EXPECT_EQ(setresgid(0, 0, 0), 0);
  }
  return outcome;
}

// Without root, only the umask changes and the call succeeds. As root, supplementary groups are
// cleared and all three IDs are set, so root cannot be regained; the group goes before the user
// for the same reason as in Extract.
bool BecomePlainUser() {
  umask(022);
  return geteuid() != 0 ||
         (setgroups(0, nullptr) == 0 && setresgid(kPlainUser, kPlainUser, kPlainUser) == 0 &&
          setresuid(kPlainUser, kPlainUser, kPlainUser) == 0);
}

int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  // The exit status keeps only the low 8 bits of body's result; _exit skips atexit handlers in the
  // child.
  if (child == 0) _exit(body());
  int status = 0;
  // A fork failure, a wait failure or a death by signal gives -1.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The outer child unshares its mount namespace and makes every mount private, so the mount stays
// out of the test process. It mounts as root and unmounts once the grandchild, running as the
// plain user, has ended.
int InMountedFileSystem(const std::filesystem::path& mountPoint, const std::string& mountCommand,
                        const std::function<int()>& body) {
  return InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        std::system(mountCommand.c_str()) != 0) {
      return kNoMount;
    }
    const int result = InChild([&] {
      if (!BecomePlainUser()) return kNoUser;
      return body();
    });
    umount2(mountPoint.c_str(), 0);
    return result;
  });
}

std::map<std::string, Node> TreeBesideParents(const std::filesystem::path& folder) {
  std::map<std::string, Node> tree = ListTree(folder);
  for (auto& [path, node] : tree) {
    // Folder times other than kEntryTime become 0, so those times do not affect a comparison.
    if (node.type == 'd' && node.mtime != kEntryTime) node.mtime = 0;
  }
  return tree;
}

std::filesystem::path ExtractionTest::PlainUserFolder(const std::string& name) {
  const std::filesystem::path folder = download_ / name;
  std::filesystem::create_directories(folder);
  if (geteuid() == 0) {
    EXPECT_EQ(chown(folder.c_str(), kPlainUser, kPlainUser), 0);
  }
  return folder;
}

// For example, options "size=96m,nr_inodes=4160" give "mount -t tmpfs -o
// size=96m,nr_inodes=4160,mode=0755,uid=U,gid=U tmpfs '<point>'", with U the plain user's ID.
std::string TmpfsMount(const std::filesystem::path& mountPoint, const std::string& options) {
  const std::string user = std::to_string(kPlainUser);
  return "mount -t tmpfs -o " + options + ",mode=0755,uid=" + user + ",gid=" + user + " tmpfs '" +
         mountPoint.string() + "'";
}

std::optional<bool> ExtractionTest::ExtractAsPlainUser(const std::filesystem::path& archive,
                                                       const std::filesystem::path& destination,
                                                       const install::ExtractionBounds& bounds) {
  const int code = InChild([&] {
    if (!BecomePlainUser()) return 3;
    return install::ExtractArchiveWithin(archive.string(), destination.string(), bounds, ToTheEnd) ? 0 : 1;
  });
  // Exit code 3, -1 or any code besides 0 and 1 gives nullopt, which never equals true or false.
  if (code != 0 && code != 1) return std::nullopt;
  return code == 0;
}

}  // namespace testarchive
