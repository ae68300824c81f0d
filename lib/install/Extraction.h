#pragma once

#include <string>

#include "install/ProgressSink.h"

namespace install {

// Extracts every entry of the archive (zip, RAR 4, RAR 5 or 7z; any other format fails) into the
// destination folder; true on success. Each entry is created beneath the destination relative to a
// descriptor of its folder, never through a symbolic link and never by a path from "/"; a name that is
// empty, absolute, holds ".." or cannot be read as UTF-8 or code page 936 fails the extraction. A symbolic
// link may lead anywhere inside the destination; one leading out fails, as does an entry whose link target
// does not match its type, a hard link to anything but a file this extraction wrote, a FIFO, socket or
// device, an encrypted entry, a damaged archive and any warning of the reader. Modes are a plain user's:
// the umask applies, no set-user-ID, set-group-ID or sticky bit, no group or other write; no owners, ACLs,
// extended attributes or file flags; times are kept. The destination folder itself is never changed. A
// file or link already there is replaced by the entry of its name (never written through), a folder kept.
// The extraction fails before what it writes would leave less than 64 MiB free on the destination's file
// system, and at its 1,000,001st entry.
// After each data block `sink` gets the percentage of the declared sizes written so far; when it returns
// false the extraction stops and fails. What was written stays; the archive itself is never removed or
// overwritten. Never changes the process's current folder or locale; the calling thread's character type
// is UTF-8 meanwhile.
bool ExtractArchive(const std::string& archivePath, const std::string& destinationFolder,
                    const ProgressSink& sink);

}  // namespace install
