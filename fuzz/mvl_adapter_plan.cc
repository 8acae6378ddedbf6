// Plans random actions against random field contexts and converts offsets on
// random bytes, checking the results against a small independent UTF-8 reader:
// offsets round-trip and land on character boundaries, and every plan obeys
// the field rules of its kind.
//
// Input: 8 control bytes (field kind, flags, far caret, count, far count,
// caret, anchor, delays), then up to three texts separated by 0x00 bytes:
// the text before the caret, the field's surrounding text, the action's text.
#include <mvl_adapter_core/plan.h>
#include <mvl_adapter_core/surrounding.h>
#include <mvl_adapter_core/timing.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace mvl_adapter_core;

// Prints the property that failed before aborting, so a crash report names the broken rule.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// Reference reader: each maximal ill-formed subpart (Unicode's "best practice")
// becomes one U+FFFD.
std::vector<char32_t> reference_decode(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char b = byte(i);
    int need = 0;
    // Bounds for the first continuation byte only; later ones always take 80..BF.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      need = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, c = b & 0x0F;
      // E0 must be followed by A0..BF to exclude overlong forms; ED stops at 9F to exclude the
      // surrogates U+D800..U+DFFF.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, c = b & 0x07;
      // F0 must be followed by 90..BF to exclude overlong forms; F4 stops at 8F to stay at or
      // below U+10FFFF.
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      // C0, C1, F5..FF and stray continuation bytes can never start a character, so each becomes
      // one U+FFFD on its own.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      unsigned char lo_k = k == 0 ? lo : 0x80, hi_k = k == 0 ? hi : 0xBF;
      // On a bad or missing byte the loop stops with j at it, so the bytes already accepted form
      // one ill-formed subpart and the failing byte is read again as a lead: E2 82 41 gives U+FFFD
      // then 'A'.
      if (j >= s.size() || byte(j) < lo_k || byte(j) > hi_k) {
        ok = false;
        break;
      }
      c = (c << 6) | (byte(j) & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i = j;
  }
  return out;
}

