#include "server/HttpRequestParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace spotrix::requesthost {

namespace {

// A chunk-size line with its extensions; the size itself has at most 15 hex digits.
constexpr std::size_t MaxChunkLine = 1024;

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool isToken(const std::string& s)
{
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

bool hasToken(const std::string& list, const std::string& token)
{
    std::size_t start = 0;
    const std::string l = lower(list);
    while (start <= l.size()) {
        std::size_t end = l.find(',', start);
        if (end == std::string::npos)
            end = l.size();
        if (trim(l.substr(start, end - start)) == token)
            return true;
        start = end + 1;
    }
    return false;
}

// Digits only, without sign or blanks; false beyond 18 digits.
bool parseLength(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return true;
}

} // namespace

HttpRequestParser::HttpRequestParser(HttpRequestLimits limits) : limits_(limits) {}

void HttpRequestParser::append(std::string_view bytes)
{
    if (refusal_ == 0)
        in_.append(bytes);
}

HttpRequestParser::Phase HttpRequestParser::phase() const
{
    if (inBody_)
        return Phase::Body;
    return started_ ? Phase::Head : Phase::Idle;
}

bool HttpRequestParser::takeContinueWanted()
{
    const bool wanted = continueWanted_;
    continueWanted_ = false;
    return wanted;
}

HttpRequest HttpRequestParser::takeRequest()
{
    HttpRequest r = std::move(request_);
    startRequest();
    return r;
}

void HttpRequestParser::startRequest()
{
    request_ = HttpRequest{};
    scanned_ = 0;
    inBody_ = false;
    started_ = false;
    continueWanted_ = false;
    chunked_ = false;
    remaining_ = 0;
    chunkState_ = ChunkState::Size;
    chunkLeft_ = 0;
    trailerBytes_ = 0;
    trailerCount_ = 0;
}

HttpRequestParser::Step HttpRequestParser::refuse(int status)
{
    refusal_ = status;
    in_.clear();
    in_.shrink_to_fit();
    request_ = HttpRequest{};
    return Step::Refuse;
}

HttpRequestParser::Step HttpRequestParser::next()
{
    if (refusal_ != 0)
        return Step::Refuse;
    if (!inBody_) {
        if (in_.empty())
            return Step::NeedMore;
        started_ = true;
        // a request may be preceded by empty lines
        if (scanned_ == 0) {
            const auto first = in_.find_first_not_of("\r\n");
            if (first == std::string::npos) {
                in_.clear();
                return Step::NeedMore;
            }
            in_.erase(0, first);
        }
        std::size_t end = std::string::npos;
        std::size_t headLength = 0;
        for (std::size_t i = scanned_; i < in_.size(); ++i) {
            if (in_[i] != '\n')
                continue;
            if (i + 1 < in_.size() && in_[i + 1] == '\n') {
                end = i;
                headLength = i + 2;
                break;
            }
            if (i + 2 < in_.size() && in_[i + 1] == '\r' && in_[i + 2] == '\n') {
                end = i;
                headLength = i + 3;
                break;
            }
        }
        if (end == std::string::npos) {
            if (in_.size() > limits_.maxHeaderBytes)
                return refuse(431);
            // the end may begin with the last two bytes; scanning never restarts at 0, which
            // would skip leading empty lines of a head that began with them
            scanned_ = std::max<std::size_t>(in_.size() >= 2 ? in_.size() - 2 : 0, 1);
            return Step::NeedMore;
        }
        if (headLength > limits_.maxHeaderBytes)
            return refuse(431);
        const std::string head = in_.substr(0, end);
        in_.erase(0, headLength);
        if (const int status = parseHead(head))
            return refuse(status);
        inBody_ = true;
    }
    if (chunked_) {
        bool complete = false;
        if (const int status = readChunks(complete))
            return refuse(status);
        if (!complete)
            return Step::NeedMore;
    } else {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, in_.size()));
        request_.body.append(in_, 0, take);
        in_.erase(0, take);
        remaining_ -= take;
        if (remaining_ > 0)
            return Step::NeedMore;
    }
    return Step::Request;
}

