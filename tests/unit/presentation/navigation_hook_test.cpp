/*
 * Checks how navigation_allowed consults a registry of command families: those that also derive
 * from NavigationHook get a say, the others are passed over. PlainFamily is the bare family;
 * HookFamily adds a fixed answer and logs each question into a vector owned by the test. The log
 * therefore shows who was asked, in what order, and where the asking stopped.
 */
#include "presentation/navigation_hook.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace talvenor::presentation {
namespace {

using ::testing::ElementsAre;

class PlainFamily : public bridge::CommandFamily {
 public:
  explicit PlainFamily(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view, bridge::Invocation&) override { return false; }

 private:
  std::string name_;
};

// A family with a say in navigations, recording what it was asked.
class HookFamily final : public PlainFamily, public NavigationHook {
 public:
  HookFamily(std::string name, bool allows, std::vector<std::string>& asked)
      : PlainFamily(std::move(name)), allows_(allows), asked_(asked) {}
  bool allows_navigation(std::string_view url) override {
    asked_.push_back(std::string(name()) + " " + std::string(url));
    return allows_;
  }

 private:
  bool allows_;
  // A reference, so that several families write to one log in the order they are asked.
  std::vector<std::string>& asked_;
};

TEST(NavigationHooks, FamiliesWithoutAHookAcceptEveryUrl) {
  bridge::FamilyRegistry families;
  ASSERT_TRUE(families.add(std::make_shared<PlainFamily>("path")).has_value());
  ASSERT_TRUE(families.add(std::make_shared<PlainFamily>("event")).has_value());
  for (const auto* url : {"https://elsewhere.example/", "ftp://files.example/a", "about:blank", ""}) {
    EXPECT_TRUE(navigation_allowed(families, url)) << url;
  }
}

TEST(NavigationHooks, HooksAreAskedInRegistrationOrderUntilOneRefuses) {
  // Declared before the registry, so that it outlives the families that refer to it.
  std::vector<std::string> asked;
  bridge::FamilyRegistry families;
  ASSERT_TRUE(families.add(std::make_shared<HookFamily>("first", true, asked)).has_value());
  ASSERT_TRUE(families.add(std::make_shared<PlainFamily>("plain")).has_value());
  // Refuses, so "third" must stay unasked; "plain" before it shows that a family without a hook
  // does not end the round.
  ASSERT_TRUE(families.add(std::make_shared<HookFamily>("second", false, asked)).has_value());
  ASSERT_TRUE(families.add(std::make_shared<HookFamily>("third", true, asked)).has_value());

  EXPECT_FALSE(navigation_allowed(families, "https://a.example/"));
  EXPECT_THAT(asked, ElementsAre("first https://a.example/", "second https://a.example/"));
}

}  // namespace
}  // namespace talvenor::presentation
