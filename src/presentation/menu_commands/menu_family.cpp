/*
 * Answers the menu commands that pages send. One table maps each command name to a function, and
 * menu_commands wraps each in a handler that runs it on the main thread. A function reads its
 * arguments through a MenuCall made for that one invocation, finds nodes by resource id in the
 * calling web view's table, then changes the entries or calls the native host. A new node goes
 * back to the page as a resource id and an entry id, and later commands name it by that resource
 * id. Errors travel as text, and the first one ends the command.
 */
#include "presentation/menu_commands/menu_family.hpp"

#include <array>
#include <map>
#include <mutex>

#include "bridge/json/json_value_errors.hpp"
#include "commands/images/image_ref.hpp"
#include "platform/main_thread_call.hpp"
#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menu_commands/menu_item_description.hpp"
#include "presentation/menu_commands/menu_node_resource.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::bridge {

// {"Logical": {"x", "y"}} or {"Physical": {"x", "y"}}.
template <>
struct ArgumentTraits<presentation::PopupPosition> {
  // The object's single key names the unit: {"Physical": {"x": 10, "y": 20}} gives 10, 20 and
  // true, and the same point under "Logical" gives false as the last value.
  static std::expected<presentation::PopupPosition, std::string> decode(const nlohmann::json& value) {
    static constexpr std::array<std::string_view, 2> units = {"Physical", "Logical"};
    // The size is tested first because the next step reads the first member, which an empty object
    // doesn't have.
    if (!value.is_object() || value.size() != 1) return std::unexpected(invalid_type(value, "enum Position"));
    const auto only = value.begin();
    const std::string& unit = only.key();
    const nlohmann::json& point = only.value();
    if (unit != "Physical" && unit != "Logical") return std::unexpected(unknown_variant(unit, units));
    // at() throws on a missing key, while this function reports errors by value, so both keys are
    // tested beforehand. Further members of the point are ignored.
    if (!point.is_object() || !point.contains("x") || !point.contains("y"))
      return std::unexpected(invalid_type(point, "a position with `x` and `y`"));
    auto x = ArgumentTraits<double>::decode(point.at("x"));
    auto y = ArgumentTraits<double>::decode(point.at("y"));
    if (!x) return std::unexpected(x.error());
    if (!y) return std::unexpected(y.error());
    return presentation::PopupPosition{*x, *y, unit == "Physical"};
  }
};

}  // namespace talvenor::bridge

namespace talvenor::presentation {
namespace {

using commands::CommandResult;
using commands::ResourceTable;
using Invocation = bridge::Invocation;
using Failure = std::unexpected<std::string>;

template <class T>
using Result = std::expected<T, std::string>;

// Errors of the menu model and the native host get this prefix; argument and resource errors are
// passed on as they come.
Failure menu_error(std::string_view text) { return Failure("menu error: " + std::string(text)); }
Failure unexpected_kind() { return Failure(std::string(kUnexpectedMenuKindError)); }

// The two kinds whose nodes may be cast to MenuContainer; container() relies on this.
bool is_container(MenuItemKind kind) { return kind == MenuItemKind::menu || kind == MenuItemKind::submenu; }

// What one command works with: the caller's table and the family's state.
struct MenuState {
  MenuServices services;
};

// One invocation's access to arguments, held nodes and node building. It keeps references to the
// state and the invocation, so it must not outlive the handler call that makes it.
class MenuCall {
 public:
  MenuCall(MenuState& state, const Invocation& call)
      : state_(state), call_(call), table_(state.services.resources.webview(call.webview_label)) {}

  template <class T>
  Result<T> required(std::string_view key) const {
    return bridge::ArgumentDecoder(call_.command, call_.body).required<T>(key);
  }
  // The result has two layers: the outer one holds a decoding error, the inner one is empty when
  // the page left the argument out. Callers must test the outer before they read the inner.
  template <class T>
  Result<std::optional<T>> optional(std::string_view key) const {
    return bridge::ArgumentDecoder(call_.command, call_.body).optional<T>(key);
  }

