// Draws the skin's images and packs them with the layouts into the skin zip.
// Usage: skin-generator <layouts folder> <output zip>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "generator/RenderImages.h"
#include "generator/SkinImages.h"
#include "packer/SkinZip.h"

namespace {

// These are read from the folder named first on the command line and stored under their bare names
// at the zip's root; if any one is missing, the run ends.
constexpr const char* kLayouts[] = {"MainWindow.xml", "CloseDialog.xml", "CouponDialog.xml",
                                    "ServiceDialog.xml"};

// Reads the whole file in binary. It fails when the file cannot be opened or a read sets badbit;
// reaching the end of the file alone is not a failure.
bool ReadFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <layouts folder> <output zip>\n", argv[0]);
    // Exit code 2 means wrong usage; every other failure returns 1.
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<skin::ZipFile> files;
  for (const char* layout : kLayouts) {
    // Layouts are stored with deflate set to true, unlike the PNGs, which RenderImages judges one
    // by one.
    skin::ZipFile file{layout, {}, true};
    if (!ReadFile(std::filesystem::path(argv[1]) / layout, file.bytes)) {
      std::fprintf(stderr, "cannot read layout %s\n", layout);
      return 1;
    }
    files.push_back(std::move(file));
  }

  const std::vector<skin::SkinImage> images = skin::SkinImages();
  // hardware_concurrency may return 0, so max keeps at least the calling thread working.
  auto rendered = skin::RenderImages(images, std::max(1u, std::thread::hardware_concurrency()));
  if (!rendered) {
    std::fprintf(stderr, "an image could not be drawn\n");
    return 1;
  }
  files.insert(files.end(), std::make_move_iterator(rendered->begin()),
               std::make_move_iterator(rendered->end()));

  if (!skin::WriteSkinZip(argv[2], files)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code error;
  // A failed size lookup prints 0 bytes rather than failing a build that was already written.
  const auto bytes = std::filesystem::file_size(argv[2], error);
  std::printf("skin: %zu files, %llu bytes, %.2f s\n", files.size(),
              static_cast<unsigned long long>(error ? 0 : bytes), seconds);
  return 0;
}
