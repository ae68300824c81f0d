#pragma once

#include <string>

#include "install/ProgressSink.h"

namespace install {

// Extracts every entry of the archive (zip, RAR 4, RAR 5 or 7z; any other format fails) into the
// destination folder; true on success. Each entry is created beneath the destination relative to a
// descriptor of its folder, never through a symbolic link and never by a path from "/"; a name that is
// empty, absolute, holds ".." or cannot be read as UTF-8 or code page 936 fails the extraction, as does a
// name or link target that is not well-formed UTF-8 once read (RAR 5 names are UTF-8 by the format, and
// those that are not fail rather than land byte for byte), and a top-level name that is hidden (begins
// with ".") or is the archive's own file name in any letter case. A symbolic link may lead anywhere inside
// the destination; one leading out fails, as does an entry whose link target does not match its type, a
// hard link to anything but a file this extraction wrote, a FIFO, socket or device, an encrypted entry, a
// damaged archive and any warning of the reader. A file is as long as the data the archive holds for it,
// never the size its header declares; less data than declared fails.
// A RAR archive is read only once a small parser of our own has followed its headers (a self-extracting
// program that holds one fails), and an encrypted entry or a link target of PATH_MAX bytes or more fails
// before anything is read; a RAR 5 file's data must match the CRC32 of its header or, stored, its BLAKE2sp
// hash (libarchive 3.6.2 checks neither for a stored file). A RAR 4 name and its link's target are read in
// the name's character set: Unicode when the header says so (the target then UTF-8, as bsdtar reads it),
// code page 936 otherwise.
// Modes are a plain user's: the umask applies, no set-user-ID, set-group-ID or sticky bit, no group or
// other write; no owners, ACLs, extended attributes or file flags; times are kept. The destination folder
// itself is never changed. A file or link already there is replaced by the entry of its name (never
// written through), a folder kept.
// The extraction fails before what it writes would leave less than 64 MiB or 4,096 inodes free on the
// destination's file system, and at its 1,000,001st entry, each folder it makes as the parent of an entry
// counting as one; an archive of more entries fails before anything is written.
// A zip archive is extracted on as many threads as the processors this process may run on, at most 8
// (ExtractionBounds::threads), ending as it would on one; a failure on one thread (damaged data, a bound,
// the sink) stops the others, and what they wrote by then stays.
// Any other archive is read and decoded on the calling thread while a thread of its own makes the entries,
// in the archive's order and with the same outcome as one thread doing both (ExtractionBounds::threads 1);
// decoded data wait between the two within ExtractionBounds::inFlight. A failure in the writer (a bound,
// the sink) stops the reader; after one in the reader, the writer makes what was read before it.
// After each data block `sink` gets the percentage of the declared sizes written so far, never less than
// it got before, on one thread at a time; when it returns false the extraction stops and fails. What was
// written stays; the archive itself is never removed or overwritten. Never changes the process's current
// folder or locale; the calling thread's character type is UTF-8 meanwhile.
bool ExtractArchive(const std::string& archivePath, const std::string& destinationFolder,
                    const ProgressSink& sink);

// ExtractArchive for an archive and a destination the caller holds open (`archive` a file, `destination` a
// folder): read and written through these descriptors (by their names in /proc), never found again by a
// path. `archiveName` is the archive's file name, which no top-level entry may take.
bool ExtractOpenArchive(int archive, const std::string& archiveName, int destination,
                        const ProgressSink& sink);

}  // namespace install
