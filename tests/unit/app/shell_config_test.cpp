/*
 * Checks the configuration built from an entry URL, then the step that turns window options into a
 * platform window spec. The configuration tests each build a fresh ShellConfig through one helper,
 * so a test may change its own copy without affecting the others. The window spec tests take their
 * options either from that configuration or from JSON text, and so also cover the defaults that
 * fill in missing keys.
 */
#include "app/config/shell_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/config/window_spec_from_options.hpp"

namespace talvenor::app {
namespace {

// Compared with href() as exact text below, so it is written in normalised form, with the trailing
// slash that a URL parser gives an empty path.
constexpr std::string_view entry = "https://app.talvenor.com/";

// Builds the configuration for the tests that need a valid one. The error text is streamed only
// when the check fails, so error() is not called on a good result.
ShellConfig built() {
  auto config = build_shell_config(entry);
  EXPECT_TRUE(config.has_value()) << config.error();
  return std::move(config).value();
}

TEST(ShellConfig, HasOneMainWindowThatDiffersFromTheDefaultsOnlyWhereConfigured) {
  const ShellConfig config = built();
  ASSERT_EQ(config.windows.size(), 1u);
  // Starts from the default options and sets only the configured differences, so the comparison
  // also catches a change to a field that is not named here.
  WindowOptions expected;
  expected.title = "Talvenor";
  expected.width = 1440;
  expected.height = 900;
  expected.min_width = 1024;
  expected.min_height = 680;
  expected.center = true;
  EXPECT_TRUE(config.windows[0] == expected);
  EXPECT_EQ(config.windows[0].label, "main");
  EXPECT_EQ(config.windows[0].url, WindowUrl(AppPath{"index.html"}));
}

TEST(ShellConfig, CarriesTheIdentityPackageAndPackagingValues) {
  const ShellConfig config = built();
  EXPECT_EQ(config.identity.product_name, "Talvenor");
  EXPECT_EQ(config.identity.version, "1.0.0");
  EXPECT_EQ(config.identity.identifier, "com.talvenor.app");

  EXPECT_EQ(config.package.name, "Talvenor");
  EXPECT_EQ(config.package.version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(config.package.authors, "");
  EXPECT_EQ(config.package.description, "Talvenor — planification et ordonnancement de production");
  EXPECT_EQ(config.package.short_name, "talvenor");

  EXPECT_EQ(config.packaging.icon_files,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(config.packaging.macos_minimum_system_version, "10.13");

  EXPECT_FALSE(config.security.content_security_policy.has_value());
  EXPECT_FALSE(config.security.development_content_security_policy.has_value());
  EXPECT_FALSE(config.security.freeze_prototype);
  EXPECT_EQ(pattern_name(config.security.pattern), "brownfield");
  EXPECT_TRUE(config.security.capabilities.empty());

  EXPECT_TRUE(config.plugins.empty());
  EXPECT_TRUE(config.plugin_settings("window").is_null());
}

TEST(ShellConfig, TakesBothBuildUrlsAndTheBaseUrlFromTheEntryUrl) {
  const ShellConfig config = built();
  ASSERT_TRUE(config.build.development_url.has_value());
  EXPECT_EQ(config.build.development_url->href(), entry);
  ASSERT_TRUE(config.build.distribution_source.has_value());
  // std::get throws if the source holds another alternative, such as LocalPageFiles, so this line
  // also checks that a URL was stored.
  EXPECT_EQ(std::get<url::Url>(*config.build.distribution_source).href(), entry);
  EXPECT_EQ(config.base_url().href(), entry);
}

// Covers both ways of having no distribution URL: a source that is a local directory, and no
// source at all. base_url() is called again after each change, so it has to follow the current
// value of the field.
TEST(ShellConfig, FallsBackToTheAppSchemeWithoutADistributionUrl) {
  ShellConfig config = built();
  config.build.distribution_source = LocalPageFiles{"dist"};
  EXPECT_EQ(config.base_url().href(), "varlo://localhost");
  config.build.distribution_source.reset();
  EXPECT_EQ(config.base_url().href(), "varlo://localhost");
}

TEST(ShellConfig, RefusesAnEntryUrlThatIsNotAbsolute) {
  // The cases are empty text, a host without a scheme, a bare path, and a scheme without a host.
  for (const std::string_view text : {"", "app.talvenor.com", "/index.html", "https://"}) {
    auto config = build_shell_config(text);
    ASSERT_FALSE(config.has_value()) << text;
    // Only the prefix is compared, which leaves the wording of the underlying reason free. For the
    // empty text the prefix ends in a pair of backquotes with nothing between them.
    EXPECT_TRUE(config.error().starts_with("invalid entry URL `" + std::string(text) + "`: "))
        << config.error();
  }
}

TEST(ShellConfig, HasTheThirtyTwoPixelWindowIcon) {
  const ShellConfig config = built();
  const RgbaImageView icon = config.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 x 32 pixels at 4 bytes each make 4096. This has to be an ASSERT because the lambda below
  // indexes the bytes without a bounds check.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Rows are stored top to bottom without padding, and alpha is the fourth byte of a pixel. For
  // example, alpha(2, 16) reads byte (16 * 32 + 2) * 4 + 3 = 2059.
  const auto alpha = [&](std::size_t x, std::size_t y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  // The artwork is a rounded square: clear in the corners, opaque inside.
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  // Only two pixels in from the left edge, but halfway down, where the rounding of the corners no
  // longer reaches.
  EXPECT_EQ(alpha(2, 16), 255);
}

TEST(WindowSpecFromOptions, MainWindowIsCentredWithItsMinimumSize) {
  // The temporary configuration is destroyed at the end of this statement, so the spec must not
  // refer back into it.
  const platform::WindowSpec wanted = window_spec_from_options(built().windows.at(0));
  EXPECT_EQ(wanted.label, "main");
  EXPECT_EQ(wanted.title, "Talvenor");
  EXPECT_EQ(wanted.inner_size, (platform::LogicalSize{1440, 900}));
  EXPECT_EQ(wanted.min_inner_size, (platform::LogicalSize{1024, 680}));
  EXPECT_FALSE(wanted.max_inner_size.has_value());
  EXPECT_FALSE(wanted.position.has_value());
  EXPECT_TRUE(wanted.center);
  EXPECT_TRUE(wanted.resizable && wanted.decorations && wanted.shadow && wanted.visible && wanted.focused);
}

TEST(WindowSpecFromOptions, APageWindowWithOnlyALabelGetsTheDefaults) {
  // Every key except the label is missing here, so the values checked below come from the
  // defaults.
  auto options = read_window_options_text(R"({"label": "report"})");
  ASSERT_TRUE(options.has_value()) << options.error();
  const platform::WindowSpec wanted = window_spec_from_options(*options);
  EXPECT_EQ(wanted.label, "report");
  EXPECT_EQ(wanted.title, "Varlo App");
  EXPECT_EQ(wanted.inner_size, (platform::LogicalSize{800, 600}));
  EXPECT_FALSE(wanted.center);
  EXPECT_FALSE(wanted.position.has_value());
  EXPECT_FALSE(wanted.min_inner_size.has_value());
  EXPECT_TRUE(wanted.resizable && wanted.decorations && wanted.shadow);
}

// A lone minWidth gives no minimum size, while maxWidth with maxHeight gives 900 x 700. The other
// keys check how the remaining options are carried over, and the three-part background colour
// comes out with an alpha of 255.
TEST(WindowSpecFromOptions, AppliesSizeLimitsAndPositionOnlyAsPairs) {
  auto options = read_window_options_text(
      R"({"x": 5, "y": 6, "minWidth": 300, "maxWidth": 900, "maxHeight": 700, "theme": "dark",
          "titleBarStyle": "overlay", "backgroundColor": [1, 2, 3], "alwaysOnTop": true, "focus": false,
          "focusable": false, "visibleOnAllWorkspaces": true, "preventOverflow": {"width": 20, "height": 10}})");
  ASSERT_TRUE(options.has_value()) << options.error();
  const platform::WindowSpec wanted = window_spec_from_options(*options);
  EXPECT_EQ(wanted.position, (platform::LogicalPosition{5, 6}));
  EXPECT_FALSE(wanted.min_inner_size.has_value());
  EXPECT_EQ(wanted.max_inner_size, (platform::LogicalSize{900, 700}));
  EXPECT_EQ(wanted.theme, platform::Theme::dark);
  EXPECT_EQ(wanted.title_bar_style, platform::TitleBarStyle::overlay);
  EXPECT_EQ(wanted.background_colour, (platform::Colour{1, 2, 3, 255}));
  EXPECT_TRUE(wanted.always_on_top);
  EXPECT_FALSE(wanted.focused);
  EXPECT_FALSE(wanted.focusable);
  EXPECT_TRUE(wanted.visible_on_all_workspaces);
  EXPECT_EQ(wanted.overflow_margin, (platform::LogicalSize{20, 10}));

  // The missing y must not be taken as 0: with x alone there is no position at all.
  auto x_only = read_window_options_text(R"({"x": 5})");
  ASSERT_TRUE(x_only.has_value());
  EXPECT_FALSE(window_spec_from_options(*x_only).position.has_value());
}

}  // namespace
}  // namespace talvenor::app
