#include "presentation/menu_commands/menu_family.hpp"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_record.hpp"
#include "platform/main_thread_call.hpp"
#include "presentation/menu_commands/menu_item_description.hpp"
#include "presentation/menu_commands/menu_node_builder.hpp"
#include "presentation/menu_commands/menu_popup_position.hpp"
#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

using bridge::and_then;
using bridge::Invocation;
using commands::CommandResult;
using Failure = std::unexpected<std::string>;

template <class T>
using Result = std::expected<T, std::string>;

Failure unexpected_kind() { return Failure(std::string(kUnexpectedMenuKindError)); }

// The arguments of the commands, each read as one record once the node the
// command works on is found.
struct NoArgs {
  static constexpr std::tuple<> fields{};
};
struct KindArg {
  MenuItemKind kind = MenuItemKind::menu;
  static constexpr auto fields = std::tuple{bridge::required("kind", &KindArg::kind)};
};
struct RidArg {
  commands::ResourceId rid = 0;
  static constexpr auto fields = std::tuple{bridge::required("rid", &RidArg::rid)};
};
struct NewArgs {
  MenuItemKind kind = MenuItemKind::menu;
  std::optional<NewItemOptions> options;
  std::optional<bridge::ChannelId> handler;
  static constexpr auto fields = std::tuple{
      bridge::required("kind", &NewArgs::kind),
      bridge::optional("options", &NewArgs::options),
      bridge::optional("handler", &NewArgs::handler),
  };
};
struct ItemsArgs {
  std::vector<MenuItemDescription> items;
  static constexpr auto fields = std::tuple{bridge::required("items", &ItemsArgs::items)};
};
struct InsertArgs {
  std::vector<MenuItemDescription> items;
  std::size_t position = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("items", &InsertArgs::items),
      bridge::required("position", &InsertArgs::position),
  };
};
struct ItemArg {
  MenuItemReference item;
  static constexpr auto fields = std::tuple{bridge::required("item", &ItemArg::item)};
};
struct PositionArg {
  std::size_t position = 0;
  static constexpr auto fields = std::tuple{bridge::required("position", &PositionArg::position)};
};
struct IdArg {
  std::string id;
  static constexpr auto fields = std::tuple{bridge::required("id", &IdArg::id)};
};
struct WindowArg {
  std::optional<std::string> window;
  static constexpr auto fields = std::tuple{bridge::optional("window", &WindowArg::window)};
};
struct AtArg {
  std::optional<PopupPosition> at;
  static constexpr auto fields = std::tuple{bridge::optional("at", &AtArg::at)};
};
struct TextArg {
  std::string text;
  static constexpr auto fields = std::tuple{bridge::required("text", &TextArg::text)};
};
struct EnabledArg {
  bool enabled = false;
  static constexpr auto fields = std::tuple{bridge::required("enabled", &EnabledArg::enabled)};
};
struct AcceleratorArg {
  std::optional<std::string> accelerator;
  static constexpr auto fields = std::tuple{bridge::optional("accelerator", &AcceleratorArg::accelerator)};
};
struct CheckedArg {
  bool checked = false;
  static constexpr auto fields = std::tuple{bridge::required("checked", &CheckedArg::checked)};
};
struct IconArg {
  std::optional<commands::ImageRef> icon;
  static constexpr auto fields = std::tuple{bridge::optional("icon", &IconArg::icon)};
};

// One command's call: its arguments, the nodes its caller holds, and the
// family's services.
class MenuCall {
 public:
  MenuCall(const MenuServices& services, const Invocation& call)
      : services_(services), call_(call), builder_(services, call) {}

  template <class Args>
  Result<Args> read() const {
    return bridge::ArgumentDecoder(call_.command, call_.body).read<Args>();
  }