  // Finds a held node and checks that its real kind is the one the page claims. The static casts
  // in this family rest on that check: the id of a check entry sent with the submenu kind fails
  // here as an invalid resource and never reaches a cast to MenuGroup.
  Result<std::shared_ptr<MenuEntry>> node(const MenuItemReference& ref) const {
    auto held = table_->get<MenuNodeResource>(ref.rid);
    if (!held) return Failure(held.error());
    if (menu_item_kind_of((*held)->node()->kind()) != ref.kind) return Failure(commands::invalid_resource_text(ref.rid));
    return (*held)->node();
  }

  // The node named by "rid" and "kind" (or the kind given).
  Result<std::shared_ptr<MenuEntry>> target(std::optional<MenuItemKind> fixed = std::nullopt) const {
    auto rid = required<commands::ResourceId>("rid");
    if (!rid) return Failure(rid.error());
    // With a fixed kind the page's "kind" argument isn't read at all. Without one, the menu
    // default here is only a placeholder that the branch below overwrites or leaves by an error.
    MenuItemKind kind = fixed.value_or(MenuItemKind::menu);
    if (!fixed) {
      auto given = required<MenuItemKind>("kind");
      if (!given) return Failure(given.error());
      kind = *given;
    }
    return node({*rid, kind});
  }

  Result<std::shared_ptr<MenuContainer>> container() const {
    auto kind = required<MenuItemKind>("kind");
    if (!kind) return Failure(kind.error());
    // Tested before the node is looked up, so a kind that holds no items gives the unexpected-kind
    // error whatever the resource id is.
    if (!is_container(*kind)) return unexpected_kind();
    // Passing the kind on saves decoding it again, and the match made in node() is what makes the
    // downcast below hold.
    auto found = target(*kind);
    if (!found) return Failure(found.error());
    return std::static_pointer_cast<MenuContainer>(*found);
  }

  // Answers [resource id, entry id], for example [7, "open"]. The node is added to the table on
  // each call, so one node can be held under several resource ids.
  nlohmann::json pair(const std::shared_ptr<MenuEntry>& node) const {
    return nlohmann::json::array({hold(node), node->id()});
  }
  // Adds the kind's name as a third element, for commands whose answer may be an entry of any
  // kind: the page has to send the right kind along with the resource id when it names the node
  // later.
  nlohmann::json item(const std::shared_ptr<MenuEntry>& node) const {
    return nlohmann::json::array({hold(node), node->id(), menu_item_kind_name(menu_item_kind_of(node->kind()))});
  }

  // No reference is a success with an empty image; only a reference that can't be resolved is an
  // error.
  Result<std::optional<MenuImage>> image(const std::optional<commands::ImageRef>& ref) const {
    if (!ref) return std::optional<MenuImage>{};
    auto image = commands::resolve_image(*ref, *table_);
    if (!image) return Failure(image.error());
    return MenuImage{(*image)->width(), (*image)->height(), (*image)->rgba()};
  }

  // No text is a success without a shortcut, so callers can pass an optional argument straight
  // through. Text that doesn't parse fails with the menu prefix.
  Result<std::optional<MenuAccelerator>> accelerator(const std::optional<std::string>& text) const {
    if (!text) return std::optional<MenuAccelerator>{};
    auto parsed = parse_accelerator(*text);
    if (!parsed) return menu_error(parsed.error());
    return std::optional(*parsed);
  }

  // The about details are filled in only when the page sent them. Their icon is resolved before
  // the entry is created, so a bad icon ends the call with nothing made.
  Result<std::shared_ptr<MenuEntry>> stock(const StockItemValue& value, std::optional<std::string> text) const {
    StockEntryOptions options{.text = std::move(text)};
    if (value.about) {
      const AboutMetadata& about = *value.about;
      auto icon = image(about.icon);
      if (!icon) return Failure(icon.error());
      options.about = AboutInfo{.name = about.name,
                                .version = about.version,
                                .short_version = about.short_version,
                                .authors = about.authors,
                                .comments = about.comments,
                                .copyright = about.copyright,
                                .license = about.license,
                                .website = about.website,
                                .website_label = about.website_label,
                                .credits = about.credits,
                                .icon = *icon};
    }
    return StockMenuEntry::create(value.kind, state_.services.default_menu.app_name, std::move(options));
  }

