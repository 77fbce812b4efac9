// The About box's version line comes from the build's version setting: this
// program builds the box with a version of its own.
#include <gtest/gtest.h>

#include "launcher/floating/about_form.h"

TEST(AboutVersion, TheVersionLineShowsTheBuildsVersion) {
    const std::vector<std::wstring> lines = vr::AboutDesignLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], L" 版本: 9.8.765");
}
