#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/json/argument_traits.hpp"
#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_value_errors.hpp"

// Records read from JSON objects in one step. A record is a plain struct with a
// table of its fields, each a member pointer with its JSON name and whether it
// must be given:
//
//   struct SetSizeArgs {
//     SizeSpec value;
//     std::optional<std::string> label;
//     static constexpr auto fields = std::tuple{
//         bridge::required("value", &SetSizeArgs::value),
//         bridge::optional("label", &SetSizeArgs::label),
//     };
//   };
//
// Each value is read by ArgumentTraits of its member type (a field may name a
// reader of its own as a third argument), and the first failure ends the reading. The same table
// serves a command's arguments (ArgumentDecoder::read), a record inside an
// argument (read_record) and a configuration record (read_record_in_member_order).
namespace talvenor::bridge {

// A missing optional field keeps the record's default. A member given as null
// is a value like any other: a std::optional member takes it as absent, any
// other member's reader refuses it.
enum class Presence { required, optional };

template <class T>
struct MemberValue {
  using type = T;
};
template <class T>
struct MemberValue<std::optional<T>> {
  using type = T;
};

// The reader a field uses unless it names one of its own.
template <class Value>
std::expected<Value, std::string> read_value(const nlohmann::json& value) {
  return ArgumentTraits<Value>::decode(value);
}

template <class Record, class Member>
struct Field {
  using Value = typename MemberValue<Member>::type;
  using Decode = std::expected<Value, std::string> (*)(const nlohmann::json& value);

  std::string_view name;
  Member Record::*member;
  Presence presence = Presence::optional;
  // Reads the value; a std::optional member hands it only values that are
  // not null.
  Decode decode = &read_value<Value>;
  // Other names of the same member; only the member-order reading knows them.
  std::array<std::string_view, 2> aliases{};

  constexpr Field also_named(std::string_view alias, std::string_view second = {}) const {
    Field changed = *this;
    changed.aliases = {alias, second};
    return changed;
  }
  constexpr bool named(std::string_view key) const {
    return !key.empty() && (key == name || key == aliases[0] || key == aliases[1]);
  }

  std::expected<Member, std::string> read(const nlohmann::json& value) const {
    if constexpr (std::is_same_v<Member, Value>) {
      return decode(value);
    } else {
      if (value.is_null()) return Member{};
      return bridge::transform(decode(value), [](Value read) { return Member(std::move(read)); });
    }
  }
};

// A field that must be given, read by ArgumentTraits of its type or by `decode`.
template <class Record, class Member>
constexpr Field<Record, Member> required(
    std::string_view name, Member Record::*member,
    typename Field<Record, Member>::Decode decode = &read_value<typename MemberValue<Member>::type>) {
  return {.name = name, .member = member, .presence = Presence::required, .decode = decode};
}

// A field that may be left out.
template <class Record, class Member>
constexpr Field<Record, Member> optional(
    std::string_view name, Member Record::*member,
    typename Field<Record, Member>::Decode decode = &read_value<typename MemberValue<Member>::type>) {
  return {.name = name, .member = member, .presence = Presence::optional, .decode = decode};
}

// How a record inside a JSON value is read by read_record.
struct RecordForm {
  // What a value that is no object is told it should be ("struct Effects").
  std::string_view expected = {};
  // A member given as null reads as missing.
  bool null_is_missing = false;
  // Members outside the table are refused ("unknown field ..."), before any is read.
  bool closed = false;
};

// Calls fn(field) for each field in table order while it returns true; false
// when fn stopped it.
template <class Fields, class Fn>
constexpr bool each_field(const Fields& fields, Fn&& fn) {
  return std::apply([&](const auto&... field) { return (fn(field) && ...); }, fields);
}

// Every name the table accepts, in table order, each field's aliases after it.
template <class Fields>
std::vector<std::string_view> accepted_names(const Fields& fields) {
  std::vector<std::string_view> names;
  each_field(fields, [&](const auto& field) {
    names.push_back(field.name);
    for (const auto alias : field.aliases) {
      if (!alias.empty()) names.push_back(alias);
    }
    return true;
  });
  return names;
}

// Reads the fields in table order from `source`, which answers
//   find(name)          the member, nullptr when missing, or a worded failure;
//   missing(name)       the failure of a missing required field;
//   failed(name, text)  the failure of a value its reader refused.
template <class Record, class Fields, class Source>
std::expected<Record, std::string> read_fields(const Fields& fields, const Source& source) {
  Record record{};
  std::optional<std::string> failure;
  each_field(fields, [&](const auto& field) {
    auto member = source.find(field.name);
    if (!member) {
      failure = std::move(member.error());
    } else if (*member == nullptr) {
      if (field.presence == Presence::optional) return true;
      failure = source.missing(field.name);
    } else if (auto read = field.read(**member)) {
      record.*field.member = std::move(*read);
      return true;
    } else {
      failure = source.failed(field.name, std::move(read.error()));
    }
    return false;
  });
  if (failure) return std::unexpected(std::move(*failure));
  return record;
}

namespace detail {

// The members of one JSON object, failures told as a JSON decoder tells them.
struct ObjectMembers {
  const nlohmann::json& object;
  bool null_is_missing;