int HttpRequestParser::parseHead(const std::string& head)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos)
            return 400;
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.empty())
        return 400;
    if (static_cast<int>(lines.size()) - 1 > limits_.maxHeaderCount)
        return 431;

    const std::string& requestLine = lines.front();
    const auto sp1 = requestLine.find(' ');
    const auto sp2 = sp1 == std::string::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string::npos || requestLine.find(' ', sp2 + 1) != std::string::npos)
        return 400;
    request_.method = requestLine.substr(0, sp1);
    request_.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = requestLine.substr(sp2 + 1);
    if (!isToken(request_.method) || request_.target.empty())
        return 400;
    // a target is visible ASCII: control bytes could forge log lines or terminal colours
    if (std::any_of(request_.target.begin(), request_.target.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u >= 0x7f;
        }))
        return 400;
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.rfind("HTTP/", 0) == 0 ? 505 : 400;
    request_.path = request_.target.substr(0, request_.target.find('?'));
    request_.keepAlive = version == "HTTP/1.1";

    int lengths = 0;
    int encodings = 0;
    int hosts = 0;
    std::uint64_t length = 0;
    bool contentEncoding = false;
    bool expectContinue = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            return 400;
        const std::string name = lower(line.substr(0, colon));
        if (!isToken(name)) // also a folded line and a blank before the colon
            return 400;
        const std::string value = trim(line.substr(colon + 1));
        if (name == "host") {
            ++hosts;
        } else if (name == "content-length") {
            ++lengths;
            if (!parseLength(value, length))
                return 400;
        } else if (name == "transfer-encoding") {
            ++encodings;
            if (lower(value) != "chunked")
                return 501;
            chunked_ = true;
        } else if (name == "content-encoding") {
            contentEncoding = true;
        } else if (name == "connection") {
            if (hasToken(value, "close"))
                request_.keepAlive = false;
            else if (hasToken(value, "keep-alive"))
                request_.keepAlive = true;
        } else if (name == "expect") {
            if (lower(value) != "100-continue")
                return 417;
            expectContinue = true;
        }
    }
    // one reading of the body's length only: anything else lets a proxy and this server
    // disagree on where the next request starts
    if (lengths > 1 || encodings > 1 || (lengths > 0 && encodings > 0))
        return 400;
    // an HTTP/1.1 request names exactly one host; two could be read differently by a proxy
    if (hosts > 1 || (hosts == 0 && version == "HTTP/1.1"))
        return 400;
    // an HTTP/1.0 client may not know chunked transfer at all: its framing cannot be trusted
    // for another request on the connection
    if (encodings > 0 && version == "HTTP/1.0")
        request_.keepAlive = false;
    if (contentEncoding)
        return 415;
    if (length > limits_.maxBodyBytes)
        return 413;
    remaining_ = length;
    continueWanted_ = expectContinue && (chunked_ || length > 0);
    return 0;
}

int HttpRequestParser::readChunks(bool& complete)
{
    complete = false;
    for (;;) {
        switch (chunkState_) {
        case ChunkState::Size: {
            const auto eol = in_.find('\n');
            if (eol == std::string::npos)
                return in_.size() > MaxChunkLine ? 400 : 0;
            if (eol > MaxChunkLine)
                return 400;
            std::string line = in_.substr(0, eol);
            in_.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            line = trim(line.substr(0, line.find(';'))); // chunk extensions are ignored
            if (line.empty() || line.size() > 15 ||
                line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return 400;
            chunkLeft_ = std::stoull(line, nullptr, 16);
            if (request_.body.size() + chunkLeft_ > limits_.maxBodyBytes)
                return 413;
            chunkState_ = chunkLeft_ == 0 ? ChunkState::Trailer : ChunkState::Data;
            break;
        }
        case ChunkState::Data: {
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunkLeft_, in_.size()));
            request_.body.append(in_, 0, take);
            in_.erase(0, take);
            chunkLeft_ -= take;
            if (chunkLeft_ > 0)
                return 0;
            chunkState_ = ChunkState::DataEnd;
            break;
        }
        case ChunkState::DataEnd:
            if (in_.size() < 2)
                return in_ == "\r" || in_.empty() ? 0 : 400;
            if (in_.compare(0, 2, "\r\n") != 0)
                return 400;
            in_.erase(0, 2);
            chunkState_ = ChunkState::Size;
            break;
        case ChunkState::Trailer: {
            // a trailer line that would pass the header limit is refused as soon as it must,
            // whether or not its end has come yet
            const auto eol = in_.find('\n');
            if (eol == std::string::npos)
                return trailerBytes_ + in_.size() + 1 > limits_.maxHeaderBytes ? 431 : 0;
            if (trailerBytes_ + eol + 1 > limits_.maxHeaderBytes)
                return 431;
            trailerBytes_ += eol + 1;
            const bool last = eol == 0 || (eol == 1 && in_[0] == '\r');
            if (last) {
                in_.erase(0, eol + 1);
                complete = true;
                return 0;
            }
            // a trailer line is a header line: a name, a colon, a value
            const auto colon = in_.find(':');
            if (colon > eol || !isToken(lower(in_.substr(0, colon))))
                return 400;
            in_.erase(0, eol + 1);
            if (++trailerCount_ > limits_.maxHeaderCount)
                return 431;
            break;
        }
        }
    }
}

} // namespace spotrix::requesthost
