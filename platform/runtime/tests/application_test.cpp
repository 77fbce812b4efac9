#include <gtest/gtest.h>

#include "runtime/application.h"

TEST(Application, Placeholder) {
    rt::Application::Instance().Initialize(L"test");
    EXPECT_NE(rt::Application::Instance().Handle(), nullptr);
}
