// In-memory ports, a fake text field and a harness that wires a session to
// them. Used by the command-line tool, the settings preview and tests. Nothing
// here reads files or the environment; everything belongs to one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "mvl_engine/action.h"
#include "mvl_engine/config.h"
#include "mvl_engine/ime_session.h"
#include "mvl_engine/key.h"
#include "mvl_engine/session_ports.h"

namespace mvl_engine {

// The two default word lists, one line of space-separated words each.
std::string_view default_english_words();
std::string_view default_vietnamese_words();

// A text field as a host would keep it: committed text with the caret at its
// end, and a preedit shown after it.
struct FakeTextField {
  std::string committed;
  std::string preedit;

  FakeTextField() = default;
  explicit FakeTextField(std::string_view initial) : committed(initial) {}

  std::string text() const { return committed + preedit; }
  // The last `n` characters of the committed text; never the preedit.
  std::string before_cursor(std::size_t n) const;
  // Applies an action as a host field would, with the key that caused it.
  void apply(const Action& action, const std::optional<KeyEvent>& event = std::nullopt);
  // What the field does with a key that reaches it.
  void os_default(const KeyEvent& event);
};

// A shared handle to one FakeTextField; copies see the same field. Also the
// session's SurroundingText port.
class SharedField final : public SurroundingText {
 public:
  explicit SharedField(std::string_view initial = {});

  std::string text() const;
  const FakeTextField& field() const;
  void apply(const Action& action, const std::optional<KeyEvent>& event = std::nullopt);

  // Parses the name, runs the key through the session and applies the result.
  Action key(ImeSession& session, std::string_view name);
  Action key(ImeSession& session, const KeyEvent& event);
  // One key per character of the text; the actions are dropped.
  void type_str(ImeSession& session, std::string_view text);
  void type_keys(ImeSession& session, const std::vector<std::string>& names);

  std::optional<std::string> before_cursor(std::size_t max_chars) const override;

 private:
  struct Cell;
  std::shared_ptr<Cell> cell_;
};

class StaticAppContext final : public AppContext {
 public:
  explicit StaticAppContext(std::optional<std::string> app_id) : app_id_(std::move(app_id)) {}
  std::optional<std::string> current_app() const override { return app_id_; }

 private:
  std::optional<std::string> app_id_;
};

// Exact, case-sensitive membership in two word sets.
class WordListDictionary final : public Dictionary {
 public:
  WordListDictionary() = default;
  // Splits each text at Unicode white space; pieces are kept unchanged.
  static WordListDictionary from_text(std::string_view english, std::string_view vietnamese);
  // The two default word lists, read from sorted lists made at build time:
  // nothing to build, and copies share them.
  static WordListDictionary defaults();

  bool is_english(std::string_view word) const override;
  bool is_vietnamese(std::string_view word) const override;
  std::size_t english_size() const { return english_.size(); }
  std::size_t vietnamese_size() const { return vietnamese_.size(); }

 private:
  // Words of one language: a set of its own, or a static sorted list.
  struct Words {
    std::unordered_set<std::string> own;
    std::span<const std::string_view> sorted;
    bool contains(std::string_view word) const;
    std::size_t size() const { return own.size() + sorted.size(); }
  };
  Words english_;
  Words vietnamese_;
};

class MemoryConfigStore final : public ConfigStore {
 public:
  explicit MemoryConfigStore(Config config) : config_(std::move(config)) {}
  Config load() const override { return config_; }
  void save(const Config& config) const override { config_ = config; }

 private:
  mutable Config config_;
};

// Shares one Config record with whoever made it: every save is visible
// through the same handle.
using SharedConfig = std::shared_ptr<Config>;

class SharedConfigStore final : public ConfigStore {
 public:
  explicit SharedConfigStore(SharedConfig config) : config_(std::move(config)) {}
  Config load() const override { return *config_; }
  void save(const Config& config) const override { *config_ = config; }

 private:
  SharedConfig config_;
};

// A session typing into a fake field, with the configuration in a shared record.
class Harness {
 public:
  Harness(OutputMode mode, Config config, std::string_view app_id, std::string_view initial_text);
  static Harness with_dictionary(OutputMode mode, Config config, std::string_view app_id,
                                 std::string_view initial_text, WordListDictionary dictionary);

  std::string text() const { return field.text(); }
  void type_str(std::string_view text) { field.type_str(session, text); }
  void type_keys(const std::vector<std::string>& names) { field.type_keys(session, names); }
  Action key(std::string_view name) { return field.key(session, name); }

  ImeSession session;
  SharedField field;
  SharedConfig config;

 private:
  Harness(ImeSession s, SharedField f, SharedConfig c)
      : session(std::move(s)), field(std::move(f)), config(std::move(c)) {}
};

}  // namespace mvl_engine
