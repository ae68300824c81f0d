// ExtractArchiveWithin on arbitrary archive bytes, on one thread or several. Each run writes the bytes to
// <tmp>/archive and extracts them into <tmp>/run/dest. Whatever the archive, the percentages it shows never
// go down or past 100 (0 is none to show, as when the data outgrows the total the archive declared);
// afterwards <tmp> holds only the archive and run, run holds only dest, none of <tmp>, the archive, run
// and dest changed its mode, nothing in dest has a set-user-ID, set-group-ID, sticky, group-write or
// other-write bit, no symbolic link in dest leads outside it, every name and link target in dest is
// well-formed UTF-8, none at its top is hidden or named like the archive in any letter case, and no file
// has a hole (a file is only as long as the data written, which for the formats read has none); then dest
// is emptied for the next run.
//
// The process drops its capabilities first: the wizard runs as a plain user, and root's would let an
// archive make device nodes or files that cannot be removed (immutable flags). Files are bounded to
// 64 MiB, so a compression bomb ends as a failed write instead of filling the disk.
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "install/Extraction.h"
#include "install/ExtractionBounds.h"
#include "install/UnicodeCase.h"
#include "install/Utf8Text.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_extract: %s\n", what);
  std::abort();
}

void DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2]{};
  Require(syscall(SYS_capset, &header, none) == 0, "cannot drop the capabilities");
}

// The archive may make folders without permissions, even to list or enter them; they are opened up before
// the checks and the removal.
void OpenUp(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::error_code error;
    if (!entry.is_symlink(error) && entry.is_directory(error)) OpenUp(entry.path());
  }
}

void Empty(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::error_code error;
    fs::remove_all(entry.path(), error);
    Require(!error, "cannot empty the destination");
  }
}

struct Folders {
  fs::path tmp;
  fs::path archive;
  fs::path run;
  fs::path dest;

  ~Folders() {
    if (tmp.empty()) return;
    OpenUp(tmp);
    fs::remove_all(tmp);
  }
};

const Folders& Setup() {
  static Folders folders;
  if (!folders.tmp.empty()) return folders;
  DropCapabilities();
  signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{64 << 20, 64 << 20};
  setrlimit(RLIMIT_FSIZE, &fileSize);

  std::string pattern = (fs::temp_directory_path() / "wizard-fuzz-extract-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "cannot make the temporary folder");
  folders.tmp = fs::canonical(pattern);
  folders.archive = folders.tmp / "archive";
  folders.run = folders.tmp / "run";
  folders.dest = folders.run / "dest";
  fs::create_directories(folders.dest);
  return folders;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

// Exactly these names, directly in folder.
bool HoldsOnly(const fs::path& folder, std::initializer_list<const char*> names) {
  std::size_t count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    ++count;
    const std::string name = entry.path().filename().string();
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  }
  return count == names.size();
}

// The modes of what lies outside the destination, and of the destination itself.
std::vector<mode_t> ModesAround(const Folders& f) {
  std::vector<mode_t> modes;
  for (const fs::path& path : {f.tmp, f.archive, f.run, f.dest}) {
    struct stat info {};
    Require(lstat(path.c_str(), &info) == 0, "cannot read a mode around the destination");
    modes.push_back(info.st_mode);
  }
  return modes;
}

// No file or folder in dest may be shared for writing or carry a set-user-ID, set-group-ID or sticky bit.
void CheckModes(const fs::path& dest) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dest, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    Require(!error, "cannot walk the destination");
    struct stat info {};
    Require(lstat(it->path().c_str(), &info) == 0, "cannot read a mode in the destination");
    if (S_ISLNK(info.st_mode)) continue;
    if ((info.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWGRP | S_IWOTH)) != 0) {
      std::fprintf(stderr, "fuzz_extract: %s has mode %o\n", it->path().c_str(), info.st_mode & 07777);
      std::abort();
    }
  }
}

// Every link's target, resolved from the link's folder through what is on the disk now, is in dest. A
// loop of links leads nowhere.
void CheckLinks(const fs::path& dest) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dest, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    Require(!error, "cannot walk the destination");
    if (!it->is_symlink(error)) continue;
    const fs::path target = fs::read_symlink(it->path(), error);
    Require(!error, "cannot read a link");
    const fs::path resolved = fs::weakly_canonical(it->path().parent_path() / target, error);
    if (error == std::errc::too_many_symbolic_link_levels) continue;
    Require(!error, "cannot resolve a link");
    if (!Inside(resolved, dest)) {
      std::fprintf(stderr, "fuzz_extract: %s -> %s leads outside\n", it->path().c_str(), target.c_str());
      std::abort();
    }
  }
}

// Names and link targets are UTF-8; at the top none is hidden or is the archive's name in other letters.
void CheckNames(const fs::path& dest) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dest)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' || install::EqualIgnoringCase(name, "archive")) {
      std::fprintf(stderr, "fuzz_extract: %s at the top of the destination\n", name.c_str());
      std::abort();
    }
  }
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dest, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    Require(!error, "cannot walk the destination");
    if (!install::IsUtf8(it->path().filename().string())) {
      std::fprintf(stderr, "fuzz_extract: %s is not UTF-8\n", it->path().c_str());
      std::abort();
    }
    if (it->is_symlink(error) && !install::IsUtf8(fs::read_symlink(it->path(), error).string())) {
      std::fprintf(stderr, "fuzz_extract: the target of %s is not UTF-8\n", it->path().c_str());
      std::abort();
    }
  }
}

// No file has a hole: its first hole is its end. A file the archive made unreadable is not looked into.
void CheckNoHoles(const fs::path& dest) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dest, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    Require(!error, "cannot walk the destination");
    if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
    const int file = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) continue;
    struct stat info {};
    const bool read = fstat(file, &info) == 0;
    const off_t hole = lseek(file, 0, SEEK_HOLE);
    close(file);
    Require(read, "cannot read a file's size");
    if (info.st_size > 0 && hole < info.st_size) {
      std::fprintf(stderr, "fuzz_extract: %s has a hole at %lld of %lld bytes\n", it->path().c_str(),
                   static_cast<long long>(hole), static_cast<long long>(info.st_size));
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Folders& f = Setup();
  {
    std::ofstream out(f.archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(out.good(), "cannot write the archive");
  }
  const std::vector<mode_t> before = ModesAround(f);
  int lastPercent = 0;
  bool percentsInOrder = true;
  // One thread or several, by the input's length, so that both ways of reading a zip archive are fuzzed.
  install::ExtractionBounds bounds;
  bounds.threads = size % 2 == 0 ? 1 : 4;
  install::ExtractArchiveWithin(f.archive.string(), f.dest.string(), bounds, [&](int percent) {
    if (percent == 0) return true;
    percentsInOrder = percentsInOrder && percent >= lastPercent && percent <= 100;
    lastPercent = percent;
    return true;
  });

  Require(percentsInOrder, "the progress went down or past 100");
  Require(HoldsOnly(f.tmp, {"archive", "run"}), "something appeared beside the archive");
  Require(HoldsOnly(f.run, {"dest"}), "something appeared beside the destination");
  Require(fs::is_directory(fs::symlink_status(f.dest)), "the destination is no longer a folder");
  Require(ModesAround(f) == before, "a mode outside the destination, or its own, changed");
  // Opening folders up adds owner bits only, which the mode check does not look at.
  OpenUp(f.dest);
  CheckModes(f.dest);
  CheckLinks(f.dest);
  CheckNames(f.dest);
  CheckNoHoles(f.dest);
  Empty(f.dest);
  return 0;
}
