/*
 * Estimates a placement's memory as the variant's own size plus what its paths, link target and
 * block bytes reserve on the heap, counted by capacity, since that is what stays allocated.
 */
#include "install/Placement.h"

namespace install {
namespace {

std::size_t NamesSize(const EntryPath& path) {
  // The vector's reserved slots hold the string objects, and each name then adds the characters it
  // reserves.
  std::size_t size = path.capacity() * sizeof(std::string);
  for (const std::string& name : path) size += name.capacity();
  return size;
}

struct FootprintOf {
  // TakeEntry and Finish hold nothing beyond the variant itself.
  std::size_t operator()(const placement::TakeEntry&) const { return 0; }
  std::size_t operator()(const placement::Folder& folder) const { return NamesSize(folder.path); }
  std::size_t operator()(const placement::File& file) const { return NamesSize(file.path); }
  std::size_t operator()(const placement::Block& block) const { return block.bytes.capacity(); }
  std::size_t operator()(const placement::Finish&) const { return 0; }
  std::size_t operator()(const placement::Symlink& link) const {
    return NamesSize(link.path) + link.target.capacity();
  }
  std::size_t operator()(const placement::HardLink& link) const {
    return NamesSize(link.path) + NamesSize(link.target);
  }
};

}  // namespace

std::size_t Footprint(const Placement& placement) {
  return sizeof(Placement) + std::visit(FootprintOf{}, placement);
}

}  // namespace install
