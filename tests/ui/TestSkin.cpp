/*
 * Builds the test skin in memory and the fixtures that run windows on a headless host. Flat,
 * framed and checkerboard PNGs are drawn with cairo into strings, packed together with a layout
 * XML into an in-memory zip by libzip, and installed as the resource zip. HeadlessTest::SetUp
 * installs a fresh HeadlessHost and then the skin, and TearDown removes the host again. TestWindow
 * records every custom message and notification that reaches it and lets a test hook into either.
 * OpenWindowTest adds a window that is opened after the host exists and destroyed before the host
 * is removed.
 */
#include "TestSkin.h"

#include <cairo.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>

#include "ui/Painter.h"
#include "ui/Resources.h"

namespace uitest {
namespace {

// This is cairo's write callback: each chunk is appended to the std::string passed as the closure,
// and it always reports success so the stream never stops early.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Takes ownership of the surface and destroys it after encoding, so callers must not touch the
// surface afterwards.
std::string ToPng(cairo_surface_t* surface) {
  std::string png;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

// Every control kind, floating and stacked children, both float alignments, a nine-part image and a font.
constexpr const char* kSkinXml = R"(<Window size="400,300" caption="0,0,0,30">
  <Font id="0" name="微软雅黑" size="12" />
  <Font id="1" name="微软雅黑" size="14" bold="true" />
  <Default name="VScrollBar" value="thumbnormalimage=&quot;file='t\thumb.png' corner='0,4,0,4'&quot; thumbhotimage=&quot;t\thumbhot.png&quot;" />
  <Container name="Root" bkcolor="0xffffffff">
    <Button name="Btn" pos="10,40,100,30" float="true" text="OK" font="0" normalimage="t\Btn\normalimage\a.png" hotimage="t\Btn\hotimage\a.png" pushedimage="t\Btn\pushedimage\a.png" disabledimage="t\Btn\disabledimage\a.png" />
    <Button name="BtnCorner" pos="20,10,50,20" float="true" floatalign="right,bottom" normalimage="t\Btn\normalimage\a.png" />
    <Text name="Label" pos="120,40,100,20" float="true" text="标签" font="1" textcolor="0xff000000" align="center" />
    <Edit name="Folder" pos="230,40,150,30" float="true" textpadding="10,0,40,0" readonly="true" normalimage="t\Btn\normalimage\a.png" focusedimage="t\Btn\hotimage\a.png" />
    <VerticalLayout name="List" pos="10,80,120,100" float="true" inset="0,20,0,0" vscrollbar="true" scrollstepsize="16" bkcolor="0xffeeeeee" />
    <Container name="Page" pos="140,80,250,100" float="true">
      <Text name="PageText" pos="10,10,100,20" float="true" text="page" />
      <Button name="PageCorner" pos="5,5,40,20" float="true" floatalign="right,top" normalimage="t\Btn\normalimage\a.png" />
      <Progress name="Bar" pos="10,60,100,10" float="true" foreimage="t\fore.png" />
      <Loading name="Spin" pos="200,40,40,40" float="true" time="50" thickness="2" outradius="8" innerradius="5" color="0xff777777" />
    </Container>
    <Combo name="Versions" pos="140,250,200,30" float="true" itemfont="1" itemalign="center" dropbox="bkimage=&quot;t\dropbox.png&quot; inset=&quot;2,20,2,0&quot;" dropboxsize="0,100" dropboxorient="up" vscrollbar="true" normalimage="t\Btn\normalimage\a.png" hotimage="t\Btn\hotimage\a.png" />
    <Button name="Nine" pos="10,190,120,50" float="true" bkimage="file='t\frame.png' corner='4,4,4,4'" />
  </Container>
</Window>)";

}  // namespace

std::string SolidPng(int width, int height, std::uint32_t argb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  ui::SetSourceArgb(cr, argb);
  cairo_paint(cr);
  cairo_destroy(cr);
  return ToPng(surface);
}

std::string FramedPng(int width, int height, int borderWidth, std::uint32_t border, std::uint32_t fill) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  ui::SetSourceArgb(cr, border);
  cairo_paint(cr);
  ui::SetSourceArgb(cr, fill);
  // With FramedPng(20, 20, 4, ...) as used in SkinZip, the first paint covers all 20 x 20 pixels
  // and this rectangle covers 12 x 12 from 4,4, which leaves a border 4 pixels wide.
  cairo_rectangle(cr, borderWidth, borderWidth, width - 2 * borderWidth, height - 2 * borderWidth);
  cairo_fill(cr);
  cairo_destroy(cr);
  return ToPng(surface);
}

