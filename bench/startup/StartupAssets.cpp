// Writes the benchmark's inputs into a folder: "image.png" for the bare program and "skin.zip" (a layout
// with a few images and a text) for the toolkit program, both of the same window size.
#include <cairo.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Must match size="600,400" in kLayout, so that image.png and the skin show the same window size.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// Stored as Startup.xml in skin.zip; bkimage, normalimage and hotimage name entries that main
// writes beside it, and bg.png is the same bytes as image.png.
constexpr const char* kLayout = R"(<Window size="600,400" caption="0,0,0,40">
  <Font id="0" name="微软雅黑" size="14" />
  <Container name="Root" bkimage="bg.png">
    <Text name="Title" pos="40,20,300,30" float="true" text="Vellicor 安装向导" font="0" textcolor="0xff202020" />
    <Button name="Close" pos="548,12,40,40" float="true" normalimage="close.png" />
    <Button name="Install" pos="220,300,160,48" float="true" normalimage="button.png" hotimage="buttonhot.png" />
  </Container>
</Window>)";

// Cairo's PNG stream callback: appends each chunk to the std::string passed as closure and never
// reports failure.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A vertical gradient between two colours, so the image is not trivially compressible.
std::string GradientPng(int width, int height, double r0, double g0, double b0, double r1, double g1,
                        double b1) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Runs from the top-left to the bottom-right corner, so the colour changes along both axes.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, r0, g0, b0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, r1, g1, b1);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, Append, &png);
  cairo_surface_destroy(surface);
  return png;
}

bool WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  // ZIP_TRUNCATE empties an archive already at the path instead of adding to it.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& [name, bytes] : entries) {
    // Flag 0 leaves the buffer with the caller; libzip reads it at zip_close, so entries must
    // outlive that call.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // When zip_file_add fails the source is still ours to free, and zip_discard drops the
      // archive without writing it.
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_startup_assets FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // The error is ignored here; a missing folder shows up as the writes below failing.
  std::filesystem::create_directories(folder, error);
  const std::string background = GradientPng(kWidth, kHeight, 0.9, 0.93, 0.97, 0.55, 0.65, 0.85);
  // The temporary stream is closed at the end of this statement; a failed write is caught only by
  // the existence check below.
  std::ofstream(folder / "image.png", std::ios::binary) << background;
  const bool written =
      WriteZip(folder / "skin.zip", {{"Startup.xml", kLayout},
                                     {"bg.png", background},
                                     {"close.png", GradientPng(40, 40, 0.8, 0.2, 0.2, 0.6, 0.1, 0.1)},
                                     {"button.png", GradientPng(160, 48, 1.0, 0.6, 0.1, 0.9, 0.4, 0.0)},
                                     {"buttonhot.png", GradientPng(160, 48, 1.0, 0.7, 0.2, 1.0, 0.5, 0.1)}});
  if (!written || !std::filesystem::exists(folder / "image.png")) {
    std::fprintf(stderr, "cannot write the assets into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
