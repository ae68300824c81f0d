// The workers that decode images ahead: each image decoded once, by a worker or by the one who asks first.

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "polling/PollUntil.h"
#include "ui/ImageDecodeAhead.h"

namespace {

using namespace std::chrono_literals;

// A decoder that counts its calls and notes the thread of each; an image whose name is `held` is not
// finished until Release. Each image is as wide as its name is long, so a result tells which name it is.
class CountingDecoder {
 public:
  explicit CountingDecoder(std::string held = {}) : held_(std::move(held)) {}

  ui::Image Decode(const std::string& name, int scale) {
    {
      std::unique_lock lock(mutex_);
      ++calls_[name];
      threads_[name] = std::this_thread::get_id();
      if (name == held_) {
        heldEntered_ = true;
        released_.wait(lock, [this] { return release_; });
      }
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(name.size()), 1);
    return ui::Image{ui::SurfacePtr(surface, cairo_surface_destroy), scale};
  }

  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  bool HeldEntered() {
    std::lock_guard lock(mutex_);
    return heldEntered_;
  }
  int Calls(const std::string& name) {
    std::lock_guard lock(mutex_);
    return calls_[name];
  }
  std::thread::id Thread(const std::string& name) {
    std::lock_guard lock(mutex_);
    return threads_[name];
  }
  ui::ImageDecodeAhead::Decoder Function() {
    return [this](const std::string& name, int scale) { return Decode(name, scale); };
  }

 private:
  const std::string held_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  bool heldEntered_ = false;
  std::map<std::string, int> calls_;
  std::map<std::string, std::thread::id> threads_;
};

// True when the thread is asleep (waiting on a lock or a condition), from its state in /proc.
bool ThreadSleeps(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

TEST(ImageDecodeAhead, EachQueuedImageIsDecodedOnceOnAWorkerAndTakenOnce) {
  CountingDecoder decoder;
  ui::ImageDecodeAhead ahead(decoder.Function(), 2);
  ahead.Start({"a", "bb", "ccc", "a"}, 150);
  ahead.Start({"bb"}, 150);
  for (const std::string name : {"a", "bb", "ccc"}) {
    const std::optional<ui::Image> image = ahead.Take(name, 150);
    ASSERT_TRUE(image.has_value()) << name;
    EXPECT_EQ(image->Width(), static_cast<int>(name.size())) << name;
    EXPECT_EQ(image->scale, 150) << name;
    EXPECT_EQ(decoder.Calls(name), 1) << name;
    EXPECT_EQ(ahead.Take(name, 150), std::nullopt) << name << " taken twice";
  }
  EXPECT_EQ(ahead.Take("a", 100), std::nullopt) << "queued at another scale";
}

TEST(ImageDecodeAhead, AnImageAskedForWhileItsWorkerDecodesItIsWaitedFor) {
  CountingDecoder decoder("held");
  ui::ImageDecodeAhead ahead(decoder.Function(), 1);
  ahead.Start({"held"}, 100);
  ASSERT_TRUE(polling::PollUntil([&] { return decoder.HeldEntered(); }, 10s));

  std::atomic<pid_t> askerTid = 0;
  std::optional<ui::Image> image;
  std::thread asker([&] {
    askerTid = static_cast<pid_t>(syscall(SYS_gettid));
    image = ahead.Take("held", 100);
  });
  // The worker is let go only once the asker is asleep in Take, or has begun a decoding of its own.
  EXPECT_TRUE(polling::PollUntil(
      [&] { return decoder.Calls("held") > 1 || (askerTid != 0 && ThreadSleeps(askerTid)); }, 10s));
  decoder.Release();
  asker.join();
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(decoder.Calls("held"), 1) << "the asker decoded it a second time";
  EXPECT_NE(decoder.Thread("held"), asker.get_id());
}

TEST(ImageDecodeAhead, AnImageNoWorkerHasBegunIsDecodedByTheAsker) {
  // The only worker is held on the first image, so the second waits in the queue.
  CountingDecoder decoder("held");
  ui::ImageDecodeAhead ahead(decoder.Function(), 1);
  ahead.Start({"held", "queued"}, 100);
  ASSERT_TRUE(polling::PollUntil([&] { return decoder.HeldEntered(); }, 10s));

  std::optional<ui::Image> image;
  std::thread::id askerThread;
  std::atomic<bool> taken = false;
  std::thread asker([&] {
    askerThread = std::this_thread::get_id();
    image = ahead.Take("queued", 100);
    taken = true;
  });
  const bool tookWithoutTheWorker = polling::PollUntil([&] { return taken.load(); }, 10s);
  decoder.Release();
  asker.join();
  ASSERT_TRUE(tookWithoutTheWorker) << "the asker waited behind the busy worker";
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width(), 6);
  EXPECT_EQ(decoder.Thread("queued"), askerThread);
  EXPECT_EQ(decoder.Calls("queued"), 1);
  ahead.Reset();
  EXPECT_EQ(decoder.Calls("queued"), 1) << "a worker decoded it after the asker took it";
}

TEST(ImageDecodeAhead, WithoutWorkersEveryImageIsDecodedWhenAskedFor) {
  CountingDecoder decoder;
  ui::ImageDecodeAhead ahead(decoder.Function(), 0);
  ahead.Start({"a", "bb"}, 100);
  EXPECT_EQ(decoder.Calls("a"), 0);
  const std::optional<ui::Image> image = ahead.Take("bb", 100);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(decoder.Thread("bb"), std::this_thread::get_id());
  EXPECT_EQ(decoder.Calls("a"), 0) << "an image nobody asked for was decoded";
}

TEST(ImageDecodeAhead, ResetWaitsForTheWorkersAndForgetsWhatWasQueued) {
  CountingDecoder decoder("held");
  ui::ImageDecodeAhead ahead(decoder.Function(), 1);
  ahead.Start({"held", "never"}, 100);
  ASSERT_TRUE(polling::PollUntil([&] { return decoder.HeldEntered(); }, 10s));
  std::thread releaser([&] { decoder.Release(); });
  ahead.Reset();
  releaser.join();
  EXPECT_EQ(ahead.Take("held", 100), std::nullopt);
  EXPECT_EQ(ahead.Take("never", 100), std::nullopt);
  // The store starts again after a reset.
  ahead.Start({"again"}, 100);
  EXPECT_TRUE(ahead.Take("again", 100).has_value());
}

}  // namespace