  // The node named by "rid", which must be of `kind`.
  Result<std::shared_ptr<MenuEntry>> target(MenuItemKind kind) const {
    return and_then(read<RidArg>(), [&](const RidArg& arg) { return builder_.node({arg.rid, kind}); });
  }
  // The node named by "kind" and "rid": the kind is read and checked first.
  Result<std::shared_ptr<MenuEntry>> target(bool (*accepts)(MenuItemKind)) const {
    return and_then(read<KindArg>(), [&](const KindArg& arg) -> Result<std::shared_ptr<MenuEntry>> {
      if (!accepts(arg.kind)) return unexpected_kind();
      return target(arg.kind);
    });
  }

  // The window a label names; none is the caller's.
  Result<platform::WindowId> window(const std::optional<std::string>& label) const {
    const std::string name = label.value_or(call_.window_label);
    const auto window = services_.windows.window(name);
    if (!window) return Failure("window `" + name + "` not found");
    return window->id;
  }

  nlohmann::json pair(const std::shared_ptr<MenuEntry>& node) const {
    return nlohmann::json::array({builder_.hold(node), node->id()});
  }
  nlohmann::json item(const std::shared_ptr<MenuEntry>& node) const {
    return nlohmann::json::array(
        {builder_.hold(node), node->id(), menu_item_kind_name(menu_item_kind_of(node->kind()))});
  }
  nlohmann::json pair_or_null(const std::shared_ptr<MenuEntry>& node) const {
    return node ? pair(node) : nlohmann::json(nullptr);
  }

  const MenuServices& services() const { return services_; }
  const Invocation& invocation() const { return call_; }
  const MenuNodeBuilder& builder() const { return builder_; }

 private:
  const MenuServices& services_;
  const Invocation& call_;
  MenuNodeBuilder builder_;
};

using MenuCommand = std::function<CommandResult(const MenuCall&)>;

// The node a command works on, found from its arguments.
template <class Node>
using Address = Result<std::shared_ptr<Node>> (*)(const MenuCall&);

template <class Node>
Result<std::shared_ptr<Node>> as(Result<std::shared_ptr<MenuEntry>> found) {
  return bridge::transform(std::move(found), [](const std::shared_ptr<MenuEntry>& node) {
    return std::static_pointer_cast<Node>(node);
  });
}

bool is_container(MenuItemKind kind) { return kind == MenuItemKind::menu || kind == MenuItemKind::submenu; }
bool is_titled(MenuItemKind kind) { return kind != MenuItemKind::menu; }
bool is_clickable(MenuItemKind kind) {
  return kind == MenuItemKind::menu_item || kind == MenuItemKind::check || kind == MenuItemKind::icon;
}
bool is_icon(MenuItemKind kind) { return kind == MenuItemKind::icon; }

Result<std::shared_ptr<MenuContainer>> menu_container(const MenuCall& c) {
  return as<MenuContainer>(c.target(is_container));
}
Result<std::shared_ptr<MenuRoot>> menu_root(const MenuCall& c) {
  return as<MenuRoot>(c.target(MenuItemKind::menu));
}
Result<std::shared_ptr<MenuGroup>> submenu_group(const MenuCall& c) {
  return as<MenuGroup>(c.target(MenuItemKind::submenu));
}
Result<std::shared_ptr<CheckMenuEntry>> check_entry(const MenuCall& c) {
  return as<CheckMenuEntry>(c.target(MenuItemKind::check));
}
Result<std::shared_ptr<ClickableMenuEntry>> clickable_entry(const MenuCall& c) {
  return as<ClickableMenuEntry>(c.target(is_clickable));
}
Result<std::shared_ptr<IconMenuEntry>> icon_entry(const MenuCall& c) {
  return as<IconMenuEntry>(c.target(is_icon));
}

// The text and enabled state of the kinds that have them.
struct Titled {
  std::function<std::string()> text;
  std::function<void(std::string)> set_text;
  std::function<bool()> enabled;
  std::function<void(bool)> set_enabled;  // none for stock entries
};

