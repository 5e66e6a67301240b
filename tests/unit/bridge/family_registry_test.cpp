#include "bridge/family_registry.hpp"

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
  std::expected<void, std::string> init(const nlohmann::json& settings) override {
    settings_seen = settings;
    if (init_fails_) return std::unexpected("cannot start " + name_);
    return {};
  }
  bool handle(std::string_view, Invocation&) override { return false; }
  std::optional<std::string> page_script() const override { return script_; }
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
  EXPECT_TRUE(path->settings_seen.is_null());
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("event", "event();")));
  ASSERT_TRUE(registry.add(std::make_shared<NamedFamily>("app", std::nullopt)));
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"path", "event", "app"}));
  EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"path();", "event();"}));

  // The same name again: the old one goes, the new one comes last.
  auto second_path = std::make_shared<NamedFamily>("path", "path2();");
  ASSERT_TRUE(registry.add(second_path, {{"setting", 1}}));
  EXPECT_EQ(second_path->settings_seen, nlohmann::json({{"setting", 1}}));
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"event", "app", "path"}));
  EXPECT_EQ(registry.find("path"), second_path);
  EXPECT_EQ(registry.find("Path"), nullptr);
  EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"event();", "path2();"}));
}

TEST(FamilyRegistryTest, FailedInitLeavesTheRegistryAsItWas) {
  FamilyRegistry registry;
  auto event = std::make_shared<NamedFamily>("event", std::nullopt);
  ASSERT_TRUE(registry.add(event));
  const auto added = registry.add(std::make_shared<NamedFamily>("event", std::nullopt, true));
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "cannot start event");
  EXPECT_EQ(registry.find("event"), event);
}

}  // namespace
}  // namespace talvenor::bridge