  // A clickable entry's click is sent on the channel its creator gave.
  void listen(const std::shared_ptr<MenuEntry>& node, const std::optional<bridge::ChannelId>& handler) const {
    // An entry without a handler is still a valid entry; it just gets no channel registered here.
    if (!handler) return;
    // The id is read from the finished node, so this can only follow creation. Two entries made
    // with the same id both report on the channel registered last.
    state_.services.clicks.add(node->id(), call_.webview_label,
                               bridge::Channel(*handler, call_.webview_label, call_.webview, call_.document,
                                               state_.services.webviews, state_.services.payloads));
  }

  // `checked` counts for the check kind alone and `icon` for the icon kind alone. Every other kind
  // ends up as a plain entry, so callers must pass one of the three clickable kinds.
  Result<std::shared_ptr<MenuEntry>> clickable(MenuItemKind kind, const ItemFields& fields, bool checked,
                                               const std::optional<commands::ImageRef>& icon) const {
    // The shortcut and the image are settled before the node exists, and listen comes last, so a
    // failure in this method registers no channel.
    auto shortcut = accelerator(fields.accelerator);
    if (!shortcut) return Failure(shortcut.error());
    std::shared_ptr<MenuEntry> node;
    if (kind == MenuItemKind::check) {
      node = CheckMenuEntry::create({fields.id, fields.text, fields.enabled, checked, *shortcut});
    } else if (kind == MenuItemKind::icon) {
      auto picture = image(icon);
      if (!picture) return Failure(picture.error());
      node = IconMenuEntry::create({fields.id, fields.text, fields.enabled, *picture, *shortcut});
    } else {
      node = PlainMenuEntry::create({fields.id, fields.text, fields.enabled, *shortcut});
    }
    listen(node, fields.handler);
    return node;
  }

  // Turns one described item into a node, chosen by the type of form it holds. A reference yields
  // the very node the page already holds, shared and not copied; the other forms create a new one.
  Result<std::shared_ptr<MenuEntry>> build(const MenuItemDescription& description) const {
    return std::visit(
        [this](const auto& form) -> Result<std::shared_ptr<MenuEntry>> {
          using Form = std::decay_t<decltype(form)>;
          if constexpr (std::is_same_v<Form, MenuItemReference>) {
            return node(form);
          } else if constexpr (std::is_same_v<Form, StockItemDescription>) {
            return stock(form.item, form.text);
          } else if constexpr (std::is_same_v<Form, CheckItemDescription>) {
            return clickable(MenuItemKind::check, form.fields, form.checked, std::nullopt);
          } else if constexpr (std::is_same_v<Form, IconItemDescription>) {
            return clickable(MenuItemKind::icon, form.fields, false, form.icon);
          } else if constexpr (std::is_same_v<Form, PlainItemDescription>) {
            return clickable(MenuItemKind::menu_item, form.fields, false, std::nullopt);
          } else {
            // What remains is the submenu form. fill calls build for its items in turn, so nesting
            // goes as deep as the description does, and one bad item at any depth fails the whole
            // group.
            auto group = MenuGroup::create({form.id, form.text, form.enabled});
            if (auto filled = fill(*group, form.items, std::nullopt); !filled) return Failure(filled.error());
            return std::shared_ptr<MenuEntry>(group);
          }
        },
        description.form);
  }

  // Adds the described items at `position` (none: at the end), in order.
  Result<void> fill(MenuContainer& container, const std::vector<MenuItemDescription>& items,
                    std::optional<std::size_t> position) const {
    // The position moves on after each insert, which keeps the described order: A and B inserted
    // at 2 land at 2 and 3. With a fixed position B would end up before A.
    for (const auto& description : items) {
      auto node = build(description);
      // Items are built and added one by one, so when the third fails the first two are already in
      // the container and stay there.
      if (!node) return Failure(node.error());
      auto added = position ? container.insert(*node, (*position)++) : container.append(*node);
      if (!added) return menu_error(added.error());
    }
    return {};
  }

  Result<platform::WindowId> window(std::string_view key) const {
    auto label = optional<std::string>(key);
    if (!label) return Failure(label.error());
    // Without a label the window that made the call is meant. A label that no window has is an
    // error, not a fallback to the caller.
    const std::string name = label->value_or(call_.window_label);
    const auto window = state_.services.windows.window(name);
    if (!window) return Failure("window `" + name + "` not found");
    return window->id;
  }

