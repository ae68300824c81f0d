/*
 * Builds a fake sysfs tree under a chosen root, using real folders, files and relative symlinks.
 * The constructor lays down the bus, class and device folders. AddDevice and AddInterface are the
 * building blocks, and the PCI, virtio and USB shorthands chain them so that each parent device
 * exists before the interface that links to it. A failed folder, file or link clears ok_ instead
 * of throwing, so callers can make all their calls and check ok() once.
 */
#include "support/FakeSysfs.h"

#include <fstream>
#include <system_error>

namespace support {
namespace fs = std::filesystem;

FakeSysfs::FakeSysfs(fs::path root) : root_(std::move(root)) {
  std::error_code error;
  for (const char* folder : {"bus/pci", "bus/usb", "bus/virtio", "bus/platform", "bus/xen", "class/net",
                             "devices/pci0000:00", "devices/platform", "devices/virtual/net"}) {
    fs::create_directories(root_ / folder, error);
    // On success, create_directories clears error, so each pass of the loop sees only its own
    // outcome.
    if (error) ok_ = false;
  }
}

// For devicePath pci0000:00/s on pci, this makes devices/pci0000:00/s with a subsystem link
// ../../../bus/pci, relative to that folder.
void FakeSysfs::AddDevice(const std::string& devicePath, const std::string& bus) {
  const fs::path folder = root_ / "devices" / devicePath;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) ok_ = false;
  Link(folder / "subsystem", root_ / "bus" / bus);
}

void FakeSysfs::AddInterface(const std::string& name, const std::string& devicePath,
                             const std::string& address) {
  // An empty devicePath gives devices/virtual/net/<name>, and the interface then gets no device
  // link.
  const fs::path device = root_ / "devices" / (devicePath.empty() ? "virtual" : devicePath);
  const fs::path folder = device / "net" / name;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) ok_ = false;
  // A newline ends the text, as in a sysfs attribute read.
  Write(folder / "address", address + "\n");
  if (!devicePath.empty()) Link(folder / "device", device);
  // The class/net link points at the interface folder, not at its device.
  Link(root_ / "class" / "net" / name, folder);
}

void FakeSysfs::AddPciInterface(const std::string& name, const std::string& slot,
                                const std::string& address) {
  const std::string device = "pci0000:00/" + slot;
  AddDevice(device, "pci");
  AddInterface(name, device, address);
}

void FakeSysfs::AddVirtioInterface(const std::string& name, const std::string& slot,
                                   const std::string& address) {
  const std::string pciDevice = "pci0000:00/" + slot;
  // The virtio device sits below its PCI device, so the interface's device link points at the
  // virtio folder and each of the two folders links its own bus.
  const std::string virtioDevice = pciDevice + "/virtio-" + name;
  AddDevice(pciDevice, "pci");
  AddDevice(virtioDevice, "virtio");
  AddInterface(name, virtioDevice, address);
}

void FakeSysfs::AddUsbInterface(const std::string& name, const std::string& controllerSlot,
                                const std::string& address) {
  // A USB adapter hangs below its host controller, which itself is a PCI device.
  const std::string controller = "pci0000:00/" + controllerSlot;
  AddDevice(controller, "pci");
  // Each level of the chain is its own usb device: the root hub usb1, the device 1-1 and the
  // interface 1-1:1.0, which carries the network interface.
  AddDevice(controller + "/usb1", "usb");
  AddDevice(controller + "/usb1/1-1", "usb");
  AddDevice(controller + "/usb1/1-1/1-1:1.0", "usb");
  AddInterface(name, controller + "/usb1/1-1/1-1:1.0", address);
}

void FakeSysfs::AddBlockDevice(const std::string& majorMinor, const std::string& disk,
                               const std::string& partition, bool removable) {
  // A partition's folder nests inside its disk's folder. removable is always written on the disk,
  // so the last call for that disk sets its value.
  const fs::path diskFolder = root_ / "devices" / "virtual" / "block" / disk;
  const fs::path folder = partition.empty() ? diskFolder : diskFolder / partition;
  std::error_code error;
  fs::create_directories(folder, error);
  fs::create_directories(root_ / "dev" / "block", error);
  if (error) ok_ = false;
  Write(diskFolder / "removable", removable ? "1\n" : "0\n");
  if (!partition.empty()) Write(folder / "partition", "1\n");
  // The dev/block link points at the partition folder when a partition is given, and at the disk
  // folder otherwise.
  Link(root_ / "dev" / "block" / majorMinor, folder);
}

void FakeSysfs::Link(const fs::path& link, const fs::path& target) {
  // Relative links, as the kernel makes them, so the tree means the same wherever it lies.
  std::error_code error;
  // If the relative path cannot be computed, no link is made and ok_ is cleared.
  const fs::path relative = fs::relative(target, link.parent_path(), error);
  if (!error) fs::create_symlink(relative, link, error);
  if (error) ok_ = false;
}

void FakeSysfs::Write(const fs::path& file, const std::string& text) {
  // Opening the file truncates any earlier contents. A failed open or write leaves the stream
  // false, which clears ok_.
  std::ofstream stream(file, std::ios::binary);
  stream << text;
  if (!stream) ok_ = false;
}

}  // namespace support
