#pragma once

#include <filesystem>
#include <string>

namespace support {

// A sysfs tree in a folder, linked the way the kernel links it: devices live under devices/ with a
// `subsystem` link into bus/, and each network interface lives under its device's net/ folder with a
// `device` link back to that device, an `address` file and a class/net/<name> link to it. Block devices
// live under devices/virtual/block/<disk> with a `removable` file, their partitions in a folder below the
// disk with a `partition` file, and dev/block/<major>:<minor> links to either.
class FakeSysfs {
 public:
  explicit FakeSysfs(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // A device folder devices/<devicePath> on `bus` ("pci", "usb", "virtio", "platform", ...). Folders on the
  // way that are not added themselves have no bus, like the PCI root bridge "pci0000:00".
  void AddDevice(const std::string& devicePath, const std::string& bus);

  // An interface on the device devices/<devicePath>, or a virtual one under devices/virtual/net when
  // `devicePath` is empty. `address` is the text of the sysfs `address` file.
  void AddInterface(const std::string& name, const std::string& devicePath, const std::string& address);

  // Shorthands for the usual shapes.
  void AddPciInterface(const std::string& name, const std::string& slot, const std::string& address);
  void AddVirtioInterface(const std::string& name, const std::string& slot, const std::string& address);
  void AddUsbInterface(const std::string& name, const std::string& controllerSlot,
                       const std::string& address);

  // The block device `majorMinor` ("8:1"): the disk `disk` itself when `partition` is empty, else that
  // partition of it. `removable` is the disk's attribute.
  void AddBlockDevice(const std::string& majorMinor, const std::string& disk, const std::string& partition,
                      bool removable);

  // Every step succeeded.
  bool ok() const { return ok_; }

 private:
  void Link(const std::filesystem::path& link, const std::filesystem::path& target);
  void Write(const std::filesystem::path& file, const std::string& text);

  std::filesystem::path root_;
  bool ok_ = true;
};

}  // namespace support