  // The member is a reference, so commands that get the MenuCall as const can still change the
  // family's state through it.
  MenuState& state() const { return state_; }
  const Invocation& invocation() const { return call_; }

 private:
  // Wraps the node so that node() can find it again by the id returned. A page can name a node
  // only through such an id.
  commands::ResourceId hold(const std::shared_ptr<MenuEntry>& node) const {
    return table_->add(std::make_shared<MenuNodeResource>(node));
  }

  MenuState& state_;
  const Invocation& call_;
  std::shared_ptr<ResourceTable> table_;
};

// For commands with nothing to tell: a success, whatever it holds, is answered with `value`, which
// is null unless given.
template <class T>
CommandResult fail_or(const Result<T>& result, nlohmann::json value = nullptr) {
  if (!result) return Failure(result.error());
  return value;
}

CommandResult new_node(const MenuCall& c) {
  auto kind = c.required<MenuItemKind>("kind");
  if (!kind) return Failure(kind.error());
  auto options = c.optional<NewItemOptions>("options");
  if (!options) return Failure(options.error());
  auto handler = c.optional<bridge::ChannelId>("handler");
  if (!handler) return Failure(handler.error());
  // Options left out altogether count as an empty set, so the text falls back to empty, enabled to
  // true and checked to false.
  const NewItemOptions o = options->value_or(NewItemOptions{});
  // Used by the three clickable kinds only. A handler sent for a menu, submenu or predefined entry
  // is decoded but has no effect.
  const ItemFields fields{*handler, o.id, o.text.value_or(""), o.enabled.value_or(true), o.accelerator};
  const auto items = o.items.value_or(std::vector<MenuItemDescription>{});

  // A default Result would be a success holding a null pointer, which pair() would then
  // dereference. Starting from a failure rules that out if no case assigns it.
  Result<std::shared_ptr<MenuEntry>> made = Failure(std::string());
  switch (*kind) {
    case MenuItemKind::menu: {
      // A root takes only the id and the items; text and enabled state play no part.
      auto root = MenuRoot::create(o.id);
      // The root is still local to this call, so a bad item discards it and the page gets no
      // resource for a half-filled menu.
      if (auto filled = c.fill(*root, items, std::nullopt); !filled) return Failure(filled.error());
      made = std::shared_ptr<MenuEntry>(root);
      break;
    }
    case MenuItemKind::submenu: {
      auto group = MenuGroup::create({o.id, o.text.value_or(""), o.enabled.value_or(true)});
      if (auto filled = c.fill(*group, items, std::nullopt); !filled) return Failure(filled.error());
      made = std::shared_ptr<MenuEntry>(group);
      break;
    }
    case MenuItemKind::predefined:
      // The one option without a fallback: there is no default stock entry to make.
      if (!o.item) return Failure(std::string(kPredefinedItemRequiredError));
      made = c.stock(*o.item, o.text);
      break;
    case MenuItemKind::menu_item:
    case MenuItemKind::check:
    case MenuItemKind::icon:
      made = c.clickable(*kind, fields, o.checked.value_or(false), o.icon);
      break;
  }
  if (!made) return Failure(made.error());
  return c.pair(*made);
}

CommandResult add_items(const MenuCall& c, std::string_view how) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  auto items = c.required<std::vector<MenuItemDescription>>("items");
  if (!items) return Failure(items.error());
  std::optional<std::size_t> position;
  // No position means the end, which is the append case, and prepend is an insert at 0. As fill
  // moves the position on, prepending A and B to a menu that holds C gives A, B, C.
  if (how == "prepend") position = 0;
  if (how == "insert") {
    auto at = c.required<std::size_t>("position");
    if (!at) return Failure(at.error());
    position = *at;
  }
  return fail_or(c.fill(**container, *items, position));
}

CommandResult remove_item(const MenuCall& c) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  auto ref = c.required<MenuItemReference>("item");
  if (!ref) return Failure(ref.error());
  auto node = c.node(*ref);
  if (!node) return Failure(node.error());
  // Only the container is changed. The page's resource for the node stays in the table, so the
  // page can still name the entry and add it elsewhere.
  if (auto removed = (*container)->remove(**node); !removed) return menu_error(removed.error());
  return nullptr;
}

