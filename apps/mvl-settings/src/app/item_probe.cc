/*
 * Records, while the toolkit's item hooks are on, where each item was placed and under what label,
 * for tests to read back. The add hook stores each item's rectangle, window id and window clip
 * rectangle by id; the info hook looks that entry up and appends one labelled record. Both
 * containers live in one function-local static shared by every hook call, and they keep growing
 * until cleared.
 */
#include "app/item_probe.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <unordered_map>

namespace marivelle_settings::app {
namespace {

struct Placed {
  ImRect rect;
  ImGuiID window = 0;
  ImRect clip;
};

struct Probe {
  std::unordered_map<ImGuiID, Placed> rects;
  std::vector<ProbedItem> items;
};

Probe& probe() {
  static Probe p;
  return p;
}

}  // namespace

// Sets the flag on the current context that makes the toolkit call the hooks below, so a context
// must already exist.
void probe_items(bool on) { ImGui::GetCurrentContext()->TestEngineHookItems = on; }
const std::vector<ProbedItem>& probed_items() { return probe().items; }
void clear_probed_items() {
  probe().items.clear();
  probe().rects.clear();
}

}  // namespace marivelle_settings::app

// The toolkit's item hooks; called only while recording is on.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* g, const ImRect& bb, ImGuiID id) {
  ImGuiWindow* window = g->CurrentWindow;
  // Keyed by id, so a second add of the same id replaces the first rectangle; with no current
  // window the window id is 0 and the clip an empty rectangle.
  marivelle_settings::app::probe().rects[id] = {bb, window ? window->ID : 0,
                                                window ? window->ClipRect : ImRect()};
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext*, ImGuiID id, const char* label, ImGuiItemStatusFlags) {
  auto& p = marivelle_settings::app::probe();
  const auto rect = p.rects.find(id);
  // Items never added, or given no label, leave no record.
  if (rect == p.rects.end() || !label) return;
  const ImRect& r = rect->second.rect;
  const ImRect& clip = rect->second.clip;
  p.items.push_back(
      {id, label, r.Min.x, r.Min.y, r.Max.x, r.Max.y, rect->second.window, clip.Min.y, clip.Max.y});
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
