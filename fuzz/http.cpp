// The host's HTTP layer: the requests of one connection's bytes (request line, headers, both
// body forms, pipelining), read whole and cut into pieces at every byte boundary, as the event
// loop may receive them. Wherever the cuts fall, the same requests come out, or the same refusal.
#include "server/HttpRequestParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using spotrix::requesthost::HttpRequestLimits;
using spotrix::requesthost::HttpRequestParser;

// Small limits, so that short inputs reach them.
constexpr HttpRequestLimits Limits{512, 8, 256};

// What came out of the bytes: one line per request, and the refusal at the end.
std::string readAll(std::string_view input, const std::vector<std::size_t>& cuts)
{
    HttpRequestParser parser(Limits);
    std::string outcome;
    std::size_t from = 0;
    auto drain = [&] {
        for (;;) {
            switch (parser.next()) {
            case HttpRequestParser::Step::NeedMore:
                return true;
            case HttpRequestParser::Step::Refuse:
                outcome += "refused " + std::to_string(parser.refusal()) + "\n";
                return false;
            case HttpRequestParser::Step::Request: {
                const auto r = parser.takeRequest();
                if (r.body.size() > Limits.maxBodyBytes || r.method.empty() || r.target.empty() ||
                    r.target.rfind(r.path, 0) != 0)
                    std::abort();
                outcome += r.method + " " + r.target + " " + (r.keepAlive ? "keep" : "close") +
                           " " + std::to_string(r.body.size()) + ":" + r.body + "\n";
                break;
            }
            }
        }
    };
    for (std::size_t cut : cuts) {
        parser.append(input.substr(from, cut - from));
        from = cut;
        if (!drain())
            return outcome;
    }
    parser.append(input.substr(from));
    drain();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string whole = readAll(input, {});

    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < size; ++i)
        everyByte.push_back(i);
    if (readAll(input, everyByte) != whole)
        std::abort();

    // two pieces, cut at every boundary of a short input and at spread ones of a long one
    const std::size_t step = size <= 512 ? 1 : size / 64;
    for (std::size_t cut = 1; cut < size; cut += step) {
        if (readAll(input, {cut}) != whole)
            std::abort();
    }
    return 0;
}
