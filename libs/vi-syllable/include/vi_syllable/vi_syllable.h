// Vietnamese syllable rules: tables, parsing and validity, tone placement.
#pragma once

#include "vi_syllable/syllable.h"
#include "vi_syllable/tables.h"
#include "vi_syllable/tone.h"
