// test_fatal: expecting a fatal report of the generator in a unit test.
//
// EXPECT_FATAL(statement, text) runs the statement, which must end with a
// fatal report (RunExit), and compares what it wrote on standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "diagnostics.h"

#define EXPECT_FATAL(statement, text)                                                              \
    do {                                                                                           \
        testing::internal::CaptureStderr();                                                        \
        bool ended_ = false;                                                                       \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const kestrel::RunExit &exit_) {                                                  \
            ended_ = exit_.status == 1;                                                            \
        }                                                                                          \
        std::string printed_ = testing::internal::GetCapturedStderr();                             \
        EXPECT_TRUE(ended_) << "no fatal report with status 1";                                    \
        EXPECT_EQ(printed_, text);                                                                 \
    } while (0)
