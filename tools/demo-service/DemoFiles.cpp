/*
 * Makes the files the demo service offers for download. MakeDownloadFiles creates the folder, then
 * writes each scenario file as a shell script or as a zip or 7z archive under "<name>.part". It
 * renames the file when it is complete and records its path and size; the first failure stops the
 * loop and keeps the files made before it. Archive entries hold either given text or filler from
 * FillerBytes, streamed in 64 KiB blocks so a large entry is never held in memory whole. Filler
 * depends only on the entry path and the byte position, so any range can be made on its own and
 * every run gives the same bytes.
 */
#include "DemoFiles.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace demo {
namespace {

// 64 * 1024 = 65536 bytes of filler per write.
constexpr std::size_t kChunk = 64 * 1024;

struct WriterFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Rounds of xor-shift and multiply spread each input bit over the whole word, so seeds next to
// each other (seed, seed + 1) give unrelated words.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

// An xor-then-multiply hash over the bytes of the path, so the same entry path gives the same seed
// on every run.
std::uint64_t PathSeed(const std::string& path) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Cuts at the last dot: "demo.zip" gives "demo", "a.tar.gz" gives "a.tar", and a name without a
// dot stays whole.
std::string Stem(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

// Every entry gets the same fixed mtime, so entry times do not change between runs; the size set
// here must match the bytes written after the header.
bool AddEntry(archive* writer, const std::string& name, mode_t type, int permissions, std::int64_t size) {
  std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
  if (!entry) return false;
  archive_entry_set_pathname_utf8(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), type);
  archive_entry_set_perm(entry.get(), permissions);
  archive_entry_set_size(entry.get(), size);
  archive_entry_set_mtime(entry.get(), 1700000000, 0);
  return archive_write_header(writer, entry.get()) == ARCHIVE_OK;
}

// archive_write_data may take fewer bytes than offered, so this loops until all are written; a
// result of zero or less counts as failure.
bool WriteAll(archive* writer, const char* data, std::size_t size) {
  while (size > 0) {
    const la_ssize_t written = archive_write_data(writer, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool WriteArchive(const DownloadFile& file, const std::string& path, std::string& error) {
  std::unique_ptr<archive, WriterFree> writer(archive_write_new());
  if (!writer) {
    error = "cannot start an archive writer";
    return false;
  }
  // Zip entries are deflated and flagged as UTF-8 names. 7z entries are stored: LZMA takes seconds
  // over filler that does not compress anyway, and start-up time is what a demo run waits for.
  const bool formatSet =
      file.type == FileType::Zip
          ? archive_write_set_format_zip(writer.get()) == ARCHIVE_OK &&
                archive_write_set_format_option(writer.get(), "zip", "hdrcharset", "UTF-8") == ARCHIVE_OK
          : archive_write_set_format_7zip(writer.get()) == ARCHIVE_OK &&
                archive_write_set_format_option(writer.get(), "7zip", "compression", "store") == ARCHIVE_OK;
  if (!formatSet || archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK) {
    error = archive_error_string(writer.get()) ? archive_error_string(writer.get()) : "cannot write";
    return false;
  }
  // With topFolder, "demo.zip" puts its entries under "demo/", and the folder entry is written
  // before them.
  const std::string prefix = file.topFolder ? Stem(file.name) + "/" : std::string();
  if (file.topFolder && !AddEntry(writer.get(), prefix, AE_IFDIR, 0755, 0)) {
    error = "cannot add the top folder";
    return false;
  }
  for (const ArchiveEntry& entry : file.entries) {
    // A text entry's size is the length of its text, and its `size` field is ignored.
    const std::uint64_t size = entry.hasText ? entry.text.size() : entry.size;
    if (!AddEntry(writer.get(), prefix + entry.path, AE_IFREG, 0644, static_cast<std::int64_t>(size))) {
      error = "cannot add entry " + entry.path;
      return false;
    }
    bool written = true;
    if (entry.hasText) {
      written = WriteAll(writer.get(), entry.text.data(), entry.text.size());
    } else {
      // For a size of 150000, blocks go out at offsets 0 and 65536 with 65536 bytes each, then at
      // 131072 with 18928 bytes.
      for (std::uint64_t offset = 0; written && offset < size; offset += kChunk) {
        const std::string block = FillerBytes(
            entry.path, offset, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - offset)));
        written = WriteAll(writer.get(), block.data(), block.size());
      }
    }
    if (!written) {
      error = "cannot write entry " + entry.path;
      return false;
    }
  }
  // Closing writes the archive's final records, so a failure here leaves an incomplete file, which
  // is then discarded.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    error = "cannot finish the archive";
    return false;
  }
  return true;
}

bool WriteScript(const DownloadFile& file, const std::string& path, std::string& error) {
  // trunc overwrites any leftover .part file; write errors are checked only once after close,
  // which flushes the stream.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << InstallerScript(file.marker);
  out.close();
  if (!out) {
    error = "cannot write the script";
    return false;
  }
  std::error_code ec;
  // Mode 0755 lets the downloaded installer be run.
  std::filesystem::permissions(path, std::filesystem::perms(0755), ec);
  if (ec) {
    error = "cannot make the script executable";
    return false;
  }
  return true;
}

}  // namespace

