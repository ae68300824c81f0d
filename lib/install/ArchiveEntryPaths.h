#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// The components of an entry name (or hard-link target) below the folder it is extracted to, each one
// folder or file name: "/" and "\" both separate (Windows tools write "\"; no name made on Windows holds
// one), empty and "." components are dropped. Empty for a name that means the folder itself (".", "./").
// Nothing for a name that is empty, absolute (a leading separator, or a drive letter and ":" as an archive
// made on Windows may carry), holds a ".." component, or whose components joined with "/" take `room`
// bytes or more.
std::optional<std::vector<std::string>> EntryComponents(std::string_view name, std::size_t room);

// True when a symbolic link in the folder `linkFolder` (components below the destination) with this
// target leads to the destination or below, resolved lexically from that folder. The target must not be
// empty or absolute, and its ".." components must all come first: after a name, ".." would go up from
// wherever that name leads if it is (or later becomes) a link, which need not be the folder it looks like.
bool LinkTargetStaysInside(const std::vector<std::string>& linkFolder, std::string_view target);

}  // namespace install
