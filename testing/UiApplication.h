#pragma once

// The application object of a test program: created on first use, with the offscreen platform the
// tests run on, and freed when the tests end, before the program's exit tears down the Qt globals it
// uses (freeing it at exit would leave Qt's font and device caches to a destroyed application).

#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

inline ui::TApplication& UiApplication()
{
    static std::unique_ptr<ui::TApplication> application;
    if (!application) {
        static int argc = 1;
        static char name[] = "vorlix-tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<ui::TApplication>(argc, argv);

        class TApplicationEnvironment : public ::testing::Environment {
        public:
            void TearDown() override { application.reset(); }
        };
        ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);
    }
    return *application;
}

} // namespace testing_support
