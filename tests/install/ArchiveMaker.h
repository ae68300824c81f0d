#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testarchive {

// A fixed modification time for every entry, on an even second (zip's DOS time has 2-second steps).
inline constexpr std::int64_t kEntryTime = 1600000000;

enum class Format { kZip, kSevenZip, kTarGz, kTar, kIso9660 };

struct Entry {
  enum class Kind { kFile, kFolder, kSymlink, kHardlink, kFifo };
  Kind kind = Kind::kFile;
  std::string name;    // UTF-8, exactly as stored in the archive
  std::string data;    // a file's bytes
  std::string target;  // where a symbolic or hard link leads
  int mode = 0644;
  std::int64_t mtime = kEntryTime;
};

Entry File(std::string name, std::string data, int mode = 0644);
Entry Folder(std::string name, int mode = 0755);
Entry Symlink(std::string name, std::string target);
Entry Hardlink(std::string name, std::string target);
Entry Fifo(std::string name);

// Writes an archive of `entries` in that order with libarchive's writer. `options` go to
// archive_write_set_options ("zip:encryption=zipcrypt", say); a non-empty passphrase encrypts. False when
// libarchive refuses any step.
bool WriteArchive(const std::filesystem::path& file, Format format, const std::vector<Entry>& entries,
                  const std::string& options = {}, const std::string& passphrase = {});

// Runs an archiver's shell command in `folder`, reading names in UTF-8 whatever the test's locale; true
// when it succeeds.
bool RunArchiverIn(const std::filesystem::path& folder, const std::string& command);

// `size` bytes that do not compress, the same for the same seed at every run.
std::string NoiseBytes(std::size_t size, std::uint32_t seed);

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
bool WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testarchive
