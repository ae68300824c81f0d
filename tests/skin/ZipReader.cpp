/*
 * Opens a zip held in memory with libzip, with consistency checks on, and reads each entry's
 * method, encryption, mtime and full contents into a ZipFacts. opened ends true only when the
 * archive opened and every entry could be stated and read to its full size. If the open fails, an
 * empty ZipFacts is returned.
 */
#include "ZipReader.h"

#include <zip.h>

ZipFacts ReadZip(std::span<const unsigned char> bytes) {
  ZipFacts facts;
  zip_error_t error;
  zip_error_init(&error);
  // The freep argument 0 means libzip does not free the buffer, so the caller keeps ownership of
  // bytes.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) return facts;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  // After a failed open the source still has to be freed here; after a successful open, zip_close
  // releases it.
  if (archive == nullptr) {
    zip_source_free(source);
    zip_error_fini(&error);
    return facts;
  }
  int commentLength = 0;
  if (const char* comment = zip_get_archive_comment(archive, &commentLength, ZIP_FL_ENC_RAW))
    facts.comment.assign(comment, static_cast<std::size_t>(commentLength));

  facts.opened = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    // A failed stat ends the loop, so order and entries hold only the entries before it.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
      facts.opened = false;
      break;
    }
    ZipEntryFacts entry;
    entry.method = stat.comp_method;
    entry.encrypted = stat.encryption_method != ZIP_EM_NONE;
    entry.mtime = stat.mtime;
    // The buffer is sized from the uncompressed size. A failed or short read marks the facts as
    // not opened, but the entry is still recorded.
    entry.bytes.resize(stat.size);
    if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      const zip_int64_t read = zip_fread(file, entry.bytes.data(), entry.bytes.size());
      zip_fclose(file);
      if (read != static_cast<zip_int64_t>(stat.size)) facts.opened = false;
    } else {
      facts.opened = false;
    }
    facts.order.emplace_back(stat.name);
    facts.entries.emplace(stat.name, std::move(entry));
  }
  zip_close(archive);
  zip_error_fini(&error);
  return facts;
}
