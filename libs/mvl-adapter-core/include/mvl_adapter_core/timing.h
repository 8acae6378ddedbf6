// How long a front end waits between deleting characters and inserting the
// replacement, from the application profile's delays.
#pragma once

#include <cstdint>

namespace mvl_adapter_core {

// The three profile settings the wait depends on, under the profile's own key
// names. `of` copies them from any profile record that has these members
// (the engine's AppProfile), so this library need not depend on the engine.
struct ProfileDelays {
  std::uint32_t backspace_delay_ms = 0;
  std::uint32_t delay_per_char_ms = 0;
  bool wait_ack = false;

  template <class Profile>
  static constexpr ProfileDelays of(const Profile& profile) {
    return {profile.backspace_delay_ms, profile.delay_per_char_ms, profile.wait_ack};
  }
  friend bool operator==(const ProfileDelays&, const ProfileDelays&) = default;
};

inline constexpr std::uint32_t MIN_WAIT_MS = 3;
inline constexpr std::uint32_t MAX_WAIT_MS = 60;

// MIN_WAIT_MS without "wait_ack"; otherwise backspace_delay_ms + chars *
// delay_per_char_ms (saturating) held within MIN_WAIT_MS..MAX_WAIT_MS.
std::uint32_t replace_wait_ms(const ProfileDelays& profile, std::uint32_t chars);

}  // namespace mvl_adapter_core
