#include "server/http/RequestReader.h"
#include "tests/fuzz/targets/Target.h"

#include <gtest/gtest.h>

namespace Fuzz {
namespace {

/// Small, so that inputs reach the limit.
constexpr size_t kLargestBody = 4096;

/// The bytes of a connection, as the local services read them: in pieces whose sizes the first byte picks, one
/// request after the other, with each body read only after its head.
void readRequests(Bytes bytes) {
    const size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes.front()) % 61 + 1;
    Services::RequestReader reader(kLargestBody);
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t used = reader.feed(bytes.substr(at, std::min(piece, bytes.size() - at)));
        at += used;
        switch (reader.state()) {
        case Services::RequestReader::State::HeadRead:
            reader.readBody();
            break;
        case Services::RequestReader::State::Complete: {
            const Services::Request request = reader.takeRequest();
            EXPECT_LE(request.body.size(), 2 * kLargestBody);
            const std::optional<Services::ByteRange> range =
                Services::rangeOf(request.headers["Range"], request.body.size());
            if (range) {
                EXPECT_LE(range->first, range->last);
                EXPECT_LT(range->last, request.body.size());
            }
            if (!reader.keepsAlive()) {
                return;
            }
            reader.next();
            break;
        }
        case Services::RequestReader::State::Failed:
            EXPECT_GE(reader.failure(), Services::kBadRequest);
            return;
        default:
            EXPECT_GT(used, 0U);
            break;
        }
    }
}

} // namespace

Targets serverTargets() {
    return {
        {"http-request", readRequests},
    };
}

} // namespace Fuzz