CommandResult remove_at(const MenuCall& c) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  auto position = c.required<std::size_t>("position");
  if (!position) return Failure(position.error());
  // An empty pointer means that nothing was taken out, and the answer is null, not an error.
  // Otherwise the entry gets a resource, since the page named it by position and may hold no id
  // for it.
  const auto removed = (*container)->remove_at(*position);
  return removed ? c.item(removed) : nlohmann::json(nullptr);
}

CommandResult items(const MenuCall& c) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  nlohmann::json out = nlohmann::json::array();
  // Each call adds new resources for the children: listing three entries twice puts six into the
  // web view's table.
  for (const auto& child : (*container)->items()) out.push_back(c.item(child));
  return out;
}

CommandResult get(const MenuCall& c) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  auto id = c.required<std::string>("id");
  if (!id) return Failure(id.error());
  // An id that isn't found is an ordinary answer, null, not an error.
  const auto found = (*container)->find(*id);
  return found ? c.item(found) : nlohmann::json(nullptr);
}

CommandResult popup(const MenuCall& c) {
  auto container = c.container();
  if (!container) return Failure(container.error());
  auto window = c.window("window");
  if (!window) return Failure(window.error());
  auto at = c.optional<PopupPosition>("at");
  if (!at) return Failure(at.error());
  // A root menu and a submenu can both be popped up. A position left out is passed on empty, for
  // the host to settle.
  auto shown = c.state().services.host.popup(*window, *container, *at);
  if (!shown) return menu_error(shown.error());
  return nullptr;
}

CommandResult create_default(const MenuCall& c) {
  // The menu is only built and handed to the page; showing it takes a separate command such as
  // set_as_app_menu.
  auto menu = build_default_menu(c.state().services.default_menu);
  if (!menu) return menu_error(menu.error());
  return c.pair(*menu);
}

Result<std::shared_ptr<MenuRoot>> menu_root(const MenuCall& c) {
  // The kind is fixed, so the page needn't send one, and any other kind of node fails in the
  // lookup before the cast.
  auto node = c.target(MenuItemKind::menu);
  if (!node) return Failure(node.error());
  return std::static_pointer_cast<MenuRoot>(*node);
}

CommandResult set_as_app_menu(const MenuCall& c) {
  auto menu = menu_root(c);
  if (!menu) return Failure(menu.error());
  auto& services = c.state().services;
  // Read before the install, because the answer is the menu that was in place until now and the
  // install is given the registry too.
  const auto previous = services.registry.app_menu();
  if (auto installed = install_app_menu(*menu, services.registry, services.host); !installed)
    return menu_error(installed.error());
  return previous ? c.pair(previous) : nlohmann::json(nullptr);
}

CommandResult set_as_window_menu(const MenuCall& c) {
  auto menu = menu_root(c);
  if (!menu) return Failure(menu.error());
  auto window = c.window("window");
  if (!window) return Failure(window.error());
  auto& state = c.state();
  // Shown first and recorded afterwards, so a failure in the host leaves the record of window
  // menus as it was.
  if (auto shown = state.services.host.show_window_menu(*window, *menu); !shown) return menu_error(shown.error());
  // window() gave back only the id, so the label is read again. Decoding can't fail here, since
  // window() decoded the same argument with success.
  const std::string label = c.optional<std::string>("window")->value_or(c.invocation().window_label);
  std::shared_ptr<MenuRoot> previous = state.services.window_menus.replace(label, *window, *menu);
  // A window without a menu of its own showed the application's.
  if (!previous) previous = state.services.registry.app_menu();
  return previous ? c.pair(previous) : nlohmann::json(nullptr);
}

