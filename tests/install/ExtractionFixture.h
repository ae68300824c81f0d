#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FolderTree.h"
#include "install/ExtractionBounds.h"
#include "support/TempFolder.h"

namespace testarchive {

// What a stand-in main window received from one extraction worker.
struct ExtractionOutcome {
  std::vector<unsigned> messages;
  std::vector<int> percents;  // of the MSG_EXTRACT_PROGRESS messages, in order
};

// The unprivileged user (nobody) that extractions run as when the test runs as root, which would bypass
// every permission check.
inline constexpr uid_t kPlainUser = 65534;

// What an extraction must never change about a folder or a file beside it.
struct Attributes {
  unsigned mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::string acl;      // the POSIX access ACL as stored, empty when there is none
  std::string content;  // a file's bytes
  bool operator==(const Attributes&) const = default;
};
Attributes AttributesOf(const std::filesystem::path& path);
void PrintTo(const Attributes& attributes, std::ostream* out);

// In a child process: umask 022 and, when the test runs as root, the plain user; false when that user
// cannot be taken.
bool BecomePlainUser();

// A progress sink that lets an extraction run to its end.
inline bool ToTheEnd(int) {
  return true;
}

// Runs `body` in a child process: its exit code, or -1 when it did not exit by itself.
int InChild(const std::function<int()>& body);

// What InMountedFileSystem returns when the file system could not be mounted or the plain user could not
// be taken; `body` returns codes below these.
inline constexpr int kNoMount = 100;
inline constexpr int kNoUser = 101;

// Runs `body` as the plain user, with a main window showing the install page, in a child process whose
// mount namespace of its own has a file system mounted by `mountCommand` (a shell command run as root that
// mounts at `mountPoint`: a tmpfs, an image through a loop device); the child unmounts it once `body` has
// ended, so that it vanishes with the child (a FUSE daemon would otherwise keep the namespace alive).
int InMountedFileSystem(const std::filesystem::path& mountPoint, const std::string& mountCommand,
                        const std::function<int()>& body);

// The tree under `folder` (ListTree) with the times of folders made only as parents left out, since those
// get the present time: what two extractions of one archive must both make.
std::map<std::string, Node> TreeBesideParents(const std::filesystem::path& folder);

// The options that give the plain user a tmpfs of his own: "size=96m" becomes
// "mount -t tmpfs -o size=96m,mode=0755,uid=...,gid=... tmpfs MOUNTPOINT".
std::string TmpfsMount(const std::filesystem::path& mountPoint, const std::string& options);

// A download folder and, beside it, the folder the process works from during the test: every extraction
// must land in the download folder whatever the current folder is, and nothing may appear beside it. The
// process stays in the C locale throughout, as a user's session may be.
class ExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the extraction worker on `archive` into the download folder, with a stand-in main window on
  // this thread showing the install page, and handles its messages until the worker has ended.
  // `onProgress` runs on this thread for each progress message, while the worker waits.
  ExtractionOutcome Extract(const std::filesystem::path& archive,
                            const std::function<void(int percent)>& onProgress = {});

  // ExtractArchiveWithin in a child process under umask 022, as the plain user when the test runs as
  // root, with a main window showing the install page: what it returned, or nothing when the child did
  // not end by itself.
  std::optional<bool> ExtractAsPlainUser(const std::filesystem::path& archive,
                                         const std::filesystem::path& destination,
                                         const install::ExtractionBounds& bounds = {});

  // A fresh folder of the plain user's in the download folder, to extract into.
  std::filesystem::path PlainUserFolder(const std::string& name);

  std::filesystem::path root() const { return root_.path(); }
  // Everything under the test's folder but the download folder: what an extraction must leave alone.
  std::map<std::string, Node> Outside() const;
  std::filesystem::path download_;
  std::filesystem::path elsewhere_;

 private:
  support::TempFolder root_;
  std::filesystem::path previousFolder_;
};

}  // namespace testarchive
