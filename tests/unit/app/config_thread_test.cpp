// Threaded: the ThreadSanitizer build runs these tests too.
#include "app/config/config_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

namespace talvenor::app {
namespace {

TEST(ConfigThread, RunsTheWorkOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  // "generated varlo" is 15 characters, so with its terminating NUL it fills these 16 bytes
  // exactly, which is the longest thread name Linux allows.
  char name[16] = {};
  // Starts as true, as stack starts at 0, so the checks below fail if the lambda never runs.
  bool same_thread = true;
  const pthread_t caller = pthread_self();
  auto ran = run_on_config_thread([&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof name);
    same_thread = pthread_equal(caller, pthread_self()) != 0;
  });
  ASSERT_TRUE(ran.has_value());
  EXPECT_FALSE(same_thread);
  EXPECT_GE(stack, config_thread_stack_size);
  EXPECT_STREQ(name, "generated varlo");
}

}  // namespace
}  // namespace talvenor::app
