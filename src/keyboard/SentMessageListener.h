#pragma once
// SentMessageListener: hears every short message the keyboard sends (modUKlavora), as it
// leaves. The recorder is one; the sender knows it only by this.

#include <cstdint>

class SentMessageListener {
public:
    virtual ~SentMessageListener() = default;
    virtual void sent(std::uint32_t message) = 0;
};
