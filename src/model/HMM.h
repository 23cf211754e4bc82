#pragma once

namespace spotrix::HMM {

/// Room for a general profile hidden Markov model; it holds nothing and nothing uses it. The
/// membrane-helix search has its own model (phmm::ProfileHMM).
class HMM {};

} // namespace spotrix::HMM