// Every decoded value, U+FFFD included, is a scalar value, so no surrogate case arises here.
std::size_t utf8_len(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
std::size_t u16_len(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Re-encoding the decoded characters yields the text as a repairing reader sees it, which is what
// the library's prefixes and suffixes are compared against.
std::string reference_encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t c : cps) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The offset conversions on one text, against the reference.
void check_offsets(std::string_view text) {
  const std::vector<char32_t> cps = reference_decode(text);
  const std::string repaired = reference_encode(cps);
  std::vector<std::size_t> byte_at{0}, unit_at{0};  // offsets of each character start, and the end
  for (char32_t c : cps) {
    byte_at.push_back(byte_at.back() + utf8_len(c));
    unit_at.push_back(unit_at.back() + u16_len(c));
  }
  const std::size_t chars = cps.size(), units = unit_at.back();

  check(char_count(text) == chars, "char_count");
  check(utf16_len(text) == units, "utf16_len");
  check(utf16_prefix(text, units) == repaired, "utf16_prefix of the whole text is the repaired text");

  // Indexes run to chars + 1 so the index past the end is checked to be refused.
  for (std::size_t i = 0; i <= chars + 1; ++i) {
    auto b = char_to_byte_offset(text, i);
    auto u = char_to_utf16_offset(text, i);
    if (i > chars) {
      check(!b && !u, "character index past the end");
      check(!char_suffix(text, i) && !char_suffix_utf16_len(text, i), "char_suffix past the start");
      continue;
    }
    // Offsets are measured in the repaired text, so every U+FFFD counts three bytes whatever
    // ill-formed bytes it replaced.
    check(b == byte_at[i] && u == unit_at[i], "character index offsets");
    check(*b == repaired.size() || (static_cast<unsigned char>(repaired[*b]) & 0xC0) != 0x80,
          "byte offset on a character boundary");
    check(utf16_to_char_offset(text, *u) == i, "character -> UTF-16 -> character");
    check(utf16_to_byte_offset(text, *u) == b, "character -> UTF-16 -> byte");
    check(utf16_cursor_to_byte(text, *u) == b, "utf16_cursor_to_byte");
    // char_suffix counts characters from the end: with 5 characters and i = 2 the suffix holds 3
    // and starts at byte_at[2].
    auto suffix = char_suffix(text, chars - i);
    check(suffix && *suffix == repaired.substr(*b), "char_suffix");
    check(char_suffix_utf16_len(text, chars - i) == units - *u, "char_suffix_utf16_len");
  }

  std::size_t next = 0;  // index of the first character starting at or after u
  for (std::size_t u = 0; u <= units + 1; ++u) {
    while (next < chars && unit_at[next] < u) ++next;
    // A boundary is where a character starts or the end; for 'a😀' the units are 0, 1 and 3, so u =
    // 2 sits inside the surrogate pair and must be refused.
    bool boundary = u <= units && unit_at[next] == u;
    auto b = utf16_to_byte_offset(text, u);
    check(b.has_value() == boundary, "UTF-16 offset valid exactly at boundaries");
    check(utf16_to_char_offset(text, u).has_value() == boundary, "utf16_to_char_offset validity");
    check(utf16_prefix(text, u).has_value() == boundary, "utf16_prefix validity");
    auto cp = next_codepoint(text, u);
    check(cp.has_value() == (boundary && next < chars), "next_codepoint validity");
    if (cp) check(*cp == cps[next], "next_codepoint value");
    if (boundary) {
      check(*b == byte_at[next], "UTF-16 -> byte");
      check(char_to_utf16_offset(text, *utf16_to_char_offset(text, u)) == u, "UTF-16 -> character -> UTF-16");
      auto suffix = utf16_suffix(text, units - u);
      check(suffix && *utf16_prefix(text, u) + *suffix == repaired, "prefix + suffix");
    } else if (u <= units) {
      // A suffix length that would begin inside a surrogate pair must be refused.
      check(!utf16_suffix(text, units - u), "utf16_suffix splitting a pair");
    }
  }
  check(!utf16_suffix(text, units + 1), "utf16_suffix longer than the text");
}

// The plan's reason text must appear in PLAN_REASONS paired with the same kind.
bool reason_known(const AdapterPlan& plan) {
  return std::any_of(PLAN_REASONS.begin(), PLAN_REASONS.end(),
                     [&](const ReasonInfo& r) { return r.text == plan.reason && r.kind == plan.kind; });
}

// The field rules every plan obeys, whatever decided it.
void check_plan(const AdapterPlan& plan, const AdapterAction& action, const FieldContext& context,
                const ProfileDelays& delays) {
  check(reason_known(plan), "reason and kind from the table");
  check(plan.reason != reason::REPLACE_UNVERIFIED_EMPTY, "unreachable reason");
  // Field kinds 1 to 3 must yield FIELD_DISABLED whatever the action.
  if (context.field_kind >= 1 && context.field_kind <= 3) {
    check(plan.reason == reason::FIELD_DISABLED, "disabled field passes");
  }
  bool replace = plan.kind == PlanKind::Replace;
  if (plan.kind == PlanKind::Pass || plan.kind == PlanKind::Refused) {
    check(plan.text.empty() && !plan.pass_key, "no text, no key");
  }
  if (plan.kind == PlanKind::Refused) check(action.is_replace(), "only replacements are refused");
  if (plan.kind != PlanKind::Preedit) check(plan.cursor_utf16 == 0, "cursor only for preedit");
  if (plan.kind == PlanKind::Preedit) check(!plan.pass_key, "preedit never passes the key");
  if (!replace) {
    check(plan.delete_utf16 == 0 && plan.delete_chars == 0 && plan.wait_ms == 0, "deletion only for replace");
    return;
  }
  // Each deleted character takes one or two UTF-16 units, so delete_utf16 lies between
  // delete_chars and twice it, with at least one character deleted.
  check(plan.delete_chars >= 1 && plan.delete_chars <= plan.delete_utf16 &&
            plan.delete_utf16 <= 2 * plan.delete_chars,
        "deletion counts agree");
  check(plan.wait_ms >= MIN_WAIT_MS && plan.wait_ms <= MAX_WAIT_MS, "wait within bounds");
  check(plan.wait_ms == replace_wait_ms(delays, plan.delete_chars), "wait from the profile");

  // The deleted text is really there: at the end of the text before the caret,
  // and for a verified plan also at the end of the field's text before the caret.
  std::string before = effective_before_text(context);
  auto removed = utf16_suffix(before, plan.delete_utf16);
  check(removed && char_count(*removed) == plan.delete_chars, "deletion fits the text before the caret");
  // Only a verified plan must also match the field's own text, which needs a surrounding field
  // without a selection.
  if (plan.reason == reason::REPLACE_VERIFIED) {
    const SurroundingField& s = *context.surrounding;
    check(!s.has_selection(), "verified without selection");
    auto prefix = utf16_prefix(s.text, s.cursor_utf16);
    check(prefix && prefix->ends_with(*removed), "verified text before the caret");
    auto after = next_codepoint(s.text, s.cursor_utf16);
    check(!after || !is_word_codepoint(*after), "no word character after the caret");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t CONTROL = 8;
  if (size < CONTROL) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + CONTROL, size - CONTROL);
  std::string texts[3];
  // Each text ends at the next 0x00 or at the input's end; remove_prefix is clamped, so once input
  // runs out the remaining texts stay empty.
  for (std::string& t : texts) {
    std::size_t end = std::min(rest.find('\0'), rest.size());
    t = std::string(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }

  // The conversions are checked exhaustively, so only on texts of modest size.
  for (const std::string& t : texts) check_offsets(std::string_view(t).substr(0, 64));

  // Flag bits: 1 trusted, 2 a surrounding field, 4 a separate anchor, 8 pass_key, bits 4-5 the
  // action, 64 counts deletion in UTF-16 units, 128 the third delay member.
  const std::uint8_t flags = data[1];
  FieldContext context;
  // Kinds 0 to 6, covering both the disabled kinds 1 to 3 and the others.
  context.field_kind = data[0] % 7;
  context.trusted = flags & 1;
  context.before_text = texts[0];
  if (flags & 2) {
    // data[2] == 0xFF moves the caret far past any text.
    const std::uint32_t far = data[2] == 0xFF ? 0xFFFFFF00u : 0u;
    // Caret and anchor fall in 0..23, or just above 0xFFFFFF00 when far; without flag 4 the anchor
    // equals the caret, so there is no selection.
    const std::uint32_t cursor = far + data[5] % 24u;
    context.surrounding = SurroundingField{texts[1], cursor, (flags & 4) ? far + data[6] % 24u : cursor};
  }
  const bool pass_key = flags & 8;
  // Counts of 0 to 11 fit short texts; data[4] == 0xFF adds about 0xFFFFFF00 to probe deletions
  // far longer than any text.
  const std::uint32_t count = data[3] % 12u + (data[4] == 0xFF ? 0xFFFFFF00u : 0u);
  AdapterAction action;
  switch ((flags >> 4) & 3) {
    case 0: action = AdapterAction::from_pass_through(); break;
    case 1: {
      action = AdapterAction::from_preedit(texts[2], count);
      // The expected cursor clamps count to the text's length in characters and converts that to
      // UTF-16 units: count 5 on 'a😀' gives 2 characters, hence 3 units.
      auto cursor = char_to_utf16_offset(texts[2], std::min<std::size_t>(count, char_count(texts[2])));
      check(std::get<AdapterAction::Preedit>(action.value).cursor_utf16 == cursor, "preedit cursor in units");
      break;
    }
    case 2: action = AdapterAction::from_commit(texts[2], pass_key); break;
    default:
      action = {AdapterAction::Replace{
          texts[2], (flags & 64) ? DeleteCount::utf16(count) : DeleteCount::chars(count), pass_key}};
  }
  // Data[7]'s low and high nibbles give the first two delay members, each 0 to 15.
  const ProfileDelays delays{data[7] & 0x0Fu, std::uint32_t{data[7]} >> 4, (flags & 128) != 0};

  AdapterPlan plan = plan_action(action, context, delays);
  check_plan(plan, action, context, delays);

  // A plan that is not refused, or mode FALLBACK_NEVER, must come back unchanged; a refusal that
  // does change must equal planning the same action in a trusted field, and
  // FALLBACK_WITH_SURROUNDING may change it only when the field has surrounding text.
  for (std::uint8_t mode = 0; mode < 4; ++mode) {
    AdapterPlan fallback = plan_action_with_fallback(action, context, delays, mode);
    check_plan(fallback, action, context, delays);
    if (plan.kind != PlanKind::Refused || mode == FALLBACK_NEVER) {
      check(fallback == plan, "only a refusal falls back");
    } else if (fallback != plan) {
      FieldContext trusted = context;
      trusted.trusted = true;
      check(fallback == plan_action(action, trusted, delays), "fallback plans as trusted");
      check(mode != FALLBACK_WITH_SURROUNDING || context.surrounding.has_value(),
            "mode 1 needs the field's text");
    }
  }
  return 0;
}
