// A stand-in for a downloaded installer. It waits (10 s at most) until the test has created "go" in its
// current folder, which shows that whoever started it did not wait for it, then writes its current folder
// and its parent's process id to "ran-here.txt" there.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists("go") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  {
    std::ofstream out("ran-here.tmp");
    if (std::filesystem::exists("go")) {
      out << std::filesystem::current_path().string() << "\n" << getppid() << "\n";
    } else {
      out << "waited\n";
    }
  }
  std::filesystem::rename("ran-here.tmp", "ran-here.txt");
  return 0;
}
