/*
 * Reads the JSON text of a grant file into access tables, refusing the first thing that does not
 * fit and giving its line and column. The JSON reader drives GrantFileReader with events, and a
 * stack of frames tells which Slot the next value fills. An entry is gathered in command_ and
 * grant_ and joins its table when its object closes. For {"allow": [{"command": "save"}]} the
 * frames are file, allow and entry, and closing the entry appends a local grant with empty lists
 * under "save".
 */
#include "bridge/access/grant_file.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bridge/access/glob_pattern.hpp"
#include "bridge/json/json_reader.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::bridge {
namespace {

using nlohmann::json;

// What the next value must be, by where it stands in the file.
enum class Slot {
  file,
  allow,
  deny,
  application_grants,
  entry,
  command,
  windows,
  webviews,
  pattern,
  context,
  remote
};

// What a value in each place must be, for the refusals' "expected ...".
struct SlotForm {
  Slot slot;
  std::string_view expected;
};
constexpr std::array slot_forms{
    SlotForm{Slot::file, "grants (a JSON object)"},
    SlotForm{Slot::allow, "a sequence of grants"},
    SlotForm{Slot::deny, "a sequence of grants"},
    SlotForm{Slot::application_grants, "a boolean"},
    SlotForm{Slot::entry, "a grant (a JSON object)"},
    SlotForm{Slot::command, "a string"},
    SlotForm{Slot::windows, "a sequence of glob patterns"},
    SlotForm{Slot::webviews, "a sequence of glob patterns"},
    SlotForm{Slot::pattern, "a glob pattern (a string)"},
    SlotForm{Slot::context, "`local` or a remote context (a JSON object)"},
    SlotForm{Slot::remote, "a glob pattern (a string)"},
};

// The result of find is used unchecked, so each Slot must have a row in slot_forms.
std::string_view expected_form(Slot slot) {
  return std::ranges::find(slot_forms, slot, &SlotForm::slot)->expected;
}

struct Member {
  std::string_view name;
  Slot slot;
};

// The only keys each kind of object may have, with the slot that the key's value then fills. A new
// key needs its row here and handling in the event method for its kind of value.
constexpr std::array file_members{Member{"allow", Slot::allow}, Member{"deny", Slot::deny},
                                  Member{"applicationGrants", Slot::application_grants}};
constexpr std::array entry_members{Member{"command", Slot::command}, Member{"windows", Slot::windows},
                                   Member{"webviews", Slot::webviews}, Member{"context", Slot::context}};
constexpr std::array context_members{Member{"remote", Slot::remote}};
constexpr std::array<std::string_view, 1> context_variants{"local"};

std::unexpected<JsonRefusal> refuse(std::size_t at, std::string reason) {
  return std::unexpected(JsonRefusal{.at = at, .reason = std::move(reason)});
}

// Follows the file's fixed shape one event at a time. A container where the
// shape has none is refused as it opens, so the nesting never goes deeper
// than a context inside an entry. Patterns are compiled as the access
// authority will compile them, so that a bad one is refused where it stands.
class GrantFileReader final : public JsonEventHandler {
 public:
  JsonStep scalar(json value, std::size_t at) override {
    const Slot slot = next_slot();
    // The one slot that takes something other than a string or a container, so it is handled
    // before the string test. A string here falls through to the default case and is refused.
    if (slot == Slot::application_grants && value.is_boolean()) {
      tables_.application_grants = value.get<bool>();
      return {};
    }
    if (!value.is_string()) return refuse(at, invalid_type(value, expected_form(slot)));
    auto& text = value.get_ref<std::string&>();
    switch (slot) {
      case Slot::command:
        command_ = std::move(text);
        return {};
      case Slot::pattern:
        // Compiled only as a check; the text itself is stored, and the access authority compiles
        // it again.
        if (auto glob = GlobPattern::compile(text); !glob) return refuse(at, std::move(glob.error()));
        patterns_->push_back(std::move(text));
        return {};
      case Slot::remote:
        if (auto glob = GlobPattern::compile(text); !glob) return refuse(at, std::move(glob.error()));
        grant_.context = RemoteContext{std::move(text)};
        has_remote_ = true;
        return {};
      case Slot::context:
        if (text != context_variants[0]) return refuse(at, unknown_variant(text, context_variants));
        grant_.context = LocalContext{};
        return {};
      default:
        return refuse(at, invalid_type(value, expected_form(slot)));
    }
  }

