// Building the syllable lookup sets from the lists (tables.h); run by the
// build-time generator, whose output tables() reads.
#pragma once

#include "vi_syllable/tables.h"

namespace vi_syllable::detail {

SyllableTables build_tables();

}  // namespace vi_syllable::detail