// The byte at absolute position p is byte p % 8, counting from the low byte, of Mix(seed + p / 8).
// A block starting at offset 5 therefore takes bytes 5 to 7 of word 0 first, and any range equals
// the same bytes cut from a larger range.
std::string FillerBytes(const std::string& entryPath, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  const std::uint64_t seed = PathSeed(entryPath);
  std::uint64_t word = Mix(seed + offset / 8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t position = offset + i;
    if (position % 8 == 0) word = Mix(seed + position / 8);
    bytes[i] = static_cast<char>(word >> (8 * (position % 8)));
  }
  return bytes;
}

std::string InstallerScript(const std::string& marker) {
  // The marker name is a plain file name without quotes of its own kind; single quotes keep it literal.
  std::string quoted = "'";
  // Each ' becomes '\'' (close the quote, an escaped quote, reopen it), so the marker it's is
  // written as 'it'\''s'.
  for (char c : marker) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return "#!/bin/sh\n"
         "# Demo installer: records that it ran by writing a marker file in its working folder, the\n"
         "# download folder. Not beside \"$0\": started from its descriptor, it is /dev/fd/N to itself.\n"
         "set -e\n"
         "printf 'installed\\n' > ./" +
         quoted + "\n";
}

MadeFiles MakeDownloadFiles(const std::vector<DownloadFile>& files, const std::string& folder) {
  MadeFiles made;
  std::error_code ec;
  // create_directories also succeeds when the folder already exists.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    made.error = folder + ": cannot create the folder: " + ec.message();
    return made;
  }
  for (const DownloadFile& file : files) {
    const std::string path = folder + "/" + file.name;
    const std::string partial = path + ".part";
    std::string error;
    const bool written = file.type == FileType::Script ? WriteScript(file, partial, error)
                                                       : WriteArchive(file, partial, error);
    // The rename happens only after a full write, so a failed file never appears under its final
    // name, and its .part file is removed.
    if (written) std::filesystem::rename(partial, path, ec);
    if (!written || ec) {
      std::filesystem::remove(partial, ec);
      made.error = file.name + ": " + (written ? "cannot rename the finished file" : error);
      return made;
    }
    // The size is measured after the rename and is the length the server declares when it serves
    // the file.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
      made.error = file.name + ": cannot measure the finished file";
      return made;
    }
    // Files are keyed by name, so a duplicate name replaces both the earlier map entry and the
    // earlier file on disk.
    made.files[file.name] = MadeFile{path, size};
  }
  made.ok = true;
  return made;
}

}  // namespace demo
