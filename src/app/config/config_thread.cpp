/*
 * Runs a caller's function on a fresh pthread with a fixed stack size and blocks until it ends, so
 * the caller sees an ordinary synchronous call. The work returns nothing, so its results come back
 * through what it captures.
 */
#include "app/config/config_thread.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/fatal.hpp"

namespace talvenor::app {

std::expected<void, std::string> run_on_config_thread(const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return std::unexpected(std::string(config_thread_error));
  const bool sized = pthread_attr_setstacksize(&attributes, config_thread_stack_size) == 0;
  pthread_t thread;
  // When the stack size is refused, no thread is created, rather than one with the default stack.
  const bool started = sized && pthread_create(
                                    &thread, &attributes,
                                    [](void* job) -> void* {
                                      // Linux keeps the first 15 characters of a thread name.
                                      char name[16] = {};
                                      // Copies at most 15 characters and keeps a closing zero, so
                                      // the name shown is "generated varlo"; pthread_setname_np
                                      // refuses a longer name instead of cutting it.
                                      std::memcpy(name, config_thread_name,
                                                  std::min(sizeof name - 1, std::strlen(config_thread_name)));
                                      pthread_setname_np(pthread_self(), name);
                                      (*static_cast<const std::function<void()>*>(job))();
                                      return nullptr;
                                    },
                                    const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return std::unexpected(std::string(config_thread_error));
  // The thread uses the caller's own function object through a pointer, so work must outlive it;
  // this wait ensures that.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace talvenor::app
