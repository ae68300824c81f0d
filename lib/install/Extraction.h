#pragma once

#include <string>

namespace install {

// What the extraction worker owns: its own copies of the two paths (UTF-8).
struct ExtractionRequest {
  std::string archivePath;        // the downloaded archive
  std::string destinationFolder;  // the download folder itself: the entries land directly in it
};

// Extracts every entry of the archive into the destination folder; true on success. Each entry lands at
// the destination's real path joined with its name; names, hard-link targets and symbolic-link targets
// that are empty, absolute or contain ".." fail the extraction, as do a symbolic link written through, an
// encrypted entry, a damaged archive and any warning of the reader or the writer. After each data block,
// while the main window shows the install page, the percentage of the declared sizes done goes to it as
// MSG_EXTRACT_PROGRESS when it lies in 1 to 100 and differs from the last one sent; once the page is
// left or the window is gone the extraction stops and fails.
// What was written stays; the archive itself is never removed or overwritten. Never changes the
// process's current folder or locale; the calling thread's character type is UTF-8 meanwhile.
bool ExtractArchive(const std::string& archivePath, const std::string& destinationFolder);

// ExtractArchive on a detached worker with its own ExtractionRequest. When it ends while the install page
// is still shown, the worker sends MSG_EXTRACT_DONE or MSG_EXTRACT_FAILED; otherwise nothing.
void StartExtraction(const std::string& archivePath, const std::string& destinationFolder);

}  // namespace install
