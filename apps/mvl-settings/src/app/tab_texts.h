// Texts that tabs build and copy: the fingerprint line, the diagnostics text
// and the macro table as JSON.
#pragma once

#include <config_document/raw.h>
#include <mvl_engine/json_forms.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marivelle_settings::app {

// The operating system this build is for.
inline constexpr std::string_view OS_NAME = "linux";

// The name shown for an "input_method" value; "Telex" for a value outside the four.
std::string_view method_label(std::string_view input_method);
// "Mới (hoà)" or "Cũ (hòa)".
std::string_view tone_style_label(mvl_engine::ToneStyle style);

// "file chưa tồn tại", or the first 12 digits of the digest, "…" and the size.
std::string fingerprint_text(const std::optional<config_document::Fingerprint>& fingerprint);

struct DiagnosticsFacts {
  std::string path;  // already valid UTF-8
  std::uint32_t schema = 0;
  bool dirty = false;
  std::size_t errors = 0, warnings = 0;
};

// The text "Sao chép chẩn đoán" puts on the clipboard; it ends with a line feed.
std::string diagnostics_text(const DiagnosticsFacts& facts);

// The macro table as an indented JSON object, one entry per line, no line feed
// at the end; "{}" when empty.
std::string macro_json(const std::map<std::string, std::string>& macros);

}  // namespace marivelle_settings::app