  std::expected<const nlohmann::json*, std::string> find(std::string_view name) const {
    const auto found = object.find(name);
    if (found == object.end() || (null_is_missing && found->is_null())) return nullptr;
    return &*found;
  }
  std::string missing(std::string_view name) const { return missing_field(name); }
  std::string failed(std::string_view, std::string detail) const { return detail; }
};

}  // namespace detail

// A record inside a JSON value, its fields read in table order; failures are
// the decoder's own texts ("missing field `x`", "invalid type: ...").
template <class Record, class Fields>
std::expected<Record, std::string> read_record(const nlohmann::json& value, const Fields& fields,
                                               const RecordForm& form) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, form.expected));
  if (form.closed) {
    for (const auto& [key, member] : value.items()) {
      const bool known = !each_field(fields, [&key](const auto& field) { return !field.named(key); });
      if (!known) return std::unexpected(unknown_field(key, accepted_names(fields)));
    }
  }
  return read_fields<Record>(fields, detail::ObjectMembers{value, form.null_is_missing});
}

// A record that declares its table as `fields` and its form as `form` is a
// JSON value like any other.
template <class T>
concept JsonRecord = requires {
  T::fields;
  { T::form } -> std::convertible_to<RecordForm>;
};

template <JsonRecord T>
struct ArgumentTraits<T, void> {
  static std::expected<T, std::string> decode(const nlohmann::json& value) {
    return read_record<T>(value, T::fields, T::form);
  }
};

// A record read in the order its members are written, for a configuration that
// refuses what it does not know: a member no field names is refused ("unknown
// field `x`, expected one of ..."), one field named twice through its names
// too ("duplicate field `NAME`", under its first name), and a value its reader
// refuses ends the reading there. A missing member keeps the record's default;
// missing required fields are told after the last member, in table order.
template <class Record, class Fields>
std::expected<Record, std::string> read_record_in_member_order(const nlohmann::json& value,
                                                               const Fields& fields,
                                                               std::string_view expected) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, expected));
  Record record{};
  std::bitset<std::tuple_size_v<Fields>> seen;
  for (const auto& [key, member] : value.items()) {
    std::optional<std::string> failure;
    std::size_t index = 0;
    const bool known = !each_field(fields, [&](const auto& field) {
      if (!field.named(key)) {
        ++index;
        return true;
      }
      if (seen.test(index)) {
        failure = duplicate_field(field.name);
      } else if (auto read = field.read(member)) {
        seen.set(index);
        record.*field.member = std::move(*read);
      } else {
        failure = std::move(read.error());
      }
      return false;
    });
    if (!known) return std::unexpected(unknown_field(key, accepted_names(fields)));
    if (failure) return std::unexpected(std::move(*failure));
  }
  std::optional<std::string> missing;
  std::size_t index = 0;
  each_field(fields, [&](const auto& field) {
    if (field.presence == Presence::required && !seen.test(index)) missing = missing_field(field.name);
    ++index;
    return !missing;
  });
  if (missing) return std::unexpected(std::move(*missing));
  return record;
}

}  // namespace talvenor::bridge
