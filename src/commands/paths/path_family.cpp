#include "commands/paths/path_family.hpp"

#include <filesystem>
#include <system_error>

#include "bridge/routing/argument_decoder.hpp"
#include "commands/paths/path_operations.hpp"
#include "commands/paths/standard_folders.hpp"

namespace talvenor::commands {
namespace {

using Invocation = bridge::Invocation;

CommandResult from(std::expected<std::string, std::string> text) {
  if (!text) return std::unexpected(text.error());
  return *text;
}

CommandResult resolve_directory(const PathServices& services, const Invocation& call) {
  const bridge::ArgumentDecoder args("resolve_directory", call.body);
  auto code = args.required<DirectoryCode>("directory");
  if (!code) return std::unexpected(code.error());
  auto tail = args.optional<std::string>("path");
  if (!tail) return std::unexpected(tail.error());
  auto folder = resolve_standard_folder(*code, services.folders(), services.identifier);
  if (!folder) return std::unexpected(folder.error());
  if (!*tail) return *folder;
  const std::string parts[] = {*folder, **tail};
  return join_paths(parts);
}

CommandResult resolve(const Invocation& call) {
  const bridge::ArgumentDecoder args("resolve", call.body);
  auto paths = args.required<std::vector<std::string>>("paths");
  if (!paths) return std::unexpected(paths.error());
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (error) return std::unexpected("failed to read current dir: " + error.message());
  return resolve_paths(*paths, current.string());
}

// A command over one "path" argument.
template <class Operation>
CommandTableFamily::Command on_path(std::string_view command, Operation operation) {
  return [command, operation](const Invocation& call) -> CommandResult {
    const bridge::ArgumentDecoder args(command, call.body);
    auto path = args.required<std::string>("path");
    if (!path) return std::unexpected(path.error());
    return operation(*path);
  };
}

}  // namespace

CommandTableFamily::Table path_commands(PathServices services) {
  return {
      {"resolve_directory",
       [services = std::move(services)](const Invocation& call) { return resolve_directory(services, call); }},
      {"resolve", resolve},
      {"normalize", on_path("normalize", [](const std::string& path) -> CommandResult { return normalize_path(path); })},
      {"join",
       [](const Invocation& call) -> CommandResult {
         const bridge::ArgumentDecoder args("join", call.body);
         auto paths = args.required<std::vector<std::string>>("paths");
         if (!paths) return std::unexpected(paths.error());
         return join_paths(*paths);
       }},
      {"dirname", on_path("dirname", [](const std::string& path) { return from(path_dirname(path)); })},
      {"extname", on_path("extname", [](const std::string& path) { return from(path_extname(path)); })},
      {"basename",
       [](const Invocation& call) -> CommandResult {
         const bridge::ArgumentDecoder args("basename", call.body);
         auto path = args.required<std::string>("path");
         if (!path) return std::unexpected(path.error());
         auto ext = args.optional<std::string>("ext");
         if (!ext) return std::unexpected(ext.error());
         return from(path_basename(*path, *ext));
       }},
      {"is_absolute",
       on_path("is_absolute", [](const std::string& path) -> CommandResult { return path_is_absolute(path); })},
  };
}

}  // namespace talvenor::commands
