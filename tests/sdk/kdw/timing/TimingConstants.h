#pragma once
// A plain, copyable set of FPA constants for the timing tests' case tables.
#include "kdw/internal/FpaConstants.h"

#include <cstdint>

struct STestConstants {
    std::uint8_t channels = 4;
    std::uint32_t clock = 1000000;
    std::uint32_t lineDead = 10, deadRows = 2, pre = 0, post = 0, pipeline = 0, intDead = 0, frameDead = 0;

    void ApplyTo(kdw::SFpaConstants& c) const {
        c.readoutChannels = channels;
        c.clockFrequency = clock;
        c.lineDeadWidth = lineDead;
        c.deadRows = deadRows;
        c.preIntegrationDeadWidth = pre;
        c.postIntegrationDeadWidth = post;
        c.pipelineDelay = pipeline;
        c.intDeadWidth = intDead;
        c.frameDeadWidth = frameDead;
    }
};