Result<std::shared_ptr<Titled>> titled(const MenuCall& c) {
  return bridge::transform(c.target(is_titled), [](const std::shared_ptr<MenuEntry>& entry) {
    if (entry->kind() == MenuEntryKind::group) {
      auto group = std::static_pointer_cast<MenuGroup>(entry);
      return std::make_shared<Titled>(
          Titled{[group] { return group->text(); }, [group](std::string t) { group->set_text(std::move(t)); },
                 [group] { return group->enabled(); }, [group](bool e) { group->set_enabled(e); }});
    }
    if (entry->kind() == MenuEntryKind::stock) {
      auto stock = std::static_pointer_cast<StockMenuEntry>(entry);
      return std::make_shared<Titled>(Titled{[stock] { return stock->text(); },
                                             [stock](std::string t) { stock->set_text(std::move(t)); },
                                             [] { return true; }, nullptr});
    }
    auto clickable = std::static_pointer_cast<ClickableMenuEntry>(entry);
    return std::make_shared<Titled>(Titled{[clickable] { return clickable->text(); },
                                           [clickable](std::string t) { clickable->set_text(std::move(t)); },
                                           [clickable] { return clickable->enabled(); },
                                           [clickable](bool e) { clickable->set_enabled(e); }});
  });
}

// A titled node whose enabled state can change: stock entries are always enabled.
Result<std::shared_ptr<Titled>> switchable(const MenuCall& c) {
  return and_then(titled(c), [](std::shared_ptr<Titled> t) -> Result<std::shared_ptr<Titled>> {
    if (!t->set_enabled) return unexpected_kind();
    return t;
  });
}

// A command on the node `address` finds, with the record of arguments read
// after it is found: body(call, node, args).
template <class Args, class Node, class Body>
MenuCommand on(Address<Node> address, Body body) {
  return [address, body](const MenuCall& c) -> CommandResult {
    return and_then(address(c), [&](const std::shared_ptr<Node>& node) {
      return and_then(c.read<Args>(),
                      [&](Args args) -> CommandResult { return body(c, node, std::move(args)); });
    });
  };
}

// A model change's answer: null, or its failure as a menu error.
CommandResult changed(const std::expected<void, std::string>& done) {
  if (!done) return menu_error(done.error());
  return nullptr;
}

CommandResult new_node(const MenuCall& c, const NewArgs& args) {
  const NewItemOptions o = args.options.value_or(NewItemOptions{});
  const auto items = o.items.value_or(std::vector<MenuItemDescription>{});
  const MenuNodeBuilder& builder = c.builder();
  const auto filled = [&](std::shared_ptr<MenuContainer> node) -> Result<std::shared_ptr<MenuEntry>> {
    return bridge::transform(builder.fill(*node, items, std::nullopt),
                             [&node] { return std::shared_ptr<MenuEntry>(node); });
  };

  Result<std::shared_ptr<MenuEntry>> made = Failure(std::string());
  switch (args.kind) {
    case MenuItemKind::menu:
      made = filled(MenuRoot::create(o.id));
      break;
    case MenuItemKind::submenu:
      made = filled(MenuGroup::create({o.id, o.text.value_or(""), o.enabled.value_or(true)}));
      break;
    case MenuItemKind::predefined:
      if (!o.item) return Failure(std::string(kPredefinedItemRequiredError));
      made = builder.stock(*o.item, o.text);
      break;
    case MenuItemKind::menu_item:
    case MenuItemKind::check:
    case MenuItemKind::icon: {
      const ItemFields fields{.handler = args.handler,
                              .id = o.id,
                              .text = o.text.value_or(""),
                              .enabled = o.enabled.value_or(true),
                              .accelerator = o.accelerator};
      made = builder.clickable(args.kind, fields, o.checked.value_or(false), o.icon);
      break;
    }
  }
  return bridge::transform(std::move(made),
                           [&c](const std::shared_ptr<MenuEntry>& node) { return c.pair(node); });
}

