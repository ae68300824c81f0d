// A stand-in for a downloaded installer. It waits (10 s at most) until the test has created "go" in its
// current folder, which shows that whoever started it did not wait for it, then writes its current folder
// and its parent's process id to "ran-here.txt" there.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "polling/PollUntil.h"

int main() {
  polling::PollUntil([] { return std::filesystem::exists("go"); }, std::chrono::seconds(10),
                     std::chrono::milliseconds(20));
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
