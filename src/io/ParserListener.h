#pragma once

namespace spotrix {

/// Told once when a pre-scan of a sequence file has ended: ok is true when the file was read,
/// false when reading failed. Called on the scanning thread (GUI implementers relay it).
class ParserListener {
public:
    virtual ~ParserListener() = default;
    virtual void parsingFinished(bool ok) = 0;

protected:
    ParserListener() = default;
    ParserListener(const ParserListener&) = default;
    ParserListener& operator=(const ParserListener&) = default;
};

} // namespace spotrix
