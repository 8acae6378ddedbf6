// Descriptor helpers shared by the reading and saving code.
#pragma once

#include <string_view>

namespace config_document::detail {

// Writes all of `data`, retrying on EINTR and short writes; false with errno set
// on failure, to 0 when a write accepted no bytes.
bool write_all(int fd, std::string_view data);

}  // namespace config_document::detail