// The NSApp roles: a group that lists the windows, or the help group.
CommandResult set_group_role(const MenuCall& c, bool windows) {
  // The kind is fixed to submenu, so the id of a root menu or a plain entry fails in the lookup
  // and the cast to MenuGroup holds.
  auto node = c.target(MenuItemKind::submenu);
  if (!node) return Failure(node.error());
  const auto group = std::static_pointer_cast<MenuGroup>(*node);
  auto& host = c.state().services.host;
  // These host calls report no result, so the command succeeds once the group has been found.
  windows ? host.set_windows_menu(group) : host.set_help_menu(group);
  return nullptr;
}

// The text and enabled state of the kinds that have them.
struct Titled {
  // Each function keeps its own shared pointer to the entry where it needs one, so it stays
  // callable after titled() has returned. Callers can then ignore which of three classes the entry
  // has.
  std::function<std::string()> text;
  std::function<void(std::string)> set_text;
  std::function<bool()> enabled;
  std::function<void(bool)> set_enabled;  // none for stock entries
};

Result<Titled> titled(const MenuCall& c) {
  auto kind = c.required<MenuItemKind>("kind");
  if (!kind) return Failure(kind.error());
  // Refused by kind alone, before any lookup: a root menu has no text or enabled state to give.
  if (*kind == MenuItemKind::menu) return unexpected_kind();
  auto node = c.target(*kind);
  if (!node) return Failure(node.error());
  const std::shared_ptr<MenuEntry> entry = *node;
  if (entry->kind() == MenuEntryKind::group) {
    auto group = std::static_pointer_cast<MenuGroup>(entry);
    return Titled{[group] { return group->text(); }, [group](std::string t) { group->set_text(std::move(t)); },
                  [group] { return group->enabled(); }, [group](bool e) { group->set_enabled(e); }};
  }
  // A stock entry always reports itself enabled, and its empty setter is how set_enabled learns to
  // refuse it.
  if (entry->kind() == MenuEntryKind::stock) {
    auto stock = std::static_pointer_cast<StockMenuEntry>(entry);
    return Titled{[stock] { return stock->text(); }, [stock](std::string t) { stock->set_text(std::move(t)); },
                  [] { return true; }, nullptr};
  }
  // Roots were refused and groups and stock entries have returned above, which leaves the plain,
  // check and icon entries that this cast needs.
  auto clickable = std::static_pointer_cast<ClickableMenuEntry>(entry);
  return Titled{[clickable] { return clickable->text(); },
                [clickable](std::string t) { clickable->set_text(std::move(t)); },
                [clickable] { return clickable->enabled(); }, [clickable](bool e) { clickable->set_enabled(e); }};
}

Result<std::shared_ptr<ClickableMenuEntry>> clickable_target(const MenuCall& c) {
  auto kind = c.required<MenuItemKind>("kind");
  if (!kind) return Failure(kind.error());
  // The three kinds that share the ClickableMenuEntry base. Submenus and stock entries are turned
  // away here, before the lookup.
  if (*kind != MenuItemKind::menu_item && *kind != MenuItemKind::check && *kind != MenuItemKind::icon)
    return unexpected_kind();
  auto node = c.target(*kind);
  if (!node) return Failure(node.error());
  return std::static_pointer_cast<ClickableMenuEntry>(*node);
}

Result<std::shared_ptr<CheckMenuEntry>> check_target(const MenuCall& c) {
  // The page's "kind" is not read, so the id of a plain entry fails as an invalid resource, not
  // with the unexpected-kind error.
  auto node = c.target(MenuItemKind::check);
  if (!node) return Failure(node.error());
  return std::static_pointer_cast<CheckMenuEntry>(*node);
}

using Body = CommandResult (*)(const MenuCall&);

