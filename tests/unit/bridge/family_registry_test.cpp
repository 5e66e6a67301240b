/*
 * Registers small fake families in a FamilyRegistry and checks what the registry then reports:
 * names and page scripts in order, lookups by name, and the answer to a navigation. The first fake
 * records the settings its init receives and can be told to fail; the second records the URLs it
 * is asked about and gives a fixed answer. Each test builds its own registry, and the order of its
 * add calls is part of what is checked.
 */
#include "bridge/routing/family_registry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace talvenor::bridge {
namespace {

class NamedFamily final : public CommandFamily {
 public:
  NamedFamily(std::string name, std::optional<std::string> script, bool init_fails = false)
      : name_(std::move(name)), script_(std::move(script)), init_fails_(init_fails) {}
  std::string_view name() const override { return name_; }
  // Settings are stored before the failure is returned, so a family that refuses to start has
  // still seen them.
  std::expected<void, std::string> init(const nlohmann::json& settings) override {
    settings_seen = settings;
    if (init_fails_) return std::unexpected("cannot start " + name_);
    return {};
  }
  bool handle(std::string_view, Invocation&) override { return false; }
  std::optional<std::string> page_script() const override { return script_; }
  // Starts as a string so that a test can tell an init that never ran from one that ran with null
  // settings.
  nlohmann::json settings_seen = "unset";

 private:
  std::string name_;
  std::optional<std::string> script_;
  bool init_fails_;
};

TEST(FamilyRegistryTest, KeepsRegistrationOrderAndReplacesByName) {
  FamilyRegistry registry;
  auto path = std::make_shared<NamedFamily>("path", "path();");
  ASSERT_TRUE(registry.add(path));
  // add ran init, and with no settings given it passed null; without the call this would still
  // read "unset".
  EXPECT_TRUE(path->settings_seen.is_null());
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("event", "event();")));
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("app", std::nullopt)));
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"path", "event", "app"}));
  // The app family has no script, so it is skipped and leaves no empty entry: three names, two
  // scripts.
  EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"path();", "event();"}));

  // The same name again: the old one goes, the new one comes last.
  auto second_path = std::make_shared<NamedFamily>("path", "path2();");
  ASSERT_TRUE(registry.add(second_path, {{"setting", 1}}));
  EXPECT_EQ(second_path->settings_seen, nlohmann::json({{"setting", 1}}));
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"event", "app", "path"}));
  // Compares pointers, so it proves that the new object is held and not merely one of the same
  // name.
  EXPECT_EQ(registry.find("path"), second_path);
  // Lookup is case-sensitive: "Path" does not find "path".
  EXPECT_EQ(registry.find("Path"), nullptr);
  EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"event();", "path2();"}));
}

TEST(FamilyRegistryTest, FailedInitLeavesTheRegistryAsItWas) {
  FamilyRegistry registry;
  auto event = std::make_shared<NamedFamily>("event", std::nullopt);
  ASSERT_TRUE(registry.add(event));
  // The failing family bears the name of one already held. Had add dropped the old one before
  // running init, the find below would come back without it.
  const auto added = registry.add(std::make_shared<NamedFamily>("event", std::nullopt, true));
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "cannot start event");
  EXPECT_EQ(registry.find("event"), event);
}

// A family with a say in navigations, recording what it was asked.
class GatekeeperFamily final : public CommandFamily {
 public:
  // Keeps a reference to the caller's vector, which therefore has to outlive the family.
  GatekeeperFamily(std::string name, bool allows, std::vector<std::string>& asked)
      : name_(std::move(name)), allows_(allows), asked_(asked) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view, Invocation&) override { return false; }
  bool allows_navigation(std::string_view url) override {
    // Recorded before the answer is given, so a refusal shows up in the list as well.
    asked_.push_back(name_ + " " + std::string(url));
    return allows_;
  }

 private:
  std::string name_;
  bool allows_;
  std::vector<std::string>& asked_;
};

// NamedFamily does not override allows_navigation, so this pins the default of CommandFamily: yes
// to any URL, even an empty one.
TEST(FamilyRegistryNavigation, FamiliesWithNoSayAcceptEveryUrl) {
  FamilyRegistry registry;
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("path", std::nullopt)));
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("event", std::nullopt)));
  for (const auto* url : {"https://elsewhere.example/", "ftp://files.example/a", "about:blank", ""}) {
    EXPECT_TRUE(registry.allows_navigation(url)) << url;
  }
}

TEST(FamilyRegistryNavigation, FamiliesAreAskedInRegistrationOrderUntilOneRefuses) {
  std::vector<std::string> asked;
  FamilyRegistry registry;
  ASSERT_TRUE(registry.add(std::make_shared<GatekeeperFamily>("first", true, asked)));
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("plain", std::nullopt)));
  ASSERT_TRUE(registry.add(std::make_shared<GatekeeperFamily>("second", false, asked)));
  ASSERT_TRUE(registry.add(std::make_shared<GatekeeperFamily>("third", true, asked)));

  EXPECT_FALSE(registry.allows_navigation("https://a.example/"));
  // ElementsAre checks order and count. "plain" records nothing and does not stop the walk,
  // "second" refuses, and "third" is missing because it was not asked after that.
  EXPECT_THAT(asked, ::testing::ElementsAre("first https://a.example/", "second https://a.example/"));
}

}  // namespace
}  // namespace talvenor::bridge