  JsonStep start_object(std::size_t at) override {
    const Slot slot = next_slot();
    switch (slot) {
      case Slot::file:
        frames_.push_back(Frame{.opened_as = slot, .at = at, .members = file_members});
        return {};
      case Slot::entry:
        // Clears what the entry before left, so that omitted members get their defaults: empty
        // lists and a local context.
        command_.reset();
        grant_ = CommandGrant{};
        frames_.push_back(Frame{.opened_as = slot, .at = at, .members = entry_members});
        return {};
      case Slot::context:
        has_remote_ = false;
        frames_.push_back(Frame{.opened_as = slot, .at = at, .members = context_members});
        return {};
      default:
        // The empty object only lets the message name the type that was found.
        return refuse(at, invalid_type(json::object(), expected_form(slot)));
    }
  }

  JsonStep start_array(std::size_t at) override {
    const Slot slot = next_slot();
    switch (slot) {
      case Slot::allow:
      case Slot::deny:
        // Points into tables_, which stays in place while reading, so end_container can append the
        // list's entries through it.
        table_ = slot == Slot::allow ? &tables_.allowed : &tables_.denied;
        frames_.push_back(Frame{.opened_as = slot, .at = at, .next = Slot::entry});
        return {};
      case Slot::windows:
      case Slot::webviews:
        // Points into grant_, which is moved away only when the entry closes, after its pattern
        // lists have closed.
        patterns_ = slot == Slot::windows ? &grant_.windows : &grant_.webviews;
        frames_.push_back(Frame{.opened_as = slot, .at = at, .next = Slot::pattern});
        return {};
      default:
        return refuse(at, invalid_type(json::array(), expected_form(slot)));
    }
  }

  // Only objects have keys, so the innermost frame is an object's.
  JsonStep key(std::string name, std::size_t at) override {
    Frame& frame = frames_.back();
    const auto member = std::ranges::find(frame.members, name, &Member::name);
    if (member == frame.members.end()) {
      std::vector<std::string_view> names;
      for (const Member& known : frame.members) names.push_back(known.name);
      return refuse(at, unknown_field(name, names));
    }
    // A repeated key is refused rather than letting the later value win or, for pattern lists, add
    // to the earlier one.
    if (std::ranges::find(frame.seen, member->name) != frame.seen.end()) {
      return refuse(at, duplicate_field(name));
    }
    frame.seen.push_back(member->name);
    // Whatever comes next, scalar or container, is judged by this slot.
    frame.next = member->slot;
    return {};
  }

  JsonStep end_container() override {
    const Frame frame = std::move(frames_.back());
    // Popped before anything else, so the enclosing frame is innermost again. An array's next is
    // still its element slot, so the following element is judged like the one before.
    frames_.pop_back();
    if (frame.opened_as == Slot::entry) {
      // A member that is missing has no place of its own, so the refusal points at where the entry
      // opened.
      if (!command_) return refuse(frame.at, missing_field("command"));
      (*table_)[std::move(*command_)].push_back(std::move(grant_));
    }
    // Without this check {"context": {}} would pass as a local context, the default that
    // start_object set.
    if (frame.opened_as == Slot::context && !has_remote_) return refuse(frame.at, missing_field("remote"));
    return {};
  }

  AccessTables take_tables() { return std::move(tables_); }

 private:
  // One open container. There are at most four at once: the file, a list, an entry, and a pattern
  // list or context within it.
  struct Frame {
    Slot opened_as = Slot::file;
    std::size_t at = 0;
    std::span<const Member> members = {};  // objects only
    std::vector<std::string_view> seen = {};
    Slot next = Slot::file;  // an array's elements, or the member being read
  };

  // With no frame open the value is the whole file, so a top-level array or number is refused as
  // not being a grants object.
  Slot next_slot() const { return frames_.empty() ? Slot::file : frames_.back().next; }

  AccessTables tables_;
  std::vector<Frame> frames_;
  GrantTable* table_ = nullptr;                   // the list being read
  std::vector<std::string>* patterns_ = nullptr;  // the pattern list being read
  std::optional<std::string> command_;            // of the entry being read
  CommandGrant grant_;
  bool has_remote_ = false;
};

}  // namespace

std::expected<AccessTables, GrantFileError> read_grant_file(std::string_view text) {
  GrantFileReader reader;
  // On a refusal the partly filled tables go with the reader; the caller gets complete tables or
  // an error.
  if (auto read = read_json_events(text, reader); !read) {
    return std::unexpected(GrantFileError{.line = read.error().place.line,
                                          .column = read.error().place.column,
                                          .message = read.error().reason});
  }
  return reader.take_tables();
}

}  // namespace talvenor::bridge
