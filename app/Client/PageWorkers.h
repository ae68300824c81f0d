#pragma once

#include <memory>
#include <string>

#include "install/HeldFolder.h"

// The download and the extraction as their pages start them: each on a detached worker with its own copies
// of the arguments, reporting to the main window while its page is shown and stopped once it is left.
// False when no worker could start, or no folder is held; nothing is reported then.

// Download: MSG_DOWNLOAD_PROGRESS percentages when the length is announced, then MSG_DOWNLOAD_DONE or
// MSG_DOWNLOAD_FAILED.
[[nodiscard]] bool StartDownload(const std::string& url, std::shared_ptr<const install::HeldFolder> folder,
                                 const std::string& fileName);

// Extraction of the archive `archiveName` of the download folder into that folder itself, in a confined
// child process (the extraction program below): MSG_EXTRACT_PROGRESS percentages, then MSG_EXTRACT_DONE or
// MSG_EXTRACT_FAILED. Leaving the page ends the child.
[[nodiscard]] bool StartExtraction(std::shared_ptr<const install::HeldFolder> folder,
                                   const std::string& archiveName);

// The program the extraction runs in: this executable in its extraction mode, unless a test names another
// that has the same modes.
void SetExtractionProgram(std::string program);

// Starts that program as the extractions' zygote, unless one runs: the extraction's child then starts at
// once. Started with the download, it has loaded by the time the archive is there, and no processor was
// taken from page 1 for it.
void PrepareExtractions();
