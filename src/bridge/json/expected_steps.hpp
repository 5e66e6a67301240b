#pragma once

#include <expected>
#include <functional>
#include <type_traits>
#include <utility>

// std::expected's and_then and transform, which g++ 12's library lacks (they
// came with g++ 13): bridge::and_then(result, fn) is result.and_then(fn), and
// bridge::transform(result, fn) is result.transform(fn). A failure passes
// through unchanged; fn sees the value (nothing for expected<void>).
namespace talvenor::bridge {

namespace detail {

template <class Expected, class Fn>
decltype(auto) invoke_on_value(Expected&& result, Fn& fn) {
  if constexpr (std::is_void_v<typename std::remove_cvref_t<Expected>::value_type>) {
    return std::invoke(fn);
  } else {
    return std::invoke(fn, *std::forward<Expected>(result));
  }
}

template <class Expected, class Fn>
using Step = decltype(invoke_on_value(std::declval<Expected>(), std::declval<Fn&>()));

}  // namespace detail

template <class Expected, class Fn>
std::remove_cvref_t<detail::Step<Expected, Fn>> and_then(Expected&& result, Fn fn) {
  using Out = std::remove_cvref_t<detail::Step<Expected, Fn>>;
  if (!result) return Out(std::unexpect, std::forward<Expected>(result).error());
  return detail::invoke_on_value(std::forward<Expected>(result), fn);
}

template <class Expected, class Fn>
auto transform(Expected&& result, Fn fn)
    -> std::expected<std::remove_cv_t<detail::Step<Expected, Fn>>,
                     typename std::remove_cvref_t<Expected>::error_type> {
  using Value = std::remove_cv_t<detail::Step<Expected, Fn>>;
  using Out = std::expected<Value, typename std::remove_cvref_t<Expected>::error_type>;
  if (!result) return Out(std::unexpect, std::forward<Expected>(result).error());
  if constexpr (std::is_void_v<Value>) {
    detail::invoke_on_value(std::forward<Expected>(result), fn);
    return Out();
  } else {
    return Out(std::in_place, detail::invoke_on_value(std::forward<Expected>(result), fn));
  }
}

}  // namespace talvenor::bridge
