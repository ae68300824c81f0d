/*
 * Walks a folder with lstat and records each entry as a Node keyed by its path relative to the
 * folder, so a test can compare whole trees with one equality. PrintTo lets GoogleTest show a Node
 * readably when such a comparison fails.
 */
#include "FolderTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include "ArchiveMaker.h"

namespace testarchive {

std::map<std::string, Node> ListTree(const std::filesystem::path& root, const std::string& skipped) {
  std::map<std::string, Node> tree;
  std::error_code error;
  // Errors end the walk instead of throwing: a missing or unreadable root gives an empty map, and
  // a failing increment stops the listing there.
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::path& path = it->path();
    // Only depth 0 is checked, so a deeper entry with the same name is still listed;
    // disable_recursion_pending keeps a skipped folder from being walked into.
    if (!skipped.empty() && it.depth() == 0 && path.filename() == skipped) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    Node node;
    if (S_ISLNK(info.st_mode)) {
      node.type = 'l';
      std::string target(4096, '\0');
      const ssize_t length = readlink(path.c_str(), target.data(), target.size());
      // readlink adds no terminator and returns -1 on failure, which leaves an empty target.
      target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
      node.content = target;
    } else {
      // Anything else (a FIFO, a device) is listed but never opened: reading a FIFO would wait for ever.
      node.type = S_ISDIR(info.st_mode) ? 'd' : S_ISREG(info.st_mode) ? 'f' : '?';
      // The 07777 mask drops the file type bits.
      node.mode = info.st_mode & 07777;
      node.mtime = info.st_mtim.tv_sec;
      if (node.type == 'f') node.content = ReadBytes(path);
    }
    tree[path.lexically_relative(root).string()] = node;
  }
  return tree;
}

void PrintTo(const Node& node, std::ostream* out) {
  *out << node.type << " mode " << std::oct << node.mode << std::dec << " mtime " << node.mtime << " "
       << node.content.size() << " bytes";
  // Longer contents are shown only by their size.
  if (node.content.size() <= 40) *out << " \"" << node.content << "\"";
}

}  // namespace testarchive
