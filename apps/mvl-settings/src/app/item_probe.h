// Where the toolkit placed each labelled widget in the last frame, so that a
// test can click a button by its label the way a user would. Off unless turned
// on; the window itself never records anything.
#pragma once

#include <string>
#include <vector>

namespace marivelle_settings::app {

struct ProbedItem {
  unsigned id = 0;
  std::string label;  // as given to the toolkit, "##" suffix included
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  unsigned window = 0;             // the toolkit window that drew it
  float clip_y0 = 0, clip_y1 = 0;  // the part of that window that shows
};

// Starts or stops recording in the current toolkit context.
void probe_items(bool on);
// Items recorded since the last clear, in drawing order.
const std::vector<ProbedItem>& probed_items();
void clear_probed_items();

}  // namespace marivelle_settings::app
