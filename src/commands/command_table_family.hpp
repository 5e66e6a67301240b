#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_family.hpp"

namespace talvenor::commands {

// A family whose commands are a table looked up by exact name.
class CommandTableFamily : public bridge::CommandFamily {
 public:
  using Command = std::function<void(bridge::Invocation& invocation)>;
  using Table = std::map<std::string, Command, std::less<>>;

  CommandTableFamily(std::string name, Table commands, std::optional<std::string> page_script)
      : name_(std::move(name)), commands_(std::move(commands)), page_script_(std::move(page_script)) {}

  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, bridge::Invocation& invocation) override;
  std::optional<std::string> page_script() const override { return page_script_; }

 private:
  std::string name_;
  Table commands_;
  std::optional<std::string> page_script_;
};

}  // namespace talvenor::commands