std::string CheckerboardPng(int width, int height, std::uint32_t first, std::uint32_t second) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  ui::SetSourceArgb(cr, first);
  cairo_paint(cr);
  ui::SetSourceArgb(cr, second);
  for (int y = 0; y < height; ++y) {
    // The start alternates per row: row 0 marks x = 1, 3, 5... and row 1 marks x = 0, 2, 4..., so
    // a pixel whose x + y is even keeps first and one whose x + y is odd gets second. All the
    // squares go into one path that is filled once below.
    for (int x = (y + 1) % 2; x < width; x += 2) cairo_rectangle(cr, x, y, 1, 1);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  return ToPng(surface);
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // The archive is written into an empty in-memory buffer source. zip_source_keep adds a reference
  // so the buffer outlives zip_close, which would otherwise free it along with the archive, and
  // the finished bytes can then be read back from it.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    // libzip's buffer source reads bytes without copying them, and the data is only written at
    // zip_close, so entries must stay alive until then; taking them by const reference keeps them
    // alive.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  zip_close(archive);
  std::string out;
  // After zip_close the buffer holds the whole archive, which is read back in 4 KiB chunks; if
  // opening it fails, the result is an empty string.
  if (zip_source_open(buffer) == 0) {
    char chunk[4096];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
      out.append(chunk, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  // Drops the reference taken by zip_source_keep.
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

std::string SkinZip() {
  // The 150 % entry is the a.png image at 150 x 45, which is 100 x 30 times 1.5, drawn in its own
  // colour so a pixel shows which of the two was drawn.
  return MakeZip({
      {"Skin.xml", kSkinXml},
      {"t/Btn/normalimage/a.png", SolidPng(100, 30, kNormal)},
      {"t/Btn/normalimage/a@150.png", SolidPng(150, 45, kNormal150)},
      {"t/Btn/hotimage/a.png", SolidPng(100, 30, kHot)},
      {"t/Btn/pushedimage/a.png", SolidPng(100, 30, kPushed)},
      {"t/Btn/disabledimage/a.png", SolidPng(100, 30, kDisabled)},
      {"t/fore.png", SolidPng(100, 10, kFore)},
      {"t/thumb.png", SolidPng(12, 20, 0xff404040)},
      {"t/thumbhot.png", SolidPng(12, 20, 0xff202020)},
      {"t/dropbox.png", SolidPng(200, 100, 0xffdddddd)},
      {"t/frame.png", FramedPng(20, 20, 4, kFrameBorder, kFrameFill)},
  });
}

// HeadlessTest::SetUp calls this for every test, so a fixture that needs another skin installs it
// after that call.
void UseTestSkin() {
  const std::string zip = SkinZip();
  ui::SetResourceZip(zip.data(), zip.size());
}

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("WIZARD_TEST_OUTPUT");
  // An empty variable counts as unset, and the folder is created when it is missing; the throwing
  // overload of create_directories raises an error if it cannot be made.
  const std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(base);
  return (base / name).string();
}

std::intptr_t TestWindow::HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                              bool& handled) {
  // The message is recorded before the hook runs, so messages also holds the ones the hook
  // handles. handled is only ever set, never cleared, and the result is always 0.
  const Message m{message, wParam, lParam};
  messages.push_back(m);
  if (onMessage && onMessage(m)) handled = true;
  return 0;
}

void TestWindow::Notify(ui::TNotifyUI& msg) {
  // Records the notification, runs the test's hook, then the base class's Notify, so the default
  // handling still follows the hook.
  notifications.emplace_back(msg.sType, msg.pSender);
  if (onNotify) onNotify(msg);
  WindowImplBase::Notify(msg);
}

int TestWindow::Count(unsigned message) const {
  int n = 0;
  for (const Message& m : messages) n += m.message == message ? 1 : 0;
  return n;
}

void HeadlessTest::SetUp() {
  // host_ keeps a non-owning pointer to the host before ownership moves into ui::SetHost; the host
  // comes first and the skin second.
  auto host = std::make_unique<ui::HeadlessHost>();
  host_ = host.get();
  ui::SetHost(std::move(host));
  UseTestSkin();
}

void HeadlessTest::TearDown() {
  ui::SetHost(nullptr);
  host_ = nullptr;
}

void OpenWindowTest::SetUp() {
  HeadlessTest::SetUp();
  window_ = Open();
}

void OpenWindowTest::TearDown() {
  // The window goes while its host still exists; HeadlessTest::TearDown, which removes the host,
  // comes after.
  window_.reset();
  HeadlessTest::TearDown();
}

std::unique_ptr<TestWindow> HeadlessTest::Open(const std::string& skinFile) {
  auto window = std::make_unique<TestWindow>(skinFile);
  // EXPECT rather than ASSERT: a failed Create marks the test failed but still returns the window.
  EXPECT_TRUE(window->Create(nullptr, "test"));
  return window;
}

}  // namespace uitest
