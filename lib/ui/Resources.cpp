#include "ui/Resources.h"

#include "ui/ImageStore.h"
#include "ui/ResourceZip.h"

namespace ui {
namespace {

ResourceZip& Skin() {
  static ResourceZip zip;
  return zip;
}

}  // namespace

void SetResourceZip(const void* data, std::size_t size) {
  Skin().Open(data, size);
  ImageStore::Instance().ClearCache();
}

void SetResourceZipInPlace(const void* data, std::size_t size) {
  Skin().OpenInPlace(data, size);
  ImageStore::Instance().ClearCache();
}

void AddImageFromPng(const std::string& name, const void* png, std::size_t size) {
  ImageStore::Instance().AddNamed(name, DecodePng(png, size));
}

std::optional<std::string> ReadResource(std::string_view path) {
  return Skin().Read(path);
}

}  // namespace ui
