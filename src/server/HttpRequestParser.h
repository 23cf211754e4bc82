#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace spotrix::requesthost {

struct HttpRequest {
    std::string method;
    std::string target;
    std::string path; ///< the target without its query
    std::string clientAddress;
    std::string body;      ///< after transfer decoding
    bool keepAlive = true; ///< whether the connection may carry another request after this one
    /// What the server's heavy test read of the body, kept for the handler (null for none).
    std::shared_ptr<const void> decoded;
};

/// What a request may hold at most.
struct HttpRequestLimits {
    std::size_t maxHeaderBytes = 16 * 1024; ///< request line and header lines together
    int maxHeaderCount = 64;
    std::size_t maxBodyBytes = 64 * 1024;
};

/// Reads the HTTP/1.0 and HTTP/1.1 requests of one connection from its bytes in whatever pieces
/// they arrive: the outcome never depends on where the pieces were cut. Bodies come in either
/// transfer form and are limited while they arrive; a request whose framing is ambiguous (two
/// lengths, a length and chunked transfer, a folded or malformed header line) or that passes a
/// limit is refused before its body is read, so that no proxy in front can read it otherwise.
/// After a refusal the connection cannot be read further. Not thread-safe; no I/O.
class HttpRequestParser {
public:
    enum class Step {
        NeedMore, ///< every byte so far is used; the request is not complete
        Request,  ///< a request is complete: takeRequest()
        Refuse,   ///< the request is refused with refusal(); the connection must close
    };
    enum class Phase {
        Idle, ///< no byte of the next request has come
        Head, ///< the request line or headers are arriving
        Body, ///< the headers are complete, the body is arriving
    };

    explicit HttpRequestParser(HttpRequestLimits limits = {});

    /// Adds bytes as they came from the connection.
    void append(std::string_view bytes);
    /// Reads on as far as the bytes allow. After Request, the next call starts on the next
    /// (pipelined) request; after Refuse, every further call refuses again.
    Step next();
    /// The request that next() found complete (moved out).
    [[nodiscard]] HttpRequest takeRequest();
    /// The status a refused request is answered with.
    [[nodiscard]] int refusal() const { return refusal_; }

    [[nodiscard]] Phase phase() const;
    /// Whether the client waits for "100 Continue" before it sends the body; true once, when
    /// the headers asking for it are complete.
    [[nodiscard]] bool takeContinueWanted();
    /// Bytes that arrived and are not yet part of a request.
    [[nodiscard]] std::size_t buffered() const { return in_.size(); }

private:
    enum class ChunkState { Size, Data, DataEnd, Trailer };

    Step refuse(int status);
    int parseHead(const std::string& head);
    int readChunks(bool& complete);
    void startRequest();

    HttpRequestLimits limits_;
    std::string in_;
    std::size_t scanned_ = 0; // bytes of in_ already searched for the end of the headers
    bool inBody_ = false;
    bool started_ = false; // a byte of the current request has come
    int refusal_ = 0;
    bool continueWanted_ = false;

    HttpRequest request_;
    bool chunked_ = false;
    std::uint64_t remaining_ = 0; // body bytes still to come (Content-Length form)
    ChunkState chunkState_ = ChunkState::Size;
    std::uint64_t chunkLeft_ = 0;
    std::size_t trailerBytes_ = 0;
    int trailerCount_ = 0;
};

} // namespace spotrix::requesthost
