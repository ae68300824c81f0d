#include "ui/Resources.h"

#include <mutex>

#include "ui/ImageStore.h"
#include "ui/ResourceZip.h"

namespace ui {
namespace {

// The skin is read from the UI thread and from the workers that decode images ahead; libzip's archive is
// one reader at a time.
std::mutex g_skinMutex;

// Never destroyed: a worker still decoding ahead while the process exits goes on reading it.
ResourceZip& Skin() {
  static ResourceZip* const zip = new ResourceZip;
  return *zip;
}

}  // namespace

// The images decoded ahead from the old skin are waited for and dropped before the skin changes.
void SetResourceZip(const void* data, std::size_t size) {
  ImageStore::Instance().ClearCache();
  std::lock_guard lock(g_skinMutex);
  Skin().Open(data, size);
}

void SetResourceZipInPlace(const void* data, std::size_t size) {
  ImageStore::Instance().ClearCache();
  std::lock_guard lock(g_skinMutex);
  Skin().OpenInPlace(data, size);
}

void AddImageFromPng(const std::string& name, const void* png, std::size_t size) {
  ImageStore::Instance().AddNamed(name, DecodePng(png, size));
}

std::optional<std::string> ReadResource(std::string_view path) {
  std::lock_guard lock(g_skinMutex);
  return Skin().Read(path);
}

}  // namespace ui
