// The profile editor of one application in the Apps tab: the eleven values of
// its profile as the editor shows them, whether it has a built-in profile,
// whether that is used unchanged, and whether the application is excluded.
#pragma once

#include <config_document/document.h>
#include <mvl_engine/app_profile.h>

#include <string>
#include <vector>

namespace marivelle_settings::app {

struct AppEditor {
  std::string app_id;
  // The user profile when there is one, else the built-in one, else all unset.
  mvl_engine::AppProfile profile;
  bool has_preset = false;
  // The built-in profile is used as it is; no user profile is wanted.
  bool inherit_preset = false;
  bool excluded = false;

  static AppEditor from_doc(const config_document::ConfigDocument& doc, const std::string& id);
  bool operator==(const AppEditor&) const = default;
};

// Whether some entry of the list names `id` once normalised.
bool is_excluded(const std::vector<std::string>& excluded_apps, std::string_view id);

// The exclusion list after an edit of `id`: every entry normalised (empty ones
// dropped), sorted without duplicates when there are two or more, then `id`
// appended when it is to be excluded and missing, or removed when not.
std::vector<std::string> rewrite_exclusions(const std::vector<std::string>& excluded_apps,
                                            const std::string& id, bool excluded);

// One row of the configured applications: "{id}   ·   {kind}{ · loại trừ}".
struct AppRow {
  std::string id;
  std::string label;
  bool operator==(const AppRow&) const = default;
};

// The ids of `app_ids` that contain the search text (trimmed, lower-cased),
// in their order, labelled with where their settings come from.
std::vector<AppRow> configured_rows(const config_document::ConfigDocument& doc,
                                    const std::vector<std::string>& app_ids, std::string_view search);

// What the running list shows for an application: its label, marked when the
// application has a user or built-in profile.
std::string running_label(const config_document::ConfigDocument& doc, const std::string& app_id,
                          const std::string& label);

// The values in effect for an application, as the Apps tab shows them.
struct EffectiveSummary {
  bool excluded = false;
  std::string output;  // "Output: … · Delay: … · ACK: …"
  std::string flags;   // "Tiếng Việt: … · Sửa từ cũ: … · Chính tả: … · Charset: …"
  bool operator==(const EffectiveSummary&) const = default;
};
EffectiveSummary effective_summary(const config_document::ConfigDocument& doc, const std::string& app_id);

}  // namespace marivelle_settings::app