// Lambdas without captures convert to the plain function pointer Body, so the table can be
// constexpr. An entry added here needs no other wiring, as menu_commands goes through the whole
// table.
constexpr std::pair<std::string_view, Body> kCommands[] = {
    {"new", new_node},
    {"append", [](const MenuCall& c) { return add_items(c, "append"); }},
    {"prepend", [](const MenuCall& c) { return add_items(c, "prepend"); }},
    {"insert", [](const MenuCall& c) { return add_items(c, "insert"); }},
    {"remove", remove_item},
    {"remove_at", remove_at},
    {"items", items},
    {"get", get},
    {"popup", popup},
    {"create_default", create_default},
    {"set_as_app_menu", set_as_app_menu},
    {"set_as_window_menu", set_as_window_menu},
    {"text",
     [](const MenuCall& c) -> CommandResult {
       auto t = titled(c);
       if (!t) return Failure(t.error());
       return t->text();
     }},
    {"set_text",
     [](const MenuCall& c) -> CommandResult {
       auto t = titled(c);
       if (!t) return Failure(t.error());
       auto text = c.required<std::string>("text");
       if (!text) return Failure(text.error());
       t->set_text(*text);
       return nullptr;
     }},
    {"is_enabled",
     [](const MenuCall& c) -> CommandResult {
       auto t = titled(c);
       if (!t) return Failure(t.error());
       return t->enabled();
     }},
    {"set_enabled",
     [](const MenuCall& c) -> CommandResult {
       auto t = titled(c);
       if (!t) return Failure(t.error());
       // Calling an empty std::function would throw, so stock entries are refused here, before the
       // argument is read.
       if (!t->set_enabled) return unexpected_kind();
       auto enabled = c.required<bool>("enabled");
       if (!enabled) return Failure(enabled.error());
       t->set_enabled(*enabled);
       return nullptr;
     }},
    {"set_accelerator",
     [](const MenuCall& c) -> CommandResult {
       auto entry = clickable_target(c);
       if (!entry) return Failure(entry.error());
       // May be left out: the entry is then handed an empty shortcut.
       auto text = c.optional<std::string>("accelerator");
       if (!text) return Failure(text.error());
       auto shortcut = c.accelerator(*text);
       if (!shortcut) return Failure(shortcut.error());
       (*entry)->set_accelerator(*shortcut);
       return nullptr;
     }},
    {"set_as_windows_menu_for_nsapp", [](const MenuCall& c) { return set_group_role(c, true); }},
    {"set_as_help_menu_for_nsapp", [](const MenuCall& c) { return set_group_role(c, false); }},
    {"is_checked",
     [](const MenuCall& c) -> CommandResult {
       auto entry = check_target(c);
       if (!entry) return Failure(entry.error());
       return (*entry)->checked();
     }},
    {"set_checked",
     [](const MenuCall& c) -> CommandResult {
       auto entry = check_target(c);
       if (!entry) return Failure(entry.error());
       auto checked = c.required<bool>("checked");
       if (!checked) return Failure(checked.error());
       (*entry)->set_checked(*checked);
       return nullptr;
     }},
    {"set_icon",
     [](const MenuCall& c) -> CommandResult {
       auto kind = c.required<MenuItemKind>("kind");
       if (!kind) return Failure(kind.error());
       // The kind is read and tested here, so a wrong one gives the unexpected-kind error; a false
       // claim about the node still fails in the lookup, ahead of the cast below.
       if (*kind != MenuItemKind::icon) return unexpected_kind();
       auto node = c.target(*kind);
       if (!node) return Failure(node.error());
       // Left out, it gives an empty image, which is handed to the entry like any other.
       auto icon = c.optional<commands::ImageRef>("icon");
       if (!icon) return Failure(icon.error());
       auto picture = c.image(*icon);
       if (!picture) return Failure(picture.error());
       std::static_pointer_cast<IconMenuEntry>(*node)->set_image(*picture);
       return nullptr;
     }},
};

}  // namespace

// Builds the handlers by command name. They share one state through a shared pointer, so it lives
// as long as the last handler does.
commands::CommandTableFamily::Table menu_commands(MenuServices services) {
  auto state = std::make_shared<MenuState>(std::move(services));
  commands::CommandTableFamily::Table table;
  for (const auto& [name, body] : kCommands) {
    // The inner lambda borrows `state` and `call` by reference. That holds because get() waits for
    // the result, so the handler can't return before the body has run.
    table.emplace(std::string(name), [state, body](const Invocation& call) -> CommandResult {
      // Menus are made and changed on the main thread only.
      auto done = platform::call_on_main(state->services.runtime, [&] { return body(MenuCall(*state, call)); }).get();
      // Two layers again: the outer one tells whether the body could be run on the main thread,
      // the inner one is the command's own value or error.
      if (!done) return Failure(done.error());
      return *done;
    });
  }
  return table;
}

}  // namespace talvenor::presentation
