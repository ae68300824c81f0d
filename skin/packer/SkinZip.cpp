/*
 * Writes the package zip with libzip in a fixed layout. First every name is checked, and each file
 * plus every folder prefix of its name goes into a std::map. That map yields each folder once and
 * puts all entries in byte order of their names, and a repeated file name fails. Entries are then
 * added in that order, stored or deflated, each with the fixed time, and any failure discards the
 * archive instead of closing it.
 */
#include "packer/SkinZip.h"

#include <zip.h>

#include <map>
#include <set>
#include <string_view>

namespace skin {
namespace {

// 2024-01-01 00:00 local: any fixed time keeps two builds of the same sources byte-identical.
constexpr time_t kFixedTime = 1704067200;

// Rejects an empty name, a leading or trailing slash, any backslash, and any empty, "." or ".."
// part, so "a//b", "a/./b" and "../a" fail while "a/b.png" passes. The last part ends at size(),
// and start = size() + 1 then ends the loop.
bool IsPlainRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool SetFixedTime(zip_t* archive, zip_int64_t index) {
  return zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0) == 0;
}

}  // namespace

bool WriteSkinZip(const std::string& path, const std::vector<ZipFile>& files) {
  // Directory entries and files share one sorted namespace: "a/" sorts before "a/b.png".
  std::map<std::string, const ZipFile*> entries;
  for (const ZipFile& file : files) {
    if (!IsPlainRelativeName(file.name)) return false;
    // For "a/b/c.png" this adds "a/" and "a/b/" with no file; emplace ignores folders already
    // present.
    for (std::size_t slash = file.name.find('/'); slash != std::string::npos;
         slash = file.name.find('/', slash + 1))
      entries.emplace(file.name.substr(0, slash + 1), nullptr);
    // Folder keys end in '/' and file names never do, so only two files with one name can collide
    // here.
    if (!entries.emplace(file.name, &file).second) return false;
  }

  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;

  bool ok = true;
  for (const auto& [name, file] : entries) {
    zip_int64_t index = -1;
    // A null file marks a folder entry added by the loop above.
    if (file == nullptr) {
      index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_GUESS);
    } else {
      zip_source_t* source = zip_source_buffer(archive, file->bytes.data(), file->bytes.size(), 0);
      if (source == nullptr) {
        ok = false;
        break;
      }
      index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS);
      if (index < 0) {
        // zip_file_add failed, so libzip did not take the source and it is freed here.
        zip_source_free(source);
      } else if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                          file->deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
        index = -1;
      }
    }
    // The first failed entry stops the loop; entries added before it are dropped with the archive.
    if (index < 0 || !SetFixedTime(archive, index)) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    zip_discard(archive);
    return false;
  }
  // Closing writes a temporary file and renames it, so a failed run never leaves half a package behind.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace skin
