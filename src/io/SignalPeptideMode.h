#pragma once

namespace spotrix {

/// Signal-peptide organism group of an import job. The numbers are the codes the import
/// dialogs and batch tools pass; any other code means no signal-peptide prediction.
enum class SignalPeptideMode : int {
    GRAMP = 0,                          // Gram-positive bacteria
    GRAMN = 1,                          // Gram-negative bacteria
    EUKARYA = 2,
    NO_SIGNAL_PEPTIDE_PREDICTION = 3,
};

/// The mode for a numeric code (an organism group of an EMBL pre-scan, for one): codes other
/// than 0, 1 and 2 mean no prediction.
[[nodiscard]] constexpr SignalPeptideMode signalPeptideModeFromCode(int code)
{
    switch (code) {
    case 0: return SignalPeptideMode::GRAMP;
    case 1: return SignalPeptideMode::GRAMN;
    case 2: return SignalPeptideMode::EUKARYA;
    default: return SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION;
    }
}

} // namespace spotrix
