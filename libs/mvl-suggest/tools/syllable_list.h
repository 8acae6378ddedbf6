// The built-in list of Vietnamese syllables, derived from the syllable rules.
#pragma once

#include <string>

namespace mvl_suggest {

// Every onset (none, the written onsets, "gi", "qu") with every vowel cluster
// and every coda (none or one of the codas), under every tone, that the rules
// accept with the tone placed in the old style; without repeats, sorted by
// bytes, one a line.
std::string syllable_list();

}  // namespace mvl_suggest
