#include "presentation/menus/menu_stock_entry.hpp"

#include <utility>

namespace talvenor::presentation {

std::shared_ptr<StockMenuEntry> StockMenuEntry::create(StockKind kind, std::string_view app_name,
                                                       StockEntryOptions options) {
  return std::make_shared<StockMenuEntry>(Token{}, kind, app_name, std::move(options));
}

StockMenuEntry::StockMenuEntry(Token, StockKind kind, std::string_view app_name, StockEntryOptions options)
    : MenuEntry(MenuEntryKind::stock, std::nullopt,
                options.text ? std::move(*options.text) : stock_default_text(kind, app_name)),
      stock_kind_(kind),
      about_(kind == StockKind::about ? std::move(options.about) : std::nullopt) {}

}  // namespace talvenor::presentation
