/*
 * Compiles the grant and denial tables into glob patterns once, then answers for each call whether
 * a page may run a command. gate has classify sort the page into local or remote, has resolve look
 * the command up among the denials and then the grants, and turns the outcome into a list of
 * grants or a refusal text. Bad patterns surface in create, so the lookups meet only compiled ones
 * and leave the object unchanged.
 */
#include "bridge/access/access_authority.hpp"

#include <algorithm>
#include <utility>

#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {
namespace {

// The first pattern that does not compile ends the work, and its error text goes back through
// compile to the caller of create.
std::expected<std::vector<GlobPattern>, std::string> compile_all(const std::vector<std::string>& patterns) {
  std::vector<GlobPattern> compiled;
  compiled.reserve(patterns.size());
  for (const auto& pattern : patterns) {
    auto glob = GlobPattern::compile(pattern);
    if (!glob) return std::unexpected(std::move(glob.error()));
    compiled.push_back(std::move(*glob));
  }
  return compiled;
}

// An empty list matches nothing, so a grant with neither window nor web view patterns is never
// returned by resolve.
bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](const GlobPattern& p) { return p.matches(text); });
}

}  // namespace

AccessTables shipped_access_tables() { return AccessTables{}; }

std::expected<AccessAuthority::CompiledTable, std::string> AccessAuthority::compile(const GrantTable& table) {
  CompiledTable compiled;
  for (const auto& [key, grants] : table) {
    auto& entries = compiled[key];
    for (const auto& grant : grants) {
      auto windows = compile_all(grant.windows);
      if (!windows) return std::unexpected(std::move(windows.error()));
      auto webviews = compile_all(grant.webviews);
      if (!webviews) return std::unexpected(std::move(webviews.error()));
      // Stays empty for a local context, which is why context_matches tests it before use.
      std::optional<GlobPattern> url_pattern;
      if (const auto* remote = std::get_if<RemoteContext>(&grant.context)) {
        auto glob = GlobPattern::compile(remote->url_pattern);
        if (!glob) return std::unexpected(std::move(glob.error()));
        url_pattern = std::move(*glob);
      }
      // The grant is kept whole beside its compiled patterns, because resolve hands copies of it
      // to the caller.
      entries.push_back(CompiledGrant{.grant = grant,
                                      .windows = std::move(*windows),
                                      .webviews = std::move(*webviews),
                                      .url_pattern = std::move(url_pattern)});
    }
  }
  return compiled;
}

std::expected<AccessAuthority, std::string> AccessAuthority::create(OwnPages pages, AccessTables tables) {
  AccessAuthority authority;
  auto allowed = compile(tables.allowed);
  if (!allowed) return std::unexpected(std::move(allowed.error()));
  auto denied = compile(tables.denied);
  if (!denied) return std::unexpected(std::move(denied.error()));
  authority.pages_ = std::move(pages);
  authority.allowed_ = std::move(*allowed);
  authority.denied_ = std::move(*denied);
  authority.application_grants_ = tables.application_grants;
  return authority;
}

bool AccessAuthority::is_own_page(const url::Url& url) const {
  // The application's own scheme on the domain "localhost"; an IP address has no domain.
  if (url.scheme() == protocol::app_scheme && url.domain() == protocol::app_host) return true;
  // A page under the base's scheme, host and port is the application's own whatever its path. A
  // base with an opaque path has no host to tell pages apart by, so it is left out of the
  // comparison.
  const url::Url& base = pages_.base;
  if (!base.has_opaque_path() && url.scheme() == base.scheme() && url.host() == base.host() &&
      url.port() == base.port()) {
    return true;
  }
  // For the registered private schemes the scheme alone decides; host and port are not looked at.
  return std::ranges::find(pages_.app_schemes, url.scheme()) != pages_.app_schemes.end();
}

CallOrigin AccessAuthority::classify(const url::Url& page) const {
  return CallOrigin{.kind = is_own_page(page) ? CallOrigin::Kind::local : CallOrigin::Kind::remote,
                    .url = page};
}

// The two kinds never cross: a remote pattern of "*" still gives a local page nothing. The pattern
// has to cover the whole href, query and fragment included, since a glob matches whole texts.
bool AccessAuthority::context_matches(const CompiledGrant& grant, const CallOrigin& origin) const {
  if (std::holds_alternative<LocalContext>(grant.grant.context))
    return origin.kind == CallOrigin::Kind::local;
  return origin.kind == CallOrigin::Kind::remote && grant.url_pattern &&
         grant.url_pattern->matches(origin.url.href());
}

std::optional<std::vector<CommandGrant>> AccessAuthority::resolve(std::string_view command,
                                                                  std::string_view window_label,
                                                                  std::string_view webview_label,
                                                                  const CallOrigin& origin) const {
  // Denials come first: one whose context fits the origin ends the lookup, whatever the grants
  // say.
  if (const auto denied = denied_.find(command); denied != denied_.end()) {
    if (std::ranges::any_of(denied->second,
                            [&](const auto& entry) { return context_matches(entry, origin); })) {
      return std::nullopt;
    }
  }
  const auto allowed = allowed_.find(command);
  if (allowed == allowed_.end()) return std::nullopt;
  std::vector<CommandGrant> grants;
  for (const auto& entry : allowed->second) {
    // Either label is enough. A grant with the window pattern "main" covers each web view in that
    // window, whatever the web view is called.
    if (context_matches(entry, origin) &&
        (any_matches(entry.webviews, webview_label) || any_matches(entry.windows, window_label))) {
      grants.push_back(entry.grant);
    }
  }
  if (grants.empty()) return std::nullopt;
  return grants;
}

std::expected<std::vector<CommandGrant>, std::string> AccessAuthority::gate(std::string_view command,
                                                                            std::string_view window_label,
                                                                            std::string_view webview_label,
                                                                            const url::Url& page) const {
  const CallOrigin origin = classify(page);
  auto grants = resolve(command, window_label, webview_label, origin);
  // Unprefixed commands from the application's own pages need no grant unless application grants
  // were declared. With application_grants_ false, "save" from a local page passes with an empty
  // list, while the same call from a remote page needs a grant.
  const bool subject =
      command.starts_with("plugin:") || application_grants_ || origin.kind == CallOrigin::Kind::remote;
  // The channel fetch command passes without a grant, for remote pages too, because larger channel
  // messages reach the page through it.
  if (subject && command != protocol::channel_fetch_command && !grants) {
    return std::unexpected("Command " + std::string(command) + " not allowed by ACL");
  }
  return std::move(grants).value_or(std::vector<CommandGrant>{});
}

}  // namespace talvenor::bridge
