/*
 * Writes test archives with libarchive. WriteArchive sets the format, any options and a
 * passphrase, opens the file, and passes each Entry in order to WriteEntry, which writes a header
 * and then any data; all of this runs under a per-thread UTF-8 locale. The other helpers build
 * Entry values, run an external archiver in a folder, make repeatable noise bytes and read or
 * write whole files.
 */
#include "ArchiveMaker.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace testarchive {
namespace {

// Used as unique_ptr deleters, so every early return in WriteEntry and WriteArchive still frees
// the writer and the entry.
struct WriterRelease {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryRelease {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// libarchive's writer takes UTF-8 names only under a UTF-8 character type; the test process itself stays
// in the C locale, so the writing thread switches for the duration.
class Utf8ForThisThread {
 public:
  // When "C.UTF-8" cannot be made, locale_ stays null: the thread keeps its locale, and the
  // destructor does nothing.
  Utf8ForThisThread() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (locale_ != nullptr) previous_ = uselocale(locale_);
  }
  // The previous locale is restored before the new one is freed, because freeing the locale a
  // thread is still using is undefined.
  ~Utf8ForThisThread() {
    if (locale_ == nullptr) return;
    uselocale(previous_);
    freelocale(locale_);
  }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

// False when libarchive refuses the format or its filter; the final return is reached only for a
// value outside the enum.
bool SetFormat(archive* writer, Format format) {
  switch (format) {
    case Format::kZip:
      return archive_write_set_format_zip(writer) == ARCHIVE_OK;
    case Format::kSevenZip:
      return archive_write_set_format_7zip(writer) == ARCHIVE_OK;
    // kTarGz is the same pax format as kTar with a gzip filter added after it.
    case Format::kTarGz:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
             archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
    case Format::kTar:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
    case Format::kIso9660:  // with Rock Ridge records, which carry modes and link targets
      return archive_write_set_format_iso9660(writer) == ARCHIVE_OK;
  }
  return false;
}

bool WriteEntry(archive* writer, const Entry& item) {
  std::unique_ptr<archive_entry, EntryRelease> entry(archive_entry_new());
  archive_entry_update_pathname_utf8(entry.get(), item.name.c_str());
  archive_entry_set_mtime(entry.get(), item.mtime, 0);
  switch (item.kind) {
    case Entry::Kind::kFile:
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      break;
    case Entry::Kind::kFolder:
      archive_entry_set_filetype(entry.get(), AE_IFDIR);
      break;
    case Entry::Kind::kSymlink:
      archive_entry_set_filetype(entry.get(), AE_IFLNK);
      archive_entry_update_symlink_utf8(entry.get(), item.target.c_str());
      break;
    case Entry::Kind::kHardlink:
      // A hard link is typed as a regular file carrying a link target; Hardlink() gives it no
      // data, so its size is 0.
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_update_hardlink_utf8(entry.get(), item.target.c_str());
      break;
    case Entry::Kind::kFifo:
      archive_entry_set_filetype(entry.get(), AE_IFIFO);
      break;
  }
  archive_entry_set_perm(entry.get(), item.mode);
  // The size is set for every kind; folders, links and fifos have empty data, so they declare 0.
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.data.size()));
  if (archive_write_header(writer, entry.get()) != ARCHIVE_OK) return false;
  // Empty data skips the write. A write that returns fewer bytes than given counts as a failure.
  if (!item.data.empty() && archive_write_data(writer, item.data.data(), item.data.size()) !=
                                static_cast<la_ssize_t>(item.data.size())) {
    return false;
  }
  return archive_write_finish_entry(writer) == ARCHIVE_OK;
}

}  // namespace

Entry File(std::string name, std::string data, int mode) {
  return {Entry::Kind::kFile, std::move(name), std::move(data), {}, mode};
}
Entry Folder(std::string name, int mode) {
  return {Entry::Kind::kFolder, std::move(name), {}, {}, mode};
}
Entry Symlink(std::string name, std::string target) {
  // Symbolic links get 0777. Hardlink below passes no mode, so it keeps the struct's default of
  // 0644.
  return {Entry::Kind::kSymlink, std::move(name), {}, std::move(target), 0777};
}
Entry Fifo(std::string name) {
  return {Entry::Kind::kFifo, std::move(name), {}, {}, 0644};
}
Entry Hardlink(std::string name, std::string target) {
  return {Entry::Kind::kHardlink, std::move(name), {}, std::move(target)};
}

bool WriteArchive(const std::filesystem::path& file, Format format, const std::vector<Entry>& entries,
                  const std::string& options, const std::string& passphrase) {
  // utf8 is declared before writer, so it is destroyed after it: archive_write_free also runs
  // under the UTF-8 locale.
  const Utf8ForThisThread utf8;
  std::unique_ptr<archive, WriterRelease> writer(archive_write_new());
  if (!writer || !SetFormat(writer.get(), format)) return false;
  if (!options.empty() && archive_write_set_options(writer.get(), options.c_str()) != ARCHIVE_OK)
    return false;
  if (!passphrase.empty() && archive_write_set_passphrase(writer.get(), passphrase.c_str()) != ARCHIVE_OK) {
    return false;
  }
  // Once the file is open, a later failure returns false and leaves a partial archive on disk.
  if (archive_write_open_filename(writer.get(), file.c_str()) != ARCHIVE_OK) return false;
  for (const Entry& entry : entries) {
    if (!WriteEntry(writer.get(), entry)) return false;
  }
  return archive_write_close(writer.get()) == ARCHIVE_OK;
}

bool RunArchiverIn(const std::filesystem::path& folder, const std::string& command) {
  // The folder is single-quoted for the shell, and LC_ALL applies only to the command. std::system
  // returns 0 only for a zero exit status.
  return std::system(("cd '" + folder.string() + "' && LC_ALL=C.UTF-8 " + command).c_str()) == 0;
}

std::string NoiseBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    // A linear congruential step modulo 2^32 through uint32 wraparound, with only the top byte
    // kept. From seed 0, the first state is 1013904223 (0x3C6EF35F), so the first byte is 0x3C.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened leaves the stream failed, and the iterators then give an empty
  // string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testarchive
