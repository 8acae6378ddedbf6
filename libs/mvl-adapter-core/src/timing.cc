#include "mvl_adapter_core/timing.h"

#include <algorithm>
#include <cstdint>

namespace mvl_adapter_core {

std::uint32_t replace_wait_ms(const ProfileDelays& profile, std::uint32_t chars) {
  if (!profile.wait_ack) return MIN_WAIT_MS;
  // Both operands fit 32 bits, so the 64-bit product and sum cannot overflow;
  // the clamp below does what saturating at 2^32-1 then clamping would.
  std::uint64_t wait =
      std::uint64_t{profile.backspace_delay_ms} + std::uint64_t{chars} * profile.delay_per_char_ms;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(wait, MIN_WAIT_MS, MAX_WAIT_MS));
}

}  // namespace mvl_adapter_core