CommandResult add_items(const MenuCall& c, const std::shared_ptr<MenuContainer>& menu,
                        const std::vector<MenuItemDescription>& items, std::optional<std::size_t> position) {
  return commands::null_or_failure(c.builder().fill(*menu, items, position));
}

CommandResult popup(const MenuCall& c, const std::shared_ptr<MenuContainer>& menu, const WindowArg& arg) {
  // The window is found before "at" is read.
  return and_then(c.window(arg.window), [&](platform::WindowId window) {
    return and_then(c.read<AtArg>(),
                    [&](const AtArg& at) { return changed(c.services().host.popup(window, menu, at.at)); });
  });
}

CommandResult set_as_app_menu(const MenuCall& c, const std::shared_ptr<MenuRoot>& menu, NoArgs) {
  auto& services = c.services();
  const auto previous = services.registry.app_menu();
  if (auto installed = install_app_menu(menu, services.registry, services.host); !installed)
    return menu_error(installed.error());
  return c.pair_or_null(previous);
}

CommandResult set_as_window_menu(const MenuCall& c, const std::shared_ptr<MenuRoot>& menu,
                                 const WindowArg& arg) {
  return and_then(c.window(arg.window), [&](platform::WindowId window) -> CommandResult {
    auto& services = c.services();
    if (auto shown = services.host.show_window_menu(window, menu); !shown) return menu_error(shown.error());
    const std::string label = arg.window.value_or(c.invocation().window_label);
    std::shared_ptr<MenuRoot> previous = services.window_menus.replace(label, window, menu);
    // A window without a menu of its own showed the application's.
    if (!previous) previous = services.registry.app_menu();
    return c.pair_or_null(previous);
  });
}

// The NSApp roles: a group that lists the windows, or the help group.
MenuCommand set_group_role(bool windows) {
  return on<NoArgs>(
      submenu_group,
      [windows](const MenuCall& c, const std::shared_ptr<MenuGroup>& node, NoArgs) -> CommandResult {
        auto& host = c.services().host;
        windows ? host.set_windows_menu(node) : host.set_help_menu(node);
        return nullptr;
      });
}

