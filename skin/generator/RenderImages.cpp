#include "generator/RenderImages.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "generator/PngEncoder.h"

#include <zlib.h>

namespace skin {
namespace {

struct Job {
  const SkinImage* image;
  int scale;
  long pixels;
};

std::vector<unsigned char> Render(const SkinImage& image, int scale) {
  const int width = ScaledSize(image.width, scale);
  const int height = ScaledSize(image.height, scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Scaling the whole drawing keeps every edge and glyph sharp; the exact ratios make the artwork fill
  // the rounded pixel size.
  cairo_scale(cr, static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
  image.draw(cr, image.width, image.height);
  std::vector<unsigned char> png;
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) png = EncodePng(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return png;
}

// Large flat images leave long repeated patterns even in PNG form; the zip's own deflate shrinks those
// several times over, while it would only grow an image that is already dense.
bool WorthDeflating(const std::vector<unsigned char>& png) {
  uLongf size = compressBound(static_cast<uLong>(png.size()));
  std::vector<unsigned char> packed(size);
  if (compress2(packed.data(), &size, png.data(), static_cast<uLong>(png.size()), 1) != Z_OK) return false;
  return size * 10 < png.size() * 9;
}

}  // namespace

std::optional<std::vector<ZipFile>> RenderImages(const std::vector<SkinImage>& images, unsigned threads) {
  std::vector<Job> jobs;
  for (const SkinImage& image : images) {
    const std::vector<int> scales = image.scaled ? SkinScales() : std::vector<int>{100};
    for (int scale : scales)
      jobs.push_back({&image, scale,
                      static_cast<long>(ScaledSize(image.width, scale)) * ScaledSize(image.height, scale)});
  }
  // Largest first, so the last jobs left to the workers are small ones.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.pixels > b.pixels; });

  std::vector<ZipFile> files(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
      const Job& job = jobs[i];
      files[i].name = job.image->folder + "/" + ImageFileName(job.image->stem, job.scale);
      files[i].bytes = Render(*job.image, job.scale);
      files[i].deflate = WorthDeflating(files[i].bytes);
      if (files[i].bytes.empty()) failed = true;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < std::max(1u, threads); ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  if (failed) return std::nullopt;
  return files;
}

}  // namespace skin
