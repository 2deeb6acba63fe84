// The whole game booted headless on the built data tree, past its loading screen, so a test opens dialogs and
// screens exactly as the game does; everything goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "harness.h"
#include "app/entry.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

namespace layout_test {

class BootedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        vtest::HarnessOptions options;
        options.callbacks = veltrana::gameCallbacks();
        options.beforeStart = veltrana::setupEngineConfig;
        harness = std::make_unique<vtest::Harness>(options);
        ASSERT_TRUE(harness->IsEngineRunning());
        harness->Step(3000);   // the loading screen has gone
    }
    void TearDown() override {
        harness.reset();
        PG50::TWindowManager::Destroy();
        veltrana::resetLogState();
    }

    static PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }

    std::unique_ptr<vtest::Harness> harness;
};

}  // namespace layout_test
