#include "commands/paths/path_family.hpp"

#include <filesystem>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_record.hpp"
#include "commands/paths/path_operations.hpp"
#include "commands/paths/standard_folders.hpp"

namespace talvenor::commands {
namespace {

using Invocation = bridge::Invocation;

struct DirectoryArgs {
  DirectoryCode directory;
  std::optional<std::string> path;
  static constexpr auto fields = std::tuple{
      bridge::required("directory", &DirectoryArgs::directory),
      bridge::optional("path", &DirectoryArgs::path),
  };
};

struct PathsArgs {
  std::vector<std::string> paths;
  static constexpr auto fields = std::tuple{bridge::required("paths", &PathsArgs::paths)};
};

struct PathArgs {
  std::string path;
  static constexpr auto fields = std::tuple{bridge::required("path", &PathArgs::path)};
};

struct BasenameArgs {
  std::string path;
  std::optional<std::string> ext;
  static constexpr auto fields = std::tuple{
      bridge::required("path", &BasenameArgs::path),
      bridge::optional("ext", &BasenameArgs::ext),
  };
};

CommandResult resolve_directory(const PathServices& services, const DirectoryArgs& args) {
  return bridge::transform(resolve_standard_folder(args.directory, services.folders(), services.identifier),
                           [&args](std::string folder) {
                             if (!args.path) return folder;
                             const std::string parts[] = {std::move(folder), *args.path};
                             return join_paths(parts);
                           });
}

CommandResult resolve(const PathsArgs& args) {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (error) return std::unexpected("failed to read current dir: " + error.message());
  return resolve_paths(args.paths, current.string());
}

// A command over one "path" argument.
template <class Operation>
CommandTableFamily::Command on_path(Operation operation) {
  return with_args<PathArgs>(
      [operation](const PathArgs& args, const Invocation&) -> CommandResult { return operation(args.path); });
}

}  // namespace

CommandTableFamily::Table path_commands(PathServices services) {
  return {
      {"resolve_directory", with_args<DirectoryArgs>([services = std::move(services)](
                                                         const DirectoryArgs& args, const Invocation&) {
         return resolve_directory(services, args);
       })},
      {"resolve",
       with_args<PathsArgs>([](const PathsArgs& args, const Invocation&) { return resolve(args); })},
      {"normalize", on_path(normalize_path)},
      {"join", with_args<PathsArgs>([](const PathsArgs& args, const Invocation&) -> CommandResult {
         return join_paths(args.paths);
       })},
      {"dirname", on_path(path_dirname)},
      {"extname", on_path(path_extname)},
      {"basename", with_args<BasenameArgs>([](const BasenameArgs& args, const Invocation&) -> CommandResult {
         return path_basename(args.path, args.ext);
       })},
      {"is_absolute", on_path(path_is_absolute)},
  };
}

}  // namespace talvenor::commands
