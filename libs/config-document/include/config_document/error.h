// The one error type of the configuration document and a small result wrapper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace config_document {

// Every failure of the component, each with its Vietnamese display text
// (`Error::display`), which is what the settings window shows.
class Error {
 public:
  // A file could not be read for another reason than being missing.
  struct Read {
    std::string path;
    std::string os_error;  // the system's error text
    int code = 0;          // errno, 0 when not from the system
  };
  // A step of the atomic write failed.
  struct Write {
    std::string path;
    std::string os_error;
    int code = 0;
  };
  // The text is not JSON; the message names line and column.
  struct Json {
    std::string message;
  };
  // The JSON text is not an object at the top level.
  struct NotObject {};
  // An object does not read as a configuration, or one cannot be written.
  struct Schema {
    std::string message;
  };
  // Loading met a file that is not a JSON object; `backup` is the copy set aside.
  struct Corrupt {
    std::string message;
    std::optional<std::string> backup;
  };
  // Keys changed both in the window and on disk; sorted, without repeats.
  struct Conflict {
    std::vector<std::string> paths;
  };

  enum class Kind : std::uint8_t { Read, Write, Json, NotObject, Schema, Corrupt, Conflict };

  using Value = std::variant<Read, Write, Json, NotObject, Schema, Corrupt, Conflict>;

  Error(Read v) : value_(std::move(v)) {}
  Error(Write v) : value_(std::move(v)) {}
  Error(Json v) : value_(std::move(v)) {}
  Error(NotObject v) : value_(v) {}
  Error(Schema v) : value_(std::move(v)) {}
  Error(Corrupt v) : value_(std::move(v)) {}
  Error(Conflict v) : value_(std::move(v)) {}

  // Builds Read or Write from an errno value. For Write, 0 stands for a write
  // that accepted no bytes, which the system does not report as an error; its
  // text is "failed to write whole buffer".
  static Error read(std::string path, int errno_value);
  static Error write(std::string path, int errno_value);

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  const Value& value() const { return value_; }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value_);
  }

  // The message shown to the user.
  std::string display() const;

 private:
  Value value_;
};

// A value or an Error. Check `ok()` before taking the value.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  const Error& error() const { return std::get<1>(v_); }
  Error&& take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace config_document
