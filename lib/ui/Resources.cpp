#include "ui/Resources.h"

#include <mutex>

#include "ui/ImageStore.h"
#include "ui/ResourceZip.h"

namespace ui {
namespace {

// The skin is read from the UI thread and from the workers that decode images ahead; libzip's archive is
// one reader at a time.
std::mutex g_skinMutex;

ResourceZip& Skin() {
  static ResourceZip zip;
  return zip;
}

// The image store goes on using the skin until its workers end: made before it, the skin is destroyed
// after it at the process's exit.
ResourceZip& SkinBeforeImages() {
  ResourceZip& skin = Skin();
  ImageStore::Instance().ClearCache();
  return skin;
}

}  // namespace

void SetResourceZip(const void* data, std::size_t size) {
  ResourceZip& skin = SkinBeforeImages();
  std::lock_guard lock(g_skinMutex);
  skin.Open(data, size);
}

void SetResourceZipInPlace(const void* data, std::size_t size) {
  ResourceZip& skin = SkinBeforeImages();
  std::lock_guard lock(g_skinMutex);
  skin.OpenInPlace(data, size);
}

void AddImageFromPng(const std::string& name, const void* png, std::size_t size) {
  ImageStore::Instance().AddNamed(name, DecodePng(png, size));
}

std::optional<std::string> ReadResource(std::string_view path) {
  std::lock_guard lock(g_skinMutex);
  return Skin().Read(path);
}

}  // namespace ui