std::map<std::string, MenuCommand, std::less<>> menu_command_table() {
  using Container = std::shared_ptr<MenuContainer>;
  using TitledNode = std::shared_ptr<Titled>;
  return {
      {"new",
       [](const MenuCall& c) {
         return and_then(c.read<NewArgs>(), [&c](const NewArgs& args) { return new_node(c, args); });
       }},
      {"append", on<ItemsArgs>(menu_container,
                               [](const MenuCall& c, const Container& menu, const ItemsArgs& args) {
                                 return add_items(c, menu, args.items, std::nullopt);
                               })},
      {"prepend", on<ItemsArgs>(menu_container,
                                [](const MenuCall& c, const Container& menu, const ItemsArgs& args) {
                                  return add_items(c, menu, args.items, 0);
                                })},
      {"insert", on<InsertArgs>(menu_container,
                                [](const MenuCall& c, const Container& menu, const InsertArgs& args) {
                                  return add_items(c, menu, args.items, args.position);
                                })},
      {"remove", on<ItemArg>(menu_container,
                             [](const MenuCall& c, const Container& menu, const ItemArg& arg) {
                               return and_then(c.builder().node(arg.item),
                                               [&menu](const std::shared_ptr<MenuEntry>& node) {
                                                 return changed(menu->remove(*node));
                                               });
                             })},
      {"remove_at",
       on<PositionArg>(menu_container,
                       [](const MenuCall& c, const Container& menu, const PositionArg& arg) -> CommandResult {
                         const auto removed = menu->remove_at(arg.position);
                         return removed ? c.item(removed) : nlohmann::json(nullptr);
                       })},
      {"items", on<NoArgs>(menu_container,
                           [](const MenuCall& c, const Container& menu, NoArgs) -> CommandResult {
                             nlohmann::json out = nlohmann::json::array();
                             for (const auto& child : menu->items()) out.push_back(c.item(child));
                             return out;
                           })},
      {"get", on<IdArg>(menu_container,
                        [](const MenuCall& c, const Container& menu, const IdArg& arg) -> CommandResult {
                          const auto found = menu->find(arg.id);
                          return found ? c.item(found) : nlohmann::json(nullptr);
                        })},
      {"popup", on<WindowArg>(menu_container, popup)},
      {"create_default",
       [](const MenuCall& c) -> CommandResult {
         auto menu = build_default_menu(c.services().default_menu);
         if (!menu) return menu_error(menu.error());
         return c.pair(*menu);
       }},
      {"set_as_app_menu", on<NoArgs>(menu_root, set_as_app_menu)},
      {"set_as_window_menu", on<WindowArg>(menu_root, set_as_window_menu)},
      {"text",
       on<NoArgs>(titled,
                  [](const MenuCall&, const TitledNode& t, NoArgs) -> CommandResult { return t->text(); })},
      {"set_text", on<TextArg>(titled,
                               [](const MenuCall&, const TitledNode& t, TextArg arg) -> CommandResult {
                                 t->set_text(std::move(arg.text));
                                 return nullptr;
                               })},
      {"is_enabled", on<NoArgs>(titled,
                                [](const MenuCall&, const TitledNode& t, NoArgs) -> CommandResult {
                                  return t->enabled();
                                })},
      {"set_enabled",
       on<EnabledArg>(switchable,
                      [](const MenuCall&, const TitledNode& t, const EnabledArg& arg) -> CommandResult {
                        t->set_enabled(arg.enabled);
                        return nullptr;
                      })},
      {"set_accelerator",
       on<AcceleratorArg>(clickable_entry,
                          [](const MenuCall& c, const std::shared_ptr<ClickableMenuEntry>& entry,
                             const AcceleratorArg& arg) -> CommandResult {
                            auto shortcut = c.builder().accelerator(arg.accelerator);
                            if (!shortcut) return Failure(shortcut.error());
                            entry->set_accelerator(*shortcut);
                            return nullptr;
                          })},
      {"set_as_windows_menu_for_nsapp", set_group_role(true)},
      {"set_as_help_menu_for_nsapp", set_group_role(false)},
      {"is_checked", on<NoArgs>(check_entry,
                                [](const MenuCall&, const std::shared_ptr<CheckMenuEntry>& entry,
                                   NoArgs) -> CommandResult { return entry->checked(); })},
      {"set_checked", on<CheckedArg>(check_entry,
                                     [](const MenuCall&, const std::shared_ptr<CheckMenuEntry>& entry,
                                        const CheckedArg& arg) -> CommandResult {
                                       entry->set_checked(arg.checked);
                                       return nullptr;
                                     })},
      {"set_icon", on<IconArg>(icon_entry,
                               [](const MenuCall& c, const std::shared_ptr<IconMenuEntry>& entry,
                                  const IconArg& arg) -> CommandResult {
                                 auto picture = c.builder().image(arg.icon);
                                 if (!picture) return Failure(picture.error());
                                 entry->set_image(*picture);
                                 return nullptr;
                               })},
  };
}

}  // namespace

commands::CommandTableFamily::Table menu_commands(MenuServices given) {
  auto services = std::make_shared<const MenuServices>(std::move(given));
  commands::CommandTableFamily::Table table;
  for (auto& [name, body] : menu_command_table()) {
    table.emplace(name, [services, body = std::move(body)](const Invocation& call) -> CommandResult {
      // Menus are made and changed on the main thread only.
      auto done =
          platform::call_on_main(services->runtime, [&] { return body(MenuCall(*services, call)); }).get();
      if (!done) return Failure(done.error());
      return *done;
    });
  }
  return table;
}

}  // namespace talvenor::presentation
