#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/menus/menu_about_info.hpp"
#include "presentation/menus/menu_accelerator.hpp"
#include "presentation/menus/menu_entry.hpp"
#include "presentation/menus/stock_kind.hpp"

namespace talvenor::presentation {

struct StockEntryOptions {
  // None: the kind's default text.
  std::optional<std::string> text{};
  // Kept only by About entries; without it About shows the standard panel.
  std::optional<AboutInfo> about{};
};

// An entry that performs a standard system action. Its id is always
// generated, it is always enabled, and its shortcut is the kind's. Choosing it
// posts no `MenuActivation`.
class StockMenuEntry final : public MenuEntry {
 public:
  // `app_name` is the application's name as the system reports it; the
  // default texts of Hide, Quit and About end with it.
  static std::shared_ptr<StockMenuEntry> create(StockKind kind, std::string_view app_name,
                                                StockEntryOptions options = {});

  StockMenuEntry(Token, StockKind kind, std::string_view app_name, StockEntryOptions options);

  using MenuEntry::display_text;
  using MenuEntry::set_text;
  using MenuEntry::text;

  StockKind stock_kind() const noexcept { return stock_kind_; }
  bool enabled() const noexcept { return true; }
  std::optional<MenuAccelerator> accelerator() const { return stock_accelerator(stock_kind_); }
  const std::optional<AboutInfo>& about() const noexcept { return about_; }

 private:
  const StockKind stock_kind_;
  const std::optional<AboutInfo> about_;
};

}  // namespace talvenor::presentation
