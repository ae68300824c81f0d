#pragma once

#include "install/BeneathWriter.h"
#include "install/EntryPlacer.h"
#include "install/ExtractionBudget.h"
#include "install/ExtractionProgress.h"
#include "install/UniqueFd.h"

namespace install {

// Makes each entry at once through one writer, against the extraction's budget, telling its progress
// after each block written.
class DirectPlacer final : public EntryPlacer {
 public:
  DirectPlacer(BeneathWriter& writer, ExtractionBudget& budget, ExtractionProgress& progress)
      : writer_(writer), budget_(budget), progress_(progress) {}

  bool TakeEntry() override { return budget_.TakeEntry(); }
  bool MakeFolder(const EntryPath& path, mode_t mode, const EntryTimes& times) override {
    return writer_.MakeFolder(path, mode, times);
  }
  bool CreateFile(const EntryPath& path, mode_t mode, const EntryTimes& times) override;
  bool Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) override;
  bool FinishFile() override;
  bool MakeSymlink(const EntryPath& path, const std::string& target, const EntryTimes& times) override {
    return writer_.MakeSymlink(path, target, times);
  }
  bool MakeHardLink(const EntryPath& path, const EntryPath& target) override {
    return writer_.MakeHardLink(path, target);
  }

 private:
  BeneathWriter& writer_;
  ExtractionBudget& budget_;
  ExtractionProgress& progress_;
  // The file between CreateFile and FinishFile, with its times and where the blocks written end: the last
  // one, and the last one that held bytes.
  UniqueFd file_;
  EntryTimes times_;
  std::int64_t end_ = 0;
  std::int64_t filled_ = 0;
};

}  // namespace install
